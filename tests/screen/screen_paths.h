// Helpers for the screen layer's tests: the three ways output reaches the screen, and counters of the BIOS
// video calls and interrupt masking that the layer's routines cost.
#pragma once

#include <cstdint>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

#include "pc.h"
#include "screen.h"

enum class Path { bios, direct, direct_snow };

inline const char* path_name(Path path) {
    switch (path) {
        case Path::bios:
            return "bios";
        case Path::direct:
            return "direct";
        case Path::direct_snow:
            return "direct_snow";
    }
    return "?";
}

inline std::ostream& operator<<(std::ostream& out, Path path) {
    return out << path_name(path);
}

constexpr Path ALL_PATHS[] = {Path::bios, Path::direct, Path::direct_snow};

// Names of parameterised tests: by path, and by path and a case that has a name.
struct PathTestName {
    template <class Info>
    std::string operator()(const Info& info) const {
        return path_name(info.param);
    }
};
struct PathCaseTestName {
    template <class Info>
    std::string operator()(const Info& info) const {
        return std::string(path_name(std::get<0>(info.param))) + "_" + std::get<1>(info.param).name;
    }
};

// Switches a machine in a colour text mode (where direct output turns the retrace wait on) to the path.
inline void use_path(Path path) {
    if (path == Path::bios) return;
    scr_direct_mode();
    if (path == Path::direct) scr_snow_off();
}

// A fresh colour machine in the given path.
inline void start_in_path(Path path, pc::Config config = {}) {
    pc::start_headless(config);
    use_path(path);
}

inline unsigned video_bios_calls() {
    unsigned total = 0;
    for (int function = 0; function < 0x100; ++function)
        total += pc::calls(0x10, static_cast<uint8_t>(function));
    return total;
}

// count cells from (row, col) on, running on into the following rows.
inline std::vector<uint16_t> screen_cells(int row, int col, int count) {
    std::vector<uint16_t> cells;
    for (int i = 0; i < count; ++i) {
        const int index = row * 80 + col + i;
        cells.push_back(pc::cell(index / 80, index % 80));
    }
    return cells;
}

// The characters of those cells.
inline std::string screen_chars(int row, int col, int count) {
    std::string text;
    for (uint16_t cell : screen_cells(row, col, count))
        text += static_cast<char>(cell & 0xFF);
    return text;
}

using Cells = std::vector<uint16_t>;

struct Pos {
    int row, col;
    bool operator==(const Pos&) const = default;
};

inline std::ostream& operator<<(std::ostream& out, Pos pos) {
    return out << "(" << pos.row << ", " << pos.col << ")";
}

inline Pos cursor() {
    return {scr_row(), scr_col()};
}
