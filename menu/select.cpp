// The menu's selection loop: the status line with its mouse hot spots, the cursor keys, page switching
// and the pick of a cell by key or by mouse.
#include <algorithm>
#include <cstring>

#include "keycodes.h"
#include "menu_internal.h"
#include "mouse.h"
#include "pc.h"
#include "screen.h"

namespace {

constexpr int16_t NO_KEY = -1;
constexpr int16_t KEY_ENTER = ASCII_ENTER;
constexpr int16_t KEY_UP = -SCAN_UP, KEY_DOWN = -SCAN_DOWN, KEY_LEFT = -SCAN_LEFT, KEY_RIGHT = -SCAN_RIGHT;
constexpr int16_t KEY_PAGE_UP = -SCAN_PGUP;
constexpr int16_t KEY_Q = 'Q', KEY_LOWER_Q = 'q';

constexpr int16_t BLANK = ' ';

// The pointer shows the character of its cell, black on bright white.
constexpr int16_t POINTER_SCREEN_MASK = 0x00FF;
constexpr int16_t POINTER_CURSOR_MASK = static_cast<int16_t>(0xF000);

// "Press ", the Enter-key picture, " to select; ", the four arrows and a blank.
constexpr char PICK_PREFIX[] = "Press \x11\xC4\xD9 to select; \x18\x19\x1A\x1B ";

// Room for the longest status text and its NUL.
constexpr size_t STATUS_BUFFER = 82;

struct StatusText {
    char text[STATUS_BUFFER] = "";
    int16_t length() const { return static_cast<int16_t>(strlen(text)); }
    void add(const char* piece) { strcat(text, piece); }
};

bool has_next_page() {
    return current_page->next != nullptr || page_full == 1;
}
bool has_prev_page() {
    return current_page->prev != nullptr;
}

// Foreground and background colours exchanged, blink and intensity kept; no visible cursor when the menu
// is not for choosing.
int16_t highlight_attr(int16_t a) {
    if (!selectable) return a;
    return static_cast<int16_t>(((a & 0x70) >> 4) | ((a & 0x07) << 4) | (a & 0x88));
}

void build_keys_text(StatusText& s) {
    s.add("Press ");
    if (has_next_page()) s.add("PgDn ");
    if (has_prev_page()) s.add("PgUp ");
    if (s.length() > 6) s.add("to move; ");
    s.add("Q to quit.");
}

void build_pick_text(StatusText& s) {
    s.add(PICK_PREFIX);
    if (has_next_page()) s.add("PgDn ");
    if (has_prev_page()) s.add("PgUp ");
    s.add("to move cursor; Q to quit.");
}

// Adds a button and records its hot spot: from the text's length before it to its length after it, less
// the blanks that follow the button and one.
void add_button(StatusText& s, const char* piece, int16_t trailing, int16_t& from, int16_t& to) {
    from = s.length();
    s.add(piece);
    to = static_cast<int16_t>(s.length() - trailing);
}

void build_mouse_text(StatusText& s) {
    next_from = next_to = prev_from = prev_to = 0;
    s.add("Mouse click:  ");
    add_button(s, "[Quit]  ", 3, quit_from, quit_to);
    if (has_next_page())
        add_button(s, "[Next Screen]  ", 3, next_from, next_to);
    else
        s.add("               ");
    if (has_prev_page())
        add_button(s, "[Previous Screen]", 1, prev_from, prev_to);
    else
        s.add("                 ");
}

bool in_spot(int16_t col, int16_t start, int16_t from, int16_t to) {
    return start + from <= col && col <= start + to;
}

// Cuts trailing blanks and control whitespace (09h to 0Dh) off the text.
void trim_trailing_space(char* text) {
    for (size_t n = strlen(text); n > 0; --n) {
        const char c = text[n - 1];
        if (c != ' ' && (c < '\t' || c > '\r')) break;
        text[n - 1] = '\0';
    }
}

// The pick by mouse: the pointer's cell becomes the cursor; a pointer on no cell leaves choice as it was.
void pick_at_pointer(const Window* w, char* choice) {
    if (mouse_position(&cursor_row, &cursor_col) == 0) return;
    const int16_t offset = static_cast<int16_t>(cursor_col - w->left);
    if (cursor_row >= w->top + w->height || cursor_col >= w->left + w->width ||
        offset % w->pitch == w->pitch - 1)
        return;
    const int16_t cell_col = static_cast<int16_t>(w->left + offset / w->pitch * w->pitch);
    scr_gets_at(cursor_row, cell_col, choice, static_cast<int16_t>(w->pitch - 1));
    mouse_init();
}

// The next key, or a selectable menu's mouse command when no key waits. Without a mouse driver the cell
// under the cursor is read into choice and highlighted on every pass, and takes its own attribute back
// when an extended key begins; an extended key comes back as the negative of its scan code (scan code 0
// as no key).
int16_t next_command(const Window* w, int16_t srow, int16_t start, char* choice, int16_t a, int16_t hl) {
    int16_t k = menu_poll_key();
    if (k == NO_KEY && selectable && mouse_present()) k = menu_mouse_command(srow, start);
    if (!mouse_present()) {
        scr_gets_at(cursor_row, cursor_col, choice, static_cast<int16_t>(w->pitch - 1));
        scr_puts_at_attr(cursor_row, cursor_col, choice, hl);
    }
    if (k == 0) {
        if (!mouse_present()) scr_puts_at_attr(cursor_row, cursor_col, choice, a);
        k = static_cast<int16_t>(-menu_poll_key());
        // Scan code 0 is no key. Ending the selection on it would hand the caller 0, which means "entry
        // taken, go on adding", from a menu already closed.
        if (k == 0) k = NO_KEY;
    }
    return k;
}

// An arrow key moves the cursor one row or one column cell, round to the other end of the page, and the
// pointer after it. Returns whether the key was an arrow key.
bool move_cursor(const Window* w, int16_t key) {
    switch (key) {
        case KEY_UP:
            if (--cursor_row < w->top) cursor_row = static_cast<int16_t>(w->top + w->height - 1);
            break;
        case KEY_DOWN:
            if (++cursor_row >= w->top + w->height) cursor_row = w->top;
            break;
        case KEY_RIGHT:
            if (w->left + w->width <= cursor_col + w->pitch)
                cursor_col = w->left;
            else
                cursor_col = static_cast<int16_t>(cursor_col + w->pitch);
            break;
        case KEY_LEFT:
            cursor_col = static_cast<int16_t>(cursor_col - w->pitch);
            if (cursor_col < w->left) cursor_col = static_cast<int16_t>(w->left + w->width - w->pitch + 1);
            break;
        default:
            return false;
    }
    menu_mouse_follow();
    return true;
}

// PgUp shows the previous page (none before the first), PgDn the next one when there is one; the status
// line follows. Returns whether the key turned the page: PgDn on the last page ends the selection.
bool turn_page(Window*& w, int16_t key, int16_t srow, int16_t& start) {
    if (key == KEY_PAGE_UP)
        w = menu_prev_page(w);
    else if (key == KEY_PAGE_DOWN && current_page->next)
        w = menu_next_page(w);
    else
        return false;
    start = menu_status(w, srow);
    return true;
}

// Enter picks the cell under the pointer, when there is a mouse driver; Q quits with nothing chosen. Any
// other key ends the selection as it is.
void end_selection(const Window* w, int16_t key, char* choice) {
    if (key == KEY_ENTER) {
        pick_at_pointer(w, choice);
    } else if (key == KEY_Q || key == KEY_LOWER_Q) {
        choice[0] = '\0';
        mouse_init();
    }
}

}  // namespace

