// A whole helpview cycle (a topic chosen, shown and left, then quit), with each allocation and stream open
// refused in turn: the help file, the menu and the topic window each end the program with its message and
// 77, and nothing else on the screen changes; the notice window is left out. helpview leaves no block and
// no stream behind, whichever way it ends.
#include <algorithm>
#include <filesystem>
#include <string>

#include "../viewer/scratch_dir.h"
#include "failure_run.h"
#include "helpview.h"

namespace {

using failure_run::Record;

const std::string HELP_FILE =
    "alpha\nbeta\ngamma\n\f\n"
    "\falpha\nAlpha title\nalpha one\nalpha two\n"
    "\fbeta\nBeta title\nbeta one\n"
    "\fgamma\nGamma title\ngamma one\n\f\n";

// The windows helpview opens in the cycle, in order.
enum Opened { FIRST_MENU, NOTICE, TOPIC, SECOND_MENU };

struct HelpRun {
    Record record;
    int exit_code = -1;
};

HelpRun run_helpview(unsigned refused) {
    pc::start_headless({});
    // Enter chooses the first topic, a key leaves it, q quits the next menu.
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
        dir.write("qor.hlp", HELP_FILE);
        std::filesystem::current_path(dir.path);
    }
    void TearDown() override { std::filesystem::current_path(home); }
};

TEST_F(HelpviewFailures, EveryPointRefusedInTurn) {
    const HelpRun clean = run_helpview(0);
    ASSERT_EQ(clean.exit_code, 0);
    ASSERT_EQ(clean.record.key_reads.size(), 3u);
    EXPECT_EQ(cells_text(clean.record.key_reads[1], 1, 1, 9), "alpha one");
    const std::vector<int> windows = failure_run::windows_of_points(clean.record);
    // The help file; each menu its two buffers, its page record and its window; the notice and the topic.
    ASSERT_EQ(clean.record.points, 1u + 5 + 2 + 2 + 5);
    ASSERT_EQ(alloc_fail::point(clean.record.first_point).kind, alloc_fail::Kind::fopen);
    ASSERT_EQ(*std::max_element(windows.begin(), windows.end()), SECOND_MENU);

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
        } else if (window == TOPIC) {
            expect_ended_with(run, "Error on open of help window.");
        } else {
            // A buffer, the page record or the window of either menu.
            expect_ended_with(run, "Error creating help window.");
        }
        EXPECT_EQ(run.record.live_after, run.record.live_before);
        EXPECT_EQ(run.record.streams_after, run.record.streams_before);
    }
    failure_run::report_points("helpview cycle", clean.record.points);
}

}  // namespace
