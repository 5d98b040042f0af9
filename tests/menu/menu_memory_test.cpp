// The menu when memory runs out: opening it, and opening a further page while entries are added.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>

#include "alloc_fail.h"
#include "menu.h"
#include "screen.h"
#include "screen_probe.h"

namespace {

class MenuMemory : public ::testing::Test {
  protected:
    void SetUp() override {
        pc::start_headless({});
        scr_direct_mode();
        probe::fill_background(0xB800);
        scr_goto(12, 40);
        before = probe::screen();
    }

    int16_t open() { return menu_open(1, 5, 22, 70, 0x50, 0x5F, 1, 15, "Topics", nullptr, 1); }

    // The screen as before, and the cursor where the menu left it: where it was for a menu that did not
    // open, at the start of the status row for one that closed.
    void expect_nothing_left(int16_t cursor_row, int16_t cursor_col) {
        EXPECT_EQ(first_page, nullptr);
        EXPECT_EQ(area_cells, nullptr);
        EXPECT_EQ(status_cells, nullptr);
        EXPECT_EQ(probe::screen(), before);
        EXPECT_EQ(scr_row(), cursor_row);
        EXPECT_EQ(scr_col(), cursor_col);
    }

    probe::Screen before{};
};

// Every allocation of menu_open in turn: the two buffers, the page record, and whatever its window takes.
TEST_F(MenuMemory, OpenFailingAtAnyAllocationLeavesNothingBehind) {
    const unsigned start = alloc_fail::points();
    ASSERT_EQ(open(), 0);
    pc::key('q');
    char choice[16] = "";
    ASSERT_EQ(menu_add(nullptr, choice), 'q');
    const unsigned allocations = alloc_fail::points() - start;
    ASSERT_GE(allocations, 3u);
    scr_goto(12, 40);

    for (unsigned k = 0; k < allocations; ++k) {
        SCOPED_TRACE(k);
        const unsigned blocks = alloc_fail::live_blocks();
        alloc_fail::fail_at(k + 1, alloc_fail::Kind::calloc);
        EXPECT_EQ(open(), 1);
        expect_nothing_left(12, 40);
        EXPECT_EQ(alloc_fail::live_blocks(), blocks);
    }
}

// Fills the first page and asks for the next one, so that the next entry opens a page.
void fill_first_page(char* choice) {
    pc::extended_key(SCAN_PGDN);
    for (int i = 0; i < 80; ++i) {
        char name[16];
        snprintf(name, sizeof name, "e%03d", i);
        ASSERT_EQ(menu_add(name, choice), 0);
    }
}

// The next page cannot be had after PgDn on a full page: the menu closes with nothing chosen.
TEST_F(MenuMemory, PageThatCannotBeOpenedEndsTheMenuWithMinusOne) {
    char choice[16] = "old";
    ASSERT_EQ(open(), 0);
    fill_first_page(choice);
    const unsigned start = alloc_fail::points();
    ASSERT_EQ(menu_add("e080", choice), 0);
    const unsigned allocations = alloc_fail::points() - start;
    ASSERT_GE(allocations, 2u);
    pc::key('q');
    ASSERT_EQ(menu_add(nullptr, choice), 'q');

    for (unsigned k = 0; k < allocations; ++k) {
        SCOPED_TRACE(k);
        strcpy(choice, "old");
        const unsigned blocks = alloc_fail::live_blocks();
        ASSERT_EQ(open(), 0);
        fill_first_page(choice);
        alloc_fail::fail_at(k + 1, alloc_fail::Kind::calloc);
        EXPECT_EQ(menu_add("e080", choice), -1);
        EXPECT_STREQ(choice, "");
        expect_nothing_left(23, 0);
        EXPECT_EQ(alloc_fail::live_blocks(), blocks);
    }
}

}  // namespace
