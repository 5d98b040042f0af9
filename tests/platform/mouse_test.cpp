// The mouse driver behind INT 33h and how DOS finds it (INT 21h function 35h).
#include <gtest/gtest.h>

#include <vector>

#include "hw.h"
#include "interrupt.h"
#include "pc.h"

namespace {

using platform_test::mouse;

struct VectorCase {
    pc::Mouse kind;
    bool segment_set, iret_there;
    uint16_t reset_ax, reset_bx;
};

void PrintTo(const VectorCase& c, std::ostream* out) {
    *out << "mouse kind " << static_cast<int>(c.kind);
}

class MouseVector : public testing::TestWithParam<VectorCase> {};

// The three presence tests the mouse interface makes: vector segment, the byte there, the reset's answer.
TEST_P(MouseVector, PresenceTestsSeeWhatTheConfigurationLoaded) {
    const VectorCase& c = GetParam();
    pc::start_headless({.mouse = c.kind, .mouse_buttons = 3});
    pc::Regs regs;
    regs.ax = 0x3533;
    regs.es = 0xFFFF;
    regs.bx = 0xFFFF;
    pc::int86(0x21, regs);
    EXPECT_EQ(regs.es != 0, c.segment_set);
    if (!c.segment_set) {
        EXPECT_EQ(regs.bx, 0);
        return;
    }
    EXPECT_EQ(pc::peekb(regs.es, regs.bx) == 0xCF, c.iret_there);
    if (c.iret_there) return;
    const pc::Regs reset = mouse(0x0000);
    EXPECT_EQ(reset.ax, c.reset_ax);
    if (c.reset_ax == 0xFFFF) {
        EXPECT_EQ(reset.bx, c.reset_bx);
    }
}

INSTANTIATE_TEST_SUITE_P(Kinds, MouseVector,
                         testing::Values(VectorCase{pc::Mouse::none, false, false, 0, 0},
                                         VectorCase{pc::Mouse::iret_stub, true, true, 0, 0},
                                         VectorCase{pc::Mouse::refusing, true, false, 0x0000, 0},
                                         VectorCase{pc::Mouse::driver, true, false, 0xFFFF, 3}));

TEST(DosVector, OtherVectorsComeFromTheVectorTable) {
    pc::start_headless();
    pc::pokew(0, 0x10 * 4, 0x1234);
    pc::pokew(0, 0x10 * 4 + 2, 0xC000);
    pc::Regs regs;
    regs.ax = 0x3510;
    pc::int86(0x21, regs);
    EXPECT_EQ(regs.es, 0xC000);
    EXPECT_EQ(regs.bx, 0x1234);
}

class Driver : public testing::Test {
  protected:
    void SetUp() override {
        pc::start_headless({.mouse = pc::Mouse::driver});
        mouse(0x0000);
    }
};

TEST_F(Driver, ResetHidesThePointerInTheMiddleWithFullScreenLimits) {
    mouse(0x0001);
    mouse(0x0004, 0, 100, 50);
    mouse(0x0007, 0, 80, 120);
    mouse(0x0000);
    EXPECT_FALSE(pc::pointer_visible());
    EXPECT_EQ(pc::mouse_x(), 320);
    EXPECT_EQ(pc::mouse_y(), 100);
    mouse(0x0004, 0, 0xFFFF, 0xFFFF);
    EXPECT_EQ(pc::mouse_x(), 0);
    EXPECT_EQ(pc::mouse_y(), 0);
    mouse(0x0004, 0, 5000, 5000);
    EXPECT_EQ(pc::mouse_x(), 639);
    EXPECT_EQ(pc::mouse_y(), 199);
}

TEST_F(Driver, ShowAndHideNestButShowStopsAtVisible) {
    struct Step {
        uint16_t function;
        bool visible_after;
    };
    const Step steps[] = {{0x01, true},  {0x02, false}, {0x02, false}, {0x01, false}, {0x01, true},
                          {0x01, true},  {0x02, false}, {0x01, true},  {0x02, false}, {0x02, false},
                          {0x02, false}, {0x01, false}, {0x01, false}, {0x01, true}};
    for (size_t i = 0; i < std::size(steps); ++i) {
        mouse(steps[i].function);
        EXPECT_EQ(pc::pointer_visible(), steps[i].visible_after) << "step " << i;
    }
}

TEST_F(Driver, StatusGivesButtonsAndPosition) {
    pc::mouse_event(632, 192, 0x0003);
    const pc::Regs regs = mouse(0x0003);
    EXPECT_EQ(regs.bx, 3);
    EXPECT_EQ(regs.cx, 632);
    EXPECT_EQ(regs.dx, 192);
}

TEST_F(Driver, LimitsKeepThePointerInside) {
    mouse(0x0004, 0, 600, 10);
    mouse(0x0008, 0, 16, 184);
    mouse(0x0007, 0, 552, 48);  // either order
    EXPECT_EQ(pc::mouse_x(), 552);
    EXPECT_EQ(pc::mouse_y(), 16);
    mouse(0x0004, 0, 0, 199);
    EXPECT_EQ(pc::mouse_x(), 48);
    EXPECT_EQ(pc::mouse_y(), 184);
    pc::mouse_event(700, 0, 0);
    mouse(0x0003);
    EXPECT_EQ(pc::mouse_x(), 552);
    EXPECT_EQ(pc::mouse_y(), 16);
}

// Limits as a menu sets them, x 48..552 and y 16..184: a terminal's click outside them is no press the
// program sees, however the button moves before its release; one pressed inside stays held outside.
TEST_F(Driver, APressOutsideTheLimitsIsNotSeenUntilItsRelease) {
    struct Event {
        int x, y;
        uint16_t buttons;
    };
    struct Case {
        const char* name;
        std::vector<Event> events;
        uint16_t held, presses, releases;  // buttons held after the events; left button's counts
    };
    const Case cases[] = {
        {"click left of the limits", {{8, 100, 1}, {8, 100, 0}}, 0, 0, 0},
        {"click right of the screen", {{2000, 8, 1}, {2000, 8, 0}}, 0, 0, 0},
        {"pressed outside, held inside", {{600, 100, 1}, {300, 100, 1}}, 0, 0, 0},
        {"pressed outside, released inside", {{300, 190, 1}, {300, 100, 0}}, 0, 0, 0},
        {"pressed outside, then a click inside", {{8, 8, 1}, {300, 100, 0}, {300, 100, 1}}, 1, 1, 0},
        {"left outside, right inside", {{8, 100, 1}, {300, 100, 3}}, 2, 0, 0},
        {"pressed inside, dragged out", {{300, 100, 1}, {700, 100, 1}}, 1, 1, 0},
        {"pressed inside, released outside", {{300, 100, 1}, {700, 100, 0}}, 0, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        pc::start_headless({.mouse = pc::Mouse::driver});
        mouse(0x0000);
        mouse(0x0007, 0, 48, 552);
        mouse(0x0008, 0, 16, 184);
        for (const Event& e : c.events) {
            pc::mouse_event(e.x, e.y, e.buttons);
            for (int read = 0; read < 3; ++read)  // enough state reads to see each change before the next
                mouse(0x0003);
        }
        EXPECT_EQ(mouse(0x0003).bx, c.held);
        EXPECT_EQ(mouse(0x0005, 0).bx, c.presses);
        EXPECT_EQ(mouse(0x0006, 0).bx, c.releases);
        EXPECT_GE(pc::mouse_x(), 48);
        EXPECT_LE(pc::mouse_x(), 552);
    }
}

TEST_F(Driver, PressAndReleaseCountsAreGivenThenCleared) {
    pc::mouse_event(10, 20, 0x0001);  // left down
    pc::mouse_event(30, 40, 0x0003);  // right down too
    pc::mouse_event(50, 60, 0x0002);  // left up
    pc::mouse_event(70, 80, 0x0003);  // left down again
    for (int i = 0; i < 8; ++i)       // enough state reads to see each change before the next comes
        mouse(0x0003);
    struct Query {
        uint16_t function, button, count, x, y;
    };
    const Query queries[] = {
        {0x05, 0, 2, 70, 80}, {0x05, 0, 0, 70, 80}, {0x06, 0, 1, 50, 60},
        {0x06, 0, 0, 50, 60}, {0x05, 1, 1, 30, 40}, {0x06, 1, 0, 0, 0},
    };
    for (const Query& q : queries) {
        SCOPED_TRACE(testing::Message() << "function " << q.function << " button " << q.button);
        const pc::Regs regs = mouse(q.function, q.button);
        EXPECT_EQ(regs.ax, 3) << "buttons held";
        EXPECT_EQ(regs.bx, q.count);
        EXPECT_EQ(regs.cx, q.x);
        EXPECT_EQ(regs.dx, q.y);
    }
}

// A press and its release that arrive together: the release waits until two status reads have seen the
// button down, so a program that polls the state, reading the position and then the buttons, never misses
// the click.
TEST_F(Driver, ReleaseArrivingWithItsPressWaitsForStatusReadsToSeeThePress) {
    pc::mouse_event(80, 16, 0x0001);
    pc::mouse_event(80, 16, 0x0000);
    EXPECT_FALSE(pc::key_waiting()) << "the key test takes the press";
    EXPECT_FALSE(pc::key_waiting()) << "the release is held back";
    EXPECT_EQ(mouse(0x0003).bx, 1) << "the position read sees the press";
    EXPECT_EQ(mouse(0x0003).bx, 1) << "and so does the button read after it";
    EXPECT_EQ(mouse(0x0003).bx, 0) << "then the release comes";
    EXPECT_EQ(mouse(0x0005, 0).bx, 1);
    EXPECT_EQ(mouse(0x0006, 0).bx, 1);
}

// A release and a new press that arrive together: the press waits until state reads have seen the button
// up, so a program that polls the state sees the second click as a click of its own.
TEST_F(Driver, PressRightAfterAReleaseWaitsForStateReadsToSeeTheRelease) {
    pc::mouse_event(0, 0, 0x0001);
    mouse(0x0003);
    mouse(0x0003);
    pc::mouse_event(0, 0, 0x0000);
    pc::mouse_event(0, 0, 0x0001);
    pc::mouse_event(0, 0, 0x0000);
    std::vector<uint16_t> states;
    for (int read = 0; read < 6; ++read)
        states.push_back(mouse(0x0003).bx);
    EXPECT_EQ(states, (std::vector<uint16_t>{0, 0, 1, 1, 0, 0}));
    EXPECT_EQ(mouse(0x0005, 0).bx, 2);
    EXPECT_EQ(mouse(0x0006, 0).bx, 2);
}

// The right button going up lets the held left button's press wait no longer than a status read.
TEST_F(Driver, OnlyChangesThatLetAnUnseenPressUpWait) {
    pc::mouse_event(0, 0, 0x0002);
    EXPECT_EQ(mouse(0x0003).bx, 2);
    EXPECT_EQ(mouse(0x0003).bx, 2) << "two state reads have seen the right button down";
    pc::mouse_event(0, 0, 0x0003);  // left down too
    pc::mouse_event(0, 0, 0x0001);  // right up: the left press stays, so this need not wait
    pc::mouse_event(0, 0, 0x0000);  // left up: waits for a read
    mouse(0x0001);
    mouse(0x0002);
    EXPECT_EQ(mouse(0x0003).bx, 1);
    EXPECT_EQ(mouse(0x0003).bx, 1);
    EXPECT_EQ(mouse(0x0003).bx, 0);
}

TEST_F(Driver, HeldReleaseStillComesToProgramsThatNeverReadTheState) {
    pc::mouse_event(8, 8, 0x0001);
    pc::mouse_event(8, 8, 0x0000);
    pc::key('a');
    EXPECT_EQ(pc::read_key(), 'a') << "a key read takes every mouse event ahead of the key";
    EXPECT_EQ(mouse(0x0005, 0).bx, 1);
    EXPECT_EQ(mouse(0x0006, 0).bx, 1);

    pc::mouse_event(8, 8, 0x0001);
    pc::mouse_event(8, 8, 0x0000);
    pc::key('b');
    int tests = 0;
    while (!pc::key_waiting() && tests < 1000)
        ++tests;
    EXPECT_LT(tests, 1000) << "a program that only tests for keys waited for ever";
    EXPECT_EQ(mouse(0x0005, 0).bx, 1);
    EXPECT_EQ(mouse(0x0006, 0).bx, 1);
}

TEST_F(Driver, SoftwarePointerIsDrawnOverTheShownCellOnly) {
    pc::pokew(0xB800, 2 * (3 * 80 + 5), 0x1E41);
    mouse(0x000A, 0, 0x00FF, 0xF000);
    mouse(0x0004, 0, 5 * 8 + 7, 3 * 8 + 7);
    EXPECT_EQ(pc::shown_cell(3, 5), 0x1E41) << "pointer hidden";
    mouse(0x0001);
    EXPECT_EQ(pc::shown_cell(3, 5), 0xF041);
    EXPECT_EQ(pc::cell(3, 5), 0x1E41) << "the pointer went into video memory";
    EXPECT_EQ(pc::shown_cell(3, 6), 0x0720);
    EXPECT_EQ(pc::shown_cell(3, 4), 0x0720);
    mouse(0x000A, 1, 6, 7);
    EXPECT_EQ(pc::shown_cell(3, 5), 0x1E41) << "the hardware cursor draws nothing into cells";
}

TEST(DriverFortyColumns, CellsAreSixteenPixelsWide) {
    pc::start_headless({.video_mode = 1, .mouse = pc::Mouse::driver});
    mouse(0x0000);
    mouse(0x0001);
    mouse(0x0004, 0, 639, 0);
    EXPECT_EQ(pc::mouse_x(), 639);
    EXPECT_EQ(pc::shown_cell(0, 39), 0x7020) << "the driver's default pointer, (0720h AND 77FFh) XOR 7700h";
    EXPECT_EQ(pc::shown_cell(0, 79), 0x0720);
}

TEST(NoDriver, DriverCallsChangeNothing) {
    for (pc::Mouse kind : {pc::Mouse::none, pc::Mouse::iret_stub, pc::Mouse::refusing}) {
        SCOPED_TRACE(static_cast<int>(kind));
        pc::start_headless({.mouse = kind});
        mouse(0x0000);
        mouse(0x0001);
        EXPECT_FALSE(pc::pointer_visible());
        pc::mouse_event(8, 8, 1);
        const pc::Regs regs = mouse(0x0003, 0x1111, 0x2222, 0x3333);
        EXPECT_EQ(regs.bx, 0x1111);
        EXPECT_EQ(regs.cx, 0x2222);
        EXPECT_EQ(pc::calls(0x33, 0x03), 1u);
    }
}

}  // namespace
