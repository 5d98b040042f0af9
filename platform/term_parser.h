// What a terminal sends (key sequences, control codes, UTF-8 characters, SGR mouse reports) taken apart into
// the machine's input events, from the bytes alone: no terminal, no ncurses, no descriptor. The bytes come
// in whatever pieces the terminal's writes make; the reader says when none followed within the escape
// delay, which ends a lone Escape or an unfinished sequence.
//
// Which keys work where:
// - xterm, xterm-256color and terminals that send what xterm sends (VTE, konsole, kitty, alacritty, iTerm2,
//   PuTTY in xterm mode): F1-F12, the arrows, Home, End, PgUp, PgDn, Ins, Del, Ctrl with each of these but
//   F11 and F12, Shift-Tab, Enter, Backspace, Tab, Escape, Alt+letter and Alt+digit (sent as Escape then the
//   key), and characters of code page 437 typed in UTF-8.
// - rxvt and rxvt-unicode: the same, their Ctrl- keys in their own forms.
// - tmux and screen: the same, from the sequences the outer terminal sends and tmux passes on (xterm-keys,
//   its default); their entries lack the Ctrl- names, so xterm's modifier sequences are known as well.
// - Linux console: all of the above except the Ctrl- keys, for which the console sends nothing distinct.
// - Shifted arrows and editing keys count as the keys themselves, as on the PC; keypad keys in application
//   mode as their cursor-pad equivalents (the digits as the keys printed on them, the point as Del), its
//   operators as their characters.
// A key without a code in keycodes.h (a function key with Shift or Alt, Ctrl-F11 and Ctrl-F12: F13 and
// beyond in xterm's entry; Alt with anything but a letter or digit; Alt-O and Alt-[ which open terminal
// sequences; the keypad's centre key; the mouse wheel; an unknown escape sequence; a character outside code
// page 437) is dropped whole.
#pragma once

#include <bitset>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "machine.h"

namespace pc::term {

// A key as the PC's console delivers it: a plain code, or 0 followed by a scan code.
struct PcKey {
    bool extended;
    uint8_t code;
};

// A key capability of the terminal's terminfo entry: its name (kf1, kcuu1, kLFT5...) and what the key sends.
struct TerminfoKey {
    std::string name;
    std::string bytes;
};

// A key sequence the decoder knows, with its PC key, or none for a key the PC lacks (dropped whole).
struct KeySequence {
    std::string bytes;
    std::optional<PcKey> key;
};
// Every key sequence the decoder knows, in the order of their bytes.
using KeyTable = std::vector<KeySequence>;

// The entry's keys (in its order; a sequence named twice keeps its first name) and then the fixed forms
// that xterm, rxvt, tmux, screen and the Linux console send where the entry lacks them. A sequence the
// entry gives a key of no PC code takes its fixed meaning; the entry's mouse report (kmous) is left out,
// the reports being taken apart here.
KeyTable make_key_table(const std::vector<TerminfoKey>& terminfo);

class InputParser {
  public:
    explicit InputParser(KeyTable keys);
    // Takes the bytes that came next: keys go into queue as one event per code (an extended key as 0, then
    // its scan code), mouse reports as driver events with the pointer at pixel (column x cell_width, row x
    // 8). The start of a sequence that is not complete yet is kept for the next bytes.
    void feed(std::string_view bytes, std::deque<InputEvent>& queue, int cell_width);
    // Nothing came within the escape delay: a lone Escape is the key, an unfinished sequence is dropped.
    void time_out(std::deque<InputEvent>& queue, int cell_width);
    // Bytes are kept for the rest of a sequence: time_out is due if nothing comes within the escape delay.
    bool waiting() const { return !held_.empty() || skipping_; }

  private:
    // One piece of input: a key sequence of the table, or else a character (U+FFFD for bytes that are not
    // UTF-8).
    struct Token {
        size_t size;
        bool is_key;
        std::optional<PcKey> key;
        char32_t ch;
    };
    // The parts below look at held_ from a position and return how many bytes they took, or nothing when
    // they need bytes that have not come yet (only while more may come: with `ended`, nothing more will).
    using Taken = std::optional<size_t>;

    void decode(bool ended, std::deque<InputEvent>& queue, int cell_width);
    std::optional<Token> token_at(size_t at, bool ended) const;
    Taken next_event(size_t at, bool ended, std::deque<InputEvent>& queue, int cell_width);
    Taken escape(size_t at, bool ended, std::deque<InputEvent>& queue, int cell_width);
    Taken control_sequence(size_t at, bool ended, std::deque<InputEvent>& queue, int cell_width);
    Taken skip_control_sequence(size_t at, bool ended);
    void mouse_report(std::string_view parameters, char final, std::deque<InputEvent>& queue, int cell_width);
    void queue_mouse_event(std::deque<InputEvent>& queue, int x, int y, uint16_t buttons, bool motion);
    static void key_input(const Token& token, std::deque<InputEvent>& queue);

    KeyTable keys_;
    std::bitset<256> first_bytes_;  // the bytes that begin a key sequence
    std::string held_;              // bytes of a sequence not complete yet
    bool skipping_ = false;  // in a control sequence too long to take apart: dropped up to its final byte
    uint16_t buttons_ = 0;   // mouse buttons held, PC bits: 0 left, 1 right, 2 middle
    bool last_was_motion_ = false;   // the last mouse event queued moved the pointer only
    int last_x_ = -1, last_y_ = -1;  // where it put the pointer (none at first)
};

}  // namespace pc::term
