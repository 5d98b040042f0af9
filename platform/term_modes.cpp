#include "term_modes.h"

#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <string>

#include "machine.h"
#include "term_curses.h"
#include "write_all.h"

#include <term.h>

namespace pc::term {
namespace {

constexpr int TERMINAL = STDOUT_FILENO;  // the terminal the machine writes to and sets the modes of

// Signals that end the process by default: the terminal is put back, then the program's own handler runs
// or, where it had none, the default action ends the process (Ctrl-C so with status 130).
constexpr std::array<int, 9> ENDING_SIGNALS = {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGSEGV,
                                               SIGBUS, SIGFPE,  SIGILL, SIGABRT};
constexpr std::array<int, 3> OTHER_SIGNALS = {SIGTSTP, SIGCONT, SIGWINCH};

// Any-event tracking with SGR reports; 1000 and 1002 first, for terminals that stop short of 1003.
constexpr char MOUSE_ON[] = "\x1b[?1000h\x1b[?1002h\x1b[?1003h\x1b[?1006h";
constexpr char MOUSE_OFF[] = "\x1b[?1006l\x1b[?1003l\x1b[?1002l\x1b[?1000l";

// Terminal output prepared in the main flow for the handlers. Room for the padding that a slow line's
// delays take as pad characters.
struct Sequence {
    std::array<char, 4096> bytes = {};
    size_t size = 0;
    void append(const char* text) {
        if (text == nullptr) return;
        const size_t length = std::min(std::strlen(text), bytes.size() - size);
        std::memcpy(bytes.data() + size, text, length);
        size += length;
    }
    // A terminal string as terminfo's output routine sends it: its padding ("$<5>") applied as the line's
    // speed asks, never printed.
    void append_terminal(const char* capability);
    std::string text() const { return {bytes.data(), size}; }
};

Sequence* rendering = nullptr;  // where tputs's bytes go, while append_terminal runs

int render_byte(int byte) {
    if (rendering->size < rendering->bytes.size())
        rendering->bytes[rendering->size++] = static_cast<char>(byte);
    return byte;
}

void Sequence::append_terminal(const char* capability) {
    if (capability == nullptr) return;
    rendering = this;
    put_terminal_string(capability, render_byte);
    rendering = nullptr;
}

// Everything the handlers and the main flow share about the terminal, in static storage: the handlers read
// it without allocating or locking. The main flow changes the sequences and the program's modes only with
// the handlers held off (SignalsHeld); the flags are lock-free atomics.
struct TerminalModes {
    // The shell's modes, put back whenever the program leaves the terminal; the program's, set whenever it
    // takes the terminal again. Each only if tcgetattr gave it.
    termios shell = {}, program = {};
    bool have_shell = false, have_program = false;
    // Written on taking the terminal, on leaving it, and on taking it again with the cursor hidden.
    Sequence enter, leave, hide_cursor;
    std::atomic<bool> program_set = false;    // the program's modes are set: leaving has work to do
    std::atomic<bool> finished = false;       // left for good: nothing takes the terminal again
    std::atomic<bool> mouse_reports = false;  // turned on: off on leaving, on again on taking it back
    std::atomic<bool> cursor_hidden = false;  // hidden when the program last drew
    // Set by the handlers for the main flow, which a byte on the wake pipe tells to look.
    std::atomic<bool> resized = false, resumed = false;
    std::array<int, 2> wake_pipe = {-1, -1};
    // The program's handlers that ours replaced, put back when the terminal ends. Written only before ours
    // are installed.
    std::array<struct sigaction, NSIG> previous_actions = {};
    std::array<bool, NSIG> replaced = {};
};
static_assert(std::atomic<bool>::is_always_lock_free);

TerminalModes modes;
TerminalSize size_now;

// To the terminal.
void send(const char* bytes, size_t size) {
    write_all(TERMINAL, bytes, size);
}

void send(const Sequence& sequence) {
    send(sequence.bytes.data(), sequence.size);
}

// One line on standard error: a call on the terminal or on the signals failed. Async-signal-safe.
void report_failure(const char* call) {
    const char* reason = strerrordesc_np(errno);
    Sequence line;
    line.append(program_invocation_short_name);
    line.append(": ");
    line.append(call);
    line.append(" failed: ");
    line.append(reason != nullptr ? reason : "unknown error");
    line.append("\n");
    write_all(STDERR_FILENO, line.bytes.data(), line.size);
}

void set_modes(const termios& wanted) {
    int result;
    do {
        result = tcsetattr(TERMINAL, TCSADRAIN, &wanted);
    } while (result != 0 && errno == EINTR);
    if (result != 0) report_failure("tcsetattr");
}

void wake_main_flow() {
    const char byte = 0;
    [[maybe_unused]] const ssize_t written =
        write(modes.wake_pipe[1], &byte, 1);  // full: a wake is pending anyway
}

void restore_shell_modes() {
    if (!modes.program_set.exchange(false)) return;
    if (modes.mouse_reports) send(MOUSE_OFF, sizeof MOUSE_OFF - 1);
    send(modes.leave);
    if (modes.have_shell) set_modes(modes.shell);
}

void enter_terminal() {
    if (modes.finished) return;
    if (modes.have_program) set_modes(modes.program);
    send(modes.enter);
    if (modes.cursor_hidden) send(modes.hide_cursor);
    if (modes.mouse_reports) send(MOUSE_ON, sizeof MOUSE_ON - 1);
    modes.program_set = true;
}

void on_signal(int signal_number);

struct sigaction our_action() {
    struct sigaction action = {};
    action.sa_handler = on_signal;
    action.sa_flags = SA_RESTART;
    sigemptyset(&action.sa_mask);
    for (const int blocked : ENDING_SIGNALS)
        sigaddset(&action.sa_mask, blocked);
    for (const int blocked : OTHER_SIGNALS)
        sigaddset(&action.sa_mask, blocked);
    return action;
}

void set_action(int signal_number, const struct sigaction& action) {
    if (sigaction(signal_number, &action, nullptr) != 0) report_failure("sigaction");
}

// Our handler in place of the program's, remembered. A signal the program ignores and that would end or
// stop it stays ignored (nohup's SIGHUP, a background job's SIGINT).
void install(int signal_number, bool keep_ignored) {
    struct sigaction previous;
    if (sigaction(signal_number, nullptr, &previous) != 0) {
        report_failure("sigaction");
        return;
    }
    const bool plain_handler = !(previous.sa_flags & SA_SIGINFO);
    if (plain_handler && previous.sa_handler == on_signal) return;  // ours already: the program's is kept
    if (keep_ignored && plain_handler && previous.sa_handler == SIG_IGN) return;
    modes.previous_actions[static_cast<size_t>(signal_number)] = previous;
    const struct sigaction ours = our_action();
    if (sigaction(signal_number, &ours, nullptr) != 0) {
        report_failure("sigaction");
        return;
    }
    modes.replaced[static_cast<size_t>(signal_number)] = true;
}

// Every handler the program had is in place again.
void restore_signal_handlers() {
    for (size_t signal_number = 0; signal_number < modes.replaced.size(); ++signal_number)
        if (modes.replaced[signal_number])
            set_action(static_cast<int>(signal_number), modes.previous_actions[signal_number]);
}

// Puts the program's own action (ours = false) or ours in place for each signal another process sends to
// end a program (kill, the shell's kill %1) that ours replaced. Returns those signals.
sigset_t set_kill_actions(bool ours) {
    sigset_t signals;
    sigemptyset(&signals);
    for (const int kill_signal : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) {
        const auto at = static_cast<size_t>(kill_signal);
        if (!modes.replaced[at]) continue;
        set_action(kill_signal, ours ? our_action() : modes.previous_actions[at]);
        sigaddset(&signals, kill_signal);
    }
    return signals;
}

// Ctrl-Z: the shell's modes back, then stop as by default. The program's modes return when it goes on:
// after the stop, or at once where the stop does not happen (a process group without a shell's job
// control discards it). While it is stopped the terminal is the shell's, so a signal sent to end it takes
// the program's own action (by default, the end at once), where ours would wait until it goes on.
void stop(int signal_number) {
    restore_shell_modes();
    signal(signal_number, SIG_DFL);
    const sigset_t kill_signals = set_kill_actions(false);
    sigset_t own = kill_signals;
    sigaddset(&own, signal_number);
    raise(signal_number);
    sigprocmask(SIG_UNBLOCK, &own, nullptr);
    sigprocmask(SIG_BLOCK, &kill_signals, nullptr);
    set_kill_actions(true);
    set_action(signal_number, our_action());
    enter_terminal();
    modes.resumed = true;
    wake_main_flow();
}

void on_signal(int signal_number) {
    const int saved_errno = errno;
    switch (signal_number) {
        case SIGWINCH:
            modes.resized = true;
            wake_main_flow();
            break;
        case SIGTSTP:
            stop(signal_number);
            break;
        case SIGCONT:
            enter_terminal();
            modes.resumed = true;
            wake_main_flow();
            break;
        default:
            // The terminal is put back and the program's handlers with it. Blocked while this handler runs,
            // the signal raised again reaches the program's own handler, or its default action, when this
            // one returns.
            leave_terminal();
            raise(signal_number);
            break;
    }
    errno = saved_errno;
}

// The signals our handlers take.
sigset_t handled_signals() {
    sigset_t handled;
    sigemptyset(&handled);
    for (const int held : ENDING_SIGNALS)
        sigaddset(&handled, held);
    for (const int held : OTHER_SIGNALS)
        sigaddset(&handled, held);
    return handled;
}

// Main-flow changes to what the handlers use happen with the handlers held off.
class SignalsHeld : SignalMaskScope {
  public:
    SignalsHeld() : SignalMaskScope(SIG_BLOCK, handled_signals()) {}
};

Sequence make_enter_sequence() {
    Sequence sequence;
    sequence.append_terminal(terminal_string("smkx"));
    return sequence;
}

// The state a screen program can count on, whatever the terminal was left in: no scroll region, insert
// mode off, automatic margins on or off as the entry describes the terminal; then enter, the keypad's
// sequences.
Sequence make_start_sequence(const Sequence& enter) {
    Sequence sequence;
    const char* region = terminal_string("csr");
    if (region != nullptr) sequence.append_terminal(tparm(region, 0, size_now.rows - 1));
    sequence.append_terminal(terminal_string("rmir"));
    if (terminal_string("smam") != nullptr && terminal_string("rmam") != nullptr)
        sequence.append_terminal(terminal_string(tigetflag("am") > 0 ? "smam" : "rmam"));
    sequence.append(enter.text().c_str());
    return sequence;
}

Sequence make_leave_sequence(bool last_row_blank) {
    const int below_screen = std::min(SCREEN_ROWS, size_now.rows - 1);
    Sequence sequence;
    sequence.append_terminal(terminal_string("sgr0"));
    sequence.append_terminal(terminal_string("op"));
    sequence.append_terminal(terminal_string("cnorm"));
    sequence.append_terminal(terminal_string("rmkx"));
    const char* move = terminal_string("cup");
    if (move) sequence.append_terminal(tparm(move, below_screen, 0));
    if (below_screen < SCREEN_ROWS && !last_row_blank) sequence.append("\n");
    return sequence;
}

}  // namespace

void install_signal_handlers() {
    modes.have_shell = tcgetattr(TERMINAL, &modes.shell) == 0;
    if (!modes.have_shell) report_failure("tcgetattr");
    if (pipe2(modes.wake_pipe.data(), O_NONBLOCK | O_CLOEXEC) != 0) modes.wake_pipe = {-1, -1};
    for (const int signal_number : ENDING_SIGNALS)
        install(signal_number, true);
    for (const int signal_number : OTHER_SIGNALS)
        install(signal_number, signal_number == SIGTSTP);
}

// Keys arrive one at a time, unechoed and untranslated (CR stays CR, Ctrl-S, Ctrl-Q, Ctrl-V and Ctrl-O
// are keys); Ctrl-C, Ctrl-\ and Ctrl-Z still raise their signals, without dropping what was typed before
// them; the machine moves the cursor itself, so LF is not turned into CR LF on output.
termios program_modes(const termios& shell) {
    termios program = shell;
    program.c_iflag &= static_cast<tcflag_t>(~(ICRNL | INLCR | IGNCR | IXON | IXOFF));
    program.c_oflag &= static_cast<tcflag_t>(~ONLCR);
    program.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO | ECHONL | IEXTEN));
    program.c_lflag |= ISIG | NOFLSH;
    program.c_cc[VMIN] = 1;
    program.c_cc[VTIME] = 0;
    return program;
}

