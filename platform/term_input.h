// Terminal input for the PC's console and mouse driver: ncurses decodes the key sequences its terminfo entry
// knows, the tables in term_input.cpp turn its key codes into PC key codes, and SGR mouse reports become
// driver events.
//
// Which keys work where:
// - xterm, xterm-256color and terminals that send what xterm sends (VTE, konsole, kitty, alacritty, iTerm2,
//   PuTTY in xterm mode): F1-F12, the arrows, Home, End, PgUp, PgDn, Ins, Del, Ctrl-Left, Ctrl-Right,
//   Ctrl-Home, Ctrl-End, Ctrl-PgUp, Ctrl-PgDn, Shift-Tab, Enter, Backspace, Tab, Escape, Alt+letter and
//   Alt+digit (sent as Escape then the key), and characters of code page 437 typed in UTF-8.
// - tmux and screen: the same, from the sequences the outer terminal sends and tmux passes on (xterm-keys,
//   its default); their entries lack the Ctrl- names, so xterm's modifier sequences are added at start-up.
// - Linux console: all of the above except the Ctrl- keys, for which the console sends nothing distinct.
// - Shifted arrows and editing keys count as the keys themselves, as on the PC; keypad keys in application
//   mode as their cursor-pad equivalents.
// A key the PC has no code for (F13 and beyond, Ctrl-Up, Ctrl-Down, Alt with anything but a letter or digit,
// Alt-O and Alt-[ which open terminal sequences, the keypad's centre key, the mouse wheel, an unknown escape
// sequence, a character outside code page 437) is dropped whole.
#pragma once

#include <cstdint>
#include <cwchar>
#include <deque>
#include <optional>
#include <string_view>
#include <unordered_map>

#include "machine.h"

namespace pc::term {

// A key as the PC's console delivers it: a plain code, or 0 followed by a scan code.
struct PcKey {
    bool extended;
    uint8_t code;
};

// ncurses' input modes for decoding keys: no line editing or echo, CR kept as CR, key sequences decoded,
// Escape alone after escape_delay_ms.
void configure_input(int escape_delay_ms);

// What the terminal sends (key sequences, control codes, UTF-8 characters, SGR mouse reports), read through
// the current ncurses screen, as the machine's input events.
class InputDecoder {
  public:
    // Teaches the current ncurses screen the extra sequences; call after newterm and keypad(stdscr, TRUE).
    InputDecoder();
    // Moves everything the terminal has sent so far into queue: keys as one event per code (an extended key
    // as 0, then its scan code), mouse reports as driver events with the pointer at pixel (column x
    // cell_width, row x 8). Waits only for the rest of a sequence already begun.
    void read_available(std::deque<InputEvent>& queue, int cell_width);

  private:
    struct Input {
        int status;  // OK: a character; KEY_CODE_YES: an ncurses key code; ERR: nothing
        wint_t value;
    };
    Input next(int timeout_ms);
    void escape(std::deque<InputEvent>& queue, int cell_width);
    void control_sequence(std::deque<InputEvent>& queue, int cell_width);
    void mouse_report(std::string_view parameters, char final, std::deque<InputEvent>& queue, int cell_width);
    void queue_mouse_event(std::deque<InputEvent>& queue, int x, int y, uint16_t buttons, bool motion);
    void key_input(const Input& input, std::deque<InputEvent>& queue);

    std::unordered_map<int, PcKey> keys_;          // ncurses key code -> PC key
    std::unordered_map<char32_t, uint8_t> cp437_;  // character typed -> its code page 437 byte
    std::optional<Input> pending_;                 // read after an Escape, not yet handled
    uint16_t buttons_ = 0;                         // mouse buttons held, PC bits: 0 left, 1 right, 2 middle
    bool last_was_motion_ = false;                 // the last mouse event queued moved the pointer only
    int last_x_ = -1, last_y_ = -1;                // where it put the pointer (none at first)
};

// The terminfo entry says the terminal reports the mouse.
bool terminal_reports_mouse();

}  // namespace pc::term
