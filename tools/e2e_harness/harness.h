// Terminal harness: runs a program on a pseudo-terminal inside a real terminal emulator (libvterm), types
// at it what a terminal sends, and reads the emulator's screen and modes back.
//
//   e2e::Terminal term({"build/demo/windemo"}, {.cwd = "data"});  // starts it at once, 80 x 25,
//   xterm-256color ASSERT_TRUE(term.wait_for_text("Press a key")) << term.screen_text(); term.type("\r"); //
//   bytes as a terminal sends them: "\x1b[A" is Up in xterm term.type(e2e::key::F1);                  //
//   e2e::key names the common ones term.type(e2e::mouse_press(0, 10, 5));    // e2e::mouse_* are SGR mouse
//   reports (button, row, column) ASSERT_TRUE(term.wait_for([&] { return
//   term.row_text(3).starts_with("Hello"); })); EXPECT_EQ(term.cell(3, 0).fg, e2e::ansi::red);
//   EXPECT_EQ(term.wait_exit(), 0);           // exit code, or 128 + signal as a shell reports it
//   EXPECT_FALSE(term.mouse_tracking());      // modes as the program left them
//
// CMake: qorwin_test(my_e2e_test my_e2e_test.cpp LIBS e2e_harness) and the program's path through
// target_compile_definitions(my_e2e_test PRIVATE WINDEMO="$<TARGET_FILE:windemo>"), as tests/e2e does.
//
// Rows and columns count from 0. Colours are the terminal's colour numbers (0-255) as the program chose
// them, or DEFAULT_COLOUR where it left the terminal's own. A test waits for what the screen must show, never
// for time to pass: each wait ends as soon as its condition holds, and gives up only after WAIT_LIMIT,
// returning false (or nullopt); the test then fails with the screen in its message.
#pragma once

#include <sys/types.h>
#include <termios.h>

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

struct VTerm;
struct VTermScreen;

namespace e2e {

using namespace std::chrono_literals;
using Millis = std::chrono::milliseconds;

// Long enough for a loaded machine that runs the suite in parallel and under the sanitizers: a wait that
// runs out means the screen never showed what was waited for.
constexpr Millis WAIT_LIMIT = 60s;

constexpr int DEFAULT_COLOUR = -1;
constexpr int RGB_COLOUR = 0x1000000;

// The terminal's first 16 colour numbers.
namespace ansi {
constexpr int black = 0, red = 1, green = 2, yellow = 3, blue = 4, magenta = 5, cyan = 6, white = 7;
constexpr int bright = 8;  // added to one of the above
}  // namespace ansi

// What xterm sends for some keys (cursor keys in the application mode that ncurses turns on).
namespace key {
constexpr std::string_view up = "\x1bOA", down = "\x1bOB", right = "\x1bOC", left = "\x1bOD";
constexpr std::string_view home = "\x1bOH", end = "\x1bOF", page_up = "\x1b[5~", page_down = "\x1b[6~";
constexpr std::string_view insert = "\x1b[2~", del = "\x1b[3~", escape = "\x1b", enter = "\r", tab = "\t";
constexpr std::string_view backspace = "\x7f", F1 = "\x1bOP", F2 = "\x1bOQ", F10 = "\x1b[21~";
constexpr std::string_view ctrl_c = "\x03", ctrl_z = "\x1a";
}  // namespace key

// SGR mouse reports (xterm 1006): button 0 left, 1 middle, 2 right.
std::string mouse_press(int button, int row, int col);
std::string mouse_release(int button, int row, int col);
std::string mouse_move(int row, int col);               // no button held
std::string mouse_click(int button, int row, int col);  // press and release

struct Cell {
    std::string text;  // the glyph as UTF-8; " " for an empty cell
    char32_t ch;       // its first code point
    int fg, bg;        // colour numbers, DEFAULT_COLOUR, or RGB_COLOUR | 0xRRGGBB for a direct colour
    bool bold, underline, blink, reverse;
};

struct Options {
    int rows = 25, cols = 80;
    std::string term = "xterm-256color";                        // TERM in the child
    std::vector<std::pair<std::string, std::string>> env = {};  // more variables for the child
    std::vector<std::string> unset = {"NO_COLOR"};              // variables removed from the child's
    std::string cwd = {};                                       // working directory, if not ours
    std::vector<int> ignored = {};  // signals the child starts with ignored (SIGHUP, as under nohup)
};

class Terminal {
  public:
    // Starts argv[0] (a path) with these arguments on a new pseudo-terminal.
    explicit Terminal(std::vector<std::string> argv, Options options = {});
    ~Terminal();  // kills the program if it still runs
    Terminal(const Terminal&) = delete;
    Terminal& operator=(const Terminal&) = delete;