void program_modes_ready() {
    const bool got_modes = modes.have_shell;
    const termios program = got_modes ? program_modes(modes.shell) : termios{};
    if (got_modes) set_modes(program);
    const Sequence enter = make_enter_sequence();
    const Sequence start = make_start_sequence(enter);
    {
        const SignalsHeld held;
        modes.have_program = got_modes;
        if (got_modes) modes.program = program;
        modes.enter = enter;
        modes.hide_cursor.append_terminal(terminal_string("civis"));
        modes.program_set = true;
    }
    send(start);
    update_leave_sequence(true);
}

TerminalSize terminal_size() {
    return size_now;
}

void set_terminal_size(TerminalSize size) {
    size_now = size;
}

void update_leave_sequence(bool last_row_blank) {
    const Sequence sequence = make_leave_sequence(last_row_blank);
    const SignalsHeld held;
    modes.leave = sequence;
}

std::string start_bytes() {
    return make_start_sequence(make_enter_sequence()).text();
}

std::string enter_bytes() {
    return make_enter_sequence().text();
}

std::string leave_bytes(bool last_row_blank) {
    return make_leave_sequence(last_row_blank).text();
}

void enable_mouse_reports() {
    if (modes.mouse_reports.exchange(true)) return;
    send(MOUSE_ON, sizeof MOUSE_ON - 1);
}

void note_cursor_hidden(bool hidden) {
    modes.cursor_hidden = hidden;
}

void leave_terminal() {
    modes.finished = true;
    restore_shell_modes();
    restore_signal_handlers();
}

bool terminal_left() {
    return modes.finished;
}

int signal_wake_fd() {
    return modes.wake_pipe[0];
}

void drain_signal_wakes() {
    char bytes[64];
    while (read(modes.wake_pipe[0], bytes, sizeof bytes) > 0) {
    }
}

bool take_resize() {
    return modes.resized.exchange(false);
}

bool take_resume() {
    return modes.resumed.exchange(false);
}

}  // namespace pc::term
