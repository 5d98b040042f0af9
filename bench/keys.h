// Keys as the program gets them (a plain code, or 0 and a PC scan code) and as an xterm sends them in the
// cursor-key application mode that ncurses turns on.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "keycodes.h"

namespace bench {

struct Key {
    uint8_t plain;  // the key's code, or 0 for an extended key
    uint8_t scan;   // the extended key's scan code
    std::string_view xterm;
};

constexpr Key SPACE = {' ', 0, " "};
constexpr Key ENTER = {ASCII_ENTER, 0, "\r"};
constexpr Key UP = {0, SCAN_UP, "\x1bOA"};
constexpr Key DOWN = {0, SCAN_DOWN, "\x1bOB"};
constexpr Key RIGHT = {0, SCAN_RIGHT, "\x1bOC"};
constexpr Key LEFT = {0, SCAN_LEFT, "\x1bOD"};
constexpr Key HOME = {0, SCAN_HOME, "\x1bOH"};
constexpr Key PAGE_UP = {0, SCAN_PGUP, "\x1b[5~"};
constexpr Key PAGE_DOWN = {0, SCAN_PGDN, "\x1b[6~"};
constexpr Key CTRL_END = {0, SCAN_CTRL_END, "\x1b[1;5F"};
constexpr Key CTRL_HOME = {0, SCAN_CTRL_HOME, "\x1b[1;5H"};
constexpr Key F10 = {0, SCAN_F10, "\x1b[21~"};

// One whole windemo run: a key for each of its twelve pauses, then a walk through the documentation in the
// viewer that ends with F10.
constexpr std::array<Key, 29> WINDEMO_RUN = {
    SPACE,    SPACE,   SPACE,     SPACE,     SPACE,     SPACE, SPACE, SPACE, SPACE, SPACE,
    SPACE,    SPACE,   PAGE_DOWN, PAGE_DOWN, PAGE_DOWN, DOWN,  DOWN,  DOWN,  UP,    PAGE_UP,
    CTRL_END, PAGE_UP, CTRL_HOME, RIGHT,     RIGHT,     LEFT,  HOME,  DOWN,  F10,
};

}  // namespace bench
