// The terminal machine's key and mouse decoding on any bytes a terminal could send.
//
// Input: one byte choosing the terminal type (its terminfo entry teaches ncurses its key sequences) and the
// pointer's cell width, then the bytes the terminal sends. Each terminal type has its own ncurses screen,
// made once; its input descriptor is pointed at a fresh pipe holding the bytes and then their end, so that
// the decoder reads everything at once and never waits. A crash, a sanitizer report or a hang is a finding,
// and so is a queue of events that breaks the machine's rules: an extended key is a 0 and a known scan code,
// a mouse event has its pointer on a cell and no buttons but left, right and middle, and printable ASCII
// sent alone comes out as itself.
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <clocale>
#include <cstdio>
#include <deque>
#include <optional>
#include <string>

#include "fuzz_support.h"
#include "keycodes.h"
#include "term_curses.h"
#include "term_input.h"

namespace {

constexpr std::array<const char*, 6> TERMINALS = {"xterm-256color",        "screen", "tmux-256color", "linux",
                                                  "rxvt-unicode-256color", "dumb"};
// The terminal machine's escape delay.
constexpr int ESCAPE_DELAY_MS = 25;

// Scan codes of the named keys the decoder's tables hand out: Ctrl-@, Shift-Tab, F1 to F12, the cursor and
// editing keys, and their Ctrl forms.
constexpr std::array<uint8_t, 30> NAMED_SCANS = {
    SCAN_CTRL_AT,   SCAN_SHIFT_TAB,  SCAN_F1,       SCAN_F2,        SCAN_F3,        SCAN_F4,
    SCAN_F5,        SCAN_F6,         SCAN_F7,       SCAN_F8,        SCAN_F9,        SCAN_F10,
    SCAN_F11,       SCAN_F12,        SCAN_HOME,     SCAN_UP,        SCAN_PGUP,      SCAN_LEFT,
    SCAN_RIGHT,     SCAN_END,        SCAN_DOWN,     SCAN_PGDN,      SCAN_INS,       SCAN_DEL,
    SCAN_CTRL_LEFT, SCAN_CTRL_RIGHT, SCAN_CTRL_END, SCAN_CTRL_PGDN, SCAN_CTRL_HOME, SCAN_CTRL_PGUP};

// Alt with a letter: the scan codes of the keyboard's three letter rows; Alt with a digit: 120 to 129.
bool alt_scan(uint8_t scan) {
    return (scan >= 16 && scan <= 25) || (scan >= 30 && scan <= 38) || (scan >= 44 && scan <= 50) ||
           (scan >= 120 && scan <= 129);
}

bool known_scan(uint8_t scan) {
    return alt_scan(scan) || std::find(NAMED_SCANS.begin(), NAMED_SCANS.end(), scan) != NAMED_SCANS.end();
}

struct Terminal {
    SCREEN* screen = nullptr;
    int input_fd = -1;  // the descriptor ncurses reads, re-pointed for every input
};

std::array<Terminal, TERMINALS.size()> terminals;

void open_terminals() {
    std::setlocale(LC_CTYPE, "C.UTF-8");  // as the terminal machine runs
    FILE* out = std::fopen("/dev/null", "w");
    for (size_t i = 0; i < TERMINALS.size(); ++i) {
        int pipe_fds[2];
        if (pipe(pipe_fds) != 0) fuzz::finding("no pipe");
        close(pipe_fds[1]);
        FILE* in = fdopen(pipe_fds[0], "r");
        terminals[i].screen = newterm(TERMINALS[i], out, in);
        if (terminals[i].screen == nullptr)
            fuzz::finding(std::string("no terminfo entry for ") + TERMINALS[i]);
        terminals[i].input_fd = pipe_fds[0];
        pc::term::configure_input(ESCAPE_DELAY_MS);
    }
}

// The terminal's descriptor now reads these bytes, then their end.
void send(const Terminal& terminal, const std::string& bytes) {
    int pipe_fds[2];
    if (pipe(pipe_fds) != 0) fuzz::finding("no pipe");
    fcntl(pipe_fds[1], F_SETPIPE_SZ, 1 << 20);
    if (write(pipe_fds[1], bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size()))
        fuzz::finding("the pipe took less than the input");
    close(pipe_fds[1]);
    dup2(pipe_fds[0], terminal.input_fd);
    close(pipe_fds[0]);
}

void check_events(const std::deque<pc::InputEvent>& events, const std::string& bytes, int cell_width) {
    for (size_t i = 0; i < events.size(); ++i) {
        const pc::InputEvent& e = events[i];
        if (e.kind == pc::InputEvent::key) {
            if (e.code != 0) continue;
            if (i + 1 == events.size() || events[i + 1].kind != pc::InputEvent::key ||
                !known_scan(events[i + 1].code))
                fuzz::finding("a 0 not followed by a known scan code");
            ++i;
        } else {
            if (e.x < 0 || e.y < 0 || e.x % cell_width != 0 || e.y % 8 != 0)
                fuzz::finding("a mouse event off a cell");
            if (e.buttons & ~7) fuzz::finding("a mouse event with unknown buttons");
        }
    }
    bool printable = true;
    for (const char c : bytes)
        printable = printable && c >= 0x20 && c <= 0x7E;
    if (!printable) return;
    std::string keys;
    for (const pc::InputEvent& e : events)
        keys += static_cast<char>(e.code);
    if (keys != bytes) fuzz::finding("printable ASCII did not come out as itself");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    open_terminals();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Bytes in(data, size);
    const uint8_t choice = in.byte();
    const Terminal& terminal = terminals[choice % TERMINALS.size()];
    const int cell_width = choice & 0x80 ? 16 : 8;
    const std::string bytes = in.take(size);

    set_term(terminal.screen);
    send(terminal, bytes);
    std::deque<pc::InputEvent> events;
    {
        pc::term::InputDecoder decoder;
        decoder.read_available(events, cell_width);
    }
    flushinp();
    if (events.size() > 2 * bytes.size()) fuzz::finding("more events than the bytes can make");
    check_events(events, bytes, cell_width);
    return 0;
}
