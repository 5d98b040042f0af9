// Running windemo in a scratch directory, and the screens it must show, painted cell by cell from what
// each step draws.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "../viewer/key_run.h"
#include "../viewer/scratch_dir.h"
#include "windemo.h"

inline const char* const SAMPLE[11] = {
    "This line will be scrolled off top",
    "Quendry",
    "      QOR-WIN Library",
    "  The qorwin developers",
    " ",
    "QOR-WIN is a fast, easy to use,library of",
    "of C functions that creates and  manipulates",
    "a unlimited number of windows on a color",
    "or monochrome screen.",
    "This line of text should be truncated before here.",
    "This is the bottom line",
};

// Corners, horizontal and vertical line, top and bottom junction, label brackets.
struct Frame {
    char top_left, top_right, bottom_left, bottom_right, horizontal, vertical, top_join, bottom_join, before,
        after;
};
constexpr Frame SINGLE = {'\xDA', '\xBF', '\xC0', '\xD9', '\xC4', '\xB3', '\xC2', '\xC1', '\xB4', '\xC3'};
constexpr Frame DOUBLE = {'\xC9', '\xBB', '\xC8', '\xBC', '\xCD', '\xBA', '\xCB', '\xCA', '\xB5', '\xC6'};
constexpr Frame DOUBLE_TOP = {'\xD5', '\xB8', '\xD4', '\xBE', '\xCD', '\xB3', '\xD1', '\xCF', '\xB5', '\xC6'};

// A screen painted cell by cell, to compare the program's screen with.
struct Painter {
    Screen screen{};

    void put(int row, int col, char ch, uint8_t attr) {
        screen[row * 80 + col] = static_cast<uint16_t>(attr << 8 | static_cast<uint8_t>(ch));
    }
    void text(int row, int col, const std::string& text, uint8_t attr) {
        for (size_t i = 0; i < text.size(); i++)
            put(row, col + static_cast<int>(i), text[i], attr);
    }
    // A framed rectangle (outer size) with a blank interior.
    void box(int top, int left, int height, int width, const Frame& f, uint8_t frame, uint8_t fill) {
        for (int r = top; r < top + height; r++)
            for (int c = left; c < left + width; c++) {
                const bool top_row = r == top, bottom_row = r == top + height - 1;
                const bool left_col = c == left, right_col = c == left + width - 1;
                char ch = ' ';
                if (top_row)
                    ch = left_col ? f.top_left : right_col ? f.top_right : f.horizontal;
                else if (bottom_row)
                    ch = left_col ? f.bottom_left : right_col ? f.bottom_right : f.horizontal;
                else if (left_col || right_col)
                    ch = f.vertical;
                put(r, c, ch, top_row || bottom_row || left_col || right_col ? frame : fill);
            }
    }
    void label(int row, int col, const std::string& label, const Frame& f, uint8_t attr) {
        text(row, col, f.before + label + f.after, attr);
    }
    // Rows of text from (top, left), each cut or padded to width.
    void rows(int top, int left, int width, const std::vector<std::string>& lines, uint8_t attr) {
        for (size_t r = 0; r < lines.size(); r++) {
            std::string line = lines[r].substr(0, static_cast<size_t>(width));
            line.resize(static_cast<size_t>(width), ' ');
            text(top + static_cast<int>(r), left, line, attr);
        }
    }
};

// The sample lines from line `first` (1-based) on, shifted by a column offset as the window shows them.
inline std::vector<std::string> sample_rows(int first, int offset) {
    std::vector<std::string> rows;
    for (int line = first; line <= 11; line++) {
        const std::string text = SAMPLE[line - 1];
        if (offset >= 0)
            rows.push_back(std::string(static_cast<size_t>(offset), ' ') + text);
        else
            rows.push_back(
                static_cast<size_t>(-offset) <= text.size() ? text.substr(static_cast<size_t>(-offset)) : "");
    }
    return rows;
}

struct Attrs {
    uint8_t instruction_text, instruction_frame, first_text, first_frame, second_text, second_frame,
        overlap_text, overlap_frame, borderless_text;
};
constexpr Attrs COLOUR = {0xCA, 0x40, 0x30, 0x0F, 0x57, 0x5F, 0x4F, 0x47, 0x1F};
constexpr Attrs MONO = {0x8F, 0x70, 0x07, 0x0F, 0x07, 0x0F, 0x0F, 0x70, 0x70};

