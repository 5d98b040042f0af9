// The terminal machine: the virtual PC shown in the terminal on standard input and output, in the strings
// of the terminal's terminfo entry. The screen is brought up to date whenever the program tests for or reads
// a key, at its end, and every 1/30 s while it computes without testing for input; keys and mouse reports go
// into the machine's input queue.
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <mutex>
#include <new>
#include <thread>
#include <utility>

#include "machine.h"
#include "term_display.h"
#include "term_input.h"
#include "term_modes.h"

#include <term.h>

namespace pc {
namespace {

using Clock = std::chrono::steady_clock;

constexpr auto REFRESH_INTERVAL = std::chrono::milliseconds(1000) / 30;
// Escape alone is a key once nothing has followed it for this long.
constexpr int ESCAPE_DELAY_MS = 25;
// A key test or mouse status read that finds nothing answers at once. Only a program that is polling with
// nothing else to do is made to wait for input, so that it leaves the processor nearly idle: one whose last
// few tests in a row found nothing, with no change to the machine or the screen and next to no time between
// them: no more than a test itself takes (a slower build, a sanitizer, slows both alike), or the least
// time between tests that counts as work. It then waits this long, twice as long at each further such test,
// up to the longest wait. Input ends a wait at once, so the waits cost no time to answer a key.
constexpr int QUIET_TESTS_BEFORE_WAITING = 8;
constexpr auto WORK_BETWEEN_TESTS = std::chrono::microseconds(2);
constexpr int IDLE_WAIT_MS = 10;
constexpr int LONGEST_IDLE_WAIT_MS = 50;
// A key test reads the terminal (a system call) at most this often; a wait for input sees input at once.
// Keys come at the pace of hands, and a program that tests between small pieces of work does not pay a
// system call for each test.
constexpr auto INPUT_CHECK_INTERVAL = std::chrono::milliseconds(1);
// How often the painter looks while the program polls: for output drawn after its last test.
constexpr auto POLLING_LOOK_INTERVAL = std::chrono::milliseconds(200);
// The painter looks every refresh interval while the program reads keys, so that leaving a key read costs
// the program no system call to wake it; after this long without a key it rests until woken.
constexpr auto PAINTER_RESTS_AFTER = std::chrono::seconds(1);

// What the program's thread is doing: computing (perhaps testing for keys between pieces of work),
// polling with nothing else to do, or waiting in a key read.
enum class Mode { computing, polling, reading };

// Every signal but a crash's.
sigset_t all_but_crashes() {
    sigset_t others;
    sigfillset(&others);
    for (const int crash : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT})
        sigdelset(&others, crash);
    return others;
}

// The program's thread owns the machine and brings the terminal up to date whenever it tests for or reads a
// key. Stores to video memory take no lock: the painter thread only reads the displayed page (with relaxed
// atomic loads, as the stores are atomic), and only while the program computes without testing for input,
// to show what it left unshown (a notice drawn before a long search) at most every refresh interval.
// The display and the terminfo entry serve one thread at a time, the one holding terminal_lock_.
class TerminalFrontEnd final : public FrontEnd {
  public:
    explicit TerminalFrontEnd(bool colour)
        : display_(colour), video_(&machine().memory[machine().shown_start]) {
        // Signals go to the program's thread, whose waits they must interrupt; a crash of the painter's
        // own still reaches the handler that puts the terminal back.
        const term::SignalMaskScope masked(SIG_SETMASK, all_but_crashes());
        painter_ = std::thread([this] { paint_while_computing(); });
    }

    ~TerminalFrontEnd() override { stop_painter(); }

    // A key read blocks in poll straight away, which answers at once for input already waiting: one system
    // call and a read per key. The screen was brought up to date before the wait; only a signal's work (a
    // resize, a resume) calls for drawing again after it. A pass that draws for a signal also reads what
    // was typed before it, so that keys typed while the terminal was too small are read (and dropped)
    // before the screen shows the terminal's new size.
    void pump(bool wait) override {
        test_started_ = Clock::now();
        {
            std::unique_lock lock(terminal_lock_);
            const bool signalled = refresh();
            if (!wait && (signalled || test_started_ - last_input_check_ >= INPUT_CHECK_INTERVAL)) {
                read_input(lock, false);
                last_input_check_ = test_started_;
            }
            if (wait && machine().input.empty()) input_.prepare();
        }
        if (!wait || !machine().input.empty()) return;
        program_now(Mode::reading);
        while (machine().input.empty()) {
            const Woken woken = wait_for_input(-1);
            std::unique_lock lock(terminal_lock_);
            if (woken.signal) refresh();
            read_input(lock, woken.input);
        }
        program_now(Mode::computing);
    }

