// The menu's pages: opening the menu, adding entries page by page, and closing it again.
#include <algorithm>
#include <cstdlib>

#include "menu_internal.h"
#include "mouse.h"
#include "screen.h"

MenuPage* first_page = nullptr;
MenuPage* current_page = nullptr;
uint16_t* area_cells = nullptr;
uint16_t* status_cells = nullptr;
int16_t page_full = 0, selectable = 0, cursor_row = 0, cursor_col = 0, place_pointer = 0;
int16_t quit_from = 0, quit_to = 0, next_from = 0, next_to = 0, prev_from = 0, prev_to = 0;

namespace {

// Copies screen cells into buf with the mouse pointer out of the way.
void take_cells(int16_t row, int16_t col, uint16_t* buf, int16_t rows, int16_t cols) {
    mouse_hide();
    scr_get_rect_at(row, col, buf, rows, cols);
    mouse_show();
}

void take_page_image(const WinRect& outer) {
    take_cells(outer.top, outer.left, area_cells, outer.height, outer.width);
}

void release_buffers() {
    free(area_cells);
    area_cells = nullptr;
    free(status_cells);
    status_cells = nullptr;
}

}  // namespace

int16_t menu_open(int16_t row, int16_t col, int16_t height, int16_t width, int16_t text_attr,
                  int16_t frame_attr, int16_t style, int16_t col_width, const char* title, const char* footer,
                  int16_t selectable_arg) {
    selectable = selectable_arg;
    place_pointer = 1;

    mouse_init();
    if (selectable) mouse_show();

    // Entries go into column cells: a column width below 1 gives a window without any, where no entry
    // would show and a pick would have no cell to read.
    if (col_width < 1) return 1;

    // A request narrower than one column cell gets a window of exactly one cell, wider than asked: the
    // page images then need room for that cell and its frame.
    const int one_cell = win_outer_of({0, 0, 1, col_width}, style).width;
    const int image_cells = std::max<int>(height, 0) * std::max<int>({width, one_cell, 0});
    area_cells = static_cast<uint16_t*>(calloc(image_cells, sizeof(uint16_t)));
    if (!area_cells) return 1;

    status_cells = static_cast<uint16_t*>(calloc(SCR_COLUMNS, sizeof(uint16_t)));
    if (!status_cells) {
        release_buffers();
        return 1;
    }

    first_page =
        menu_new_page(row, col, height, width, text_attr, frame_attr, style, col_width, title, footer);
    if (!first_page) {
        release_buffers();
        return 1;
    }

    take_cells(menu_status_row(first_page->window), 0, status_cells, 1, SCR_COLUMNS);

    cursor_row = first_page->window->top;
    cursor_col = first_page->window->left;
    return 0;
}

MenuPage* menu_new_page(int16_t row, int16_t col, int16_t height, int16_t width, int16_t text_attr,
                        int16_t frame_attr, int16_t style, int16_t col_width, const char* title,
                        const char* footer) {
    auto* page = static_cast<MenuPage*>(calloc(1, sizeof(MenuPage)));
    if (!page) return nullptr;

    page->window = win_open(row, col, height, width, text_attr, frame_attr, style, col_width);
    if (!page->window) {
        free(page);
        return nullptr;
    }

    if (title) win_title(page->window, title, JUST_LEFT);
    if (footer) win_footer(page->window, footer, JUST_CENTRE);

    page_full = 0;
    current_page = page;
    return page;
}

int16_t menu_add(const char* item, char* choice) {
    Window* w = current_page->window;
    const WinRect outer = win_outer(w);
    int16_t key;

    if (item) {
        if (page_full == 1) {
            MenuPage* page =
                menu_new_page(outer.top, outer.left, outer.height, outer.width,
                              static_cast<int16_t>(w->text_attr), static_cast<int16_t>(w->frame_attr),
                              w->style, static_cast<int16_t>(w->pitch - 1), w->title, w->footer);
            if (!page) {
                // Without a new page the list cannot go on: end with nothing chosen.
                choice[0] = '\0';
                return menu_close(MENU_FAILED);
            }
            MenuPage* last = first_page;
            while (last->next)
                last = last->next;
            last->next = page;
            page->prev = last;
        }

        if (win_put_cell(current_page->window, item) == 0) return 0;

        take_page_image(outer);
        page_full = 1;

        key = menu_select(choice);
        if (key == KEY_PAGE_DOWN) return 0;
        return menu_close(key);
    }

    page_full = 0;
    take_page_image(outer);
    do {
        key = menu_select(choice);
    } while (key == KEY_PAGE_DOWN);
    return menu_close(key);
}

int16_t menu_close(int16_t key) {
    const int16_t status_row = menu_status_row(first_page->window);

    MenuPage* page = first_page;
    while (page->next)
        page = page->next;
    while (page != first_page) {
        MenuPage* prev = page->prev;
        prev->next = nullptr;
        win_discard(page->window);
        free(page);
        page = prev;
    }
    win_close(first_page->window);
    free(first_page);
    first_page = nullptr;

    mouse_hide();
    scr_put_rect_at(status_row, 0, status_cells, 1, SCR_COLUMNS);
    mouse_show();
    release_buffers();

    mouse_init();
    return key;
}
