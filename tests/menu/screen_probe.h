// Looking at the headless screen and feeding it input, for the menu's and helpview's tests.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "keycodes.h"
#include "pc.h"

namespace probe {

using Screen = std::array<uint16_t, 25 * 80>;

inline Screen screen() {
    Screen s;
    pc::copy_cells(s.data());
    return s;
}

inline uint16_t at(const Screen& s, int row, int col) {
    return s[row * 80 + col];
}
inline uint8_t attr_at(const Screen& s, int row, int col) {
    return static_cast<uint8_t>(at(s, row, col) >> 8);
}

// The characters of n cells from (row, col), as the bytes they hold.
inline std::string text(const Screen& s, int row, int col, int n) {
    std::string t;
    for (int i = 0; i < n; ++i)
        t += static_cast<char>(at(s, row, col + i) & 0xFF);
    return t;
}
inline std::string row_text(const Screen& s, int row) {
    return text(s, row, 0, 80);
}

// A background of varied characters and attributes, so that any cell put back wrongly shows: cell i of
// the screen.
inline uint16_t background_cell(int i) {
    const uint16_t ch = static_cast<uint16_t>('!' + i % 90);
    const uint16_t attr = static_cast<uint16_t>(1 + i % 0x7E);
    return static_cast<uint16_t>(attr << 8 | ch);
}
inline void fill_background(uint16_t segment) {
    for (int i = 0; i < 25 * 80; ++i)
        pc::pokew(segment, static_cast<uint16_t>(2 * i), background_cell(i));
}

inline void keys(const std::string& plain) {
    for (char c : plain)
        pc::key(static_cast<uint8_t>(c));
}

// The pointer to a cell with the left button down or up.
inline void press(int row, int col) {
    pc::mouse_event(col * 8, row * 8, 1);
}
inline void release(int row, int col) {
    pc::mouse_event(col * 8, row * 8, 0);
}

// The user leaves the mouse at a cell for a while, no button down. Every call of the mouse driver takes
// one queued event, the program's own drawing included, so a pause lets the program finish what it draws
// before the events after the pause reach it.
inline void pause_at(int row, int col) {
    for (int i = 0; i < 1000; ++i)
        release(row, col);
}

// After a pause, the left button goes down on a cell and stays down.
inline void press_cell(int row, int col) {
    pause_at(row, col);
    press(row, col);
    press(row, col);
}

// After a pause, a click: the button stays down through a whole pass of a polling loop (a key test, a
// position read and a button read), then comes up.
inline void click(int row, int col) {
    pause_at(row, col);
    for (int i = 0; i < 3; ++i)
        press(row, col);
    release(row, col);
}

// After a pause, a click whose press and release come in the same terminal read: both are queued back
// to back, and the release waits for the program's status reads to see the press.
inline void quick_click(int row, int col) {
    pause_at(row, col);
    press(row, col);
    release(row, col);
}

// A pass of a polling loop that finds no key: the key test takes the first event and still sees the
// second one ahead of any key.
inline void idle_pass() {
    pc::mouse_event(0, 0, 0);
    pc::mouse_event(0, 0, 0);
}

}  // namespace probe