    void idle() override {
        Machine& m = machine();
        // Waking from a wait slows the first steps after it, so the time up to the first test after a wait
        // says nothing: that test does not wait, and the next one measures the time between tests again.
        // Were it to wait, so would every later test, and a program that rested once would wait at every
        // test however much it worked between them.
        const bool after_wait = just_waited_;
        const Clock::duration test_took = Clock::now() - test_started_;
        const bool long_gap = !after_wait && test_started_ - last_test_ended_ >
                                                 std::max<Clock::duration>(WORK_BETWEEN_TESTS, test_took);
        const CursorPlaces cursor = cursor_places(m);
        const bool cursor_moved = cursor != cursor_at_last_test_;
        cursor_at_last_test_ = cursor;
        const bool worked = m.worked || screen_changed_ || long_gap || cursor_moved;
        m.worked = screen_changed_ = just_waited_ = false;
        if (worked) {
            quiet_tests_ = 0;
            idle_wait_ms_ = IDLE_WAIT_MS;
            program_now(Mode::computing);
        } else if (!after_wait && ++quiet_tests_ > QUIET_TESTS_BEFORE_WAITING) {
            program_now(Mode::polling);
            just_waited_ = true;
            if (const Woken woken = wait_for_input(idle_wait_ms_); woken.input || woken.signal) {
                idle_wait_ms_ = IDLE_WAIT_MS;
                std::unique_lock lock(terminal_lock_);
                refresh();
                read_input(lock, woken.input);
            } else {
                idle_wait_ms_ = std::min(2 * idle_wait_ms_, LONGEST_IDLE_WAIT_MS);
            }
        }
        last_test_ended_ = Clock::now();
    }

    [[noreturn]] void finish(int code) override {
        end();
        std::exit(code);
    }

    // The last screen shown, the terminal put back.
    void end() {
        stop_painter();
        const std::lock_guard lock(terminal_lock_);
        if (ended_ || term::terminal_left()) return;
        ended_ = true;
        refresh();
        if (term::Display::too_small()) {
            display_.show_what_fits(video_);
            term::update_leave_sequence(display_.last_row_blank());
        }
        term::leave_terminal();
    }

  private:
    // The program's thread, with terminal_lock_ held: the rows stored to since the last look and the
    // pointer and cursor reach the terminal; everything when it lost what it showed. Nothing is drawn once
    // the terminal is left. Returns whether a signal's work (a resize, a resume) was taken.
    bool refresh() {
        if (term::terminal_left()) return false;
        Machine& m = machine();
        const bool resized = term::take_resize();
        const bool resumed = term::take_resume();
        // A terminal resized while the program was stopped signalled the shell, then in the foreground: the
        // size is asked again after every stop too.
        if (resized || resumed) {
            winsize size = {};
            if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_row > 0 && size.ws_col > 0)
                term::set_terminal_size({size.ws_row, size.ws_col});
            display_.invalidate();
            resized_ = true;
        }
        if (m.mouse.reset_done) term::enable_mouse_reports();
        const uint32_t rows = std::exchange(m.damaged_rows, 0);
        if (display_.update(video_, rows, term::machine_shown(), [this] { after_update(); }))
            screen_changed_ = true;
        last_refresh_ = Clock::now().time_since_epoch().count();
        return resized || resumed;
    }

    // With terminal_lock_ held, once the terminal's next picture is known and before it is sent.
    void after_update() {
        term::note_cursor_hidden(display_.cursor_hidden());
        const bool last_row_blank = display_.last_row_blank();
        if (resized_ || last_row_blank != last_row_blank_)
            term::update_leave_sequence(last_row_blank_ = last_row_blank);
        resized_ = false;
    }

    Clock::time_point last_refresh() const { return Clock::time_point(Clock::duration(last_refresh_)); }

    // While the terminal is too small for the PC's screen the user sees only the note of the size needed:
    // what is typed or clicked meanwhile is read and dropped, so that the program does not go on unseen.
    // (Ctrl-C, Ctrl-Z and the like are signals from the terminal driver, not input.) ready: poll has just
    // found input. lock holds terminal_lock_.
    void read_input(std::unique_lock<std::mutex>& lock, bool ready) {
        const int cell_width = mode_columns() == 40 ? 16 : 8;
        if (term::Display::too_small()) {
            std::deque<InputEvent> unseen;
            if (!input_.read_available(unseen, cell_width, ready)) hung_up(lock);
            return;
        }
        Machine& m = machine();
        const size_t queued = m.input.size();
        if (!input_.read_available(m.input, cell_width, ready)) hung_up(lock);
        if (m.input.size() == queued) return;
        quiet_tests_ = 0;
        program_now(Mode::computing);
    }

