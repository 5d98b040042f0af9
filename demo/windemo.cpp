// windemo: paints a background, opens titled, overlapping, moved, scrolled, borderless and columned windows
// one key press at a time, closes them again and ends in the viewer on the library's documentation.
#include "windemo.h"

#include <array>

#include "pc.h"
#include "screen.h"
#include "viewer.h"

namespace {

constexpr char BACKGROUND[] = "The quick brown fox jumped over the lazy dog's back.";

constexpr std::array<const char*, 11> SAMPLE_TEXT = {
    "This line will be scrolled off top",
    "Quendry",
    "      QOR-WIN Library",
    "  The qorwin developers",
    " ",
    "QOR-WIN is a fast, easy to use,library of",
    "of C functions that creates and  manipulates",
    "a unlimited number of windows on a color",
    "or monochrome screen.",
    "This line of text should be truncated before here.",
    "This is the bottom line",
};

// One row of the window table: the outer rectangle, colour and monochrome attributes, style and column
// width, and the message shown when the window cannot be opened.
struct WindowRow {
    int16_t top, left, height, width;
    int16_t text_colour, text_mono, frame_colour, frame_mono;
    int16_t style, column_width;
    const char* open_error;
};

// clang-format off
constexpr WindowRow INSTRUCTION = {20, 40,  3, 39, 0xCA, 0x8F, 0x40, 0x70,  0, 0, "Error on instruction window open."};
constexpr WindowRow FIRST_TEXT  = { 0, 29, 12, 50, 0x30, 0x07, 0x0F, 0x0F,  0, 0, "Error on first window open."};
constexpr WindowRow SECOND_TEXT = {13,  3, 10, 28, 0x57, 0x07, 0x5F, 0x0F,  1, 0, "Error on first window open."};
constexpr WindowRow OVERLAP     = {15,  5,  3, 30, 0x4F, 0x0F, 0x47, 0x70,  0, 0, "Error on second window open."};
constexpr WindowRow BORDERLESS  = { 1, 13, 10, 28, 0x1F, 0x70, 0x0F, 0x0F, -1, 0, "Error on third window open."};
constexpr WindowRow COLUMNED    = { 1, 13, 10, 28, 0x07, 0x07, 0x0F, 0x0F,  2, 5, "Error on fourth window open."};
// clang-format on

bool monochrome;

Window* open_window(const WindowRow& w) {
    Window* window = win_open(w.top, w.left, w.height, w.width, monochrome ? w.text_mono : w.text_colour,
                              monochrome ? w.frame_mono : w.frame_colour, w.style, w.column_width);
    if (window == nullptr) {
        scr_newline();
        scr_puts(w.open_error);
        // Windows already open stay on the screen.
        pc::exit_program(1);
    }
    return window;
}

// One key read without echo; the key itself does not matter.
void wait_for_key() {
    pc::read_key();
}

}  // namespace

void demo_text(Window* window, int16_t offset) {
    window->row--;
    for (const char* line : SAMPLE_TEXT) {
        window->row++;
        win_puts_at(window, window->row, offset, line);
    }
    window->col = 0;
    window->row = 0;
}

int windemo_main(int, char**) {
    // Colour or monochrome attributes, by the video mode.
    monochrome = scr_video_mode() == SCR_MONOCHROME_MODE;
    // Direct output on a clear screen.
    scr_direct_mode();
    scr_clear();
    // The background text on rows 1 to 24.
    for (int16_t row = 1; row <= 24; row++)
        scr_puts_at(row, 0, BACKGROUND);
    // The instruction window, which stays open to the end.
    Window* instruction = open_window(INSTRUCTION);
    win_puts(instruction, "     Press any key for next step.");
    // The first text window.
    Window* first_text = open_window(FIRST_TEXT);
    win_title(first_text, "QOR-WIN", JUST_CENTRE);
    demo_text(first_text, 0);
    // The second text window, over the first.
    Window* second_text = open_window(SECOND_TEXT);
    win_title(second_text, "QOR-WIN", JUST_CENTRE);
    demo_text(second_text, 0);
    // A window overlapping the second, with a title and a footer.
    Window* overlap = open_window(OVERLAP);
    win_title(overlap, "TOP/RIGHT", JUST_RIGHT);
    win_footer(overlap, "Bottom/left", JUST_LEFT);
    win_puts(overlap, "This window overlaps the first");
    wait_for_key();
    // The overlapping window moved, then closed.
    win_move(overlap, 20, 6);
    wait_for_key();
    win_close(overlap);
    // The second window's text shifted sideways, from 5 columns right to 9 left, two columns a key.
    for (int16_t offset = 5; offset > -10; offset = static_cast<int16_t>(offset - 2)) {
        win_clear(second_text);
        demo_text(second_text, offset);
        wait_for_key();
    }
    // A window without border.
    Window* borderless = open_window(BORDERLESS);
    demo_text(borderless, 0);
    wait_for_key();
    win_close(borderless);
    // A columned window filled cell by cell, the last text cut at its cell.
    Window* columned = open_window(COLUMNED);
    win_title(columned, "Columned Display", JUST_CENTRE);
    char cell[2] = {'A', '\0'};
    for (int i = 0; i < 10; i++) {
        win_put_cell(columned, cell);
        cell[0]++;
    }
    win_put_cell(columned, "Too long for column");
    wait_for_key();
    // The windows closed, topmost first.
    win_close(columned);
    win_close(second_text);
    win_close(first_text);
    win_close(instruction);
    // The documentation in the viewer. Without the file the viewer shows nothing, and the program still ends
    // well.
    view_file("qor_win.doc", 0, 0, 25, 80, 0x07, 0x0F, 1, "QOR_WIN Documentation");
    // The screen is not cleared.
    return 0;
}