    // ---- Input: bytes as the terminal would send them
    void type(std::string_view bytes);
    void signal(int signal_number);
    // The terminal goes away, as when its window is closed: the pty's master side is closed, which hangs
    // up the program's side. Nothing more is typed or shown; wait_exit still reaps the program.
    void hang_up();
    void resize(int rows, int cols);  // the emulator and the pty, which sends SIGWINCH
    // Bytes shown by the emulator as if someone else had written them to the terminal (a shell, say).
    void emulate(std::string_view bytes);

    // ---- Waiting. Each processes the program's output while it waits.
    // Until condition() holds; checked after each piece of output and at least every 10 ms.
    bool wait_for(const std::function<bool()>& condition, Millis limit = WAIT_LIMIT);
    bool wait_for_text(std::string_view utf8, Millis limit = WAIT_LIMIT);  // anywhere on the screen
    // Until the program ends; its exit status as a shell shows it (128 + signal if killed).
    std::optional<int> wait_exit(Millis limit = WAIT_LIMIT);
    // For measurements (benchmarks, idle time), which need the program at rest: until it has written
    // nothing for quiet, or limit has passed; true if it went quiet. Tests wait for the screen instead.
    bool quiet_for(Millis quiet, Millis limit = 5s);
    bool running();
    pid_t pid() const { return pid_; }
    // Processor time the program has used so far, summed over its threads.
    std::chrono::duration<double> cpu_time() const;

    // ---- The emulator's screen
    int rows() const { return rows_; }
    int cols() const { return cols_; }
    Cell cell(int row, int col) const;
    std::string row_text(int row) const;  // UTF-8, trailing blanks kept
    std::string screen_text() const;      // every row with a newline; for failure messages
    bool contains(std::string_view utf8) const;
    int cursor_row() const;
    int cursor_col() const;
    bool cursor_visible() const { return cursor_visible_; }

    // ---- Terminal modes as the program left them
    termios modes() const;  // the pty's line discipline: ICANON, ECHO, ISIG ...
    bool mouse_tracking() const { return mouse_mode_ != 0; }  // any of 1000, 1002, 1003
    int mouse_mode() const { return mouse_mode_; }            // libvterm's: 0 none, 1 click, 2 drag, 3 move
    bool alternate_screen() const { return alt_screen_; }
    bool reverse_video() const { return reverse_video_; }  // the whole screen reversed (CSI ? 5 h)
    // The window title and icon name the output last set (OSC 0, 1, 2), empty if never; bells rung.
    const std::string& title() const { return title_; }
    const std::string& icon_name() const { return icon_name_; }
    int bells() const { return bells_; }
    // The last setting of DEC private mode n (CSI ? n h / l) in the output: true set, false reset,
    // nullopt never touched. E.g. 1 cursor keys, 25 cursor visible, 1006 SGR mouse reports.
    std::optional<bool> dec_mode(int n) const;
    const std::string& output() const { return output_; }  // all the program wrote

  private:
    friend struct Callbacks;
    bool read_output(Millis timeout);  // one poll and read; false if nothing came
    void write_input(std::string_view bytes);
    bool reap(bool wait);

    VTerm* vt_ = nullptr;
    VTermScreen* screen_ = nullptr;
    int master_ = -1;
    pid_t pid_ = -1;
    std::optional<int> status_;
    int rows_, cols_;
    std::string output_;
    size_t emulated_ = 0;  // the bytes of output_ given to the emulator
    bool cursor_visible_ = true, alt_screen_ = false, reverse_video_ = false;
    int mouse_mode_ = 0;
    std::string title_, icon_name_;
    int bells_ = 0;
};

// What the program left of its own in the terminal, as a shell would find it: line editing, echo, signal
// keys, CR as NL, mouse reports, cursor keys, the cursor, the screen. Empty when all is as it should be.
std::string not_restored(const Terminal& term);

}  // namespace e2e
