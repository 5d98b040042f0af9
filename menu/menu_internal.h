// The menu's own routines behind menu_open and menu_add, shared by its pages (menu.cpp) and its selection
// loop (select.cpp).
#pragma once

#include <cstdint>

#include "keycodes.h"
#include "menu.h"

// PgDn as the menu hands it on: the negative of its scan code.
constexpr int16_t KEY_PAGE_DOWN = -SCAN_PGDN;

// Opens one page over whatever is on the screen and makes it the current page; null when it cannot.
MenuPage* menu_new_page(int16_t row, int16_t col, int16_t height, int16_t width, int16_t text_attr,
                        int16_t frame_attr, int16_t style, int16_t col_width, const char* title,
                        const char* footer);
// Removes every page, puts the screen back as it was before menu_open and returns key.
int16_t menu_close(int16_t key);

// The status row: the row below the outer rectangle of page window w. It is the row below the rectangle
// given to menu_open, or, for a menu opened at the cursor (a negative row), below the rectangle opened there.
int16_t menu_status_row(const Window* w);
// -1 when no key is waiting, else the next key code (0 begins an extended key).
int16_t menu_poll_key();
// Draws the status line under window w on row srow; returns the first column of its text.
int16_t menu_status(Window* w, int16_t srow);
// What the mouse asks for: Enter, PgDn, PgUp (negated scan codes), q, or -1 for nothing.
int16_t menu_mouse_command(int16_t srow, int16_t start);
// Puts the mouse pointer on the selection cursor.
void menu_mouse_follow();
// One selection on the current page; returns the key that ended it, the chosen text in choice.
int16_t menu_select(char* choice);
// Shows the previous or the next page in place of the page of window w; returns the window now shown.
Window* menu_prev_page(Window* w);
Window* menu_next_page(Window* w);
