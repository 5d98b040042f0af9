// The terminal machine: the virtual PC shown in the terminal on standard input and output through
// ncursesw. The screen is brought up to date whenever the program tests for or reads a key, at its end,
// and every 1/30 s while it writes without reading input; keys and mouse reports go into the machine's
// input queue.
#include <langinfo.h>
#include <poll.h>
#include <pthread.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <clocale>
#include <condition_variable>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "machine.h"
#include "term_display.h"
#include "term_input.h"
#include "term_modes.h"

namespace pc {
namespace {

using Clock = std::chrono::steady_clock;

constexpr auto REFRESH_INTERVAL = std::chrono::milliseconds(1000) / 30;
// Escape alone is a key once nothing has followed it for this long.
constexpr int ESCAPE_DELAY_MS = 25;
// A key test or mouse status read that finds nothing waits for input before it answers, so that a program
// polling without pause leaves the processor nearly idle: first this long, then twice as long at each
// further poll that finds nothing while the screen stays as it is, up to the longest wait. Input ends a
// wait at once, so the waits cost no time to answer a key.
constexpr int IDLE_WAIT_MS = 10;
constexpr int LONGEST_IDLE_WAIT_MS = 50;

// ncurses, the display and the machine serve one thread at a time, the one holding the machine lock: the
// program's, or the painter's, which shows output that the program left unshown when it went on computing
// without input (a notice drawn before a long search). The painter only reads the machine.
class TerminalFrontEnd final : public FrontEnd {
  public:
    explicit TerminalFrontEnd(bool colour) : display_(colour) {
        // Signals go to the program's thread, whose waits they must interrupt; a crash of the painter's
        // own still reaches the handler that puts the terminal back.
        sigset_t others, previous;
        sigfillset(&others);
        for (const int crash : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT})
            sigdelset(&others, crash);
        pthread_sigmask(SIG_SETMASK, &others, &previous);
        painter_ = std::thread([this] { paint_when_due(); });
        pthread_sigmask(SIG_SETMASK, &previous, nullptr);
    }

    ~TerminalFrontEnd() override { stop_painter(); }

    void pump(bool wait) override {
        {
            const MachineLock lock(machine_lock());
            refresh();
            read_input();
        }
        while (wait && machine().input.empty()) {
            wait_for_input(-1);
            const MachineLock lock(machine_lock());
            refresh();
            read_input();
        }
    }

    // Called at every store that changes the screen, so it only takes note: the painter shows the change
    // once the refresh interval since the last refresh has passed, unless a key test shows it first. The
    // machine lock is held, so the painter is waiting, not about to look.
    void changed() override {
        refresh_pending_ = true;
        idle_wait_ms_ = IDLE_WAIT_MS;
        if (!painter_scheduled_ && !painter_scheduled_.exchange(true)) wake_.notify_one();
    }

    void idle() override {
        if (!wait_for_input(idle_wait_ms_)) {
            idle_wait_ms_ = std::min(2 * idle_wait_ms_, LONGEST_IDLE_WAIT_MS);
            return;
        }
        idle_wait_ms_ = IDLE_WAIT_MS;
        const MachineLock lock(machine_lock());
        refresh();
        read_input();
    }

    [[noreturn]] void finish(int code) override {
        end();
        std::exit(code);
    }

    // The last screen shown, the terminal put back.
    void end() {
        stop_painter();
        const MachineLock lock(machine_lock());
        if (ended_) return;
        ended_ = true;
        refresh();
        term::leave_terminal();
    }

    // With the machine lock held. The display is compared with the machine only when something changed
    // since the last look, or the terminal lost what it showed. Nothing is drawn once the terminal is left.
    void refresh() {
        if (term::terminal_left()) return;
        bool due = refresh_pending_.exchange(false);
        const bool resized = term::take_resize();
        if (resized) {
            due = true;
            winsize size = {};
            if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_row > 0 && size.ws_col > 0)
                resize_term(size.ws_row, size.ws_col);
            display_.invalidate();
        }
        if (term::take_resume()) {
            due = true;
            display_.invalidate();
        }
        if (machine().mouse.reset_done) term::enable_mouse_reports();
        if (!due) return;
        display_.update();
        term::note_cursor_hidden(display_.cursor_hidden());
        const bool last_row_blank = display_.last_row_blank();
        if (resized || last_row_blank != last_row_blank_)
            term::update_leave_sequence(last_row_blank_ = last_row_blank);
        last_refresh_ = Clock::now().time_since_epoch().count();
    }

