// windemo when a window cannot be opened: a message on the next row, exit code 1, the windows already open
// left on the screen.
#include <gtest/gtest.h>

#include <cstring>

#include "alloc_fail.h"
#include "windemo_fixture.h"

namespace {

// The screen before the failing open.
Painter screen_before_borderless() {
    return text_windows(COLOUR, -9);
}
Painter screen_before_overlap() {
    return text_windows(COLOUR, 0);
}
Painter screen_before_second() {
    return first_text_window(COLOUR);
}
Painter screen_before_first() {
    return instruction_window(COLOUR);
}

struct OpenFailure {
    const char* window;
    int failing_calloc;  // each open allocates its record, then its saved cells; the move one buffer
    int pauses_before;
    Painter (*screen_before)();
    int message_row;  // the row after the last output; 25 lies below the screen
    const char* message;
};

void PrintTo(const OpenFailure& c, std::ostream* out) {
    *out << c.window;
}

class WindemoOpenFailure : public WindemoRun, public ::testing::WithParamInterface<OpenFailure> {};

TEST_P(WindemoOpenFailure, ShowsTheMessageOnTheNextRowAndEndsWithOne) {
    const OpenFailure& c = GetParam();
    pc::start_headless();
    dir.write("qor_win.doc", "doc\r\n");
    alloc_fail::fail_at(static_cast<unsigned>(c.failing_calloc));
    int code = -1;
    const KeyRun run = run_with_keys(std::vector<Key>(static_cast<size_t>(c.pauses_before), plain(' ')),
                                     [&] { code = run_windemo(); });
    EXPECT_FALSE(alloc_fail::failure_pending());
    alloc_fail::fail_at(0);
    EXPECT_EQ(code, 1);
    EXPECT_EQ(run.before_key.size(), static_cast<size_t>(c.pauses_before));
    std::string message_cells;
    for (int col = 0; col < static_cast<int>(strlen(c.message)); col++)
        message_cells += static_cast<char>(pc::cell(c.message_row, col) & 0xFF);
    EXPECT_EQ(message_cells, c.message);
    Painter expected = c.screen_before();
    if (c.message_row < 25) expected.text(c.message_row, 0, c.message, 0x07);
    EXPECT_EQ(run.after, expected.screen) << screen_dump(run.after) << "expected\n"
                                          << screen_dump(expected.screen);
}

INSTANTIATE_TEST_SUITE_P(
    Windows, WindemoOpenFailure,
    ::testing::Values(
        OpenFailure{"instruction", 1, 0, background, 25, "Error on instruction window open."},
        OpenFailure{"first", 3, 0, screen_before_first, 22, "Error on first window open."},
        OpenFailure{"second", 6, 0, screen_before_second, 11, "Error on first window open."},
        OpenFailure{"overlap", 7, 0, screen_before_overlap, 22, "Error on second window open."},
        OpenFailure{"borderless", 11, 10, screen_before_borderless, 22, "Error on third window open."},
        OpenFailure{"columned", 12, 11, screen_before_borderless, 22, "Error on fourth window open."}),
    [](const ::testing::TestParamInfo<OpenFailure>& info) { return std::string(info.param.window); });

}  // namespace
