// A menu of three pages and a choice on the second, with each allocation refused in turn: a refused open
// returns 1 and shows nothing; a page that cannot be had ends the menu with -1 and nothing chosen; either
// way the screen and the heap are as before the menu.
#include <cstdio>
#include <string>

#include "../menu/screen_probe.h"
#include "failure_run.h"
#include "menu.h"

namespace {

using failure_run::Record;

constexpr int ENTRIES = 200;  // 80 a page: two full pages and 40 on the third

struct MenuRun {
    Record record;
    int16_t opened = -1;
    int16_t key = 0;
    std::string choice;
    unsigned open_first_point = 0, open_points = 0;  // the points of menu_open
};

MenuRun run_menu(unsigned refused) {
    pc::start_headless({});
    scr_direct_mode();
    probe::fill_background(0xB800);
    scr_goto(12, 40);
    // On each full page the next one; on the last, back to the second and a choice there.
    for (uint8_t scan : {SCAN_PGDN, SCAN_PGDN, SCAN_PGUP, SCAN_DOWN, SCAN_RIGHT})
        pc::extended_key(scan);
    pc::key(ASCII_ENTER);

    MenuRun run;
    run.record = failure_run::record(refused, [&] {
        run.open_first_point = alloc_fail::points() + 1;
        run.opened = menu_open(1, 5, 22, 70, 0x50, 0x5F, 1, 15, "Topics", "three pages", 1);
        run.open_points = alloc_fail::points() + 1 - run.open_first_point;
        if (run.opened != 0) return;
        char choice[16] = "";
        for (int i = 0; i < ENTRIES && run.key == 0; ++i) {
            char entry[16];
            std::snprintf(entry, sizeof entry, "e%03d", i);
            run.key = menu_add(entry, choice);
        }
        if (run.key == 0) run.key = menu_add(nullptr, choice);
        run.choice = choice;
    });
    return run;
}

// Whatever happened, the menu is gone and the screen and the heap are as before it.
void expect_menu_gone(const MenuRun& run) {
    EXPECT_EQ(first_page, nullptr);
    EXPECT_EQ(area_cells, nullptr);
    EXPECT_EQ(status_cells, nullptr);
    EXPECT_EQ(run.record.after, run.record.before) << screen_dump(run.record.after);
    EXPECT_EQ(run.record.live_after, run.record.live_before);
}

TEST(MenuFailures, EveryAllocationRefusedInTurn) {
    const MenuRun clean = run_menu(0);
    ASSERT_EQ(clean.opened, 0);
    EXPECT_EQ(clean.key, ASCII_ENTER);
    EXPECT_EQ(clean.choice, "e085");  // the second page, second row, second column
    expect_menu_gone(clean);
    // The open's points (buffers, first page), then those of the pages after it.
    ASSERT_GT(clean.open_points, 0u);
    ASSERT_GT(clean.record.points, clean.open_points);

    for (unsigned n = 1; n <= clean.record.points; ++n) {
        SCOPED_TRACE("refused point " + std::to_string(n));
        const MenuRun run = run_menu(n);
        ASSERT_TRUE(failure_run::refused_at(run.record, n));
        if (n <= clean.open_points) {
            EXPECT_EQ(run.opened, 1);
            // Nothing was shown, and the cursor did not move.
            EXPECT_TRUE(run.record.key_reads.empty());
            EXPECT_EQ(run.record.row_after, 12);
            EXPECT_EQ(run.record.col_after, 40);
        } else {
            EXPECT_EQ(run.opened, 0);
            EXPECT_EQ(run.key, MENU_FAILED);
            EXPECT_EQ(run.choice, "");
            // The menu closed as after a choice, leaving the cursor where a choice leaves it.
            EXPECT_EQ(run.record.row_after, clean.record.row_after);
            EXPECT_EQ(run.record.col_after, clean.record.col_after);
        }
        expect_menu_gone(run);
    }
    failure_run::report_points("menu of three pages with a choice", clean.record.points);
}

}  // namespace
