/* qorwin menu: short entries laid out in columns over as many pages as needed, one of them chosen with the
   keyboard or the mouse. */
#ifndef QORWIN_MENU_H
#define QORWIN_MENU_H

#include <stdint.h>

#include "window.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef struct MenuPage {
    Window* window;
    struct MenuPage* next;
    struct MenuPage* prev;
} MenuPage;

extern MenuPage* first_page;
extern MenuPage* current_page;
extern uint16_t* area_cells;
extern uint16_t* status_cells;
extern int16_t page_full, selectable, cursor_row, cursor_col, place_pointer;
extern int16_t quit_from, quit_to, next_from, next_to, prev_from, prev_to;

/* menu_add's result when the menu could not open its next page: nothing was chosen. */
enum { MENU_FAILED = -1 };

int16_t menu_open(int16_t row, int16_t col, int16_t height, int16_t width, int16_t text_attr,
                  int16_t frame_attr, int16_t style, int16_t col_width, const char* title, const char* footer,
                  int16_t selectable);
int16_t menu_add(const char* item, char* choice);

#ifdef __cplusplus
}
#endif

#endif
