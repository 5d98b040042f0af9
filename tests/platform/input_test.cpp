// Console input and the one queue of keys and mouse events, the end of input on the headless machine,
// and program termination.
#include <gtest/gtest.h>

#include <vector>

#include "hw.h"
#include "interrupt.h"
#include "keycodes.h"
#include "machine.h"
#include "pc.h"

namespace {

using platform_test::mouse;

class Input : public testing::Test {
  protected:
    void SetUp() override {
        pc::start_headless({.mouse = pc::Mouse::driver});
        mouse(0x0000);
    }
};

TEST_F(Input, KeysArriveInOrderExtendedKeysAsZeroThenScan) {
    pc::key('a');
    pc::extended_key(SCAN_UP);
    pc::key(ASCII_ENTER);
    std::vector<int> read;
    while (pc::key_waiting())
        read.push_back(pc::read_key());
    EXPECT_EQ(read, (std::vector<int>{'a', 0, SCAN_UP, ASCII_ENTER}));
}

// One mouse event goes to the driver per key test or driver call: the one standing first, or for a status
// read the first behind keys not read yet.
TEST_F(Input, MouseEventsReachTheDriverOnePerCallInTurn) {
    pc::mouse_event(8, 8, 0);
    pc::mouse_event(16, 16, 1);
    pc::key('x');
    pc::mouse_event(24, 24, 0);

    EXPECT_FALSE(pc::key_waiting()) << "the second mouse event still stands before the key";
    EXPECT_EQ(pc::mouse_x(), 8);
    EXPECT_EQ(mouse(0x0003).bx, 1) << "a driver call applies the next event before it answers";
    EXPECT_EQ(pc::mouse_x(), 16);
    EXPECT_TRUE(pc::key_waiting());
    EXPECT_EQ(pc::mouse_x(), 16) << "a key test leaves an event behind the key waiting";
    mouse(0x0004, 0, 40, 40);
    EXPECT_EQ(pc::mouse_x(), 40) << "so does a call that is not a status read (here a move)";
    // The release waits for a second state read of the press before it, which holds it back the first time.
    EXPECT_EQ(mouse(0x0003).bx, 1);
    EXPECT_EQ(mouse(0x0003).cx, 24) << "a status read takes it from behind the key";
    EXPECT_EQ(pc::read_key(), 'x');
}

// A program that waits for a button's release without reading keys sees the release that came after a
// key typed while the button was held; the key stays for it to read.
TEST_F(Input, AWaitForAReleaseEndsThoughAKeyWasTypedFirst) {
    pc::mouse_event(8, 8, 1);
    pc::key('a');
    pc::mouse_event(8, 8, 0);
    int reads = 0;
    while (mouse(0x0003).bx != 0 && ++reads < 1000) {
    }
    EXPECT_LT(reads, 1000) << "the release behind the key never reached the driver";
    EXPECT_EQ(mouse(0x0006, 0).bx, 1);
    ASSERT_TRUE(pc::key_waiting());
    EXPECT_EQ(pc::read_key(), 'a');
}

TEST_F(Input, ReadingAKeyAppliesTheMouseEventsBeforeIt) {
    pc::mouse_event(8, 8, 1);
    pc::mouse_event(40, 48, 0);
    pc::key('k');
    EXPECT_EQ(pc::read_key(), 'k');
    EXPECT_EQ(pc::mouse_x(), 40);
    EXPECT_EQ(pc::mouse_y(), 48);
    EXPECT_EQ(mouse(0x0005, 0).bx, 1);
    EXPECT_EQ(mouse(0x0006, 0).bx, 1);
}

TEST_F(Input, TheHookSeesTheScreenAtEveryKeyRead) {
    std::vector<uint16_t> seen;
    pc::on_key_read([&] { seen.push_back(pc::cell(0, 0)); });
    pc::key('1');
    pc::key('2');
    pc::pokew(0xB800, 0, 0x0741);
    pc::read_key();
    pc::pokew(0xB800, 0, 0x0742);
    pc::read_key();
    EXPECT_EQ(seen, (std::vector<uint16_t>{0x0741, 0x0742}));
}

TEST(Exit, HeadlessExitThrowsTheCode) {
    pc::start_headless();
    try {
        pc::exit_program(77);
        FAIL() << "exit_program returned";
    } catch (const pc::ProgramExit& exit) {
        EXPECT_EQ(exit.code, 77);
    }
}

using InputExhausted = Input;

TEST_F(InputExhausted, ReadingWithNothingQueuedEndsWithTheScreen) {
    pc::pokew(0xB800, 0, 0x0753);
    pc::pokew(0xB800, 2, 0x07C9);
    pc::key('q');
    pc::read_key();
    EXPECT_EXIT(pc::read_key(), testing::ExitedWithCode(124), "^input exhausted\nS╔ {78}\n( {80}\n){24}$");
}

TEST_F(InputExhausted, ReadingEndsAfterTheLastMouseEventIsApplied) {
    pc::mouse_event(8, 8, 1);
    EXPECT_EXIT(
        {
            pc::read_key();
            std::_Exit(0);
        },
        testing::ExitedWithCode(124), "input exhausted");
}

// Polls that end the run: key tests, mouse status reads, or both mixed, in a row with nothing queued.
struct PollCase {
    const char* name;
    uint16_t driver_function;  // 0: key tests only
    bool mixed;
};

void PrintTo(const PollCase& c, std::ostream* out) {
    *out << c.name;
}

class EmptyPolls : public testing::TestWithParam<PollCase> {};

void poll(const PollCase& c, int i) {
    if (c.driver_function == 0 || (c.mixed && i % 2 == 0)) {
        pc::key_waiting();
    } else {
        mouse(c.driver_function, 0);
    }
}

TEST_P(EmptyPolls, AHundredThousandInARowEndTheRun) {
    const PollCase& c = GetParam();
    pc::start_headless({.mouse = pc::Mouse::driver});
    EXPECT_EXIT(
        {
            for (int i = 0; i < 99999; ++i)
                poll(c, i);
            std::fprintf(stderr, "still running\n");
            poll(c, 99999);
            std::_Exit(0);
        },
        testing::ExitedWithCode(124), "still running\ninput exhausted\n");
}

TEST_P(EmptyPolls, TakingFromTheQueueStartsTheCountAgain) {
    const PollCase& c = GetParam();
    pc::start_headless({.mouse = pc::Mouse::driver});
    for (int i = 0; i < 99999; ++i)
        poll(c, i);
    pc::key('k');
    EXPECT_EQ(pc::read_key(), 'k');
    for (int i = 0; i < 99999; ++i)
        poll(c, i);
    pc::mouse_event(0, 0, 0);
    poll(c, 0);
    for (int i = 0; i < 99999; ++i)
        poll(c, i);
    SUCCEED() << "the run went on";
}

INSTANTIATE_TEST_SUITE_P(Kinds, EmptyPolls,
                         testing::Values(PollCase{"KeyTests", 0, false}, PollCase{"Status", 0x03, false},
                                         PollCase{"Presses", 0x05, false}, PollCase{"Releases", 0x06, false},
                                         PollCase{"Mixed", 0x03, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// With only keys queued a status read finds nothing of the mouse's to take: it counts, so that a program
// that waits on the buttons alone with a key waiting rests like one with nothing queued.
TEST(EmptyPollsOtherCalls, StatusReadsWithOnlyKeysQueuedCount) {
    pc::start_headless({.mouse = pc::Mouse::driver});
    pc::key('k');
    for (int i = 0; i < 10; ++i)
        mouse(0x0003);
    EXPECT_EQ(pc::machine().empty_polls, 10u);
    EXPECT_EQ(pc::read_key(), 'k');
}

TEST(EmptyPollsOtherCalls, DriverCallsThatAreNotStatusReadsDoNotCount) {
    pc::start_headless({.mouse = pc::Mouse::driver});
    for (int i = 0; i < 150000; ++i) {
        mouse(0x0002);
        mouse(0x0001);
    }
    EXPECT_EQ(pc::machine().empty_polls, 0u);
}

}  // namespace
