// Opening and moving when memory runs out: nothing half done, nothing leaked.
// Linked with --wrap=calloc, so that a test can make one chosen allocation of the library fail.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include "screen.h"
#include "screen_fixture.h"
#include "window.h"

extern "C" void* __real_calloc(size_t count, size_t size);

namespace {

int callocs_until_failure = 0;  // 0: none fails; n: the n-th from now fails

}  // namespace

extern "C" void* __wrap_calloc(size_t count, size_t size) {
    if (callocs_until_failure > 0 && --callocs_until_failure == 0) return nullptr;
    return __real_calloc(count, size);
}

using namespace wintest;

namespace {

void fail_calloc(int nth) {
    callocs_until_failure = nth;
}

using OpenWithoutMemory = WindowTableTest<int>;

TEST_P(OpenWithoutMemory, ReturnsNullAndLeavesTheScreenAndCursor) {
    const Screen before = snapshot();
    fail_calloc(GetParam());  // 1: the record, 2: the saved cells
    Window* window = win_open(3, 3, 10, 30, 0x1F, 0x4E, 1, 5);
    EXPECT_EQ(window, nullptr);
    EXPECT_EQ(callocs_until_failure, 0);
    EXPECT_TRUE(same_screen(before, snapshot()));
    EXPECT_EQ(cursor(), (Cursor{20, 3}));
}

INSTANTIATE_TEST_SUITE_P(RecordOrSavedCells, OpenWithoutMemory, testing::Values(1, 2));

TEST_F(WindowTest, NosaveOpenNeedsOnlyTheRecord) {
    fail_calloc(2);
    Window* window = win_open_nosave(3, 3, 10, 30, 0x1F, 0x4E, 1, 0);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(callocs_until_failure, 1);
    fail_calloc(0);
    win_close(window);
}

TEST_F(WindowTest, MoveWithoutMemoryLeavesTheWindowWhereItWas) {
    const Screen before = snapshot();
    Window* window = win_open(3, 3, 6, 30, 0x1F, 0x4E, 0, 4);
    win_title(window, "stays", JUST_CENTRE);
    win_puts_at(window, 2, 1, "contents");
    const Window record = *window;
    scr_goto(0, 0);
    const Screen open = snapshot();

    fail_calloc(1);
    win_move(window, 12, 40);

    EXPECT_EQ(callocs_until_failure, 0);
    EXPECT_TRUE(same_screen(open, snapshot()));
    EXPECT_EQ(std::memcmp(&record, window, sizeof(Window)), 0);
    EXPECT_EQ(cursor(), (Cursor{0, 0}));

    // Still whole: it moves once memory is there, and closes cleanly.
    win_move(window, 12, 40);
    EXPECT_EQ(window->top, 13);
    EXPECT_EQ(row_text(15, 42, 8), "contents");
    win_close(window);
    EXPECT_TRUE(same_screen(before, snapshot()));
}

}  // namespace
