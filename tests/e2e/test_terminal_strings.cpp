// What the terminal machine writes when it takes the terminal and when it leaves it (also from a signal
// handler), for every terminal type of this machine's terminfo database that can place the cursor: the
// terminal strings go out as terminfo's output routine sends them, so that their padding ("$<5>" in vt100's
// cursor movement) is applied, never printed on the screen.
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <clocale>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "term_curses.h"
#include "term_display.h"
#include "term_modes.h"

#include <term.h>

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

// One terminal type's terminfo entry on a pseudo-terminal of 25 x 80 at a line speed, as the terminal
// machine takes it (setupterm), or with the ncurses screen that a program drawing through ncurses makes
// (newterm); gone at the end of the scope.
class TerminalOfType {
  public:
    enum Setup { entry_only, curses_screen };
    TerminalOfType(const std::string& type, speed_t speed, Setup setup = entry_only) {
        const winsize size = {25, 80, 0, 0};
        if (openpty(&master_, &slave_, nullptr, nullptr, &size) != 0) return;
        termios modes;
        tcgetattr(slave_, &modes);
        cfsetospeed(&modes, speed);
        cfsetispeed(&modes, speed);
        tcsetattr(slave_, TCSANOW, &modes);
        if (setup == curses_screen) {
            out_ = fdopen(dup(slave_), "w");
            in_ = fdopen(dup(slave_), "r");
            screen_ = newterm(type.c_str(), out_, in_);
            if (screen_ != nullptr) set_term(screen_);
            made_ = screen_ != nullptr;
        } else {
            int setup_error = 0;
            made_ = setupterm(type.c_str(), slave_, &setup_error) == OK;
            if (made_) entry_ = cur_term;
        }
        pc::term::set_terminal_size({25, 80});
    }
    ~TerminalOfType() {
        if (screen_ != nullptr) {
            endwin();
            delscreen(screen_);
        }
        if (entry_ != nullptr) del_curterm(entry_);
        for (FILE* file : {out_, in_})
            if (file != nullptr) std::fclose(file);
        for (const int fd : {master_, slave_})
            if (fd >= 0) close(fd);
    }
    TerminalOfType(const TerminalOfType&) = delete;
    TerminalOfType& operator=(const TerminalOfType&) = delete;

    bool made() const { return made_; }

  private:
    int master_ = -1, slave_ = -1;
    FILE *out_ = nullptr, *in_ = nullptr;
    SCREEN* screen_ = nullptr;
    TERMINAL* entry_ = nullptr;
    bool made_ = false;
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

std::string collected;

int collect(int byte) {
    collected += static_cast<char>(byte);
    return byte;
}

// What each way of sending writes for a terminal string: the terminal machine's, and ncurses' own output
// routine on its screen.
std::string sent_by_machine(const char* capability) {
    collected.clear();
    put_terminal_string(capability, collect);
    return collected;
}

std::string sent_by_curses(const char* capability) {
    collected.clear();
    tputs(capability, 1, collect);
    return collected;
}

// The machine sends the strings as ncurses does when it draws on its screen, padding and all: a terminal
// that keeps pace by XON/XOFF (vt100) gets no pad characters for its delays, any other gets them where
// the line is slow enough to need them.
TEST_F(TerminalStrings, PaddedAsNcursesPadsForItsScreen) {
    int compared = 0;
    for (const std::string& type : terminfo_entries()) {
        for (const speed_t speed : {B1200, B38400}) {
            std::vector<std::string> machine, curses;
            const auto strings = [] {
                std::vector<std::string> wanted;
                for (const char* name :
                     {"cup", "csr", "sgr0", "clear", "ed", "el", "smkx", "rmkx", "cnorm"}) {
                    const char* value = terminal_string(name);
                    if (value == nullptr) continue;
                    wanted.push_back(std::strcmp(name, "cup") == 0 || std::strcmp(name, "csr") == 0
                                         ? tparm(value, 24, 0)
                                         : value);
                }
                return wanted;
            };
            {
                const TerminalOfType terminal(type, speed);
                if (!terminal.made() || !pc::term::cursor_addressable()) continue;
                for (const std::string& value : strings())
                    machine.push_back(sent_by_machine(value.c_str()));
            }
            {
                const TerminalOfType terminal(type, speed, TerminalOfType::curses_screen);
                ASSERT_TRUE(terminal.made()) << type;
                for (const std::string& value : strings())
                    curses.push_back(sent_by_curses(value.c_str()));
            }
            EXPECT_EQ(machine, curses) << type << " at speed " << speed;
            ++compared;
        }
    }
    EXPECT_GT(compared, 0);
}

// Taking the terminal: no scroll region, insert mode off, automatic margins as the entry has them, the
// keypad's sequences; and no switch to the alternate screen, so that the program's last screen stays.
TEST_F(TerminalStrings, StartPutsTheTerminalInAKnownStateOnItsOwnScreen) {
    const struct {
        const char* type;
        const char* start;
    } cases[] = {{"xterm", "\x1b[1;25r\x1b[4l\x1b[?7h\x1b[?1h\x1b="},
                 {"vt100", "\x1b[1;25r\x1b[?7h\x1b[?1h\x1b="}};
    for (const auto& c : cases) {
        const TerminalOfType terminal(c.type, B38400);
        ASSERT_TRUE(terminal.made()) << c.type;
        EXPECT_EQ(pc::term::start_bytes(), c.start) << c.type;
    }
}

}  // namespace
