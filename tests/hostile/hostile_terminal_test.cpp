// Hostile terminals, end to end in libvterm: the platform's probe (bios_probe), helpview's menu, windemo's
// viewer and a windemo pause killed by every ending signal and by Ctrl-C, suspended with Ctrl-Z and resumed
// with fg, shrunk to 60 x 20 and grown back; the programs under TERM=dumb, linux, screen-256color, vt100 and
// vt102 and with NO_COLOR; started without the memory to run; and input arriving as one burst of a thousand
// keys. The terminal always ends in its normal modes with the last screen on it, and no key is lost or taken
// out of order.
#include <csignal>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "scratch_dir.h"
#include "shipped_help.h"
#include "terminal_checks.h"

namespace {

using namespace std::chrono_literals;
using e2e::Terminal;

constexpr int PAUSES = 12;
const std::string FIRST_PAUSE_TEXT = "This window overlaps the fir";
const std::string DOCUMENTATION_TITLE = "QOR_WIN Documentation";

std::string repeat(std::string_view keys, int times) {
    std::string text;
    for (int i = 0; i < times; ++i)
        text += keys;
    return text;
}

// ---- Where the programs wait -----------------------------------------------------------------------------

// helpview's menu of the shipped help file, ready for keys.
bool menu_shown(const Terminal& term) {
    return term.row_text(1).find("QOR Library Help") != std::string::npos && term.contains("[Next Screen]");
}

bool topic_shown(const Terminal& term, const std::string& name) {
    return term.contains("Press any key to continue") && term.row_text(0).find(name) != std::string::npos;
}

// The mouse pointer, which follows the menu's cursor, stands on the cell at (row, col): black on light grey
// and blinking (reverse and blinking in monochrome).
bool pointer_on(const Terminal& term, int row, int col) {
    const e2e::Cell cell = term.cell(row, col);
    return cell.blink && (cell.bg == e2e::ansi::white || cell.reverse);
}

// The menu as it first waits for a key: the mouse pointer (every terminal type here reports the mouse) on
// the first cell.
void wait_for_menu(Terminal& term) {
    ASSERT_TRUE(term.wait_for([&] { return menu_shown(term) && pointer_on(term, 2, 6); }))
        << term.screen_text();
}

// windemo's first pause, drawn whole: the first window scrolled by one line under its title, the overlapping
// window's text, the instruction window, and the background down to the last row. (While the terminal
// scrolls the first window's rows they stand a row off for a moment.)
bool first_pause_shown(const Terminal& term) {
    return term.row_text(0).find("┤QOR-WIN├") != std::string::npos &&
           term.row_text(1).find("│Quendry") != std::string::npos &&
           term.row_text(16).find(FIRST_PAUSE_TEXT) != std::string::npos &&
           term.row_text(21).find("Press any key for next step.") != std::string::npos &&
           term.row_text(24).starts_with("The quick brown fox");
}

void wait_for_first_pause(Terminal& term) {
    ASSERT_TRUE(term.wait_for([&] { return first_pause_shown(term); })) << term.screen_text();
}

// The documentation as the viewer shows it.
const std::vector<std::string>& documentation() {
    static const std::vector<std::string> lines = hostile::text_lines(hostile::DATA + "/qor_win.doc");
    return lines;
}

void wait_for_viewer(Terminal& term) {
    wait_for_first_pause(term);
    term.type(std::string(PAUSES, ' '));
    ASSERT_TRUE(hostile::shows_page(term, documentation(), 1));
    ASSERT_NE(term.row_text(0).find(DOCUMENTATION_TITLE), std::string::npos) << term.screen_text();
}

// The probe with its mouse driver reset and one click reported.
void wait_for_probe_click(Terminal& term) {
    ASSERT_TRUE(term.wait_for_text("reset FFFF 0002")) << term.screen_text();
    term.type(e2e::mouse_click(0, 12, 5));
    // The release, then the pointer's position and buttons on row 5, the probe's last line.
    ASSERT_TRUE(term.wait_for([&] {
        return term.contains("left release 40 96") && term.row_text(5).starts_with("at 40 96 buttons 0 ");
    })) << term.screen_text();
}

enum class Place { probe, menu, viewer, pause };

struct Waiting {
    const char* name;
    Place place;
    std::vector<std::string> argv;
    std::string shows;  // text on the screen while the program waits there
};

const Waiting waitings[] = {
    {"Probe", Place::probe, {BIOS_PROBE, "mouse"}, "left release 40 96"},
    {"Menu", Place::menu, {HELPVIEW}, "QOR Library Help"},
    {"Viewer", Place::viewer, {WINDEMO}, DOCUMENTATION_TITLE},
    {"Pause", Place::pause, {WINDEMO}, FIRST_PAUSE_TEXT},
};

void PrintTo(const Waiting& w, std::ostream* os) {
    *os << w.name;
}

void wait_at(Terminal& term, Place place) {
    switch (place) {
        case Place::probe:
            wait_for_probe_click(term);
            break;
        case Place::menu:
            wait_for_menu(term);
            break;
        case Place::viewer:
            wait_for_viewer(term);
            break;
        case Place::pause:
            wait_for_first_pause(term);
            break;
    }
}

// ---- Signals ---------------------------------------------------------------------------------------------

struct Ending {
    const char* name;
    int signal;  // sent to the program, or typed as the key that raises it
    bool typed;
};

const Ending endings[] = {
    {"SIGTERM", SIGTERM, false}, {"SIGHUP", SIGHUP, false},   {"SIGINT", SIGINT, false},
    {"SIGQUIT", SIGQUIT, false}, {"SIGSEGV", SIGSEGV, false}, {"SIGABRT", SIGABRT, false},
    {"CtrlC", SIGINT, true},
};

void PrintTo(const Ending& e, std::ostream* os) {
    *os << e.name;
}

class Signals : public ::testing::TestWithParam<std::tuple<Waiting, Ending>> {};

// The signal ends the program as it would by default (status 128 + the signal); the terminal is back in
// the shell's modes and the program's last screen stays on it.
TEST_P(Signals, EndTheProgramAndRestoreTheTerminal) {
    const auto& [waiting, ending] = GetParam();
    Terminal term(waiting.argv, {.cwd = hostile::DATA});
    wait_at(term, waiting.place);
    EXPECT_FALSE(term.modes().c_lflag & ICANON);
    ASSERT_TRUE(term.contains(waiting.shows)) << term.screen_text();
    const std::vector<std::string> last_screen = hostile::screen_rows(term);
    if (ending.typed)
        term.type(e2e::key::ctrl_c);
    else
        term.signal(ending.signal);
    EXPECT_EQ(term.wait_exit(), 128 + ending.signal) << term.screen_text();
    hostile::expect_normal_modes(term);
    hostile::expect_last_screen_kept(term, last_screen);
}

INSTANTIATE_TEST_SUITE_P(WhileWaiting, Signals,
                         ::testing::Combine(::testing::ValuesIn(waitings), ::testing::ValuesIn(endings)),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).name) + "_" +
                                    std::get<1>(info.param).name;
                         });

