// Helpers shared by the window routines: the blank, the border test, and the routines internal to the module.
#pragma once

#include <cstdint>
#include <iterator>

#include "window.h"

namespace qorwin {

constexpr int16_t WIN_BLANK = 0x20;
constexpr int16_t WIN_NO_BORDER = -1;
constexpr auto WIN_STYLE_COUNT = static_cast<int16_t>(std::size(border_styles));

inline bool win_has_border(const Window* window) {
    return window->style != WIN_NO_BORDER;
}

}  // namespace qorwin

// The common body of the open calls, and of win_title and win_footer.
Window* win_create(int16_t row, int16_t col, int16_t height, int16_t width, int16_t text_attr,
                   int16_t frame_attr, int16_t style, int16_t col_width);
const char* win_label(Window* window, const char* text, int16_t row, int16_t just);
