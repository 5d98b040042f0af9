// Border styles, frames with column separators, and the titles and footers set into the frame.
#include <cstring>

#include "mouse.h"
#include "screen.h"
#include "window.h"
#include "window_internal.h"

using namespace qorwin;

namespace {

// Positions of the ten characters of a style.
enum BorderChar {
    TOP_LEFT,
    TOP_RIGHT,
    BOTTOM_LEFT,
    BOTTOM_RIGHT,
    HORIZONTAL,
    VERTICAL,
    TOP_JUNCTION,
    BOTTOM_JUNCTION,
    LABEL_BEFORE,
    LABEL_AFTER,
};

}  // namespace

uint8_t border_styles[6][10] = {
    {0xDA, 0xBF, 0xC0, 0xD9, 0xC4, 0xB3, 0xC2, 0xC1, 0xB4, 0xC3},  // single
    {0xC9, 0xBB, 0xC8, 0xBC, 0xCD, 0xBA, 0xCB, 0xCA, 0xB5, 0xC6},  // double
    {0xD5, 0xB8, 0xD4, 0xBE, 0xCD, 0xB3, 0xD1, 0xCF, 0xB5, 0xC6},  // double horizontal, single vertical
    {0xD6, 0xB7, 0xD3, 0xBD, 0xC4, 0xBA, 0xD2, 0xD0, 0xB4, 0xC3},  // single horizontal, double vertical
    {0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20},  // blank
    {0, 0, 0, 0, 0, 0, 0, 0, 0, 0},                                // the program's own, see win_define_style
};

void win_define_style(int16_t c0, int16_t c1, int16_t c2, int16_t c3, int16_t c4, int16_t c5, int16_t c6,
                      int16_t c7, int16_t c8, int16_t c9) {
    const int16_t chars[10] = {c0, c1, c2, c3, c4, c5, c6, c7, c8, c9};
    for (int i = 0; i < 10; ++i)
        border_styles[5][i] = static_cast<uint8_t>(chars[i]);
}

void win_border(Window* window) {
    // A window without a border has no frame, and its style would index before the table.
    if (!win_has_border(window)) return;
    const uint8_t* ch = border_styles[window->style];
    const WinRect outer = win_outer(window);
    const auto top = outer.top;
    const auto bottom = static_cast<int16_t>(outer.top + outer.height - 1);
    const auto left_edge = outer.left;
    const auto right_edge = static_cast<int16_t>(outer.left + outer.width - 1);

    const int16_t saved_attr = scr_get_attr();
    mouse_hide();
    scr_set_attr(static_cast<int16_t>(window->frame_attr));

    // A border line: corner, horizontal line over the interior's width, corner, each after the one before.
    const auto border_line = [&](int16_t row, uint8_t first, uint8_t last) {
        scr_putc_at(row, left_edge, first);
        scr_repc(ch[HORIZONTAL], window->width);
        scr_putc(last);
    };
    // One character in every separator column of a row: left - 1 + k * pitch for k = 1, 2, ... while
    // k * pitch <= width.
    const auto separator_row = [&](int16_t row, uint8_t c) {
        for (int offset = window->pitch; offset <= window->width; offset += window->pitch)
            scr_putc_at(row, static_cast<int16_t>(left_edge + offset), c);
    };

    border_line(top, ch[TOP_LEFT], ch[TOP_RIGHT]);
    for (int r = top + 1; r < bottom; ++r) {
        scr_putc_at(static_cast<int16_t>(r), left_edge, ch[VERTICAL]);
        scr_putc_at(static_cast<int16_t>(r), right_edge, ch[VERTICAL]);
    }
    border_line(bottom, ch[BOTTOM_LEFT], ch[BOTTOM_RIGHT]);

    if (window->pitch > 0) {
        separator_row(top, ch[TOP_JUNCTION]);
        separator_row(bottom, ch[BOTTOM_JUNCTION]);
        for (int r = top + 1; r < bottom; ++r)
            separator_row(static_cast<int16_t>(r), ch[VERTICAL]);
    }

    scr_set_attr(saved_attr);
    if (window->title != nullptr) win_title(window, window->title, window->title_just);
    if (window->footer != nullptr) win_footer(window, window->footer, window->footer_just);
    mouse_show();
}

void win_title(Window* window, const char* text, int16_t just) {
    window->title = win_label(window, text, win_outer(window).top, just);
    window->title_just = just;
}

void win_footer(Window* window, const char* text, int16_t just) {
    const WinRect outer = win_outer(window);
    window->footer = win_label(window, text, static_cast<int16_t>(outer.top + outer.height - 1), just);
    window->footer_just = just;
}

const char* win_label(Window* window, const char* text, int16_t row, int16_t just) {
    // Measured without 16-bit wrap, so that no text is long enough to look short.
    const auto room = static_cast<long>(window->width) - 2 - static_cast<long>(strlen(text));
    if (room < 0) return nullptr;

    auto offset = static_cast<int16_t>(room);
    if (just == JUST_LEFT) {
        offset = 0;
    } else if (just != JUST_RIGHT) {
        offset = static_cast<int16_t>(offset / 2);
    }

    mouse_hide();
    if (win_has_border(window)) {
        const uint8_t* ch = border_styles[window->style];
        const auto attr = static_cast<int16_t>(window->frame_attr);
        scr_putc_at_attr(row, static_cast<int16_t>(window->left + offset), ch[LABEL_BEFORE], attr);
        scr_puts_attr(text, attr);
        scr_putc_attr(ch[LABEL_AFTER], attr);
    }
    win_sync_cursor(window);
    mouse_show();
    return text;
}
