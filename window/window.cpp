// The window record: opening (fitting the geometry, saving the cells underneath), clearing and closing.
#include <cstdlib>

#include "mouse.h"
#include "screen.h"
#include "window.h"
#include "window_internal.h"

using namespace qorwin;

int16_t win_save_flag = 1;

namespace {

struct FittedWidth {
    int16_t width;  // outer width
    int16_t pitch;  // column width + 1, or 0 without columns
};

// Rounds the outer width to whole columns of col_width characters with one separator between neighbours.
// All of it is 16-bit signed arithmetic; C++ division truncates toward zero.
FittedWidth fit_columns(int16_t width, bool bordered, int16_t col_width) {
    if (bordered) width = static_cast<int16_t>(width - 2);
    const auto pitch = static_cast<int16_t>(col_width + 1);
    auto columns = static_cast<int16_t>(static_cast<int16_t>(width - col_width) / pitch);
    const auto excess = static_cast<int16_t>(columns * pitch + col_width - width);
    if (excess > 0 && col_width / 2 > excess) columns = static_cast<int16_t>(columns - 1);
    width = static_cast<int16_t>(pitch * columns + col_width);
    if (bordered) width = static_cast<int16_t>(width + 2);
    return {width, pitch};
}

}  // namespace

Window* win_create(int16_t row, int16_t col, int16_t height, int16_t width, int16_t text_attr,
                   int16_t frame_attr, int16_t style, int16_t col_width) {
    // Refused like a window without an interior, before anything is allocated or drawn: a style outside
    // the table, which would draw whatever lies beyond it, and a column width of 32767, whose pitch wraps
    // round to -32768 in 16 bits (a column that wide never fits on the screen, as clipping finds for any
    // other column wider than the screen).
    if (style < WIN_NO_BORDER || style >= WIN_STYLE_COUNT) return nullptr;
    if (col_width == INT16_MAX) return nullptr;
    auto* window = static_cast<Window*>(calloc(1, sizeof(Window)));
    if (window == nullptr) return nullptr;

    if (row < 0) row = scr_row();
    if (col < 0) col = scr_col();

    const bool bordered = style != WIN_NO_BORDER;
    // A negative column width asks for no columns, like 0: stored as a pitch it would widen, not clip.
    int16_t pitch = 0;
    if (col_width > 0) {
        const FittedWidth fitted = fit_columns(width, bordered, col_width);
        width = fitted.width;
        pitch = fitted.pitch;
    }

    // Clipping keeps the outer right edge at column 79 at the most, so the edge test must not wrap.
    const int clip_step = pitch > 0 ? pitch : 1;
    int clipped = width;
    while (col + clipped > SCR_COLUMNS)
        clipped -= clip_step;
    width = static_cast<int16_t>(clipped);

    const WinRect interior = win_interior_of({row, col, height, width}, style);
    window->top = interior.top;
    window->left = interior.left;
    window->height = interior.height;
    window->width = interior.width;
    window->text_attr = static_cast<uint16_t>(text_attr);
    window->frame_attr = static_cast<uint16_t>(frame_attr);
    window->pitch = pitch;
    window->prev_col = scr_col();
    window->prev_row = scr_row();
    window->style = style;
    window->footer = nullptr;
    window->title = nullptr;

    // Tested on the outer size without 16-bit wrap, so that no negative size turns into a large interior.
    const int border = bordered ? 1 : 0;
    if (height - 2 * border < 1 || clipped - 2 * border < 1) {
        free(window);
        return nullptr;
    }

    if (win_save_flag) {
        window->under = static_cast<uint16_t*>(
            calloc(static_cast<size_t>(width) * static_cast<size_t>(height), sizeof(uint16_t)));
        if (window->under == nullptr) {
            free(window);
            return nullptr;
        }
        mouse_hide();
        scr_get_rect_at(row, col, window->under, height, width);
        mouse_show();
    }

    win_clear(window);
    if (bordered) win_border(window);
    return window;
}

Window* win_open(int16_t row, int16_t col, int16_t height, int16_t width, int16_t text_attr,
                 int16_t frame_attr, int16_t style, int16_t col_width) {
    win_save_flag = 1;
    return win_create(row, col, height, width, text_attr, frame_attr, style, col_width);
}

Window* win_open_nosave(int16_t row, int16_t col, int16_t height, int16_t width, int16_t text_attr,
                        int16_t frame_attr, int16_t style, int16_t col_width) {
    win_save_flag = 0;
    return win_create(row, col, height, width, text_attr, frame_attr, style, col_width);
}

int16_t win_close(Window* window) {
    if (window == nullptr) return 0;
    win_restore_under(window, window->under);
    scr_goto(window->prev_row, window->prev_col);
    win_discard(window);
    return 0;
}

void win_discard(Window* window) {
    if (window == nullptr) return;
    free(window->under);
    free(window);
}

void win_restore_under(Window* window, const uint16_t* cells) {
    if (cells == nullptr) return;
    const WinRect outer = win_outer(window);
    mouse_hide();
    scr_put_rect_at(outer.top, outer.left, cells, outer.height, outer.width);
    mouse_show();
}

void win_clear(Window* window) {
    mouse_hide();
    const auto attr = static_cast<int16_t>(window->text_attr);
    for (int r = window->top; r < window->top + window->height; ++r) {
        const auto screen_row = static_cast<int16_t>(r);
        if (win_has_border(window) && window->pitch != 0) {
            // Blank the column cells only: the separator lines of the border stay.
            for (int start = 0; start < window->width; start += window->pitch) {
                scr_repc_at_attr(screen_row, static_cast<int16_t>(window->left + start), WIN_BLANK,
                                 static_cast<int16_t>(window->pitch - 1), attr);
            }
        } else {
            scr_repc_at_attr(screen_row, window->left, WIN_BLANK, window->width, attr);
        }
    }
    window->row = 0;
    window->col = 0;
    scr_goto(window->top, window->left);
    mouse_show();
}

void win_sync_cursor(Window* window) {
    scr_goto(static_cast<int16_t>(window->top + window->row),
             static_cast<int16_t>(window->left + window->col));
}

WinRect win_outer_of(WinRect interior, int16_t style) {
    if (style == WIN_NO_BORDER) return interior;
    return {static_cast<int16_t>(interior.top - 1), static_cast<int16_t>(interior.left - 1),
            static_cast<int16_t>(interior.height + 2), static_cast<int16_t>(interior.width + 2)};
}

WinRect win_interior_of(WinRect outer, int16_t style) {
    if (style == WIN_NO_BORDER) return outer;
    return {static_cast<int16_t>(outer.top + 1), static_cast<int16_t>(outer.left + 1),
            static_cast<int16_t>(outer.height - 2), static_cast<int16_t>(outer.width - 2)};
}

WinRect win_outer(const Window* window) {
    return win_outer_of({window->top, window->left, window->height, window->width}, window->style);
}