// ---- Ctrl-Z and fg ---------------------------------------------------------------------------------------

// An interactive shell with job control, in the folder of the shipped files.
class UnderAShell : public ::testing::Test {
  protected:
    Terminal term{{"/bin/bash", "--norc", "--noprofile", "-i"},
                  {.env = {{"PS1", "$ "}, {"HISTFILE", "/dev/null"}}, .cwd = hostile::DATA}};

    void SetUp() override { ASSERT_TRUE(term.wait_for_text("$ ")) << term.screen_text(); }

    // Ctrl-Z: the shell has its terminal as it left it; the screen is cleared in the meantime.
    void suspend(const std::string& shown) {
        term.type(e2e::key::ctrl_z);
        ASSERT_TRUE(term.wait_for_text("Stopped")) << term.screen_text();
        EXPECT_FALSE(term.mouse_tracking());
        EXPECT_NE(term.dec_mode(1), true);
        EXPECT_TRUE(term.cursor_visible());
        term.type("clear\r");
        ASSERT_TRUE(term.wait_for([&] { return !term.contains(shown); })) << term.screen_text();
        term.type("fg\r");
    }

    void leave_shell() {
        ASSERT_TRUE(term.wait_for([&] { return term.row_text(term.cursor_row()).starts_with("$ "); }))
            << term.screen_text();
        term.type("exit\r");
        EXPECT_EQ(term.wait_exit(), 0);
    }
};

