// Opening and moving when memory runs out: nothing half done, nothing leaked.
#include <gtest/gtest.h>

#include <cstring>

#include "alloc_fail.h"
#include "screen.h"
#include "screen_fixture.h"
#include "window.h"

using namespace wintest;

namespace {

using OpenWithoutMemory = WindowTableTest<int>;

TEST_P(OpenWithoutMemory, ReturnsNullAndLeavesTheScreenAndCursor) {
    const Screen before = snapshot();
    const unsigned blocks = alloc_fail::live_blocks();
    alloc_fail::fail_at(GetParam());  // 1: the record, 2: the saved cells
    Window* window = win_open(3, 3, 10, 30, 0x1F, 0x4E, 1, 5);
    EXPECT_EQ(window, nullptr);
    EXPECT_FALSE(alloc_fail::failure_pending());
    EXPECT_EQ(alloc_fail::live_blocks(), blocks);
    EXPECT_TRUE(same_screen(before, snapshot()));
    EXPECT_EQ(cursor(), (Cursor{20, 3}));
}

INSTANTIATE_TEST_SUITE_P(RecordOrSavedCells, OpenWithoutMemory, testing::Values(1, 2));

TEST_F(WindowTest, NosaveOpenNeedsOnlyTheRecord) {
    const unsigned start = alloc_fail::points();
    alloc_fail::fail_at(2);
    Window* window = win_open_nosave(3, 3, 10, 30, 0x1F, 0x4E, 1, 0);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(alloc_fail::points() - start, 1u);
    alloc_fail::fail_at(0);
    win_close(window);
}

// A failed move must change nothing: the record is copied byte for byte and the screen is taken
// once the window is open, and the screen cursor is parked at (0, 0) so that it can be told apart
// from the window cursor afterwards.
TEST_F(WindowTest, MoveWithoutMemoryLeavesTheWindowWhereItWas) {
    const Screen before = snapshot();
    Window* window = win_open(3, 3, 6, 30, 0x1F, 0x4E, 0, 4);
    win_title(window, "stays", JUST_CENTRE);
    win_puts_at(window, 2, 1, "contents");
    const Window record = *window;
    scr_goto(0, 0);
    const Screen open = snapshot();

    const unsigned blocks = alloc_fail::live_blocks();
    alloc_fail::fail_at(1);
    // The first allocation of the move is made to fail, so the move has to give up before it
    // touches either the screen or the record.
    win_move(window, 12, 40);

    // A pending failure would mean the move never reached the allocation, and the test would then
    // pass without testing anything.
    EXPECT_FALSE(alloc_fail::failure_pending());
    EXPECT_EQ(alloc_fail::live_blocks(), blocks);
    EXPECT_TRUE(same_screen(open, snapshot()));
    EXPECT_EQ(std::memcmp(&record, window, sizeof(Window)), 0);
    EXPECT_EQ(cursor(), (Cursor{0, 0}));

    // Still whole: it moves once memory is there, and closes cleanly.
    win_move(window, 12, 40);
    // The retry places the outer corner at (12, 40); the border pushes the interior to row 13 and
    // column 41, so interior (2, 1) is screen (15, 42).
    EXPECT_EQ(window->top, 13);
    EXPECT_EQ(row_text(15, 42, 8), "contents");
    win_close(window);
    // After close, the whole screen matches the one from before the open: the saved cells
    // travelled with the window when it moved.
    EXPECT_TRUE(same_screen(before, snapshot()));
}

}  // namespace