inline Painter background() {
    Painter p;
    for (int r = 0; r < 25; r++)
        p.rows(r, 0, 80, {r == 0 ? "" : "The quick brown fox jumped over the lazy dog's back."}, 0x07);
    return p;
}

// The screen as the windows open: the instruction window, then the first text window, then the second
// with its text at a sideways offset.
inline Painter instruction_window(const Attrs& a) {
    Painter p = background();
    p.box(20, 40, 3, 39, SINGLE, a.instruction_frame, a.instruction_text);
    p.text(21, 41, "     Press any key for next step.", a.instruction_text);
    return p;
}

inline Painter first_text_window(const Attrs& a) {
    Painter p = instruction_window(a);
    p.box(0, 29, 12, 50, SINGLE, a.first_frame, a.first_text);
    p.label(0, 49, "QOR-WIN", SINGLE, a.first_frame);
    p.rows(1, 30, 48, sample_rows(2, 0), a.first_text);
    return p;
}

inline Painter text_windows(const Attrs& a, int second_offset) {
    Painter p = first_text_window(a);
    p.box(13, 3, 10, 28, DOUBLE, a.second_frame, a.second_text);
    p.label(13, 12, "QOR-WIN", DOUBLE, a.second_frame);
    p.rows(14, 4, 26, sample_rows(4, second_offset), a.second_text);
    return p;
}

inline void overlap_window(Painter& p, const Attrs& a, int top, int left) {
    p.box(top, left, 3, 30, SINGLE, a.overlap_frame, a.overlap_text);
    p.label(top, left + 18, "TOP/RIGHT", SINGLE, a.overlap_frame);
    p.label(top + 2, left + 1, "Bottom/left", SINGLE, a.overlap_frame);
    p.text(top + 1, left + 1, "This window overlaps the fir", a.overlap_text);
}

// The screens at the twelve pauses.
inline std::vector<Screen> expected_pauses(const Attrs& a) {
    std::vector<Screen> pauses;
    Painter p = text_windows(a, 0);
    overlap_window(p, a, 15, 5);
    pauses.push_back(p.screen);
    p = text_windows(a, 0);
    overlap_window(p, a, 20, 6);
    pauses.push_back(p.screen);
    for (int offset = 5; offset > -10; offset -= 2)
        pauses.push_back(text_windows(a, offset).screen);

    p = text_windows(a, -9);
    p.rows(1, 13, 28, sample_rows(2, 0), a.borderless_text);
    pauses.push_back(p.screen);

    p = text_windows(a, -9);
    p.box(1, 13, 10, 25, DOUBLE_TOP, 0x0F, 0x07);
    for (int col : {19, 25, 31}) {
        p.put(10, col, DOUBLE_TOP.bottom_join, 0x0F);
        for (int r = 2; r <= 9; r++)
            p.put(r, col, DOUBLE_TOP.vertical, 0x0F);
    }
    // The title covers the top junctions.
    p.label(1, 16, "Columned Display", DOUBLE_TOP, 0x0F);
    const char* cells[] = {"A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "Too l"};
    for (int i = 0; i < 11; i++)
        p.text(2 + i / 4, 14 + 6 * (i % 4), cells[i], 0x07);
    pauses.push_back(p.screen);
    return pauses;
}

// The documentation view on the whole screen, showing the given lines from the top.
inline Screen expected_documentation(const std::vector<std::string>& lines) {
    Painter p;
    p.box(0, 0, 25, 80, DOUBLE, 0x0F, 0x07);
    p.label(0, 28, "QOR_WIN Documentation", DOUBLE, 0x0F);
    p.label(24, 12, "To view:(\x18 \x19 \x1A \x1B PgUp PgDn Home Ctrl\x1A Ctrl\x1B) F10=done", DOUBLE, 0x0F);
    p.rows(1, 1, 78, lines, 0x07);
    return p.screen;
}

// Runs windemo in a directory of its own, where a test writes its qor_win.doc.
class WindemoRun : public ::testing::Test {
  protected:
    ScratchDir dir;
    std::filesystem::path previous_dir = std::filesystem::current_path();

    void SetUp() override { std::filesystem::current_path(dir.path); }
    void TearDown() override { std::filesystem::current_path(previous_dir); }

    // The program's exit code, whether it returned or ended through the exit call.
    static int run_windemo() {
        try {
            char name[] = "windemo";
            char* argv[] = {name, nullptr};
            return windemo_main(1, argv);
        } catch (const pc::ProgramExit& exit) {
            return exit.code;
        }
    }
};
