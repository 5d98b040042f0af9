// What the terminal machine writes when it takes the terminal and when it leaves it (also from a signal
// handler), for every terminal type of this machine's terminfo database that can place the cursor: the
// terminal strings go out as terminfo's output routine sends them, so that their padding ("$<5>" in vt100's
// cursor movement) is applied, never printed on the screen.
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <clocale>
#include <cstdio>
#include <filesystem>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "term_curses.h"
#include "term_display.h"
#include "term_modes.h"

namespace {

// The directories ncurses searches by default on this system, each holding one file per entry.
std::set<std::string> terminfo_entries() {
    std::set<std::string> names;
    for (const char* dir : {"/etc/terminfo", "/lib/terminfo", "/usr/share/terminfo"}) {
        std::error_code error;
        for (const auto& file : std::filesystem::recursive_directory_iterator(dir, error))
            if (file.is_regular_file() && file.path().parent_path() != dir)
                names.insert(file.path().filename().string());
    }
    return names;
}

// An ncurses screen for one terminal type on a pseudo-terminal of 25 x 80 at a line speed, as the
// terminal machine makes it; gone at the end of the scope.
class TerminalOfType {
  public:
    TerminalOfType(const std::string& type, speed_t speed) {
        const winsize size = {25, 80, 0, 0};
        if (openpty(&master_, &slave_, nullptr, nullptr, &size) != 0) return;
        termios modes;
        tcgetattr(slave_, &modes);
        cfsetospeed(&modes, speed);
        cfsetispeed(&modes, speed);
        tcsetattr(slave_, TCSANOW, &modes);
        out_ = fdopen(dup(slave_), "w");
        in_ = fdopen(dup(slave_), "r");
        screen_ = newterm(type.c_str(), out_, in_);
        if (screen_ != nullptr) {
            set_term(screen_);
            // As the terminal machine, after newterm: application keypad mode, whose strings are part of
            // both sequences.
            keypad(stdscr, TRUE);
        }
    }
    ~TerminalOfType() {
        if (screen_ != nullptr) {
            endwin();
            delscreen(screen_);
        }
        for (FILE* file : {out_, in_})
            if (file != nullptr) std::fclose(file);
        for (const int fd : {master_, slave_})
            if (fd >= 0) close(fd);
    }
    TerminalOfType(const TerminalOfType&) = delete;
    TerminalOfType& operator=(const TerminalOfType&) = delete;

    bool made() const { return screen_ != nullptr; }

  private:
    int master_ = -1, slave_ = -1;
    FILE *out_ = nullptr, *in_ = nullptr;
    SCREEN* screen_ = nullptr;
};

class TerminalStrings : public ::testing::Test {
  protected:
    void SetUp() override { std::setlocale(LC_CTYPE, "C.UTF-8"); }
};

TEST_F(TerminalStrings, NoPaddingPrintedForAnyTerminalThatPlacesTheCursor) {
    const std::set<std::string> entries = terminfo_entries();
    ASSERT_FALSE(entries.empty()) << "no terminfo database found";
    ASSERT_TRUE(entries.contains("vt100"));
    int checked = 0;
    for (const std::string& type : entries) {
        // A slow line, where padding becomes pad characters, and a pseudo-terminal's usual speed.
        for (const speed_t speed : {B1200, B38400}) {
            const TerminalOfType terminal(type, speed);
            if (!terminal.made() || !pc::term::cursor_addressable()) continue;
            ++checked;
            for (const std::string& bytes :
                 {pc::term::enter_bytes(), pc::term::leave_bytes(true), pc::term::leave_bytes(false)})
                EXPECT_EQ(bytes.find("$<"), std::string::npos) << type << " at speed " << speed;
        }
    }
    EXPECT_GT(checked, 0);
}

// vt100's strings whole: sgr0 "\E[m^O$<2>", rmkx, then the cursor under the PC's screen by "cup" with its
// "$<5>"; the terminal has 25 rows, so the cursor goes on the last one, which moves up a line when it is
// not blank. vt100 keeps pace by XON/XOFF, so its padding takes no pad characters.
TEST_F(TerminalStrings, Vt100LeavesWithItsPaddingApplied) {
    const TerminalOfType terminal("vt100", B38400);
    ASSERT_TRUE(terminal.made());
    EXPECT_EQ(pc::term::enter_bytes(), "\x1b[?1h\x1b=");
    EXPECT_EQ(pc::term::leave_bytes(true), "\x1b[m\x0f\x1b[?1l\x1b>\x1b[25;1H");
    EXPECT_EQ(pc::term::leave_bytes(false), "\x1b[m\x0f\x1b[?1l\x1b>\x1b[25;1H\n");
}

// What a call writes to standard output, where the terminal machine's terminal is.
template <typename Call>
std::string standard_output_of(Call call) {
    int pipe_ends[2];
    if (pipe(pipe_ends) != 0) return "(no pipe)";
    std::fflush(stdout);
    const int saved = dup(STDOUT_FILENO);
    dup2(pipe_ends[1], STDOUT_FILENO);
    call();
    dup2(saved, STDOUT_FILENO);
    close(saved);
    close(pipe_ends[1]);
    std::string written;
    char bytes[256];
    for (ssize_t got; (got = read(pipe_ends[0], bytes, sizeof bytes)) > 0;)
        written.append(bytes, static_cast<size_t>(got));
    close(pipe_ends[0]);
    return written;
}

std::string entry_string(const char* name) {
    const char* value = terminal_string(name);
    return value != nullptr ? value : "(none)";
}

// ncurses has switched to the alternate screen in newterm: the terminal machine switches straight back by
// the entry's own string (vt100 has no alternate screen), and leaves the entry's strings as ncurses read
// them.
TEST_F(TerminalStrings, MainScreenKeptWithoutEditingTheEntry) {
    const struct {
        const char* type;
        const char* switch_back;
    } cases[] = {{"xterm", "\x1b[?1049l\x1b[23;0;0t"}, {"vt100", ""}};
    for (const auto& c : cases) {
        const TerminalOfType terminal(c.type, B38400);
        ASSERT_TRUE(terminal.made()) << c.type;
        const std::string enter = entry_string("smcup"), exit = entry_string("rmcup");
        EXPECT_EQ(standard_output_of(pc::term::keep_main_screen), c.switch_back) << c.type;
        EXPECT_EQ(entry_string("smcup"), enter) << c.type;
        EXPECT_EQ(entry_string("rmcup"), exit) << c.type;
    }
}

}  // namespace
