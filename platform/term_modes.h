// The terminal's modes while the machine shows itself there, and putting them back on every way out: the
// program's end, an exit code, and every signal that ends or stops the process. The signal handlers use only
// async-signal-safe calls and leave the rest to the main flow through flags. The handlers they replace are
// remembered: when the terminal ends they are all put back, and a signal that ends the program reaches
// the program's own handler once the terminal is back. A failed call on the terminal's modes or the
// signals is reported in one line on standard error.
#pragma once

#include <pthread.h>
#include <termios.h>

#include <csignal>
#include <string>

namespace pc::term {

// While it lives, the calling thread's signal mask is changed by `how` (SIG_BLOCK, SIG_SETMASK) with
// `signals`; the mask before goes back however the scope is left. Threads made meanwhile inherit it.
class SignalMaskScope {
  public:
    SignalMaskScope(int how, const sigset_t& signals) { pthread_sigmask(how, &signals, &previous_); }
    ~SignalMaskScope() { pthread_sigmask(SIG_SETMASK, &previous_, nullptr); }
    SignalMaskScope(const SignalMaskScope&) = delete;
    SignalMaskScope& operator=(const SignalMaskScope&) = delete;

  private:
    sigset_t previous_;
};

// Before setupterm: remembers the shell's terminal modes and installs the signal handlers, remembering the
// program's.
void install_signal_handlers();
// After setupterm: sets the program's modes (no line editing or echo, CR kept as CR, Ctrl-S, Ctrl-Q,
// Ctrl-V and Ctrl-O passed on as keys, the signal keys kept), puts the terminal in a known state (no
// scroll region, insert mode off, automatic margins as the entry says, the keypad sending the sequences
// the entry names) and from now on restores the terminal on every way out. The program draws on the
// terminal's own screen, not the alternate one, so that its last screen stays there after it ends, as on
// the PC.
void program_modes_ready();
// The modes program_modes_ready makes of the shell's.
termios program_modes(const termios& shell);
// The terminal's size in rows and columns: setupterm's at the start, the kernel's after each change. Read
// and changed by the main flow and the painter, under the terminal's lock.
struct TerminalSize {
    int rows = 0, cols = 0;
};
TerminalSize terminal_size();
void set_terminal_size(TerminalSize size);
// Where the terminal is left: the cursor on the row under the PC's screen. A terminal of 25 rows or fewer
// has none: the cursor goes on the screen's last row, and the screen moves up a line to free it unless it
// is blank (so that a message on the first row stays). Call again after a resize and when the last row
// becomes blank or not.
void update_leave_sequence(bool last_row_blank);
// What is written when the program first takes the terminal, when it takes it again and when it leaves
// it, made for the current terminfo entry as program_modes_ready and update_leave_sequence make them: every
// terminal string sent as terminfo's output routine sends it, its padding applied.
std::string start_bytes();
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
