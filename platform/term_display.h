// The PC's text screen in the terminal through ncursesw: every byte as its code page 437 glyph, the PC
// attribute as terminal colours (or as the monochrome adapter's normal, bright, underline, reverse and
// blink), the cursor where the CRT controller puts it, the mouse pointer drawn over its cell. Only cells
// that changed since they were last shown are sent.
#pragma once

#include "term_curses.h"

#include <array>
#include <cstdint>

#include "machine.h"

namespace pc::term {

// The terminal offers the 8 colours and 64 pairs that colour mode needs.
bool colours_usable();
// The terminal can place its cursor anywhere on the screen, as showing the PC's screen needs (TERM=dumb and
// printing terminals cannot).
bool cursor_addressable();

class Display {
  public:
    // After newterm; colour: the machine runs in colour mode 3 (else monochrome mode 7).
    explicit Display(bool colour);
    // Brings the terminal up to date with the machine. A terminal smaller than the PC's screen shows a note
    // of the size needed instead.
    void update();
    // The terminal, as ncurses last took its size, is smaller than the PC's screen.
    static bool too_small() { return LINES < SCREEN_ROWS || COLS < SCREEN_COLS; }
    // The terminal lost what it showed (resized, resumed): draw everything again at the next update.
    void invalidate();
    // The cursor is hidden on the terminal (for putting the terminal's modes back after a stop).
    bool cursor_hidden() const { return shown_cursor_ == CURSOR_HIDDEN; }
    // The PC screen's last row, as last shown, looks like the terminal's own empty cells.
    bool last_row_blank() const;

  private:
    struct Look {
        attr_t attrs;
        int pair;
        bool blank;  // monochrome's invisible attributes show no glyph
    };
    // What of the machine the screen shows, besides video memory.
    struct Pointer {
        bool visible = false, hardware = false;
        int x = 0, y = 0;
        uint16_t screen_mask = 0, cursor_mask = 0;
        bool operator==(const Pointer&) const = default;
    };
    struct Shown {
        Pointer pointer;
        uint16_t crtc_cursor = 0;
        bool cursor_hidden = false;
        bool operator==(const Shown&) const = default;
    };
    static Shown machine_shown();
    void init_colours();
    static Look monochrome_look(uint8_t attribute);
    void draw_rows(const uint8_t* video, bool every_row);
    void place_cursor();
    void show_cursor(int wanted);
    void show_size_note();

    static constexpr int CURSOR_HIDDEN = -1, CURSOR_UNKNOWN = -2;
    static constexpr size_t VIDEO_BYTES = SCREEN_ROWS * ROW_BYTES;

    std::array<Look, 256> looks_ = {};  // by PC attribute
    bool valid_ = false;                // the terminal shows what the shadow says
    bool note_shown_ = false;
    // What the terminal was last brought up to date with.
    std::array<uint8_t, VIDEO_BYTES> video_ = {};
    Shown machine_ = {};
    std::array<uint16_t, SCREEN_ROWS* SCREEN_COLS> cells_ = {};  // as shown, pointer drawn in
    int shown_cursor_ = CURSOR_UNKNOWN;                          // cell index, hidden or not yet set
};

}  // namespace pc::term
