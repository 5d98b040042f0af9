// Moving a window with its frame, labels and contents, putting back the background it leaves.
#include <cstdlib>

#include "mouse.h"
#include "screen.h"
#include "window.h"
#include "window_internal.h"

using namespace qorwin;

void win_move(Window* window, int16_t row, int16_t col) {
    mouse_hide();
    if (row < 0) row = scr_row();
    if (col < 0) col = scr_col();

    const bool saved = window->under != nullptr;
    const bool bordered = win_has_border(window);
    uint16_t* contents = nullptr;
    if (saved) {
        contents = static_cast<uint16_t*>(calloc(
            static_cast<size_t>(window->height) * static_cast<size_t>(window->width), sizeof(uint16_t)));
        // Without a buffer the contents could not follow: the window stays where it is, whole.
        if (contents == nullptr) {
            mouse_show();
            return;
        }
        scr_get_rect_at(window->top, window->left, contents, window->height, window->width);
        win_restore_under(window, window->under);
    }

    // The background at the new place is saved only now, after the old one went back, so that an
    // overlapping move saves the true background and not the window's own image.
    const WinRect old_outer = win_outer(window);
    const WinRect new_outer = {row, col, old_outer.height, old_outer.width};
    if (saved) scr_get_rect_at(row, col, window->under, new_outer.height, new_outer.width);

    const WinRect interior = win_interior_of(new_outer, window->style);
    window->top = interior.top;
    window->left = interior.left;
    if (bordered) win_border(window);

    if (saved) {
        scr_put_rect_at(window->top, window->left, contents, window->height, window->width);
        free(contents);
    }
    mouse_show();
}
