// The window work every benchmark does, in the same places on an 80 x 25 screen with the same texts, so
// that the library and ncurses draw the same cells.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace scene {

constexpr int SCREEN_ROWS = 25, SCREEN_COLS = 80;

// The scenarios by the names the results carry: a window opened, written and closed; a stack of windows
// opened and closed; a window moved; the whole screen saved, cleared and put back.
constexpr std::array<const char*, 4> SCENARIOS = {"popup", "stack", "move", "full_screen"};

struct Box {
    int top, left, height, width;  // outer rectangle, frame included
};

// A bordered window opened, filled with text lines and closed again.
constexpr Box POPUP = {6, 15, 12, 50};
constexpr int POPUP_LINES = 10;
// Windows opened one over the other, each a little further down and right, then closed topmost first.
constexpr int STACK_COUNT = 10;
constexpr Box stack_box(int index) {
    return {2 + index, 2 + 4 * index, 12, 40};
}
// A window that travels across the screen one column per step.
constexpr Box MOVER = {2, 0, 20, 40};
constexpr int MOVE_SPAN = SCREEN_COLS - MOVER.width;

// Colours as PC attributes (text bright white on blue, frame yellow on blue, background light grey on
// black), which ncurses gets as the same terminal colours.
constexpr uint8_t TEXT_ATTR = 0x1F, FRAME_ATTR = 0x1E, BACKGROUND_ATTR = 0x07;

// The column of the moving window at a step: out to the right edge and back again.
int move_column(int64_t step);
// Text line i of a window: 48 characters, the width of the popup's interior.
const std::string& text_line(int index);
// Screen row r of the background: 80 characters.
const std::string& background_row(int row);

}  // namespace scene
