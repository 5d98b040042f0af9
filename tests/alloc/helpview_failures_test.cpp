// A whole helpview cycle (a topic chosen on the second page of the menu, shown and left, then quit), with
// each allocation and stream open refused in turn: the help file, the menu (its opening or its second
// page) and the topic window each end the program with its message and 77, and nothing else on the screen
// changes; the notice window is left out. helpview leaves no block and no stream behind, whichever way it
// ends.
#include <algorithm>
#include <filesystem>
#include <string>

#include "../viewer/scratch_dir.h"
#include "failure_run.h"
#include "helpview.h"
#include "keycodes.h"
#include "menu.h"

namespace {

using failure_run::Record;

// 90 topics, two pages of the menu, each with its section.
std::string help_file() {
    std::string topics, sections;
    for (int i = 0; i < 90; ++i) {
        const std::string topic = "topic " + std::to_string(i);
        topics += topic + "\n";
        sections += "\f" + topic + "\nTitle of " + topic + "\ntext of " + topic + "\n";
    }
    return topics + "\f\n" + sections + "\f\n";
}

// The windows helpview opens in the cycle, in order.
enum Opened { FIRST_MENU, SECOND_PAGE, NOTICE, TOPIC, SECOND_MENU };

struct HelpRun {
    Record record;
    int exit_code = -1;
};

HelpRun run_helpview(unsigned refused) {
    pc::start_headless({});
    // PgDn on the full first page, Enter on the first topic of the second, a key leaves the topic, q quits
    // the next menu on its first page.
    pc::extended_key(SCAN_PGDN);
    for (uint8_t key : {'\r', ' ', 'q'})
        pc::key(key);
    HelpRun run;
    run.record = failure_run::record(refused, [&] {
        char name[] = "helpview";
        char* argv[] = {name, nullptr};
        try {
            run.exit_code = helpview_main(1, argv);
        } catch (const pc::ProgramExit& exit) {
            run.exit_code = exit.code;
        }
    });
    return run;
}

// The message an ending writes at the cursor where the refusal found it, in the attribute of then.
void expect_ended_with(const HelpRun& run, const std::string& message) {
    const failure_run::Refusal& r = run.record.refusal;
    EXPECT_EQ(run.exit_code, 77);
    const Screen expected = failure_run::with_text(r.screen, r.row, r.col, message, r.attr);
    EXPECT_EQ(run.record.after, expected) << screen_dump(run.record.after) << "expected\n"
                                          << screen_dump(expected);
}

class HelpviewFailures : public ::testing::Test {
  protected:
    ScratchDir dir;
    std::filesystem::path home = std::filesystem::current_path();

    void SetUp() override {
        dir.write("qor.hlp", help_file());
        std::filesystem::current_path(dir.path);
    }
    void TearDown() override { std::filesystem::current_path(home); }
};

TEST_F(HelpviewFailures, EveryPointRefusedInTurn) {
    const HelpRun clean = run_helpview(0);
    ASSERT_EQ(clean.exit_code, 0);
    ASSERT_EQ(clean.record.key_reads.size(), 5u);
    EXPECT_EQ(cells_text(clean.record.key_reads[3], 1, 1, 16), "text of topic 80");
    const std::vector<int> windows = failure_run::windows_of_points(clean.record);
    // The help file first; then the windows of the cycle, in order.
    ASSERT_EQ(alloc_fail::point(clean.record.first_point).kind, alloc_fail::Kind::fopen);
    ASSERT_EQ(*std::max_element(windows.begin(), windows.end()), SECOND_MENU);
    // The second page: its record, then its window's record and cells (counted from 1, as n below).
    const unsigned page_window =
        failure_run::open_point(clean.record, SECOND_PAGE) + 1 - clean.record.first_point;
    const unsigned page_first = page_window - 1, page_last = page_window + 1;
    ASSERT_EQ(alloc_fail::point(clean.record.first_point + page_first - 1).bytes, sizeof(MenuPage));

    for (unsigned n = 1; n <= clean.record.points; ++n) {
        SCOPED_TRACE("refused point " + std::to_string(n));
        const HelpRun run = run_helpview(n);
        ASSERT_TRUE(failure_run::refused_at(run.record, n));
        const int window = windows[n - 1];
        if (n == 1) {
            expect_ended_with(run, "Help file not found.");
        } else if (window == NOTICE) {
            // The search goes on without its notice: the cycle runs as without the refusal.
            EXPECT_EQ(run.exit_code, 0);
            EXPECT_EQ(run.record.key_reads, clean.record.key_reads);
            EXPECT_EQ(run.record.after, clean.record.after);
        } else if (n >= page_first && n <= page_last) {
            // The menu closes, putting back the screen from before it and leaving the cursor at the start of
            // its status row, where the message goes.
            EXPECT_EQ(run.exit_code, 77);
            const std::string message = "Error creating help window.";
            const Screen expected =
                failure_run::with_text(run.record.before, 23, 0, message, run.record.refusal.attr);
            EXPECT_EQ(run.record.after, expected) << screen_dump(run.record.after);
        } else if (window == TOPIC) {
            expect_ended_with(run, "Error on open of help window.");
        } else {
            // Either menu's buffers, first page record or first page window.
            expect_ended_with(run, "Error creating help window.");
        }
        EXPECT_EQ(run.record.live_after, run.record.live_before);
        EXPECT_EQ(run.record.streams_after, run.record.streams_before);
    }
    failure_run::report_points("helpview cycle", clean.record.points);
}

}  // namespace
