// The PC's text screen in the terminal: every byte as its code page 437 glyph, the PC attribute as
// terminal colours (or as the monochrome adapter's normal, bright, underline, reverse and blink), the
// cursor where the CRT controller puts it, the mouse pointer drawn over its cell. Only cells that changed
// since they were last shown are sent, in the terminal's own strings (from terminfo) and one write per
// update; rows that moved up or down by whole rows are moved on the terminal by scrolling a region. Of
// ncurses only the terminfo entry serves.
#pragma once

#include "term_curses.h"

#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "machine.h"
#include "term_modes.h"

namespace pc::term {

// The terminal offers the 8 colours and 64 pairs that colour mode needs.
bool colours_usable();
// The terminal can place its cursor anywhere on the screen, as showing the PC's screen needs (TERM=dumb and
// printing terminals cannot).
bool cursor_addressable();

// What of the machine the screen shows besides video memory: the mouse pointer and the cursor.
struct Pointer {
    bool drawn = false;  // the driver's software pointer is shown, over the cell at (row, col)
    int row = 0, col = 0;
    uint16_t screen_mask = 0, cursor_mask = 0;
    bool operator==(const Pointer&) const = default;
};
struct Shown {
    Pointer pointer;
    uint16_t crtc_cursor = 0;
    bool cursor_hidden = false;
    bool operator==(const Shown&) const = default;
};
// The machine's pointer and cursor at this moment (the program's thread only).
Shown machine_shown();

// Whoever calls a Display (either thread) holds the front end's terminal lock.
class Display {
  public:
    // After setupterm; colour: the machine runs in colour mode 3 (else monochrome mode 7).
    explicit Display(bool colour);
    // Brings the terminal up to date with video (the displayed page) and shown. Only the rows in rows
    // (bit n: row n) can have changed since the last update; every row is looked at after invalidate, and
    // the rows of the pointer's old and new cell when it moved or changed. A terminal smaller than the
    // PC's screen shows a note of the size needed instead. True if anything on the terminal changed.
    // before_send runs once the new picture is known and before it is written, so that what depends on it
    // (the way out of the terminal, for a signal) is ready by the time the terminal shows it.
    bool update(const uint8_t* video, uint32_t rows, const Shown& shown,
                const std::function<void()>& before_send);
    // The terminal, as its size was last taken, is smaller than the PC's screen.
    static bool too_small() {
        const TerminalSize size = terminal_size();
        return size.rows < SCREEN_ROWS || size.cols < SCREEN_COLS;
    }
    // The terminal lost what it showed (resized, resumed): draw everything again at the next update.
    void invalidate();
    // Pointer and cursor as last shown.
    const Shown& shown() const { return machine_; }
    // The cursor is hidden on the terminal (for putting the terminal's modes back after a stop).
    bool cursor_hidden() const { return shown_cursor_ == CURSOR_HIDDEN; }
    // The PC screen's last row that the terminal shows, as last shown, looks like the terminal's own empty
    // cells.
    bool last_row_blank() const;
    // At the program's end on a terminal too small for the screen: what fits of the screen in video, in
    // place of the note of the size needed, so that a message the program ended with is seen.
    void show_what_fits(const uint8_t* video);

  private:
    // How one PC attribute looks on the terminal: its colours (-1: none, the monochrome adapter) and its
    // modes.
    struct Look {
        int foreground = -1, background = -1;
        unsigned modes = 0;      // MODE_* bits
        bool invisible = false;  // shows no glyph (the monochrome adapter's attributes 00h, 08h, 80h, 88h)
    };
    using Cells = std::array<uint16_t, SCREEN_ROWS * SCREEN_COLS>;

    void init_strings();
    void init_colours();
    void init_monochrome();
    void next_cells(const uint8_t* video, uint32_t rows, const Pointer& pointer);
    void scroll_moved_rows();
    void scroll_region(int top, int bottom, int shift);
    void end_scroll_region();
    bool draw_rows();
    bool blank_to_end(int row, int col) const;
    bool erase_below(int row);
    void draw_row(int row, bool whole);
    void put_last_cell(int row, int col);
    bool gap_cheaper(int row, int col) const;
    void place_cursor();
    void show_cursor(int wanted);
    void clear_for_picture(bool note);
    void show_size_note();
    // Terminal output, gathered in out_ and written at once by send.
    void put(const std::string& bytes);
    void put_parameters(const char* terminal_string, int first, int second);
    void put_number(int number);
    void move_to(int row, int col);
    void use_look(uint8_t attribute);
    void put_cell(uint16_t cell);
    void forget_cursor();
    void forget_terminal_state();
    void send();

    static constexpr int CURSOR_HIDDEN = -1, CURSOR_UNKNOWN = -2;
    static constexpr int LOOK_UNKNOWN = -1;
    static constexpr unsigned MODE_BOLD = 1, MODE_BLINK = 2, MODE_UNDERLINE = 4, MODE_REVERSE = 8;

    // Made once: the UTF-8 glyph of each character byte and the look of each attribute; the terminal
    // strings used at every update, padding applied.
    std::array<std::array<char, 4>, 256> glyphs_ = {};
    std::array<uint8_t, 256> glyph_sizes_ = {};
    std::array<Look, 256> looks_ = {};
    std::array<std::string, 16> set_foreground_;
    std::array<std::string, 8> set_background_;
    std::string normal_, bold_, blink_, underline_, reverse_, default_colours_, clear_, hide_, show_;
    std::string index_, reverse_index_;
    std::string erase_to_end_, erase_below_;  // el, ed
    std::string delete_line_, insert_line_;   // the other way to scroll: empty if either is missing
    const char* cursor_address_ = nullptr;    // cup
    const char* scroll_region_ = nullptr;     // csr, with index and reverse index: null if any is missing
    bool ansi_cursor_address_ = false;        // cup is "\E[%i%p1%d;%p2%dH"
    bool erases_in_colour_ = false;           // erased cells take the background colour set (bce)
    bool last_cell_scrolls_ = false;  // writing the screen's last cell scrolls the terminal (am, no xenl)
    std::string insert_character_;    // ich1, or ich of 1: empty if the terminal has neither

    TerminalSize size_;   // the terminal's, taken at the start of each update
    bool valid_ = false;  // the terminal shows what cells_ says
    bool note_shown_ = false;
    // What the terminal was last brought up to date with.
    std::array<uint8_t, PAGE_BYTES> video_ = {};
    Shown machine_ = {};
    Cells cells_ = {};           // as shown, pointer drawn in
    Cells next_ = {};            // as they are to be shown
    uint32_t changed_rows_ = 0;  // rows of next_ that differ from cells_
    uint32_t unknown_rows_ = 0;  // rows of the terminal whose content cells_ does not know (scrolled in)
    int shown_cursor_ = CURSOR_UNKNOWN;  // cell index, hidden or not yet set
    // The terminal's state as our output left it.
    int cursor_row_ = -1, cursor_col_ = -1;  // -1: not known
    int look_ = LOOK_UNKNOWN;                // the attribute whose look is set
    bool region_set_ = false;                // a scroll region other than the whole terminal is set
    std::string out_;
};

}  // namespace pc::term
