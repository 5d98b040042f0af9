/* qorwin windows: overlapping, bordered, titled and columned windows that put back what was under them. */
#ifndef QORWIN_WINDOW_H
#define QORWIN_WINDOW_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

enum { JUST_CENTRE = 0, JUST_LEFT = 1, JUST_RIGHT = 2 };

typedef struct Window {
    int16_t top, left, height, width; /* the interior */
    int16_t row, col;                 /* window cursor, relative to the interior */
    uint16_t frame_attr, text_attr;
    uint16_t* under; /* cells saved under the outer rectangle, or null */
    int16_t prev_row, prev_col;
    int16_t style; /* 0 to 5, or -1 for no border */
    int16_t title_just, footer_just;
    int16_t pitch; /* column width + 1, or 0 */
    const char* title;
    const char* footer;
} Window;

/* A rectangle of screen cells: first row, first column, rows, columns. */
typedef struct WinRect {
    int16_t top, left, height, width;
} WinRect;

extern uint8_t border_styles[6][10];
extern int16_t win_save_flag;

Window* win_open(int16_t row, int16_t col, int16_t height, int16_t width, int16_t text_attr,
                 int16_t frame_attr, int16_t style, int16_t col_width);
Window* win_open_nosave(int16_t row, int16_t col, int16_t height, int16_t width, int16_t text_attr,
                        int16_t frame_attr, int16_t style, int16_t col_width);
int16_t win_close(Window* window);
void win_restore_under(Window* window, const uint16_t* cells);
void win_clear(Window* window);
void win_sync_cursor(Window* window);

/* Geometry. A border (style 0 to 5) takes one cell on every side of the interior; without one (-1) the
   outer rectangle is the interior. */
WinRect win_outer_of(WinRect interior, int16_t style);
WinRect win_interior_of(WinRect outer, int16_t style);
WinRect win_outer(const Window* window);
/* Releases a window and its saved cells without putting them back, for a window whose place is repainted
   by other means (the menu's pages below the first, whose first page's close restores the screen). */
void win_discard(Window* window);

void win_define_style(int16_t c0, int16_t c1, int16_t c2, int16_t c3, int16_t c4, int16_t c5, int16_t c6,
                      int16_t c7, int16_t c8, int16_t c9);
void win_border(Window* window);
void win_title(Window* window, const char* text, int16_t just);
void win_footer(Window* window, const char* text, int16_t just);

int16_t win_puts(Window* window, const char* text);
int16_t win_puts_attr(Window* window, const char* text, int16_t attr);
int16_t win_puts_at(Window* window, int16_t row, int16_t col, const char* text);
int16_t win_puts_at_attr(Window* window, int16_t row, int16_t col, const char* text, int16_t attr);
const char* win_locate(Window* window, int16_t row, int16_t col, const char* text);
int16_t win_put_cell(Window* window, const char* text);
void win_scroll_up(Window* window);
void win_scroll_down(Window* window);
void win_clear_eol(Window* window);
void win_newline(Window* window);

void win_move(Window* window, int16_t row, int16_t col);

#ifdef __cplusplus
}
#endif

#endif
