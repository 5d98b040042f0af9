// A viewing with PgDn and Ctrl-End, with each allocation and stream open refused in turn: a refused file,
// window or index file gives result 1 and shows nothing; a refused line copy is a blank row while its page
// is shown; the screen, the heap and the streams are as before at the end.
#include <cstdio>
#include <set>
#include <string>

#include "../menu/screen_probe.h"
#include "../viewer/scratch_dir.h"
#include "failure_run.h"
#include "viewer.h"

namespace {

using alloc_fail::Kind;
using failure_run::Record;

constexpr uint16_t BLANK = 0x0720;

// 100 lines of different lengths, none of them blank.
std::string document() {
    std::string text;
    for (int i = 1; i <= 100; ++i)
        text += "line " + std::to_string(i) + std::string(static_cast<size_t>(i % 40), '.') + "\r\n";
    return text;
}

enum class Entry { file, stream };

void PrintTo(Entry entry, std::ostream* out) {
    *out << (entry == Entry::file ? "view_file" : "view_stream");
}

struct ViewerRun {
    Record record;
    int16_t result = -1;
    int previous_mode = 0;  // the stream's mode after the viewing (view_stream only)
};

ViewerRun run_viewer(Entry entry, const std::string& path, unsigned refused) {
    pc::start_headless({});
    scr_direct_mode();
    probe::fill_background(0xB800);
    scr_goto(12, 40);
    for (uint8_t scan : {SCAN_PGDN, SCAN_CTRL_END, SCAN_F10})
        pc::extended_key(scan);
    ViewerRun run;
    if (entry == Entry::file) {
        run.record = failure_run::record(
            refused, [&] { run.result = view_file(path.c_str(), 0, 0, 25, 80, 0x07, 0x0F, 1, "Document"); });
        return run;
    }
    FILE* stream = pc::dos_fopen(path.c_str(), "r");
    run.record = failure_run::record(
        refused, [&] { run.result = view_stream(stream, 0, 0, 25, 80, 0x07, 0x0F, 1, "Document"); });
    run.previous_mode = pc::dos_setmode(stream, pc::DOS_BINARY);
    fclose(stream);
    return run;
}

class ViewerFailures : public ::testing::TestWithParam<Entry> {
  protected:
    ScratchDir dir;
};

TEST_P(ViewerFailures, EveryPointRefusedInTurn) {
    const std::string path = dir.write("document.txt", document());
    const ViewerRun clean = run_viewer(GetParam(), path, 0);
    ASSERT_EQ(clean.result, 0);
    ASSERT_EQ(clean.record.key_reads.size(), 6u);
    // The file (view_file only), the window, the index file and the copies of the lines shown are all
    // among the points.
    std::set<Kind> kinds;
    for (unsigned n = 0; n < clean.record.points; ++n)
        kinds.insert(alloc_fail::point(clean.record.first_point + n).kind);
    std::set<Kind> expected = {Kind::calloc, Kind::tmpfile, Kind::strdup};
    if (GetParam() == Entry::file) expected.insert(Kind::fopen);
    EXPECT_EQ(kinds, expected);

    for (unsigned n = 1; n <= clean.record.points; ++n) {
        SCOPED_TRACE("refused point " + std::to_string(n));
        const ViewerRun run = run_viewer(GetParam(), path, n);
        ASSERT_TRUE(failure_run::refused_at(run.record, n));
        if (run.record.refusal.what.kind == Kind::strdup) {
            // The viewing goes on, with one blank row.
            EXPECT_EQ(run.result, 0);
            failure_run::expect_one_row_blank(clean.record, run.record, BLANK, 1, 78);
        } else {
            // The file, the window or the index file: nothing is shown and no key is read.
            EXPECT_EQ(run.result, 1);
            EXPECT_TRUE(run.record.key_reads.empty());
        }
        EXPECT_EQ(run.record.after, run.record.before) << screen_dump(run.record.after);
        EXPECT_EQ(run.record.row_after, 12);
        EXPECT_EQ(run.record.col_after, 40);
        EXPECT_EQ(run.record.live_after, run.record.live_before);
        EXPECT_EQ(run.record.streams_after, run.record.streams_before);
        if (GetParam() == Entry::stream) {
            EXPECT_EQ(run.previous_mode, pc::DOS_TEXT);
        }
    }
    failure_run::report_points(GetParam() == Entry::file ? "viewing of a file with PgDn and Ctrl-End"
                                                         : "viewing of a stream with PgDn and Ctrl-End",
                               clean.record.points);
}

INSTANTIATE_TEST_SUITE_P(Entries, ViewerFailures, ::testing::Values(Entry::file, Entry::stream),
                         [](const ::testing::TestParamInfo<Entry>& info) {
                             return ::testing::PrintToString(info.param);
                         });

}  // namespace
