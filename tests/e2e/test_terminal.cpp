// The terminal machine seen from a real terminal emulator: bios_probe runs on a pseudo-terminal inside
// libvterm, and the emulator's screen, cursor and modes are read back.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <csignal>
#include <string>

#include <gtest/gtest.h>

#include "glyph_oracle.h"
#include "harness.h"

namespace {

using namespace std::chrono_literals;
using e2e::Terminal;
namespace ansi = e2e::ansi;

std::vector<std::string> probe(std::initializer_list<std::string> args) {
    std::vector<std::string> argv = {BIOS_PROBE};
    argv.insert(argv.end(), args);
    return argv;
}

// Starts the probe and waits for its status line, which it writes once the terminal machine has started.
void expect_started(Terminal& term, const std::string& status = "mode 03 mouse Y") {
    ASSERT_TRUE(term.wait_for_text(status)) << term.screen_text();
}

// The terminal as the shell wants it back: line editing, echo, signals, no mouse reports, cursor keys and
// cursor as normal, the normal screen.
void expect_terminal_restored(const Terminal& term) {
    EXPECT_EQ(e2e::not_restored(term), "");
}

// The probe's 'X' in this attribute (bios_probe colours).
e2e::Cell attribute_cell(const Terminal& term, unsigned attribute) {
    return term.cell(1 + static_cast<int>(attribute / 16), 2 * static_cast<int>(attribute % 16));
}

// The probe's colours screen is drawn down to its last row: attribute FEh, visible on both adapters.
void expect_colours_drawn(Terminal& term) {
    ASSERT_TRUE(term.wait_for([&] { return attribute_cell(term, 0xFE).text == "X"; })) << term.screen_text();
}

// Every byte of the probe's glyphs screen shows as its glyph.
bool all_glyphs_shown(const Terminal& term) {
    for (unsigned byte = 0; byte < 256; ++byte)
        if (term.cell(1 + static_cast<int>(byte / 16), static_cast<int>(byte % 16)).ch !=
            glyph_oracle::glyph(static_cast<uint8_t>(byte)))
            return false;
    return true;
}

// PC colours 0-7 as the terminal's colour numbers.
constexpr std::array<int, 8> PC_COLOUR = {ansi::black, ansi::blue,    ansi::green,  ansi::cyan,
                                          ansi::red,   ansi::magenta, ansi::yellow, ansi::white};

// ---- Glyphs ----------------------------------------------------------------------------------------------

class Glyphs : public testing::TestWithParam<const char*> {};

// Every byte shows as its code page 437 glyph, control bytes included, on every kind of terminal.
TEST_P(Glyphs, EveryByteShowsAsItsGlyph) {
    Terminal term(probe({"glyphs"}), {.term = GetParam()});
    EXPECT_TRUE(term.wait_for([&] { return all_glyphs_shown(term); })) << term.screen_text();
    for (unsigned byte = 0; byte < 256; ++byte) {
        const int row = 1 + static_cast<int>(byte / 16), col = static_cast<int>(byte % 16);
        const char32_t expected = glyph_oracle::glyph(static_cast<uint8_t>(byte));
        EXPECT_EQ(term.cell(row, col).ch, expected) << "byte " << byte << "\n" << term.screen_text();
    }
    // Bytes that are controls elsewhere moved nothing: the rest of the rows stayed blank.
    for (int row = 1; row <= 16; ++row)
        EXPECT_EQ(term.row_text(row).substr(term.row_text(row).size() - 64), std::string(64, ' ')) << row;
    EXPECT_EQ(term.row_text(17), std::string(80, ' '));
}

TEST_P(Glyphs, WellKnownGlyphs) {
    Terminal term(probe({"glyphs"}), {.term = GetParam()});
    EXPECT_TRUE(term.wait_for([&] { return all_glyphs_shown(term); })) << term.screen_text();
    EXPECT_EQ(term.cell(1, 0x0A).text, "◙");
    EXPECT_EQ(term.cell(1, 0x0D).text, "♪");
    EXPECT_EQ(term.cell(2, 0x0B).text, "←");
    EXPECT_EQ(term.cell(2, 0x08).text, "↑");
    EXPECT_EQ(term.cell(13, 0x09).text, "╔");
    EXPECT_EQ(term.cell(12, 0x0B).text, "╗");
    EXPECT_EQ(term.cell(12, 0x04).text, "┤");
}

INSTANTIATE_TEST_SUITE_P(Terminals, Glyphs,
                         testing::Values("xterm-256color", "xterm", "tmux-256color", "screen", "linux"));

// ---- Colours ---------------------------------------------------------------------------------------------

// 16 foregrounds on 8 backgrounds, bit 7 blinking, on a terminal of 256 colours.
TEST(Colours, EveryAttributeOnA256ColourTerminal) {
    Terminal term(probe({"colours"}));
    expect_started(term);
    expect_colours_drawn(term);
    for (unsigned attribute = 0; attribute < 256; ++attribute) {
        const e2e::Cell cell = attribute_cell(term, attribute);
        const unsigned fg = attribute & 0x0F, bg = attribute >> 4 & 7;
        SCOPED_TRACE(testing::Message() << "attribute " << std::hex << attribute);
        EXPECT_EQ(cell.text, "X");
        EXPECT_EQ(cell.fg, PC_COLOUR[fg & 7] + (fg & 8 ? ansi::bright : 0));
        EXPECT_EQ(cell.bg, PC_COLOUR[bg]);
        EXPECT_EQ(cell.blink, (attribute & 0x80) != 0);
        EXPECT_FALSE(cell.bold);
    }
}

// xterm's 8 colours and 64 pairs: bright foregrounds are bold; light grey on black takes the default pair,
// which ncurses shows as white on black.
TEST(Colours, EightColourTerminalShowsBrightAsBold) {
    Terminal term(probe({"colours"}), {.term = "xterm"});
    expect_started(term);
    expect_colours_drawn(term);
    struct Case {
        unsigned attribute;
        int fg, bg;
        bool bold;
    };
    const Case cases[] = {
        {0x07, ansi::white, ansi::black, false}, {0x0F, ansi::white, ansi::black, true},
        {0x1E, ansi::yellow, ansi::blue, true},  {0x4F, ansi::white, ansi::red, true},
        {0x70, ansi::black, ansi::white, false}, {0x08, ansi::black, ansi::black, true},
        {0x3C, ansi::red, ansi::cyan, true},     {0x25, ansi::magenta, ansi::green, false},
    };
    for (const Case& c : cases) {
        const e2e::Cell cell = attribute_cell(term, c.attribute);
        SCOPED_TRACE(testing::Message() << "attribute " << std::hex << c.attribute);
        EXPECT_EQ(cell.fg, c.fg);
        EXPECT_EQ(cell.bg, c.bg);
        EXPECT_EQ(cell.bold, c.bold);
    }
}

// ---- Monochrome
// --------------------------------------------------------------------------------------------

struct MonochromeCase {
    const char* term;
    std::vector<std::pair<std::string, std::string>> env;
    const char* status;
};

class Monochrome : public testing::TestWithParam<MonochromeCase> {};

// NO_COLOR, or a terminal without colours: mode 7, attributes as the monochrome adapter shows them.
TEST_P(Monochrome, AttributesAsTheMonochromeAdapterShowsThem) {
    Terminal term(probe({"colours"}), {.term = GetParam().term, .env = GetParam().env});
    expect_started(term, GetParam().status);
    expect_colours_drawn(term);
    struct Case {
        unsigned attribute;
        const char* text;
        bool bold, underline, reverse, blink;
    };
    const Case cases[] = {
        {0x07, "X", false, false, false, false}, {0x0F, "X", true, false, false, false},
        {0x01, "X", false, true, false, false},  {0x09, "X", true, true, false, false},
        {0x70, "X", false, false, true, false},  {0x87, "X", false, false, false, true},
        {0x00, " ", false, false, false, false}, {0x88, " ", false, false, false, true},
        {0x17, "X", false, false, false, false},
    };
    for (const Case& c : cases) {
        const e2e::Cell cell = attribute_cell(term, c.attribute);
        SCOPED_TRACE(testing::Message() << "attribute " << std::hex << c.attribute);
        EXPECT_EQ(cell.text, c.text);
        EXPECT_EQ(cell.bold, c.bold);
        EXPECT_EQ(cell.underline, c.underline);
        EXPECT_EQ(cell.reverse, c.reverse);
        EXPECT_EQ(cell.blink, c.blink);
        EXPECT_EQ(cell.fg, e2e::DEFAULT_COLOUR);
        EXPECT_EQ(cell.bg, e2e::DEFAULT_COLOUR);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Terminals, Monochrome,
    testing::Values(MonochromeCase{"xterm-256color", {{"NO_COLOR", "1"}}, "mode 07 mouse Y"},
                    MonochromeCase{"vt100", {}, "mode 07 mouse N"}));

// ---- Cursor ----------------------------------------------------------------------------------------------

struct CursorCase {
    int row, col;
    bool hide;
};

class Cursor : public testing::TestWithParam<CursorCase> {};

TEST_P(Cursor, StandsWhereTheCrtControllerPutsIt) {
    const CursorCase c = GetParam();
    std::initializer_list<std::string> args = {"cursor", std::to_string(c.row), std::to_string(c.col)};
    std::vector<std::string> argv = probe(args);
    if (c.hide) argv.push_back("hide");
    Terminal term(argv);
    expect_started(term);
    EXPECT_TRUE(term.wait_for([&] {
        return c.hide ? !term.cursor_visible() : term.cursor_row() == c.row && term.cursor_col() == c.col;
    })) << term.screen_text();
    EXPECT_EQ(term.cursor_visible(), !c.hide);
    if (!c.hide) {
        EXPECT_EQ(term.cursor_row(), c.row);
        EXPECT_EQ(term.cursor_col(), c.col);
    }
}

// The driver's hardware pointer is the cursor while it is shown; hidden, it gives the cursor back.
TEST(HardwarePointer, IsTheCursorWhileShown) {
    Terminal term(probe({"hwpointer", "10", "40"}));
    expect_started(term);
    EXPECT_TRUE(term.wait_for([&] { return term.cursor_row() == 10 && term.cursor_col() == 40; }))
        << term.cursor_row() << "," << term.cursor_col();
    EXPECT_TRUE(term.cursor_visible());
    term.type("x");
    EXPECT_TRUE(term.wait_for([&] { return term.cursor_row() == 2 && term.cursor_col() == 0; }))
        << term.cursor_row() << "," << term.cursor_col();
    EXPECT_TRUE(term.cursor_visible());
}

INSTANTIATE_TEST_SUITE_P(Positions, Cursor,
                         testing::Values(CursorCase{12, 34, false}, CursorCase{0, 0, false},
                                         CursorCase{24, 79, false}, CursorCase{5, 6, true}));

// ---- Keys ------------------------------------------------------------------------------------------------

// The whole road of a key: bytes from the terminal, the PC codes the program reads.
TEST(Keys, ReachTheProgramAsPcCodes) {
    Terminal term(probe({"keys"}));
    expect_started(term);
    term.type(e2e::key::F1);
    term.type("\x1b[1;5D");  // Ctrl-Left
    term.type("a");
    term.type("\x1bx");  // Alt-X
    term.type("\r");
    ASSERT_TRUE(term.wait_for_text("00 3B 00 73 61 00 2D 0D ")) << term.screen_text();
    term.type(e2e::key::escape);
    ASSERT_TRUE(term.wait_for_text("0D 1B ")) << term.screen_text();
    term.type("q");
    EXPECT_EQ(term.wait_exit(), 0);
}

// A program that never resets the driver leaves the mouse to the terminal (its own text selection).
TEST(Keys, NoMouseReportsWithoutADriverReset) {
    Terminal term(probe({"keys"}));
    expect_started(term);
    EXPECT_FALSE(term.mouse_tracking());
    EXPECT_FALSE(term.dec_mode(1003).has_value());
    term.type("q");
    EXPECT_EQ(term.wait_exit(), 0);
}

// ---- Mouse -----------------------------------------------------------------------------------------------

class MouseTerminals : public testing::TestWithParam<const char*> {};

// From the driver's reset on, the terminal reports any mouse event in SGR form and the driver gets them.
TEST_P(MouseTerminals, ClicksAndMotionReachTheDriver) {
    Terminal term(probe({"mouse"}), {.term = GetParam()});
    expect_started(term);
    ASSERT_TRUE(term.wait_for_text("reset FFFF 0002")) << term.screen_text();
    EXPECT_EQ(term.mouse_mode(), 3) << "any-event tracking";
    EXPECT_EQ(term.dec_mode(1006), true);

    term.type(e2e::mouse_click(0, 10, 20));
    EXPECT_TRUE(term.wait_for_text("left press 160 80")) << term.screen_text();
    EXPECT_TRUE(term.wait_for_text("left release 160 80")) << term.screen_text();
    term.type(e2e::mouse_press(2, 3, 4));
    EXPECT_TRUE(term.wait_for_text("right press 32 24")) << term.screen_text();
    EXPECT_TRUE(term.wait_for_text("at 32 24 buttons 2")) << term.screen_text();
    term.type(e2e::mouse_release(2, 3, 4));
    term.type(e2e::mouse_move(7, 9));
    EXPECT_TRUE(term.wait_for_text("at 72 56 buttons 0")) << term.screen_text();

    // The software pointer: (cell AND 77FFh) XOR 7700h, light grey on black turned black on light grey.
    EXPECT_TRUE(term.wait_for([&] { return term.cell(7, 9).bg == ansi::white; })) << term.screen_text();
    EXPECT_EQ(term.cell(7, 9).fg, ansi::black);
    EXPECT_EQ(term.cell(7, 9).bg, ansi::white);
    EXPECT_EQ(term.cell(7, 10).bg, ansi::black);

    term.type("q");
    EXPECT_EQ(term.wait_exit(), 0);
    expect_terminal_restored(term);
}

INSTANTIATE_TEST_SUITE_P(Terminals, MouseTerminals,
                         testing::Values("xterm-256color", "tmux-256color", "screen"));

// A terminal whose entry says nothing of a mouse: no driver, so mouse_init finds none.
TEST(Mouse, NoDriverWhereTheTerminalReportsNoMouse) {
    Terminal term(probe({"keys"}), {.term = "vt100"});
    expect_started(term, "mode 07 mouse N");
    term.type("q");
    EXPECT_EQ(term.wait_exit(), 0);
}

// ---- Endings ---------------------------------------------------------------------------------------------
// (Signals and Ctrl-C, Ctrl-Z and fg, and resizing are run on the probe and on both programs alike, in
// tests/hostile/hostile_terminal_test.cpp.)

// The normal end puts the terminal back and leaves the program's last screen readable above the prompt.
TEST(Endings, NormalEndRestoresTheTerminalAndKeepsTheScreen) {
    Terminal term(probe({"mouse"}));
    expect_started(term);
    // The driver's reset turned mouse reports on; then the last screen.
    ASSERT_TRUE(term.wait_for_text("reset FFFF")) << term.screen_text();
    term.type(e2e::mouse_click(0, 12, 5));
    ASSERT_TRUE(term.wait_for_text("left release 40 96")) << term.screen_text();
    EXPECT_FALSE(term.modes().c_lflag & ICANON);
    term.type("q");
    EXPECT_EQ(term.wait_exit(), 0);
    expect_terminal_restored(term);
    EXPECT_TRUE(term.contains("left release 40 96")) << term.screen_text();
    EXPECT_TRUE(term.contains("reset FFFF 0002")) << term.screen_text();
    // The prompt comes under the screen.
    EXPECT_EQ(term.cursor_row(), 24);
    EXPECT_EQ(term.cursor_col(), 0);
}

// After SIGTERM the message stays readable; the terminal is in its normal modes.
TEST(Endings, MessageStaysAfterSigterm) {
    Terminal term(probe({"message"}), {.rows = 30});
    expect_started(term);
    ASSERT_TRUE(term.wait_for_text("Help file not found.")) << term.screen_text();
    term.signal(SIGTERM);
    EXPECT_EQ(term.wait_exit(), 128 + SIGTERM);
    expect_terminal_restored(term);
    // On a terminal taller than the PC's screen nothing scrolls: the prompt goes on the row under it.
    EXPECT_EQ(term.row_text(10).substr(0, 20), "Help file not found.") << term.screen_text();
    EXPECT_EQ(term.cursor_row(), 25);
}

TEST(Endings, ExitCodeThroughExitProgram) {
    Terminal term(probe({"exit", "5"}), {.rows = 26});
    expect_started(term);
    term.type("x");
    EXPECT_EQ(term.wait_exit(), 5);
    expect_terminal_restored(term);
    EXPECT_TRUE(term.contains("mode 03 mouse Y")) << term.screen_text();
}

TEST(Endings, ReturnFromMainRestoresTheTerminal) {
    Terminal term(probe({"message"}));
    expect_started(term);
    term.type("x");
    EXPECT_EQ(term.wait_exit(), 77);
    expect_terminal_restored(term);
    EXPECT_TRUE(term.contains("Help file not found.")) << term.screen_text();
}

// The terminal goes away (its window closed) while the program, which ignores SIGHUP as under nohup, waits
// in a key read or tests for keys: it ends with the status of an end by that signal instead of spinning on
// a terminal that answers every wait with its hang-up. A spinning program fails the test by the limit.
class HangUp : public testing::TestWithParam<const char*> {};

TEST_P(HangUp, EndsTheProgramThatIgnoresItsSignal) {
    Terminal term(probe({GetParam()}), {.ignored = {SIGHUP}});
    expect_started(term);
    term.hang_up();
    EXPECT_EQ(term.wait_exit(10s), 128 + SIGHUP);
}

INSTANTIATE_TEST_SUITE_P(Endings, HangUp, testing::Values("keys", "poll"));

// Standard input or output not a terminal: one line on standard error and the failure code.
TEST(Endings, NotATerminal) {
    int err_pipe[2];
    ASSERT_EQ(pipe(err_pipe), 0);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, err_pipe[1], STDERR_FILENO);
    posix_spawn_file_actions_addclose(&actions, err_pipe[0]);
    char* argv[] = {const_cast<char*>(BIOS_PROBE), const_cast<char*>("keys"), nullptr};
    pid_t pid = 0;
    ASSERT_EQ(posix_spawn(&pid, BIOS_PROBE, &actions, nullptr, argv, environ), 0);
    posix_spawn_file_actions_destroy(&actions);
    close(err_pipe[1]);
    std::string err;
    char buffer[256];
    for (ssize_t n; (n = read(err_pipe[0], buffer, sizeof buffer)) > 0;)
        err.append(buffer, static_cast<size_t>(n));
    close(err_pipe[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 3);
    EXPECT_EQ(err, "bios_probe: standard input and output must be a terminal\n");
}

// ---- While running ---------------------------------------------------------------------------------------

// Output left unshown when the program goes on computing without input is shown while it computes: the
// notice before the 2 s of work appears before the result after it, and the result stays once the program
// waits for a key (a picture of the page taken while it computed must not be sent after the result). The
// key that starts the work comes at once, or after the program has waited long enough in its key read for
// the painter to rest.
class NoticeBeforeALongComputation : public testing::TestWithParam<std::chrono::milliseconds> {};

TEST_P(NoticeBeforeALongComputation, IsSeen) {
    Terminal term(probe({"busy"}));
    expect_started(term);
    term.quiet_for(GetParam());
    term.type("x");
    ASSERT_TRUE(term.wait_for_text("Searching...")) << term.screen_text();
    EXPECT_FALSE(term.contains("Found.")) << "the computation had already ended";
    EXPECT_TRUE(term.wait_for_text("Found.")) << term.screen_text();
    term.quiet_for(100ms);
    EXPECT_TRUE(term.contains("Found.")) << term.screen_text();
    term.type("x");
    EXPECT_EQ(term.wait_exit(), 0);
}

INSTANTIATE_TEST_SUITE_P(Refresh, NoticeBeforeALongComputation, testing::Values(0ms, 1500ms));

// The number after label on the probe's row 1, once it is there with the blank that ends it; -1 if it never
// comes.
double reported(Terminal& term, const std::string& label) {
    double value = -1;
    term.wait_for([&] {
        const std::string row = term.row_text(1);
        const size_t from = label.size() + 1, end = row.find(' ', from);
        if (!row.starts_with(label + " ") || end == std::string::npos || end == from) return false;
        value = std::stod(row.substr(from, end - from));
        return true;
    });
    return value;
}

// A key test that finds nothing answers at once: between work items it costs next to nothing, and a
// program that draws and tests for a key at each step is never held up. So too once the program has
// polled with nothing to do and its tests have rested: the work between them ends the rest.
TEST(Refresh, KeyTestsBetweenWorkItemsCostNextToNothing) {
    const std::initializer_list<std::string> commands[] = {{"work"}, {"work", "rested"}};
    for (const std::initializer_list<std::string>& command : commands) {
        const std::string mode = *std::prev(command.end());
        SCOPED_TRACE(mode);
        Terminal term(probe(command));
        expect_started(term);
        const double ratio = reported(term, "work ratio");
        ASSERT_GT(ratio, 0) << term.screen_text();
        RecordProperty("work_ratio_" + mode, std::to_string(ratio));
        EXPECT_LE(ratio, 1.2) << "items of 50 us with a key test after each, against the items alone";
        term.type("x");
        EXPECT_EQ(term.wait_exit(), 0);
    }
}

TEST(Refresh, AMovingBoxShownAtEveryStepRunsAThousandStepsASecond) {
    Terminal term(probe({"move", "3000"}));
    expect_started(term);
    const double steps_per_second = reported(term, "steps/s");
    ASSERT_GT(steps_per_second, 0) << term.screen_text();
    RecordProperty("steps_per_second", std::to_string(steps_per_second));
    EXPECT_GE(steps_per_second, 1000);
    // Each step reached the terminal: the box's last place is on the screen.
    const int last_left = (3000 - 1) % 40;
    EXPECT_EQ(term.cell(3, last_left).bg, ansi::blue) << term.screen_text();
    EXPECT_NE(term.cell(3, last_left + 40).bg, ansi::blue) << term.screen_text();
    term.type("x");
    EXPECT_EQ(term.wait_exit(), 0);
}

// A program that polls for keys and the mouse with nothing else to do leaves the processor nearly idle.
// (Under 0.5% of a core on a quiet machine; the limit leaves room for a loaded one, far below the whole
// core that polling without rest would take.)
// A program that spins takes a whole core; one that waits, a small share, which the sanitizers' checks on
// every wake-up make several times larger.
#if defined(__SANITIZE_ADDRESS__)
constexpr double IDLE_SHARE_LIMIT = 0.06;
#else
constexpr double IDLE_SHARE_LIMIT = 0.02;
#endif

// The same for one that moves the cursor away and back between its tests, as a menu without a mouse does
// when it reads the cell under its cursor and writes it again highlighted.
TEST(Refresh, PollingWithNothingToDoLeavesTheProcessorIdle) {
    const std::initializer_list<std::string> commands[] = {{"poll"}, {"poll", "cursor"}};
    for (const std::initializer_list<std::string>& command : commands) {
        const std::string mode = *std::prev(command.end());
        SCOPED_TRACE(mode);
        Terminal term(probe(command));
        expect_started(term);
        // A measurement: the program at rest first, then its processor time over 3 s of doing nothing.
        term.quiet_for(500ms);
        const auto before = term.cpu_time();
        const auto start = std::chrono::steady_clock::now();
        term.quiet_for(3s, 4s);
        const double share = (term.cpu_time() - before) / (std::chrono::steady_clock::now() - start);
        RecordProperty("idle_percent_" + mode, std::to_string(100 * share));
        EXPECT_LT(share, IDLE_SHARE_LIMIT);
        term.type("q");
        EXPECT_EQ(term.wait_exit(), 0);
    }
}

// Rows scrolled up and then down a line reach the terminal as scrolls: each step sends far fewer bytes than
// the 23 rows of the region, and the screen shows what the program left after each way. A scroll region with
// index and reverse index where the terminal has one (xterm, screen, the linux console), else deleted and
// inserted lines (ansi).
struct ScrollCase {
    const char* term;
    const char* status;
};

void PrintTo(const ScrollCase& c, std::ostream* os) {
    *os << c.term;
}

class ScrolledRows : public testing::TestWithParam<ScrollCase> {};

TEST_P(ScrolledRows, ReachTheTerminalAsScrolls) {
    constexpr int STEPS = 40;
    Terminal term(probe({"scroll", std::to_string(STEPS)}), {.term = GetParam().term});
    expect_started(term, GetParam().status);
    // Rows 2-24 show the lines from first on.
    const auto numbered_from = [&](int first) {
        for (int row = 2; row < 25; ++row)
            if (!term.row_text(row).starts_with("line " + std::to_string(first + row - 2) + " "))
                return false;
        return true;
    };
    ASSERT_TRUE(term.wait_for([&] { return term.row_text(1).starts_with("up"); })) << term.screen_text();
    EXPECT_TRUE(numbered_from(2 + STEPS)) << term.screen_text();
    term.type("x");
    ASSERT_TRUE(term.wait_for([&] { return term.row_text(1).starts_with("down"); })) << term.screen_text();
    EXPECT_TRUE(numbered_from(2)) << term.screen_text();
    const size_t region_bytes = 23 * 30;  // at the least, the text of 23 rows drawn again
    const size_t per_step = term.output().size() / (2 * STEPS);
    RecordProperty("bytes_per_step", std::to_string(per_step));
    EXPECT_LT(per_step, region_bytes / 3);
    term.type("x");
    EXPECT_EQ(term.wait_exit(), 0);
}

INSTANTIATE_TEST_SUITE_P(Terminals, ScrolledRows,
                         testing::Values(ScrollCase{"xterm-256color", "mode 03 mouse Y"},
                                         ScrollCase{"screen", "mode 03 mouse Y"},
                                         ScrollCase{"linux", "mode 03 mouse Y"},
                                         ScrollCase{"ansi", "mode 03 mouse N"}));

// The screen's last cell on terminals that scroll when their last cell is written (automatic margins
// without the newline glitch): drawn, without disturbing the cell before it, where the terminal can insert a
// character; left empty where it cannot. The terminal must not scroll either way: row 0 stays. On a
// terminal without colours (sun) the probe runs on the monochrome adapter, and only the glyphs are compared.
struct LastCellCase {
    const char* term;
    const char* status;
    bool shown;
};

void PrintTo(const LastCellCase& c, std::ostream* os) {
    *os << c.term;
}

class LastCell : public testing::TestWithParam<LastCellCase> {};

TEST_P(LastCell, DrawnWhereTheTerminalCanInsertACharacter) {
    Terminal term(probe({"corner"}), {.term = GetParam().term});
    expect_started(term, GetParam().status);
    const bool colour = std::string_view(GetParam().status).starts_with("mode 03");
    const auto corner_is = [&](const std::string& text, int background) {
        const e2e::Cell before = term.cell(24, 78), last = term.cell(24, 79);
        return before.text == "A" && last.text == text &&
               (!colour || (before.bg == ansi::blue && last.bg == background));
    };
    if (GetParam().shown) {
        EXPECT_TRUE(term.wait_for([&] { return corner_is("Z", ansi::red); })) << term.screen_text();
        term.type("x");
        EXPECT_TRUE(term.wait_for([&] { return corner_is("Y", ansi::green); })) << term.screen_text();
    } else {
        EXPECT_TRUE(term.wait_for([&] { return term.cell(24, 78).text == "A"; })) << term.screen_text();
        term.type("x");
        term.quiet_for(200ms);
        EXPECT_TRUE(corner_is(" ", e2e::DEFAULT_COLOUR)) << term.screen_text();
    }
    EXPECT_TRUE(term.row_text(0).starts_with(GetParam().status)) << term.screen_text();
    term.type("x");
    EXPECT_EQ(term.wait_exit(), 0);
}

INSTANTIATE_TEST_SUITE_P(Terminals, LastCell,
                         testing::Values(LastCellCase{"ansi", "mode 03 mouse N", true},
                                         LastCellCase{"cons25", "mode 03 mouse N", true},
                                         LastCellCase{"sun", "mode 07 mouse N", true},
                                         LastCellCase{"pcansi", "mode 03 mouse N", false}));

// A stop and a continuation (here SIGSTOP, which the program cannot catch, then SIGCONT): the program's
// modes return and the screen is drawn whole again.
TEST(Suspend, ContinuedProgramRedrawsTheScreen) {
    Terminal term(probe({"mouse"}));
    expect_started(term);
    ASSERT_TRUE(term.wait_for_text("reset FFFF")) << term.screen_text();
    term.signal(SIGSTOP);
    term.emulate("\x1b[2J\x1b[?1003l\x1b[?1006l");  // the shell's doing while the program was stopped
    term.signal(SIGCONT);
    ASSERT_TRUE(term.wait_for_text("reset FFFF 0002")) << term.screen_text();
    EXPECT_TRUE(term.contains("mode 03 mouse Y")) << term.screen_text();
    EXPECT_EQ(term.mouse_mode(), 3);
    term.type("q");
    EXPECT_EQ(term.wait_exit(), 0);
}

}  // namespace
