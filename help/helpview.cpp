// helpview: offers the topics listed at the head of qor.hlp in the paged menu, finds the chosen topic's
// section further on in the file and shows it full screen, until the user quits.
#include "helpview.h"

#include <cstdio>
#include <cstring>

#include "menu.h"
#include "mouse.h"
#include "pc.h"
#include "screen.h"
#include "window.h"

namespace {

constexpr int EXIT_QUIT = 0;
constexpr int EXIT_FAILURE_CODE = 77;

constexpr char FORM_FEED = '\f';
constexpr int16_t KEY_Q = 'Q';

constexpr int16_t NOTICE_TEXT = 0x87, NOTICE_FRAME = 0x0F;

struct Colours {
    int16_t menu_text, menu_frame, topic_text, topic_frame;
};

FILE* help_file = nullptr;
char line[180];
// A window keeps its title's pointer, so the title gets a buffer that later reads leave alone.
char title[sizeof line];
char choice[16];
// The windows open while the file is searched and a section shown. A premature end of the file exits
// with them still on the screen; they stay the program's until it has ended.
Window* notice = nullptr;
Window* topic = nullptr;

void close_help_file() {
    if (help_file) fclose(help_file);
    help_file = nullptr;
}

[[noreturn]] void fail(const char* message) {
    scr_puts(message);
    close_help_file();
    pc::exit_program(EXIT_FAILURE_CODE);
}

int16_t upper_case(int16_t key) {
    return key >= 'a' && key <= 'z' ? static_cast<int16_t>(key - 'a' + 'A') : key;
}

bool is_form_feed_line() {
    return line[0] == FORM_FEED;
}

// Waits for a key (both codes of an extended one) or a mouse button pressed while the topic is up. A
// button still down from the click that chose the topic does not count: the menu takes a press at once,
// so without this the topic would close as soon as it is drawn. The ending press is waited out, so that
// the click does not go on to pick a cell in the next menu.
void wait_for_user() {
    bool held_from_choice = mouse_present() && mouse_buttons() != 0;
    for (;;) {
        if (pc::key_waiting()) {
            if (pc::read_key() == 0) pc::read_key();
            return;
        }
        if (!mouse_present()) continue;
        const bool down = mouse_buttons() != 0;
        if (down && !held_from_choice) {
            while (mouse_buttons() != 0) {
            }
            return;
        }
        held_from_choice = down;
    }
}

// Fills the menu with the topic list; returns the key that ended the selection.
int16_t choose_topic() {
    for (;;) {
        help_read_line();
        if (is_form_feed_line()) return menu_add(nullptr, choice);
        const int16_t key = menu_add(line, choice);
        if (key != 0) return key;
    }
}

// Shows the section whose title line is next in the file. A section longer than the window is shown a
// windowful at a time, the user moving on with a key or a click.
void show_section() {
    help_read_line();
    strcpy(title, line);
    win_title(topic, title, JUST_CENTRE);

    int16_t r = 0;
    for (;;) {
        const int16_t n = help_read_line();
        if (n == 0 || is_form_feed_line()) break;
        if (r == topic->height) {
            wait_for_user();
            win_clear(topic);
            r = 0;
        }
        win_puts_at(topic, r, 0, line);
        ++r;
    }
}

}  // namespace

int16_t help_read_line() {
    if (!fgets(line, sizeof line, help_file)) {
        scr_newline();
        scr_bright_blink();
        scr_puts("Premature end of help file, searching for ");
        scr_puts(choice);
        close_help_file();
        pc::exit_program(EXIT_FAILURE_CODE);
    }
    const size_t length = strlen(line);
    if (length > 0) line[length - 1] = '\0';
    return static_cast<int16_t>(length);
}

int helpview_main(int argc, char** argv) {
    const Colours colours = scr_video_mode() == SCR_MONOCHROME_MODE ? Colours{0x07, 0x0F, 0x07, 0x0F}
                                                                    : Colours{0x50, 0x5F, 0x30, 0x3F};

    scr_direct_mode();
    for (int i = 1; i < argc; ++i) {
        if (upper_case(static_cast<unsigned char>(argv[i][0])) == 'B') scr_bios_mode();
    }

    choice[0] = '\0';
    help_file = pc::dos_fopen("qor.hlp", "r");
    if (!help_file) fail("Help file not found.");

    for (;;) {
        if (menu_open(1, 5, 22, 70, colours.menu_text, colours.menu_frame, 1, 15, "QOR Library Help",
                      "Quendry", 1) != 0)
            fail("Error creating help window.");

        const int16_t key = choose_topic();
        if (key == MENU_FAILED) fail("Error creating help window.");
        if (upper_case(key) == KEY_Q || choice[0] == '\0') {
            scr_cursor_on();
            close_help_file();
            return EXIT_QUIT;
        }

        // The notice is a courtesy while the file is searched; the search goes on without it.
        notice = win_open(8, 20, 5, 34, NOTICE_TEXT, NOTICE_FRAME, 0, 0);
        if (notice) win_puts_at(notice, 1, 5, "Scanning for help text");
        do {
            help_read_line();
        } while (!is_form_feed_line() || !strstr(line, choice));
        win_close(notice);
        notice = nullptr;

        topic = win_open(0, 0, 25, 80, colours.topic_text, colours.topic_frame, 1, 0);
        if (!topic) fail("Error on open of help window.");
        scr_cursor_off();
        win_footer(topic, "Press any key to continue", JUST_LEFT);
        show_section();
        wait_for_user();
        win_close(topic);
        topic = nullptr;
        rewind(help_file);
    }
}
