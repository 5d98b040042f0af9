// helpview when memory runs out for one of its windows.
#include <string>

#include "alloc_fail.h"
#include "help_fixture.h"
#include "window.h"

namespace {

using help_test::HelpView;

const std::string ONE_TOPIC = "alpha\n\f\n\falpha\nAlpha title\nalpha one\n\f\n";

// Callocs one window of the given shape takes to open.
unsigned allocations_of_window(int16_t height, int16_t width) {
    pc::start_headless({});
    const unsigned start = alloc_fail::points();
    Window* w = win_open(0, 0, height, width, 0x07, 0x07, 0, 0);
    const unsigned made = alloc_fail::points() - start;
    win_close(w);
    return made;
}

TEST_F(HelpView, MenuThatCannotOpenIsReported) {
    write_help(ONE_TOPIC);
    alloc_fail::fail_at(1, alloc_fail::Kind::calloc);
    EXPECT_EQ(run(), 77);
    EXPECT_EQ(probe::text(probe::screen(), 0, 0, 28), "Error creating help window. ");
}

TEST_F(HelpView, NoticeThatCannotOpenIsLeftOut) {
    write_help(ONE_TOPIC);
    on_read = [](size_t read) {
        if (read == 0) alloc_fail::fail_at(1, alloc_fail::Kind::calloc);
    };
    probe::keys("\r q");
    EXPECT_EQ(run(), 0);
    ASSERT_EQ(topics.size(), 1u);
    EXPECT_EQ(probe::text(topics[0], 1, 1, 9), "alpha one");
}

TEST_F(HelpView, TopicWindowThatCannotOpenIsReportedAfterTheNoticeCloses) {
    const unsigned notice = allocations_of_window(5, 34);
    ASSERT_GE(notice, 1u);
    start();
    write_help(ONE_TOPIC);
    on_read = [notice](size_t read) {
        if (read == 0) alloc_fail::fail_at(notice + 1, alloc_fail::Kind::calloc);
    };
    probe::keys("\r");
    EXPECT_EQ(run(), 77);
    const probe::Screen s = probe::screen();
    // The closed menu left the cursor at the start of its status row, and the closed notice put it back.
    EXPECT_EQ(probe::text(s, 23, 0, 30), "Error on open of help window. ");
    EXPECT_EQ(probe::row_text(s, 10), std::string(80, ' '));
}

TEST_F(HelpView, MenuPageThatCannotOpenIsReported) {
    std::string file;
    for (int i = 0; i < 90; ++i)
        file += "t" + std::to_string(100 + i) + "\n";
    write_help(file + "\f\n\ft100\nTitle\n\f\n");
    on_read = [](size_t read) {
        if (read == 1) alloc_fail::fail_at(1, alloc_fail::Kind::calloc);  // the scan code of PgDn comes next
    };
    pc::extended_key(SCAN_PGDN);
    EXPECT_EQ(run(), 77);
    const probe::Screen s = probe::screen();
    EXPECT_EQ(probe::text(s, 23, 0, 28), "Error creating help window. ");
    EXPECT_EQ(probe::row_text(s, 1), std::string(80, ' '));
    EXPECT_EQ(probe::row_text(s, 2), std::string(80, ' '));
}

}  // namespace