  private:
    Clock::time_point last_refresh() const { return Clock::time_point(Clock::duration(last_refresh_)); }

    // While the terminal is too small for the PC's screen the user sees only the note of the size needed:
    // what is typed or clicked meanwhile is read and dropped, so that the program does not go on unseen.
    // (Ctrl-C, Ctrl-Z and the like are signals from the terminal driver, not input.)
    void read_input() {
        const int cell_width = mode_columns() == 40 ? 16 : 8;
        if (!term::Display::too_small()) {
            input_.read_available(machine().input, cell_width);
            return;
        }
        std::deque<InputEvent> unseen;
        input_.read_available(unseen, cell_width);
    }

    // Blocks in poll until the terminal has input, a signal handler has work for us or the time is up (-1:
    // no limit). True if there is input or work.
    static bool wait_for_input(int timeout_ms) {
        std::array<pollfd, 2> sources = {{{STDIN_FILENO, POLLIN, 0}, {term::signal_wake_fd(), POLLIN, 0}}};
        if (poll(sources.data(), sources.size(), timeout_ms) <= 0) return false;
        if (sources[1].revents != 0) term::drain_signal_wakes();
        return true;
    }

    // The painter: when output is left unshown, show it once the refresh interval has passed, unless the
    // program has shown it meanwhile. Output left after the check schedules the painter again.
    void paint_when_due() {
        std::unique_lock lock(machine_lock());
        for (;;) {
            wake_.wait(lock, [this] { return stopping_ || painter_scheduled_; });
            if (wake_.wait_until(lock, last_refresh() + REFRESH_INTERVAL, [this] { return stopping_; }))
                return;
            painter_scheduled_ = false;
            if (refresh_pending_ && !ended_) refresh();
        }
    }

    void stop_painter() {
        {
            const MachineLock lock(machine_lock());
            stopping_ = true;
        }
        wake_.notify_one();
        if (painter_.joinable()) painter_.join();
    }

    term::Display display_;
    term::InputDecoder input_;
    std::condition_variable_any wake_;
    std::thread painter_;
    int idle_wait_ms_ = IDLE_WAIT_MS;  // the program's thread's
    bool stopping_ = false, ended_ = false;
    bool last_row_blank_ = true;                   // as the leave sequence was last made for
    std::atomic<bool> refresh_pending_ = true;     // output not yet shown (at first, the whole screen)
    std::atomic<bool> painter_scheduled_ = false;  // the painter will look at it
    std::atomic<Clock::rep> last_refresh_ = Clock::now().time_since_epoch().count();
};

TerminalFrontEnd* terminal = nullptr;

// A normal end of the program (main returns, exit) goes through here too.
void end_at_exit() {
    if (terminal != nullptr) terminal->end();
}

[[noreturn]] void refuse(const char* reason, int failure_code) {
    std::fprintf(stderr, "%s: %s\n", program_invocation_short_name, reason);
    std::exit(failure_code);
}

// ncursesw shows the glyphs only in a UTF-8 locale; without one, the C library's UTF-8 locale serves.
void use_utf8_locale() {
    std::setlocale(LC_CTYPE, "");
    if (std::strcmp(nl_langinfo(CODESET), "UTF-8") != 0) std::setlocale(LC_CTYPE, "C.UTF-8");
}

bool no_color_requested() {
    const char* no_color = std::getenv("NO_COLOR");
    return no_color != nullptr && *no_color != '\0';
}

}  // namespace

void start_terminal(int failure_code) {
    if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO))
        refuse("standard input and output must be a terminal", failure_code);
    use_utf8_locale();
    term::install_signal_handlers();
    SCREEN* screen = newterm(nullptr, stdout, stdin);
    if (screen == nullptr) refuse("this terminal type is unknown", failure_code);
    if (!term::cursor_addressable()) {
        endwin();
        delscreen(screen);
        refuse("this terminal type cannot place the cursor", failure_code);
    }
    term::configure_input(ESCAPE_DELAY_MS);
    term::keep_main_screen();
    term::program_modes_ready();

    const bool colour = !no_color_requested() && term::colours_usable();
    Config config;
    config.video_mode = colour ? 3 : 7;
    config.mouse = term::terminal_reports_mouse() ? Mouse::driver : Mouse::none;
    Machine& m = power_on(config);
    auto front_end = std::make_unique<TerminalFrontEnd>(colour);
    terminal = front_end.get();
    m.front_end = std::move(front_end);
    std::atexit(end_at_exit);
    terminal->pump(false);
}

}  // namespace pc