// One program suspended and resumed: how it is started and brought to where it waits, the text that shows
// there (cleared while it is stopped), and what it must show and do once it is back.
struct SuspendCase {
    const char* name;
    std::string command;
    std::string shown;
    std::function<void(Terminal&)> before;
    std::function<void(Terminal&)> after;
};

void PrintTo(const SuspendCase& c, std::ostream* os) {
    *os << c.name;
}

const SuspendCase suspend_cases[] = {
    // The probe: the keys typed before and after reach it in order.
    {"Probe", std::string(BIOS_PROBE) + " keys", "mode 03 mouse Y",
     [](Terminal& term) {
         ASSERT_TRUE(term.wait_for_text("mode 03 mouse Y")) << term.screen_text();
         term.type("a");
         ASSERT_TRUE(term.wait_for_text("61 ")) << term.screen_text();
     },
     [](Terminal& term) {
         ASSERT_TRUE(term.wait_for_text("mode 03 mouse Y")) << term.screen_text();
         EXPECT_TRUE(term.wait_for_text("61 ")) << term.screen_text();
         term.type("b");
         EXPECT_TRUE(term.wait_for_text("61 62 ")) << term.screen_text();
         term.type("q");
     }},
    // The menu: whole, with its cursor where it was and mouse reports on again; the pick goes on.
    {"Menu", HELPVIEW, "QOR Library Help",
     [](Terminal& term) {
         wait_for_menu(term);
         term.type(e2e::key::down);
         ASSERT_TRUE(term.wait_for([&] { return pointer_on(term, 3, 6); })) << term.screen_text();
     },
     [](Terminal& term) {
         const std::vector<std::string> topics = shipped_help::topics();
         ASSERT_TRUE(term.wait_for([&] { return menu_shown(term) && pointer_on(term, 3, 6); }))
             << term.screen_text();
         EXPECT_EQ(term.mouse_mode(), 3);
         term.type(e2e::key::enter);
         ASSERT_TRUE(term.wait_for([&] { return topic_shown(term, topics[4]); })) << term.screen_text();
         term.type(" ");
         ASSERT_TRUE(term.wait_for([&] { return menu_shown(term); })) << term.screen_text();
         term.type("Q");
     }},
    // The viewer: back on the page it showed, and on from there.
    {"Viewer", WINDEMO, DOCUMENTATION_TITLE,
     [](Terminal& term) {
         wait_for_viewer(term);
         term.type(e2e::key::page_down);
         ASSERT_TRUE(hostile::shows_page(term, documentation(), 24));
     },
     [](Terminal& term) {
         ASSERT_TRUE(hostile::shows_page(term, documentation(), 24));
         EXPECT_NE(term.row_text(0).find(DOCUMENTATION_TITLE), std::string::npos) << term.screen_text();
         term.type(e2e::key::page_up);
         ASSERT_TRUE(hostile::shows_page(term, documentation(), 1));
         term.type(e2e::key::F10);
     }},
};

class CtrlZ : public UnderAShell, public ::testing::WithParamInterface<SuspendCase> {};

