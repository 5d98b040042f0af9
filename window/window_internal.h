// Helpers shared by the window routines: border tests and the switch between interior and outer geometry.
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

// The outer rectangle takes one cell of border on every side of the interior.
inline void win_to_outer(Window* window) {
    window->top = static_cast<int16_t>(window->top - 1);
    window->left = static_cast<int16_t>(window->left - 1);
    window->height = static_cast<int16_t>(window->height + 2);
    window->width = static_cast<int16_t>(window->width + 2);
}

inline void win_to_interior(Window* window) {
    window->top = static_cast<int16_t>(window->top + 1);
    window->left = static_cast<int16_t>(window->left + 1);
    window->height = static_cast<int16_t>(window->height - 2);
    window->width = static_cast<int16_t>(window->width - 2);
}

}  // namespace qorwin
