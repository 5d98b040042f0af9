/* A C program on the installed library: a window with a title and a line of text. */
#include <screen.h>
#include <window.h>

int qorwin_c_client(void) {
    scr_direct_mode();
    Window* window = win_open(2, 10, 5, 30, 0x1F, 0x1E, 1, 0);
    if (!window) return 1;
    win_title(window, "From C", JUST_CENTRE);
    int16_t written = win_puts_at(window, 1, 2, "Hello, windows");
    win_close(window);
    return written == 14 ? 0 : 1;
}