TEST_P(CtrlZ, SuspendedAndResumedWhole) {
    const SuspendCase& c = GetParam();
    term.type(c.command + "\r");
    c.before(term);
    if (HasFatalFailure()) return;
    suspend(c.shown);
    c.after(term);
    if (HasFatalFailure()) return;
    leave_shell();
}

INSTANTIATE_TEST_SUITE_P(Programs, CtrlZ, ::testing::ValuesIn(suspend_cases),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- Resize ----------------------------------------------------------------------------------------------

// Shrinks the terminal to 60 x 20 until the note of the size needed shows; keys typed meanwhile are dropped,
// since the user cannot see what they would do. Then the terminal loses what it showed and grows back to
// 80 x 25.
void shrink_and_grow(Terminal& term, std::string_view keys_while_small) {
    term.resize(20, 60);
    ASSERT_TRUE(term.wait_for_text("This one has 60 columns and 20 rows.")) << term.screen_text();
    EXPECT_TRUE(term.contains("at least 80 columns and 25 rows")) << term.screen_text();
    term.type(keys_while_small);
    // A second small size: the program redraws the note in the same pass in which it reads what was typed
    // before, so once the new note shows, the keys have been read while the terminal was small.
    term.resize(21, 61);
    ASSERT_TRUE(term.wait_for_text("This one has 61 columns and 21 rows.")) << term.screen_text();
    term.emulate("\x1b[2J");
    term.resize(25, 80);
}

// One program shrunk while it waits: how it gets there, the keys typed while the terminal is small (all
// dropped), and what it must show once it is 80 x 25 again, where it goes on from where it was.
struct ResizeCase {
    const char* name;
    std::vector<std::string> argv;
    std::function<void(Terminal&)> before;
    std::string keys_while_small;
    std::function<void(Terminal&)> after;
};

void PrintTo(const ResizeCase& c, std::ostream* os) {
    *os << c.name;
}

const ResizeCase resize_cases[] = {
    // The key typed while small never reaches the probe; the one after it does.
    {"Probe",
     {BIOS_PROBE, "keys"},
     [](Terminal& term) {
         ASSERT_TRUE(term.wait_for_text("mode 03 mouse Y")) << term.screen_text();
         term.type("a");
         ASSERT_TRUE(term.wait_for_text("61 ")) << term.screen_text();
     },
     "b",
     [](Terminal& term) {
         ASSERT_TRUE(term.wait_for_text("mode 03 mouse Y")) << term.screen_text();
         term.type("c");
         EXPECT_TRUE(term.wait_for_text("61 63 ")) << term.screen_text();
         term.type("q");
     }},
    // The menu goes on from its first entry; the arrows and Enter typed after it has grown back act.
    {"Menu",
     {HELPVIEW},
     wait_for_menu,
     repeat(e2e::key::down, 3) + std::string(e2e::key::right) + std::string(e2e::key::enter),
     [](Terminal& term) {
         const std::vector<std::string> topics = shipped_help::topics();
         ASSERT_TRUE(term.wait_for([&] { return menu_shown(term) && pointer_on(term, 2, 6); }))
             << term.screen_text();
         EXPECT_NE(term.row_text(2).find(topics[0]), std::string::npos) << term.screen_text();
         EXPECT_TRUE(term.row_text(22).starts_with("     ╚")) << term.screen_text();
         term.type(repeat(e2e::key::down, 3) + std::string(e2e::key::right));
         ASSERT_TRUE(term.wait_for([&] { return pointer_on(term, 5, 22); })) << term.screen_text();
         term.type(e2e::key::enter);
         ASSERT_TRUE(term.wait_for([&] { return topic_shown(term, topics[13]); })) << term.screen_text();
         term.type(" ");
         ASSERT_TRUE(term.wait_for([&] { return menu_shown(term); })) << term.screen_text();
         term.type("Q");
     }},
    // The viewer stays on its first page through the keys typed while small, F10 among them.
    {"Viewer",
     {WINDEMO},
     wait_for_viewer,
     std::string(e2e::key::down) + std::string(e2e::key::page_down) + std::string(e2e::key::F10),
     [](Terminal& term) {
         ASSERT_TRUE(hostile::shows_page(term, documentation(), 1));
         term.type(e2e::key::down);
         ASSERT_TRUE(hostile::shows_page(term, documentation(), 2));
         EXPECT_NE(term.row_text(0).find(DOCUMENTATION_TITLE), std::string::npos) << term.screen_text();
         EXPECT_NE(term.row_text(24).find("PgUp PgDn Home Ctrl→ Ctrl←) F10=done"), std::string::npos)
             << term.screen_text();
         term.type(e2e::key::F10);
     }},
};

class Resize : public ::testing::TestWithParam<ResizeCase> {};

TEST_P(Resize, RedrawnWholeAndKeysTypedWhileSmallDropped) {
    const ResizeCase& c = GetParam();
    Terminal term(c.argv, {.cwd = hostile::DATA});
    c.before(term);
    if (HasFatalFailure()) return;
    shrink_and_grow(term, c.keys_while_small);
    c.after(term);
    if (HasFatalFailure()) return;
    EXPECT_FALSE(term.contains("80 columns")) << term.screen_text();
    EXPECT_EQ(term.wait_exit(), 0);
    hostile::expect_normal_modes(term);
}

INSTANTIATE_TEST_SUITE_P(Programs, Resize, ::testing::ValuesIn(resize_cases),
                         [](const auto& info) { return std::string(info.param.name); });

// Signals come from the terminal driver, not as keys: Ctrl-C typed while the note shows still ends the
// program.
TEST(Resize, CtrlCWhileSmallEndsTheProgram) {
    Terminal term({HELPVIEW}, {.cwd = hostile::DATA});
    wait_for_menu(term);
    term.resize(20, 60);
    ASSERT_TRUE(term.wait_for_text("This one has 60 columns and 20 rows.")) << term.screen_text();
    term.type(e2e::key::ctrl_c);
    EXPECT_EQ(term.wait_exit(), 128 + SIGINT);
    hostile::expect_normal_modes(term);
}

// A program that ends while the terminal is too small leaves what fits of its last screen where the note
// of the size needed stood: helpview's message for a missing help file, in a terminal one row short and
// in one too narrow as well.
TEST(Resize, EndingWhileSmallLeavesWhatFitsOfTheLastScreen) {
    for (const auto& [rows, cols] : {std::pair{24, 80}, std::pair{20, 60}}) {
        SCOPED_TRACE(testing::Message() << rows << " rows, " << cols << " columns");
        const ScratchDir dir;
        Terminal term({HELPVIEW}, {.rows = rows, .cols = cols, .cwd = dir.path.string()});
        EXPECT_EQ(term.wait_exit(), 77);
        EXPECT_TRUE(term.row_text(0).starts_with("Help file not found.")) << term.screen_text();
        EXPECT_FALSE(term.contains("80 columns")) << term.screen_text();
        hostile::expect_normal_modes(term);
    }
}

// Resized while stopped by Ctrl-Z: the resize signal goes to the shell, the foreground job then, not to the
// program, which must ask the size again when it goes on: the note of the size needed after a shrink, its
// whole screen after a growth.
TEST_F(UnderAShell, ResizedWhileStoppedShowsTheNewSizeOnceGoingOn) {
    term.type(std::string(BIOS_PROBE) + " keys\r");
    ASSERT_TRUE(term.wait_for_text("mode 03 mouse Y")) << term.screen_text();
    const auto stop_and_resize = [&](int rows, int cols) {
        term.type(e2e::key::ctrl_z);
        ASSERT_TRUE(term.wait_for_text("Stopped")) << term.screen_text();
        term.resize(rows, cols);
        term.type("clear\r");
        ASSERT_TRUE(term.wait_for([&] { return !term.contains("Stopped"); })) << term.screen_text();
        term.type("fg\r");
    };
    stop_and_resize(20, 60);
    ASSERT_TRUE(term.wait_for_text("This one has 60 columns and 20 rows.")) << term.screen_text();
    stop_and_resize(25, 80);
    ASSERT_TRUE(term.wait_for_text("mode 03 mouse Y")) << term.screen_text();
    EXPECT_FALSE(term.contains("80 columns")) << term.screen_text();
    term.type("q");
    leave_shell();
}

// Stopped by Ctrl-Z, then sent the signal that ends it (the shell's kill %1): it ends at once, with the
// terminal as the shell has it, and needs no fg first.
TEST_F(UnderAShell, StoppedProgramEndsAtOnceWhenKilled) {
    term.type(std::string(BIOS_PROBE) + " keys\r");
    ASSERT_TRUE(term.wait_for_text("mode 03 mouse Y")) << term.screen_text();
    term.type(e2e::key::ctrl_z);
    ASSERT_TRUE(term.wait_for_text("Stopped")) << term.screen_text();
    term.type("clear; kill %1; sleep 0.2; jobs\r");
    EXPECT_TRUE(term.wait_for_text("Terminated")) << term.screen_text();
    EXPECT_FALSE(term.mouse_tracking());
    EXPECT_TRUE(term.cursor_visible());
    leave_shell();
}

// ---- Terminal types --------------------------------------------------------------------------------------

struct TerminalType {
    const char* name;
    std::string term;
    bool no_color;
};

void PrintTo(const TerminalType& t, std::ostream* os) {
    *os << t.name;
}

const TerminalType terminal_types[] = {
    {"linux", "linux", false},
    {"screen_256color", "screen-256color", false},
    {"no_color", "xterm-256color", true},
};

Terminal start_in(const char* program, const TerminalType& type) {
    e2e::Options options{.term = type.term, .cwd = hostile::DATA};
    if (type.no_color) {
        options.env = {{"NO_COLOR", "1"}};
        options.unset = {};
    }
    return Terminal({program}, options);
}

class TerminalTypes : public ::testing::TestWithParam<TerminalType> {};

// A topic chosen and shown, then Q; the menu in colour, or in the monochrome adapter's looks.
TEST_P(TerminalTypes, HelpviewRunsAndEndsCleanly) {
    const std::vector<std::string> topics = shipped_help::topics();
    Terminal term = start_in(HELPVIEW, GetParam());
    wait_for_menu(term);
    const e2e::Cell entry = term.cell(2, 24);
    if (GetParam().no_color) {
        EXPECT_EQ(entry.bg, e2e::DEFAULT_COLOUR);
        EXPECT_FALSE(entry.reverse);
        EXPECT_TRUE(pointer_on(term, 2, 6)) << term.screen_text();
    } else {
        EXPECT_EQ(entry.bg, e2e::ansi::magenta);
        EXPECT_EQ(entry.fg, e2e::ansi::black);
    }
    term.type(e2e::key::enter);
    ASSERT_TRUE(term.wait_for([&] { return topic_shown(term, topics[0]); })) << term.screen_text();
    term.type(" ");
    ASSERT_TRUE(term.wait_for([&] { return menu_shown(term); })) << term.screen_text();
    term.type("Q");
    EXPECT_EQ(term.wait_exit(), 0);
    hostile::expect_normal_modes(term);
}

// Every pause, the documentation, F10.
TEST_P(TerminalTypes, WindemoRunsAndEndsCleanly) {
    Terminal term = start_in(WINDEMO, GetParam());
    wait_for_first_pause(term);
    const e2e::Cell instruction = term.cell(21, 45);
    EXPECT_TRUE(instruction.blink);
    if (GetParam().no_color)
        EXPECT_EQ(instruction.bg, e2e::DEFAULT_COLOUR);
    else
        EXPECT_EQ(instruction.bg, e2e::ansi::red);
    term.type(std::string(PAUSES, ' '));
    ASSERT_TRUE(term.wait_for_text(DOCUMENTATION_TITLE)) << term.screen_text();
    term.type("\x1b[21~");  // F10 on all of them
    EXPECT_EQ(term.wait_exit(), 0) << term.screen_text();
    hostile::expect_normal_modes(term);
    EXPECT_TRUE(term.contains("The quick brown fox")) << term.screen_text();
}

INSTANTIATE_TEST_SUITE_P(Types, TerminalTypes, ::testing::ValuesIn(terminal_types),
                         [](const auto& info) { return std::string(info.param.name); });

// Terminals whose strings carry padding (vt100's "$<2>" after sgr0 and "$<5>" after cup): the program ends
// by Q or by Ctrl-C, and neither its output nor the last screen shows a "$<".
struct PaddedEnd {
    const char* name;
    std::string term;
    std::string keys;
    int code;
};

void PrintTo(const PaddedEnd& p, std::ostream* os) {
    *os << p.name;
}

const PaddedEnd padded_ends[] = {
    {"vt100_quit", "vt100", "Q", 0},
    {"vt100_ctrl_c", "vt100", std::string(e2e::key::ctrl_c), 128 + SIGINT},
    {"vt102_quit", "vt102", "Q", 0},
    {"vt102_ctrl_c", "vt102", std::string(e2e::key::ctrl_c), 128 + SIGINT},
};

class PaddedTerminal : public ::testing::TestWithParam<PaddedEnd> {};

// Without a mouse the menu's status line has no hot spots.
TEST_P(PaddedTerminal, NoPaddingOnTheLastScreen) {
    Terminal term({HELPVIEW}, {.term = GetParam().term, .cwd = hostile::DATA});
    // The status line is the menu's last output before it waits for a key.
    ASSERT_TRUE(term.wait_for_text("Q to quit.")) << term.screen_text();
    term.type(GetParam().keys);
    EXPECT_EQ(term.wait_exit(), GetParam().code);
    EXPECT_EQ(term.output().find("$<"), std::string::npos) << term.screen_text();
    EXPECT_FALSE(term.contains("$<")) << term.screen_text();
    EXPECT_EQ(term.cursor_row(), 24) << term.screen_text();
    EXPECT_EQ(term.cursor_col(), 0);
    hostile::expect_normal_modes(term);
}

INSTANTIATE_TEST_SUITE_P(Types, PaddedTerminal, ::testing::ValuesIn(padded_ends),
                         [](const auto& info) { return std::string(info.param.name); });

struct Refusal {
    const char* name;
    const char* program;
    int code;
};

class DumbTerminal : public ::testing::TestWithParam<Refusal> {};

// A terminal that cannot place its cursor cannot show the PC's screen: one line says so, the program ends
// with its failure code, and nothing else reaches the terminal.
TEST_P(DumbTerminal, RefusedInOneLine) {
    Terminal term({GetParam().program}, {.term = "dumb", .cwd = hostile::DATA});
    EXPECT_EQ(term.wait_exit(), GetParam().code) << term.screen_text();
    const std::string line = std::string(GetParam().name) + ": this terminal type cannot place the cursor";
    EXPECT_EQ(term.row_text(0), line + std::string(80 - line.size(), ' ')) << term.screen_text();
    for (int row = 1; row < 25; ++row)
        EXPECT_EQ(term.row_text(row), std::string(80, ' ')) << term.screen_text();
    EXPECT_EQ(term.output().find('\x1b'), std::string::npos) << "escape sequences sent to a dumb terminal";
    hostile::expect_normal_modes(term);
}

INSTANTIATE_TEST_SUITE_P(Programs, DumbTerminal,
                         ::testing::Values(Refusal{"helpview", HELPVIEW, 77}, Refusal{"windemo", WINDEMO, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- A start without resources --------------------------------------------------------------------------

struct Shortage {
    const char* name;
    const char* limits;  // shell commands that set them
    bool applies;
};

// The system refuses a mapping larger than its memory, unless told to grant every one.
bool refuses_oversized_mappings() {
    std::ifstream policy("/proc/sys/vm/overcommit_memory");
    int mode = 0;
    return !(policy >> mode) || mode != 1;
}

// The painter thread's stack is as large as the stack limit, here more than the machine's memory. In 4,000
// KiB of address space the program itself loads, when it carries its C++ and curses libraries, but the
// machine's memory does not fit.
const Shortage SHORTAGES[] = {
    {"a thread stack of 1 TiB", "ulimit -s 1073741824", refuses_oversized_mappings()},
    {"4,000 KiB of address space", "ulimit -v 4000", PROGRAMS_CARRY_THEIR_LIBRARIES},
};

class WithoutResources : public ::testing::TestWithParam<Refusal> {};

// One line says why the program cannot start, it ends with its failure code rather than aborting, and the
// terminal is as the shell had it.
TEST_P(WithoutResources, StartRefusedWithTheFailureCode) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "a sanitizer's run-time has its own ways with address space and thread stacks";
#endif
    for (const Shortage& shortage : SHORTAGES) {
        SCOPED_TRACE(shortage.name);
        if (!shortage.applies) continue;
        const std::string command = std::string(shortage.limits) + " && exec \"$0\"";
        Terminal term({"/bin/sh", "-c", command, GetParam().program}, {.cwd = hostile::DATA});
        EXPECT_EQ(term.wait_exit(), GetParam().code) << term.screen_text();
        const std::string refusal = std::string(GetParam().name) + ": the machine cannot start: ";
        EXPECT_TRUE(term.contains(refusal)) << term.screen_text();
        EXPECT_FALSE(term.contains("terminate called")) << term.screen_text();
        hostile::expect_normal_modes(term);
    }
}

INSTANTIATE_TEST_SUITE_P(Programs, WithoutResources,
                         ::testing::Values(Refusal{"helpview", HELPVIEW, 77}, Refusal{"windemo", WINDEMO, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- Bursts of input -------------------------------------------------------------------------------------

// 999 Down and a Right in the menu's 20 rows of 4 cells, then Enter, all in one write: entry 19 x 4 + 1.
TEST(Burst, ThousandArrowKeysInTheMenu) {
    const std::vector<std::string> topics = shipped_help::topics();
    ASSERT_GT(topics.size(), 80u);
    Terminal term({HELPVIEW}, {.cwd = hostile::DATA});
    wait_for_menu(term);
    term.type(repeat(e2e::key::down, 999) + std::string(e2e::key::right) + std::string(e2e::key::enter));
    ASSERT_TRUE(term.wait_for([&] { return topic_shown(term, topics[77]); })) << term.screen_text();
    term.type(" ");
    ASSERT_TRUE(term.wait_for([&] { return menu_shown(term); })) << term.screen_text();
    term.type("Q");
    EXPECT_EQ(term.wait_exit(), 0);
}

// Twelve letters for the pauses, then 520 Right, 500 Left and a Down for the viewer, in one write: the
// documentation from its second line, shifted by exactly 20 columns. (The page of line 1 passes offset 20 on
// the way right; line 2 shows only after the last key.)
TEST(Burst, LettersAtThePausesThenThousandKeysInTheViewer) {
    ASSERT_GT(documentation().at(0).size(), 20u);
    Terminal term({WINDEMO}, {.cwd = hostile::DATA});
    wait_for_first_pause(term);
    term.type("abcdefghijkl" + repeat(e2e::key::right, 520) + repeat(e2e::key::left, 500) +
              std::string(e2e::key::down));
    ASSERT_TRUE(hostile::shows_page(term, documentation(), 2, 20));
    term.type(e2e::key::F10);
    EXPECT_EQ(term.wait_exit(), 0);
    hostile::expect_normal_modes(term);
}

}  // namespace
