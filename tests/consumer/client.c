/* A C program on the installed library: a window with a title and a line of text, shown until F10 is read.
 *
 *   client_c            on the headless machine, with F10 queued: checks the window is on the screen when
 *                       the key is read and gone afterwards; "C client ok" and status 0, else status 1
 *   client_c terminal   in the terminal: the window until a key; "F10 read" on row 0 and status 0 when the
 *                       key was F10, else status 1 */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <keycodes.h>
#include <pcmachine.h>
#include <screen.h>
#include <window.h>

enum { NOT_A_TERMINAL = 3 };

/* The whole screen as text, on the heap. */
static char* screen_copy(void) {
    const size_t length = pc_screen_text(NULL, 0);
    char* text = malloc(length + 1);
    if (text != NULL) pc_screen_text(text, length + 1);
    return text;
}

static void check_window_shown(void* shown) {
    char* text = screen_copy();
    if (text == NULL || strstr(text, "From C") == NULL || strstr(text, "Hello, windows") == NULL)
        *(int*)shown = 0;
    free(text);
}

/* 1 when the window was opened and the key read was F10. */
static int window_until_key(void) {
    Window* window = win_open(2, 10, 5, 30, 0x1F, 0x1E, 1, 0);
    if (window == NULL) return 0;
    win_title(window, "From C", JUST_CENTRE);
    win_puts_at(window, 1, 2, "Hello, windows");
    const uint8_t first = pc_read_key();
    const uint8_t scan = first == 0 ? pc_read_key() : 0;
    win_close(window);
    return first == 0 && scan == SCAN_F10;
}

int main(int argc, char** argv) {
    if (argc > 1 && strcmp(argv[1], "terminal") == 0) {
        pc_start_terminal(NOT_A_TERMINAL);
        scr_direct_mode();
        const int f10 = window_until_key();
        scr_puts_at(0, 0, f10 ? "F10 read" : "another key read");
        pc_exit_program(f10 ? 0 : 1);
    }
    pc_start_headless(NULL);
    scr_direct_mode();
    char* before = screen_copy();
    int shown = 1;
    pc_on_key_read(check_window_shown, &shown);
    pc_extended_key(SCAN_F10);
    const int f10 = window_until_key();
    char* after = screen_copy();
    const int restored = before != NULL && after != NULL && strcmp(before, after) == 0;
    free(before);
    free(after);
    if (!f10 || !shown || !restored) {
        printf("C client: F10 read %d, window shown %d, screen restored %d\n", f10, shown, restored);
        pc_exit_program(1);
    }
    puts("C client ok");
    pc_exit_program(0);
}
