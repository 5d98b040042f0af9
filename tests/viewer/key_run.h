// Runs a program part on the headless machine with queued keys and keeps the screen as it was before each
// key was read.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "keycodes.h"
#include "pc.h"

// The 25 x 80 cells of the screen, row after row.
using Screen = std::array<uint16_t, 25 * 80>;

inline Screen grab_screen() {
    Screen screen{};
    for (int row = 0; row < 25; row++)
        for (int col = 0; col < 80; col++)
            screen[row * 80 + col] = pc::cell(row, col);
    return screen;
}

// The characters of count cells from (row, col) on, as code page 437 bytes.
inline std::string cells_text(const Screen& screen, int row, int col, int count) {
    std::string text;
    for (int i = 0; i < count; i++)
        text += static_cast<char>(screen[row * 80 + col + i] & 0xFF);
    return text;
}

inline uint8_t cell_attr(const Screen& screen, int row, int col) {
    return static_cast<uint8_t>(screen[row * 80 + col] >> 8);
}

// The screen as readable text, for the messages of failing checks.
inline std::string screen_dump(const Screen& screen) {
    std::string text;
    for (int row = 0; row < 25; row++) {
        for (int col = 0; col < 80; col++) {
            const auto ch = static_cast<unsigned char>(screen[row * 80 + col] & 0xFF);
            text += ch >= 0x20 && ch < 0x7F ? static_cast<char>(ch) : '.';
        }
        text += '\n';
    }
    return text;
}

// A key press: a plain key is one code, an extended key a 0 and its scan code.
struct Key {
    uint8_t code;
    bool extended;
};
inline Key plain(uint8_t code) {
    return {code, false};
}
inline Key extended(uint8_t scan) {
    return {scan, true};
}

struct KeyRun {
    std::vector<Screen> before_key;  // the screen when each key's first code was read
    Screen after{};                  // the screen when the run returned
};

// Queues the keys, runs body and collects the screens. A key that was never read has no screen. When the
// program reads the first code of key k, before_key(k) runs after the screen is taken (to change a file the
// program reads, say).
inline KeyRun run_with_keys(const std::vector<Key>& keys, const std::function<void()>& body,
                            const std::function<void(size_t)>& before_key = {}) {
    std::vector<Screen> reads;
    std::vector<size_t> first_read_of_key;  // by read: the key whose first code it reads, or keys.size()
    for (size_t k = 0; k < keys.size(); k++) {
        keys[k].extended ? pc::extended_key(keys[k].code) : pc::key(keys[k].code);
        first_read_of_key.push_back(k);
        if (keys[k].extended) first_read_of_key.push_back(keys.size());
    }
    pc::on_key_read([&] {
        reads.push_back(grab_screen());
        const size_t read = reads.size() - 1;
        if (before_key && read < first_read_of_key.size() && first_read_of_key[read] < keys.size())
            before_key(first_read_of_key[read]);
    });
    body();
    pc::on_key_read(nullptr);
    KeyRun run;
    size_t read = 0;
    for (const Key& key : keys) {
        if (read >= reads.size()) break;
        run.before_key.push_back(reads[read]);
        read += key.extended ? 2 : 1;
    }
    run.after = grab_screen();
    return run;
}
