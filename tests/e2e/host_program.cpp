// A program with signal handlers of its own, as a program that saves its work on SIGINT and SIGTERM has:
// it installs them (and ignores SIGHUP) before it starts the terminal machine.
//
//   host_program MARKER [STARTS]   starts the terminal machine STARTS times (1 unless given), shows
//                                  "host ready" and reads keys until 'q', then ends normally.
//
// Its SIGINT and SIGTERM handlers append to the file MARKER the signal's name and whether the terminal
// was back in its normal modes when they ran, then end the program with status 42. After the terminal
// machine has ended normally, the program appends what sigaction reports for SIGINT, SIGTERM, SIGHUP and
// SIGQUIT: "own", "ignored", "default" or "other".
#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <cstring>

#include "pc.h"
#include "screen.h"

namespace {

constexpr int FAILURE = 3;
constexpr int ENDED_BY_HANDLER = 42;

const char* marker_path = nullptr;

// Async-signal-safe: open, write, close.
void append_marker(const char* text) {
    const int fd = open(marker_path, O_WRONLY | O_CREAT | O_APPEND, 0644);
    if (fd < 0) return;
    [[maybe_unused]] const ssize_t written = write(fd, text, std::strlen(text));
    close(fd);
}

void on_ending_signal(int signal_number) {
    termios modes;
    const bool restored = tcgetattr(STDOUT_FILENO, &modes) == 0 && (modes.c_lflag & ICANON) != 0;
    append_marker(signal_number == SIGINT ? "SIGINT" : "SIGTERM");
    append_marker(restored ? " handled, terminal restored\n" : " handled, terminal not restored\n");
    _exit(ENDED_BY_HANDLER);
}

void own_handler(int signal_number) {
    struct sigaction action = {};
    action.sa_handler = on_ending_signal;
    sigemptyset(&action.sa_mask);
    sigaction(signal_number, &action, nullptr);
}

const char* disposition(int signal_number) {
    struct sigaction action;
    if (sigaction(signal_number, nullptr, &action) != 0) return "unknown";
    if (action.sa_flags & SA_SIGINFO) return "other";
    if (action.sa_handler == on_ending_signal) return "own";
    if (action.sa_handler == SIG_IGN) return "ignored";
    if (action.sa_handler == SIG_DFL) return "default";
    return "other";
}

// Registered before the terminal starts, so it runs after the terminal machine's own end at exit.
void report_handlers() {
    for (const int signal_number : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) {
        append_marker(sigabbrev_np(signal_number));
        append_marker(" ");
        append_marker(disposition(signal_number));
        append_marker("\n");
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2 && argc != 3) return FAILURE;
    marker_path = argv[1];
    const int starts = argc == 3 ? std::atoi(argv[2]) : 1;
    own_handler(SIGINT);
    own_handler(SIGTERM);
    signal(SIGHUP, SIG_IGN);
    std::atexit(report_handlers);
    for (int i = 0; i < starts; ++i)
        pc::start_terminal(FAILURE);
    scr_puts_at(0, 0, "host ready");
    while (pc::read_key() != 'q') {
    }
    return 0;
}