int16_t menu_status_row(const Window* w) {
    const WinRect outer = win_outer(w);
    return static_cast<int16_t>(outer.top + outer.height);
}

int16_t menu_poll_key() {
    return pc::key_waiting() ? pc::read_key() : NO_KEY;
}

int16_t menu_status(Window* w, int16_t srow) {
    mouse_hide();

    StatusText s;
    if (!selectable) {
        build_keys_text(s);
    } else if (mouse_present()) {
        if (place_pointer == 1) mouse_move_to(cursor_row, cursor_col);
        mouse_sw_cursor(POINTER_SCREEN_MASK, POINTER_CURSOR_MASK);
        build_mouse_text(s);
    } else {
        build_pick_text(s);
    }

    int16_t x = win_outer(w).left;
    scr_put_rect_at(srow, 0, status_cells, 1, SCR_COLUMNS);
    scr_repc_at(srow, x, BLANK, w->width);

    const int16_t n = s.length();
    if (n < w->width) x = static_cast<int16_t>(x + (w->width - n) / 2);
    if (x + n > SCR_COLUMNS) x = static_cast<int16_t>(SCR_COLUMNS - n);

    if (mouse_present()) {
        mouse_limit(w->top, w->left, srow, static_cast<int16_t>(std::max(w->left + w->width, x + n - 1)));
    }
    scr_puts_at(srow, x, s.text);

    mouse_show();
    return x;
}

int16_t menu_mouse_command(int16_t srow, int16_t start) {
    int16_t row = 0, col = 0;
    mouse_position(&row, &col);

    if (row != srow) return mouse_buttons() ? KEY_ENTER : NO_KEY;
    if (mouse_buttons() == 0) return NO_KEY;

    while (mouse_buttons() != 0) {
    }

    if (next_from != 0 && in_spot(col, start, next_from, next_to)) return KEY_PAGE_DOWN;
    if (prev_from != 0 && in_spot(col, start, prev_from, prev_to)) return KEY_PAGE_UP;
    if (in_spot(col, start, quit_from, quit_to)) return KEY_LOWER_Q;
    return NO_KEY;
}

void menu_mouse_follow() {
    mouse_hide();
    mouse_move_to(cursor_row, cursor_col);
    mouse_show();
}

int16_t menu_select(char* choice) {
    Window* w = current_page->window;
    const auto a = static_cast<int16_t>(w->text_attr);
    const int16_t hl = highlight_attr(a);

    ScreenState saved;
    scr_save_state(&saved);
    scr_cursor_off();

    const int16_t srow = menu_status_row(w);
    int16_t start = menu_status(w, srow);
    place_pointer = 0;

    int16_t k;
    for (;;) {
        k = next_command(w, srow, start, choice, a, hl);
        if (k == NO_KEY) continue;
        if (move_cursor(w, k)) continue;
        if (turn_page(w, k, srow, start)) continue;
        break;
    }
    end_selection(w, k, choice);

    trim_trailing_space(choice);
    scr_restore_state(&saved);
    return k;
}

Window* menu_prev_page(Window* w) {
    if (!current_page->prev) return w;
    current_page = current_page->prev;
    win_restore_under(current_page->window, w->under);
    return current_page->window;
}

// The window being left needs no handling: its image is already held by the page after it or by
// area_cells.
Window* menu_next_page(Window* /*shown*/) {
    current_page = current_page->next;
    const uint16_t* image = current_page->next ? current_page->next->window->under : area_cells;
    win_restore_under(current_page->window, image);
    return current_page->window;
}