    // The terminal hung up and the program outlived the hang-up signal: ignored (nohup), or sent only to the
    // terminal's foreground process group. Nothing can be shown or read there any more, so the program ends
    // as the signal ends it: the terminal is left, the signal reaches the program's own handler or its
    // default action, and where it is ignored or the handler returns, the program ends with the status a
    // shell reports for an end by that signal. Waiting for keys instead would spin, each wait answered at
    // once by the hang-up.
    [[noreturn]] void hung_up(std::unique_lock<std::mutex>& lock) {
        lock.unlock();
        term::leave_terminal();
        raise(SIGHUP);
        finish(128 + SIGHUP);
    }

    // The program's thread: what it does now, for the painter to know how often to look. Leaving a key read
    // stores the mode and counts the return to work; only a painter at rest is woken, which takes a system
    // call. (The mode's store and the painter's going to rest, both sequentially consistent, cannot both miss
    // the other: either the program sees the painter at rest, or the painter sees the program computing.)
    void program_now(Mode mode) {
        if (program_mode_.load(std::memory_order_relaxed) == mode) return;
        program_mode_.store(mode);
        if (mode != Mode::computing) return;
        computing_starts_.store(computing_starts_.load(std::memory_order_relaxed) + 1,
                                std::memory_order_relaxed);
        if (!painter_resting_.load()) return;
        { const std::lock_guard lock(painter_mutex_); }
        painter_wake_.notify_one();
    }

    // What ended a wait for input: neither when the time was up.
    struct Woken {
        bool input = false;   // the terminal has input
        bool signal = false;  // a signal handler has work for us
    };

    // Blocks in poll until the terminal has input, a signal handler has work for us or the time is up (-1:
    // no limit).
    static Woken wait_for_input(int timeout_ms) {
        std::array<pollfd, 2> sources = {{{STDIN_FILENO, POLLIN, 0}, {term::signal_wake_fd(), POLLIN, 0}}};
        if (poll(sources.data(), sources.size(), timeout_ms) <= 0) return {};
        if (sources[1].revents != 0) term::drain_signal_wakes();
        return {sources[0].revents != 0, sources[1].revents != 0};
    }

    // The painter: while the program computes without testing for input, every refresh interval, the
    // displayed page as it is now reaches the terminal. The pointer and cursor stay as the program's thread
    // last showed them. While the program polls, every test shows the screen and the painter only looks
    // now and then, for output drawn after the last test. While it reads keys, every key read shows the
    // screen: the painter looks every refresh interval, and once no key has come for a while it rests until
    // the program leaves its key read.
    void paint_while_computing() {
        std::unique_lock lock(painter_mutex_);
        uint32_t starts_seen = computing_starts_.load(std::memory_order_relaxed);
        Clock::time_point last_work = Clock::now();
        while (!stopping_) {
            const Mode mode = program_mode_.load();
            const uint32_t starts = computing_starts_.load(std::memory_order_relaxed);
            if (starts != starts_seen || mode == Mode::computing) {
                starts_seen = starts;
                last_work = Clock::now();
            }
            if (mode == Mode::reading && Clock::now() - last_work >= PAINTER_RESTS_AFTER) {
                painter_resting_.store(true);
                painter_wake_.wait(lock, [&] { return stopping_ || program_mode_.load() != Mode::reading; });
                painter_resting_.store(false);
                continue;
            }
            painter_wake_.wait_for(lock, mode == Mode::polling ? POLLING_LOOK_INTERVAL : REFRESH_INTERVAL,
                                   [&] { return stopping_; });
            if (stopping_ || program_mode_.load() == Mode::reading ||
                Clock::now() - last_refresh() < REFRESH_INTERVAL)
                continue;
            lock.unlock();
            paint_page();
            lock.lock();
        }
    }

    // The page is copied with the terminal lock held. A copy taken before one of the program's refreshes
    // and sent after it would put back what that refresh replaced (a result drawn at the end of a long
    // computation), and nothing would show the result again until the program's next key test.
    void paint_page() {
        const std::lock_guard lock(terminal_lock_);
        if (ended_ || term::terminal_left()) return;
        std::array<uint8_t, PAGE_BYTES> page;
        for (size_t at = 0; at < page.size(); ++at)
            page[at] = std::atomic_ref<uint8_t>(video_[at]).load(std::memory_order_relaxed);
        display_.update(page.data(), EVERY_ROW, display_.shown(), [this] { after_update(); });
        last_refresh_ = Clock::now().time_since_epoch().count();
    }

