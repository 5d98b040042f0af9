// The terminal's modes while the machine shows itself there, and putting them back on every way out: the
// program's end, an exit code, and every signal that ends or stops the process. The signal handlers are
// our own (ncurses leaves these signals alone when a handler is already installed); they use only
// async-signal-safe calls and leave the rest to the main flow through flags. The handlers they replace are
// remembered: when the terminal ends they are all put back, and a signal that ends the program reaches
// the program's own handler once the terminal is back. A failed call on the terminal's modes or the
// signals is reported in one line on standard error.
#pragma once

#include <string>

namespace pc::term {

// Before newterm: remembers the shell's terminal modes and installs the signal handlers, remembering the
// program's.
void install_signal_handlers();
// After newterm and keypad (which sends ncurses' buffered set-up): the program draws on the terminal's own
// screen, not the alternate one, so that its last screen stays there after it ends, as on the PC.
void keep_main_screen();
// After ncurses' set-up (cbreak, noecho, nonl, keypad): takes Ctrl-S, Ctrl-Q, Ctrl-V and Ctrl-O from the
// terminal driver too, remembers these modes as the program's, and from now on restores the terminal on
// every way out.
void program_modes_ready();
// Where the terminal is left: the cursor on the row under the PC's screen. A terminal of 25 rows or fewer
// has none: the cursor goes on the screen's last row, and the screen moves up a line to free it unless it
// is blank (so that a message on the first row stays). Call again after a resize and when the last row
// becomes blank or not.
void update_leave_sequence(bool last_row_blank);
// What is written when the program takes the terminal (again) and when it leaves it, made for the current
// ncurses screen as update_leave_sequence and program_modes_ready make them: every terminal string sent as
// terminfo's output routine sends it, its padding applied.
std::string enter_bytes();
std::string leave_bytes(bool last_row_blank);
// Turns on xterm's any-event mouse tracking with SGR reports, once; undone whenever the terminal is left.
void enable_mouse_reports();
// Whether the cursor is hidden at this moment, to hide it again when the program resumes after a stop.
void note_cursor_hidden(bool hidden);
// The program ends: puts the shell's modes back, undoes what was turned on and leaves the cursor under the
// screen; the screen's content stays; the program's signal handlers are back. Async-signal-safe; does
// nothing the second time.
void leave_terminal();
// The terminal has been left (the program goes on after its own handler of an ending signal returned):
// nothing more is drawn there.
bool terminal_left();
// Readable when a handler has left the main flow something to do (poll it with the terminal, so that no
// signal is missed between a look at the flags below and a wait); drain it before looking at them.
int signal_wake_fd();
void drain_signal_wakes();
// Set by the handlers: the terminal changed size; the program resumed after a stop (modes are back,
// the screen must be drawn whole). Each reads and clears its flag.
bool take_resize();
bool take_resume();

}  // namespace pc::term
