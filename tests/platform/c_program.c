/* A C program's side of the machine, through pcmachine.h only: the C tests in c_machine_test.cpp call
   these and check their results. */
#include <stdlib.h>
#include <string.h>

#include "keycodes.h"
#include "mouse.h"
#include "pcmachine.h"
#include "screen.h"
#include "window.h"

/* The whole screen as text, on the heap. */
static char* screen_copy(void) {
    const size_t length = pc_screen_text(NULL, 0);
    char* text = malloc(length + 1);
    if (text != NULL) pc_screen_text(text, length + 1);
    return text;
}

struct KeyReads {
    int count;
    int window_shown; /* at every read the window's title and text were on the screen */
};

static void look_at_screen(void* data) {
    struct KeyReads* reads = data;
    char* text = screen_copy();
    reads->count++;
    if (text == NULL || strstr(text, "From C") == NULL || strstr(text, "Hello, windows") == NULL)
        reads->window_shown = 0;
    free(text);
}

/* A window on the monochrome machine, an extended key read while it is shown, the screen as before once
   it is closed. 0 when all is right, else the number of the check that failed. */
int c_program_window_and_key(void) {
    PcConfig config;
    pc_default_config(&config);
    config.video_mode = 7;
    pc_start_headless(&config);
    scr_direct_mode();
    char* before = screen_copy();
    struct KeyReads reads = {0, 1};
    pc_on_key_read(look_at_screen, &reads);
    pc_extended_key(SCAN_F10);

    int failed = 0;
    Window* window = win_open(2, 10, 5, 30, 0x70, 0x0F, 1, 0);
    if (window == NULL) failed = 1;
    if (!failed) {
        win_title(window, "From C", JUST_CENTRE);
        win_puts_at(window, 1, 2, "Hello, windows");
        if ((pc_cell(4, 13) & 0xFF) != 'H' || pc_cell(4, 13) >> 8 != 0x70) failed = 2;
        if (!failed && !pc_key_waiting()) failed = 3;
        if (!failed && (pc_read_key() != 0 || pc_read_key() != SCAN_F10)) failed = 4;
        if (!failed && pc_key_waiting()) failed = 5;
        win_close(window);
    }
    pc_on_key_read(NULL, NULL);
    char* after = screen_copy();
    if (!failed && (reads.count != 2 || !reads.window_shown)) failed = 6;
    if (!failed && (before == NULL || after == NULL || strcmp(before, after) != 0)) failed = 7;
    free(before);
    free(after);
    return failed;
}

/* The configuration reaches the machine: mode, cursor, mouse driver and its buttons. */
int c_program_configured_machine(void) {
    PcConfig config;
    pc_default_config(&config);
    config.video_mode = 7;
    config.mouse = PC_MOUSE_DRIVER;
    config.mouse_buttons = 3;
    config.cursor_row = 5;
    config.cursor_col = 7;
    pc_start_headless(&config);
    if (scr_video_mode() != 7) return 1;
    if (pc_bios_row() != 5 || pc_bios_col() != 7) return 2;
    if (mouse_init() != 3) return 3;
    pc_mouse_event(80, 16, 1);
    if (mouse_buttons() != 1 || pc_mouse_x() != 80 || pc_mouse_y() != 16) return 4;
    pc_pokew(0xB000, 0, 0x0741);
    if (pc_cell(0, 0) != 0x0741) return 5;
    return 0;
}

/* A block of the file at path from offset 2, read through a binary DOS stream whose position stays at 1.
   0 when all is right, else the number of the check that failed. */
int c_program_read_at(const char* path) {
    FILE* stream = pc_dos_fopen(path, "rb");
    char bytes[4] = {0};
    if (stream == NULL) return 1;
    if (fgetc(stream) == EOF) return 2;
    if (pc_dos_read_at(stream, 2, bytes, 3) != 3 || memcmp(bytes, "\r\nc", 3) != 0) return 3;
    if (ftell(stream) != 1) return 4;
    fclose(stream);
    return 0;
}

/* Ends the program on the headless machine. */
void c_program_exit(int code) {
    pc_start_headless(NULL);
    pc_exit_program(code);
}