    void stop_painter() {
        {
            const std::lock_guard lock(painter_mutex_);
            stopping_ = true;
        }
        painter_wake_.notify_one();
        if (painter_.joinable()) painter_.join();
    }

    std::mutex terminal_lock_;  // the terminfo entry, display_, input_ and what refresh keeps
    term::Display display_;
    term::InputReader input_{STDIN_FILENO, ESCAPE_DELAY_MS};
    uint8_t* const video_;  // the displayed page in the machine's memory
    bool ended_ = false;
    bool resized_ = false;
    bool last_row_blank_ = true;  // as the leave sequence was last made for
    std::atomic<Clock::rep> last_refresh_ = Clock::now().time_since_epoch().count();

    // The program's thread's.
    Clock::time_point test_started_, last_test_ended_, last_input_check_;
    int quiet_tests_ = 0;
    CursorPlaces cursor_at_last_test_ = {};
    int idle_wait_ms_ = IDLE_WAIT_MS;
    bool screen_changed_ = false;  // a refresh changed the terminal since the last test that found nothing
    bool just_waited_ = false;     // the last test that found nothing waited

    std::mutex painter_mutex_;  // stopping_, and the painter's rest
    std::condition_variable painter_wake_;
    std::thread painter_;
    bool stopping_ = false;
    std::atomic<bool> painter_resting_ = false;  // the painter waits to be woken
    std::atomic<Mode> program_mode_ = Mode::computing;
    std::atomic<uint32_t> computing_starts_ = 0;  // the program's returns to computing, wrapping around
};

TerminalFrontEnd* terminal = nullptr;

// A normal end of the program (main returns, exit) goes through here too.
void end_at_exit() {
    if (terminal != nullptr) terminal->end();
}

[[noreturn]] void refuse(const char* reason, int failure_code, const char* cause = nullptr) {
    std::fprintf(stderr, "%s: %s%s%s\n", program_invocation_short_name, reason, cause ? ": " : "",
                 cause ? cause : "");
    std::exit(failure_code);
}

// A start that fails once the terminal is set up for the program: the terminal as the shell had it, then
// the failure code.
[[noreturn]] void cannot_start(const char* cause, int failure_code) {
    term::leave_terminal();
    refuse("the machine cannot start", failure_code, cause);
}

bool no_color_requested() {
    const char* no_color = std::getenv("NO_COLOR");
    return no_color != nullptr && *no_color != '\0';
}

}  // namespace

void start_terminal(int failure_code) {
    // A second start would take the program's modes and handlers for the shell's, and put those back at
    // the end.
    if (terminal != nullptr) return;
    if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO))
        refuse("standard input and output must be a terminal", failure_code);
    term::install_signal_handlers();
    // The terminfo entry alone: the machine draws with the entry's strings and reads keys by its own
    // decoder. ncurses' screen, not made, took about 190 of the 800 us from a viewer's start to its first
    // page.
    int setup_error = 0;
    if (setupterm(nullptr, STDOUT_FILENO, &setup_error) != OK)
        refuse("this terminal type is unknown", failure_code);
    if (!term::cursor_addressable()) refuse("this terminal type cannot place the cursor", failure_code);
    term::set_terminal_size({LINES, COLS});
    term::program_modes_ready();

    const bool colour = !no_color_requested() && term::colours_usable();
    Config config;
    config.video_mode = colour ? COLOUR_MODE : MONOCHROME_MODE;
    config.mouse = term::terminal_reports_mouse() ? Mouse::driver : Mouse::none;
    // Without memory for the machine or a thread for its painter the program cannot run: it ends with its
    // failure code and the terminal as the shell had it, where the exception would abort it.
    try {
        Machine& m = power_on(config);
        auto front_end = std::make_unique<TerminalFrontEnd>(colour);
        terminal = front_end.get();
        m.front_end = std::move(front_end);
    } catch (const std::bad_alloc&) {
        cannot_start(std::strerror(ENOMEM), failure_code);
    } catch (const std::exception& failure) {
        cannot_start(failure.what(), failure_code);
    }
    std::atexit(end_at_exit);
    terminal->pump(false);
}

}  // namespace pc
