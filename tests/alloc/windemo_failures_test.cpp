// The whole windemo run (twelve pauses, then the documentation paged down, to its end and left), with each
// allocation and stream open refused in turn:
// - a demonstration window: its message on the next row and exit code 1, nothing else changed on the
//   screen; the windows on the screen stay, and their records and saved cells are the only blocks left;
// - the move's buffer: the overlapping window stays where it was, and the run goes on;
// - the documentation file, the viewer's window or its index file: no documentation, exit code 0;
// - a line's copy: a blank row while its page is shown.
// Every other run leaves no block and no stream behind, and ends on the background.
#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>

#include "../demo/windemo_fixture.h"
#include "failure_run.h"

namespace {

using alloc_fail::Kind;
using failure_run::Record;

constexpr int DEMO_WINDOWS = 6;  // then the viewer's
const char* const OPEN_ERRORS[DEMO_WINDOWS] = {
    "Error on instruction window open.", "Error on first window open.", "Error on first window open.",
    "Error on second window open.",      "Error on third window open.", "Error on fourth window open.",
};
// The screen before each demonstration window's open, painted by the test, and the row its message goes to,
// the one after the last output (25 lies below the screen).
struct OpenScreen {
    Painter (*before)();
    int message_row;
};
const OpenScreen OPEN_SCREENS[DEMO_WINDOWS] = {
    {background, 25},
    {[] { return instruction_window(COLOUR); }, 22},
    {[] { return first_text_window(COLOUR); }, 11},
    {[] { return text_windows(COLOUR, 0); }, 22},
    {[] { return text_windows(COLOUR, -9); }, 22},
    {[] { return text_windows(COLOUR, -9); }, 22},
};
constexpr size_t PAUSES = 12;
constexpr uint16_t BLANK = 0x0720;

std::string shipped_documentation() {
    std::ifstream file(std::string(QORWIN_SOURCE_DIR) + "/data/qor_win.doc", std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

struct DemoRun {
    Record record;
    int exit_code = -1;
};

class WindemoFailures : public WindemoRun {
  protected:
    DemoRun run(unsigned refused) {
        pc::start_headless();
        for (size_t i = 0; i < PAUSES; ++i)
            pc::key(' ');
        for (uint8_t scan : {SCAN_PGDN, SCAN_CTRL_END, SCAN_F10})
            pc::extended_key(scan);
        DemoRun r;
        r.record = failure_run::record(refused, [&] { r.exit_code = run_windemo(); });
        return r;
    }
};

TEST_F(WindemoFailures, EveryPointRefusedInTurn) {
    dir.write("qor_win.doc", shipped_documentation());
    const DemoRun clean = run(0);
    ASSERT_EQ(clean.exit_code, 0);
    ASSERT_EQ(clean.record.key_reads.size(), PAUSES + 6);
    EXPECT_EQ(clean.record.after, background().screen) << screen_dump(clean.record.after);
    const std::vector<int> windows = failure_run::windows_of_points(clean.record);
    // Every window of the demonstration and the viewer's opens among the points.
    ASSERT_EQ(*std::max_element(windows.begin(), windows.end()), DEMO_WINDOWS);

    for (unsigned n = 1; n <= clean.record.points; ++n) {
        SCOPED_TRACE("refused point " + std::to_string(n));
        const DemoRun r = run(n);
        ASSERT_TRUE(failure_run::refused_at(r.record, n));
        const failure_run::Refusal& refusal = r.record.refusal;
        const int window = windows[n - 1];
        const Kind kind = refusal.what.kind;

        if (window >= 0 && window < DEMO_WINDOWS) {
            const std::string message = OPEN_ERRORS[window];
            EXPECT_EQ(r.exit_code, 1);
            EXPECT_EQ(r.record.key_reads.size(), refusal.key_reads);
            // On the next row, which for the instruction window lies below the screen.
            const OpenScreen& open = OPEN_SCREENS[window];
            EXPECT_EQ(failure_run::memory_text(open.message_row, 0, message.size()), message);
            Painter expected = open.before();
            if (open.message_row < 25) expected.text(open.message_row, 0, message, 0x07);
            EXPECT_EQ(r.record.after, expected.screen) << screen_dump(r.record.after) << "expected\n"
                                                       << screen_dump(expected.screen);
            // The windows still open keep their blocks: those live before the refused open began.
            const unsigned open_began = failure_run::open_point(clean.record, window);
            EXPECT_EQ(r.record.live_after, alloc_fail::point(open_began).live_blocks);
            alloc_fail::release_blocks_after(r.record.first_point - 1);
        } else {
            EXPECT_EQ(r.exit_code, 0);
            EXPECT_EQ(r.record.live_after, r.record.live_before) << "blocks left";
            EXPECT_EQ(r.record.after, background().screen) << screen_dump(r.record.after);
            if (kind == Kind::strdup) {
                failure_run::expect_one_row_blank(clean.record, r.record, BLANK, 1, 78);
            } else if (kind == Kind::calloc && window < 0) {
                // The move: at the second pause the overlapping window is where it was at the first.
                ASSERT_EQ(refusal.key_reads, 1u);
                EXPECT_EQ(r.record.key_reads[1], clean.record.key_reads[0]);
                for (size_t k = 2; k < clean.record.key_reads.size(); ++k)
                    EXPECT_EQ(r.record.key_reads[k], clean.record.key_reads[k]) << "key read " << k;
            } else {
                // The documentation file, the viewer's window or its index file: only the pauses.
                EXPECT_TRUE(kind == Kind::fopen || kind == Kind::tmpfile || window == DEMO_WINDOWS);
                EXPECT_EQ(r.record.key_reads.size(), PAUSES);
            }
        }
        EXPECT_EQ(r.record.streams_after, r.record.streams_before);
    }
    failure_run::report_points("whole windemo run", clean.record.points);
}

}  // namespace
