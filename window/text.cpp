// Text inside a window: clipped output at the window cursor, scrolling, column cells, line ends.
#include <algorithm>

#include "mouse.h"
#include "screen.h"
#include "window.h"
#include "window_internal.h"

using namespace qorwin;

int16_t win_puts_attr(Window* window, const char* text, int16_t attr) {
    if (window->row < 0 || window->row >= window->height || window->col < 0 || window->col >= window->width)
        return 0;

    mouse_hide();
    win_sync_cursor(window);
    int16_t count = 0;
    for (; window->col < window->width && *text != '\0'; ++text) {
        scr_putc_attr(static_cast<uint8_t>(*text), attr);
        ++window->col;
        ++count;
    }
    mouse_show();
    return count;
}

int16_t win_puts(Window* window, const char* text) {
    return win_puts_attr(window, text, static_cast<int16_t>(window->text_attr));
}

const char* win_locate(Window* window, int16_t row, int16_t col, const char* text) {
    if (col >= window->width) return nullptr;

    for (; row < 0; ++row)
        win_scroll_down(window);
    for (; row >= window->height; --row)
        win_scroll_up(window);
    window->row = row;

    // A negative column drops that many characters from the front, as if they lay left of the interior.
    for (; col < 0 && *text != '\0'; ++col)
        ++text;
    window->col = col;
    return text;
}

int16_t win_puts_at(Window* window, int16_t row, int16_t col, const char* text) {
    const char* rest = win_locate(window, row, col, text);
    if (rest == nullptr) return 0;
    return win_puts(window, rest);
}

int16_t win_puts_at_attr(Window* window, int16_t row, int16_t col, const char* text, int16_t attr) {
    const char* rest = win_locate(window, row, col, text);
    if (rest == nullptr) return 0;
    return win_puts_attr(window, rest, attr);
}

int16_t win_put_cell(Window* window, const char* text) {
    // Narrow the window so that it ends with the current column cell, and write the text into it. A cursor
    // placed inside a cell (by win_puts, or by the caller) would put that end past the interior: it stops
    // at the interior's edge, as all output does.
    const int16_t full_width = window->width;
    window->width = static_cast<int16_t>(std::min(window->col + window->pitch - 1, int{full_width}));
    win_puts(window, text);
    window->col = static_cast<int16_t>(window->width + 1);
    window->width = full_width;

    if (window->col >= window->width) {
        ++window->row;
        window->col = 0;
    }
    return window->row >= window->height ? 1 : 0;
}

void win_scroll_up(Window* window) {
    mouse_hide();
    scr_scroll_up_attr(window->top, window->left, window->height, window->width,
                       static_cast<int16_t>(window->text_attr));
    mouse_show();
}

void win_scroll_down(Window* window) {
    mouse_hide();
    scr_scroll_down_attr(window->top, window->left, window->height, window->width,
                         static_cast<int16_t>(window->text_attr));
    mouse_show();
}

void win_clear_eol(Window* window) {
    // Clipped to the interior like all output: a cursor row outside it blanks nothing, and a cursor left of
    // it (win_locate ran out of text) blanks from the interior's left edge.
    if (window->row < 0 || window->row >= window->height) return;
    const auto from = std::max(window->col, int16_t{0});
    const auto count = static_cast<int16_t>(window->width - from);
    if (count <= 0) return;
    mouse_hide();
    scr_goto(static_cast<int16_t>(window->top + window->row), static_cast<int16_t>(window->left + from));
    scr_repc_attr(WIN_BLANK, count, static_cast<int16_t>(window->text_attr));
    mouse_show();
}

void win_newline(Window* window) {
    window->row = static_cast<int16_t>(std::min(window->row + 1, static_cast<int>(window->height)));
    window->col = 0;
    win_sync_cursor(window);
}
