// The PC's text screen in the terminal through ncursesw: every byte as its code page 437 glyph, the PC
// attribute as terminal colours (or as the monochrome adapter's normal, bright, underline, reverse and
// blink), the cursor where the CRT controller puts it, the mouse pointer drawn over its cell. Only cells
// that changed since they were last shown are sent.
#pragma once

#include "term_curses.h"

#include <array>
#include <cstdint>
#include <functional>

#include "machine.h"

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
    // After newterm; colour: the machine runs in colour mode 3 (else monochrome mode 7).
    explicit Display(bool colour);
    // Brings the terminal up to date with video (the displayed page) and shown. Only the rows in rows
    // (bit n: row n) can have changed since the last update; every row is looked at after invalidate, and
    // the rows of the pointer's old and new cell when it moved or changed. A terminal smaller than the
    // PC's screen shows a note of the size needed instead. True if anything on the terminal changed.
    // before_send runs once the new picture is known and before it is written, so that what depends on it
    // (the way out of the terminal, for a signal) is ready by the time the terminal shows it.
    bool update(const uint8_t* video, uint32_t rows, const Shown& shown,
                const std::function<void()>& before_send);
    // The terminal, as ncurses last took its size, is smaller than the PC's screen.
    static bool too_small() { return LINES < SCREEN_ROWS || COLS < SCREEN_COLS; }
    // The terminal lost what it showed (resized, resumed): draw everything again at the next update.
    void invalidate();
    // Pointer and cursor as last shown.
    const Shown& shown() const { return machine_; }
    // The cursor is hidden on the terminal (for putting the terminal's modes back after a stop).
    bool cursor_hidden() const { return shown_cursor_ == CURSOR_HIDDEN; }
    // The PC screen's last row, as last shown, looks like the terminal's own empty cells.
    bool last_row_blank() const;

  private:
    void init_colours();
    void init_monochrome();
    void set_look(unsigned attribute, attr_t attrs, int pair, bool invisible);
    uint16_t shown_cell(const uint8_t* video, const Pointer& pointer, int row, int col) const;
    bool draw_rows(const uint8_t* video, uint32_t rows, const Pointer& pointer);
    void place_cursor();
    void show_cursor(int wanted);
    void show_size_note();

    static constexpr int CURSOR_HIDDEN = -1, CURSOR_UNKNOWN = -2;

    // Every cell as ncurses takes it, made once: the glyph of each character byte and the look of each
    // attribute.
    std::array<wchar_t, 256> glyphs_ = {};
    std::array<cchar_t, 256> looks_ = {};   // a blank in each attribute's look
    std::array<bool, 256> invisible_ = {};  // monochrome's invisible attributes show no glyph
    bool valid_ = false;                    // the terminal shows what the shadow says
    bool note_shown_ = false;
    // What the terminal was last brought up to date with.
    std::array<uint8_t, PAGE_BYTES> video_ = {};
    Shown machine_ = {};
    std::array<uint16_t, SCREEN_ROWS* SCREEN_COLS> cells_ = {};  // as shown, pointer drawn in
    int shown_cursor_ = CURSOR_UNKNOWN;                          // cell index, hidden or not yet set
};

}  // namespace pc::term
