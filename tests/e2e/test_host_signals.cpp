// A program with signal handlers of its own keeps them: a signal that ends it puts the terminal back and
// then reaches the program's handler; an ignored signal stays ignored; after the terminal has ended, the
// program's handlers are in place again.
#include <csignal>
#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "../viewer/scratch_dir.h"
#include "harness.h"

namespace {

using namespace std::chrono_literals;

constexpr int ENDED_BY_HANDLER = 42;
// What the program finds after the terminal machine has ended: its own handlers, its SIGHUP still
// ignored, SIGQUIT at its default again.
constexpr char HANDLERS_BACK[] = "INT own\nTERM own\nHUP ignored\nQUIT default\n";

std::string contents(const std::string& path) {
    std::ostringstream text;
    text << std::ifstream(path).rdbuf();
    return text.str();
}

struct HostCase {
    const char* name;
    int signal;        // sent to the program, or 0: keys typed
    const char* keys;  // typed when no signal
    const char* marker;
};

void PrintTo(const HostCase& c, std::ostream* os) {
    *os << c.name;
}

class HostSignals : public testing::TestWithParam<HostCase> {};

TEST_P(HostSignals, TerminalPutBackThenTheProgramsHandlerRuns) {
    const HostCase& c = GetParam();
    const ScratchDir dir;
    const std::string marker = (dir.path / "marker").string();
    e2e::Terminal term({HOST_PROGRAM, marker});
    ASSERT_TRUE(term.wait_for_text("host ready")) << term.screen_text();
    EXPECT_FALSE(term.modes().c_lflag & ICANON);
    if (c.signal != 0)
        term.signal(c.signal);
    else
        term.type(c.keys);
    EXPECT_EQ(term.wait_exit(), ENDED_BY_HANDLER);
    EXPECT_EQ(contents(marker), c.marker);
    EXPECT_EQ(e2e::not_restored(term), "");
}

INSTANTIATE_TEST_SUITE_P(
    Signals, HostSignals,
    testing::Values(HostCase{"Term", SIGTERM, nullptr, "SIGTERM handled, terminal restored\n"},
                    HostCase{"Int", SIGINT, nullptr, "SIGINT handled, terminal restored\n"},
                    HostCase{"CtrlC", 0, "\x03", "SIGINT handled, terminal restored\n"}),
    [](const testing::TestParamInfo<HostCase>& info) { return info.param.name; });

// Also for a program that starts the terminal machine twice: the second start takes nothing of the
// program's for the shell's.
TEST(HostSignals, HandlersAndModesAreBackAfterANormalEnd) {
    for (const char* starts : {"1", "2"}) {
        SCOPED_TRACE(std::string("starts: ") + starts);
        const ScratchDir dir;
        const std::string marker = (dir.path / "marker").string();
        e2e::Terminal term({HOST_PROGRAM, marker, starts});
        ASSERT_TRUE(term.wait_for_text("host ready")) << term.screen_text();
        term.type("q");
        EXPECT_EQ(term.wait_exit(), 0);
        EXPECT_EQ(contents(marker), HANDLERS_BACK);
        EXPECT_EQ(e2e::not_restored(term), "");
    }
}

// nohup's SIGHUP: the program goes on in the terminal.
TEST(HostSignals, IgnoredSignalStaysIgnored) {
    const ScratchDir dir;
    const std::string marker = (dir.path / "marker").string();
    e2e::Terminal term({HOST_PROGRAM, marker});
    ASSERT_TRUE(term.wait_for_text("host ready")) << term.screen_text();
    term.signal(SIGHUP);
    EXPECT_FALSE(term.modes().c_lflag & ICANON);
    // The signal is taken before the key that follows it is read: an end by it would be status 129.
    term.type("q");
    EXPECT_EQ(term.wait_exit(), 0);
    EXPECT_EQ(contents(marker), HANDLERS_BACK);
}

// nohup's SIGHUP, and then the terminal goes away while the program waits for a key: nothing more can be
// read or shown there, so the program ends as the signal would have ended it, its own end at exit run and
// its handlers back, rather than waiting for ever on a terminal that answers every wait with its hang-up.
TEST(HostSignals, HangUpEndsTheProgramThatIgnoresItsSignal) {
    const ScratchDir dir;
    const std::string marker = (dir.path / "marker").string();
    e2e::Terminal term({HOST_PROGRAM, marker});
    ASSERT_TRUE(term.wait_for_text("host ready")) << term.screen_text();
    term.hang_up();
    EXPECT_EQ(term.wait_exit(10s), 128 + SIGHUP);
    EXPECT_EQ(contents(marker), HANDLERS_BACK);
}

}  // namespace
