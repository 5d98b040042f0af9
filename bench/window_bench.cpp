// Window benchmarks, run in one of three set-ups (one per process, since each owns the terminal):
//   window_bench [benchmark flags]                the library on the headless machine, and ncurses into
//                                                 /dev/null: the cost of the drawing alone
//   window_bench --terminal [benchmark flags]     the library on the terminal machine in a pseudo-terminal
//   window_bench --ncurses-pty [benchmark flags]  ncurses into the same kind of pseudo-terminal
// Results go to standard error and, with --benchmark_out, to a JSON file. Bytes sent to the terminal are
// counted only on the pseudo-terminal.
#include <curses.h>
#include <langinfo.h>
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string_view>
#include <thread>

#include "pc.h"
#include "scenes.h"
#include "window_bench.h"

namespace bench {

uint64_t settled_bytes(Output* output) {
    return output != nullptr ? output->settled_bytes() : 0;
}

void count_output(benchmark::State& state, Output* output, uint64_t before, int units) {
    state.counters["units"] = units;
    if (output == nullptr) return;
    const uint64_t bytes = output->settled_bytes() - before;
    state.counters["bytes"] =
        benchmark::Counter(static_cast<double>(bytes), benchmark::Counter::kAvgIterations);
}

namespace {

// A pseudo-terminal of 25 x 80 whose slave becomes standard input and output; a thread reads the master
// side as a terminal would and counts the bytes.
class PtyOutput final : public Output {
  public:
    PtyOutput() {
        winsize size = {};
        size.ws_row = scene::SCREEN_ROWS;
        size.ws_col = scene::SCREEN_COLS;
        int slave = -1;
        if (openpty(&master_, &slave, nullptr, nullptr, &size) != 0) {
            perror("openpty");
            std::exit(1);
        }
        dup2(slave, STDIN_FILENO);
        dup2(slave, STDOUT_FILENO);
        close(slave);
        std::thread([this] { drain(); }).detach();
    }
    // Waits until nothing has arrived for a while.
    uint64_t settled_bytes() override {
        fflush(stdout);
        uint64_t seen = bytes_.load();
        for (;;) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            int pending = 0;
            ioctl(master_, FIONREAD, &pending);
            const uint64_t now = bytes_.load();
            if (now == seen && pending == 0) return now;
            seen = now;
        }
    }

  private:
    void drain() {
        char buffer[65536];
        for (;;) {
            const ssize_t got = read(master_, buffer, sizeof buffer);
            if (got > 0)
                bytes_ += static_cast<uint64_t>(got);
            else if (got < 0 && errno != EINTR)
                return;
        }
    }
    int master_ = -1;
    std::atomic<uint64_t> bytes_ = 0;
};

// ncursesw shows box-drawing glyphs only in a UTF-8 locale, like the terminal machine.
void use_utf8_locale() {
    std::setlocale(LC_ALL, "");
    if (std::strcmp(nl_langinfo(CODESET), "UTF-8") != 0) std::setlocale(LC_ALL, "C.UTF-8");
}

void no_show() {}

// The terminal machine brings the terminal up to date when the program tests for a key; a key queued
// beforehand keeps the test from waiting for input, and is then read.
void show_terminal() {
    pc::key(' ');
    pc::key_waiting();
    pc::read_key();
}

enum class Setup { headless, terminal, ncurses_pty };

Setup take_setup(int& argc, char** argv) {
    if (argc < 2) return Setup::headless;
    const std::string_view first = argv[1];
    Setup setup = Setup::headless;
    if (first == "--terminal") {
        setup = Setup::terminal;
    } else if (first == "--ncurses-pty") {
        setup = Setup::ncurses_pty;
    } else {
        return setup;
    }
    for (int i = 1; i + 1 < argc; ++i)
        argv[i] = argv[i + 1];
    --argc;
    return setup;
}

void register_all(Setup setup) {
    use_utf8_locale();
    setenv("TERM", "xterm-256color", 1);
    unsetenv("NO_COLOR");
    switch (setup) {
        case Setup::headless: {
            pc::start_headless();
            register_qorwin("qorwin_headless", no_show, nullptr);
            // ncurses writes to the stream's file descriptor itself, so its bytes are counted on the
            // pseudo-terminal only, where it writes the same.
            setenv("LINES", "25", 1);
            setenv("COLUMNS", "80", 1);
            newterm(nullptr, fopen("/dev/null", "w"), fopen("/dev/null", "r"));
            register_ncurses("ncurses_null", nullptr);
            break;
        }
        case Setup::terminal: {
            static PtyOutput pty;
            pc::start_terminal(1);
            register_qorwin("qorwin_terminal", show_terminal, &pty);
            break;
        }
        case Setup::ncurses_pty: {
            static PtyOutput pty;
            newterm(nullptr, stdout, stdin);
            register_ncurses("ncurses_pty", &pty);
            break;
        }
    }
}

}  // namespace
}  // namespace bench

int main(int argc, char** argv) {
    const bench::Setup setup = bench::take_setup(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    bench::register_all(setup);
    benchmark::ConsoleReporter reporter;
    reporter.SetOutputStream(&std::cerr);
    reporter.SetErrorStream(&std::cerr);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    if (setup == bench::Setup::ncurses_pty) endwin();
    benchmark::Shutdown();
    return 0;
}
