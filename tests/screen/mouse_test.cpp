// The mouse interface: finding the driver, the no-driver state, hide and show nesting, and the conversion
// between text cells and the driver's pixels in 80- and 40-column modes.
#include <gtest/gtest.h>

#include "mouse.h"
#include "pc.h"

namespace {

unsigned driver_calls() {
    unsigned total = 0;
    for (int function = 0; function < 0x100; ++function)
        total += pc::calls(0x33, static_cast<uint8_t>(function));
    return total;
}

struct Absent {
    const char* name;
    pc::Mouse mouse;
    unsigned resets;  // reset calls mouse_init may make: none through an empty vector or into an IRET
    friend void PrintTo(const Absent& c, std::ostream* out) { *out << c.name; }
};

class NoDriver : public testing::TestWithParam<Absent> {};

TEST_P(NoDriver, EveryRoutineReturnsZeroAndTouchesNothing) {
    pc::start_headless({.mouse = GetParam().mouse});
    EXPECT_EQ(mouse_init(), 0);
    EXPECT_EQ(pc::calls(0x33, 0x00), GetParam().resets);
    EXPECT_EQ(mouse_not_reset, 1);
    const unsigned calls = driver_calls();

    int16_t row = -7, col = -9;
    EXPECT_EQ(mouse_present(), 0);
    EXPECT_EQ(mouse_hide(), 0);
    EXPECT_EQ(mouse_hide(), 0);
    EXPECT_EQ(mouse_show(), 0);
    EXPECT_EQ(mouse_hide_depth, 0);
    EXPECT_EQ(mouse_buttons(), 0);
    EXPECT_EQ(mouse_set_ratio(8, 16), 0);
    EXPECT_EQ(mouse_move_to(3, 3), 0);
    EXPECT_EQ(mouse_position(&row, &col), 0);
    EXPECT_EQ(mouse_presses(&row, &col, 0), 0);
    EXPECT_EQ(mouse_releases(&row, &col, 0), 0);
    EXPECT_EQ(mouse_limit(0, 0, 24, 79), 0);
    EXPECT_EQ(mouse_hw_cursor(6, 7), 0);
    EXPECT_EQ(mouse_sw_cursor(0x00FF, 0xF000), 0);
    EXPECT_EQ(row, -7);
    EXPECT_EQ(col, -9);
    EXPECT_EQ(driver_calls(), calls);
    EXPECT_EQ(pc::calls(0x10, 0x0F), 0u);
    EXPECT_EQ(mouse_init(), 0);
}

INSTANTIATE_TEST_SUITE_P(Drivers, NoDriver,
                         testing::Values(Absent{"empty_vector", pc::Mouse::none, 0},
                                         Absent{"iret_stub", pc::Mouse::iret_stub, 0},
                                         Absent{"refusing_reset", pc::Mouse::refusing, 1}),
                         [](const auto& info) { return info.param.name; });

TEST(MouseInit, FindsADriverAndReportsItsButtons) {
    pc::start_headless({.mouse = pc::Mouse::driver, .mouse_buttons = 2});
    EXPECT_EQ(mouse_button_count, 0);
    EXPECT_EQ(mouse_not_reset, 1);

    EXPECT_EQ(mouse_init(), 2);

    EXPECT_EQ(mouse_present(), 2);
    EXPECT_EQ(mouse_button_count, 2);
    EXPECT_EQ(mouse_not_reset, 0);
    EXPECT_EQ(mouse_hide_depth, 0);
    EXPECT_FALSE(pc::pointer_visible());
}

TEST(MouseInit, AgainResetsTheDriverAndTheHideDepth) {
    pc::start_headless({.mouse = pc::Mouse::driver, .mouse_buttons = 3});
    mouse_init();
    mouse_show();
    mouse_show();
    EXPECT_EQ(mouse_hide_depth, -2);

    EXPECT_EQ(mouse_init(), 3);

    EXPECT_EQ(pc::calls(0x33, 0x00), 2u);
    EXPECT_EQ(mouse_hide_depth, 0);
    EXPECT_FALSE(pc::pointer_visible());
    mouse_show();
    EXPECT_TRUE(pc::pointer_visible());
}

TEST(MouseInit, AfterSuccessAMachineWithoutDriverKeepsTheCount) {
    pc::start_headless({.mouse = pc::Mouse::driver});
    mouse_init();
    pc::start_headless({.mouse = pc::Mouse::none});
    EXPECT_EQ(mouse_init(), 2);
    EXPECT_EQ(mouse_present(), 2);
}

class WithDriver : public testing::Test {
  protected:
    void start(uint8_t mode) {
        pc::start_headless({.video_mode = mode, .mouse = pc::Mouse::driver});
        ASSERT_EQ(mouse_init(), 2);
    }
};

TEST_F(WithDriver, HidesAndShowsNestInTheDriver) {
    start(3);
    EXPECT_EQ(mouse_hide(), 2);
    EXPECT_EQ(mouse_hide(), 2);
    EXPECT_EQ(mouse_hide(), 2);
    EXPECT_EQ(mouse_show(), 2);
    EXPECT_EQ(mouse_hide_depth, 2);
    EXPECT_FALSE(pc::pointer_visible());
    mouse_show();
    mouse_show();
    EXPECT_EQ(mouse_hide_depth, 0);
    // The reset left the pointer hidden: one show more makes it visible.
    EXPECT_FALSE(pc::pointer_visible());
    mouse_show();
    EXPECT_EQ(mouse_hide_depth, -1);
    EXPECT_TRUE(pc::pointer_visible());
    EXPECT_EQ(pc::calls(0x33, 0x01), 4u);
    EXPECT_EQ(pc::calls(0x33, 0x02), 3u);
}

TEST_F(WithDriver, ButtonsGiveTheButtonStateWord) {
    start(3);
    EXPECT_EQ(mouse_buttons(), 0);
    pc::mouse_event(100, 100, 1);
    EXPECT_EQ(mouse_buttons(), 1);
    pc::mouse_event(100, 100, 3);
    EXPECT_EQ(mouse_buttons(), 3);
}

struct ConversionCase {
    const char* name;
    uint8_t mode;
    int16_t row, col;  // mouse_move_to
    int x, y;          // where the pointer goes
    int read_x, read_y;
    int16_t read_row, read_col;  // mouse_position of a pointer at (read_x, read_y)
    friend void PrintTo(const ConversionCase& c, std::ostream* out) { *out << c.name; }
};

const ConversionCase CONVERSIONS[] = {
    {"mode3", 3, 24, 79, 632, 192, 639, 199, 24, 79}, {"mode7", 7, 12, 40, 320, 96, 327, 103, 12, 40},
    {"mode2", 2, 1, 1, 8, 8, 15, 15, 1, 1},           {"mode0", 0, 0, 39, 624, 0, 639, 7, 0, 39},
    {"mode1", 1, 10, 20, 320, 80, 335, 87, 10, 20},   {"mode_with_bit_7", 0x83, 0, 39, 624, 0, 639, 7, 0, 39},
};

class Conversion : public WithDriver, public testing::WithParamInterface<ConversionCase> {};

TEST_P(Conversion, MoveToAndPositionUseTheCellsOfTheMode) {
    const ConversionCase& c = GetParam();
    start(c.mode);

    EXPECT_EQ(mouse_move_to(c.row, c.col), 2);
    EXPECT_EQ(pc::mouse_x(), c.x);
    EXPECT_EQ(pc::mouse_y(), c.y);

    pc::mouse_event(c.read_x, c.read_y, 0);
    int16_t row = -1, col = -1;
    EXPECT_EQ(mouse_position(&row, &col), 2);
    EXPECT_EQ(row, c.read_row);
    EXPECT_EQ(col, c.read_col);
}

INSTANTIATE_TEST_SUITE_P(Modes, Conversion, testing::ValuesIn(CONVERSIONS),
                         [](const auto& info) { return info.param.name; });

TEST_F(WithDriver, ConversionAsksTheModeOnEveryCall) {
    start(3);
    mouse_move_to(0, 10);
    mouse_move_to(0, 11);
    EXPECT_EQ(pc::calls(0x10, 0x0F), 2u);
}

TEST_F(WithDriver, LimitConfinesThePointerToTheCells) {
    start(3);
    EXPECT_EQ(mouse_limit(2, 6, 23, 69), 2);
    EXPECT_EQ(pc::calls(0x33, 0x08), 1u);
    EXPECT_EQ(pc::calls(0x33, 0x07), 1u);

    pc::mouse_event(0, 0, 0);
    mouse_buttons();
    EXPECT_EQ(pc::mouse_x(), 48);
    EXPECT_EQ(pc::mouse_y(), 16);
    pc::mouse_event(639, 199, 0);
    int16_t row = 0, col = 0;
    mouse_position(&row, &col);
    EXPECT_EQ(pc::mouse_x(), 552);
    EXPECT_EQ(pc::mouse_y(), 184);
    EXPECT_EQ(row, 23);
    EXPECT_EQ(col, 69);
}

TEST_F(WithDriver, LimitInA40ColumnMode) {
    start(1);
    mouse_limit(0, 1, 24, 38);
    pc::mouse_event(639, 0, 0);
    mouse_buttons();
    EXPECT_EQ(pc::mouse_x(), 38 * 16);
    pc::mouse_event(0, 0, 0);
    mouse_buttons();
    EXPECT_EQ(pc::mouse_x(), 16);
}

TEST_F(WithDriver, PressesAndReleasesCountAndGiveTheirCell) {
    start(3);
    pc::mouse_event(10 * 8 + 3, 5 * 8 + 1, 1);  // left down on row 5, column 10
    pc::mouse_event(30 * 8, 7 * 8, 0);          // up on row 7, column 30
    int16_t row = -1, col = -1;

    EXPECT_EQ(mouse_presses(&row, &col, 0), 1);
    EXPECT_EQ(row, 5);
    EXPECT_EQ(col, 10);
    EXPECT_EQ(mouse_releases(&row, &col, 0), 1);
    EXPECT_EQ(row, 7);
    EXPECT_EQ(col, 30);
    EXPECT_EQ(mouse_presses(&row, &col, 0), 0);
    EXPECT_EQ(mouse_presses(&row, &col, 1), 0);
}

// A click whose press and release came in one terminal read, polled the way the menu polls: the position
// first, then the buttons, each its own status read. The button read still sees the press.
TEST_F(WithDriver, QuickClickIsSeenByAPositionReadAndThenAButtonRead) {
    start(3);
    pc::mouse_event(5 * 8, 3 * 8, 1);
    pc::mouse_event(5 * 8, 3 * 8, 0);
    EXPECT_FALSE(pc::key_waiting());
    int16_t row = -1, col = -1;
    mouse_position(&row, &col);
    EXPECT_EQ(row, 3);
    EXPECT_EQ(col, 5);
    EXPECT_EQ(mouse_buttons(), 1);
    EXPECT_EQ(mouse_buttons(), 0);
}

TEST_F(WithDriver, CursorAndRatioCallsReachTheDriver) {
    start(3);
    EXPECT_EQ(mouse_set_ratio(8, 16), 2);
    EXPECT_EQ(mouse_hw_cursor(6, 7), 2);
    EXPECT_EQ(mouse_sw_cursor(0x00FF, static_cast<int16_t>(0xF000)), 2);
    EXPECT_EQ(pc::calls(0x33, 0x0F), 1u);
    EXPECT_EQ(pc::calls(0x33, 0x0A), 2u);
}

TEST_F(WithDriver, SoftwarePointerShowsTheMaskedCell) {
    start(3);
    pc::pokew(0xB800, 0, 0x1741);
    mouse_sw_cursor(0x00FF, static_cast<int16_t>(0xF000));
    mouse_move_to(0, 0);
    mouse_show();
    EXPECT_EQ(pc::shown_cell(0, 0), 0xF041);
    EXPECT_EQ(pc::cell(0, 0), 0x1741);
}

}  // namespace
