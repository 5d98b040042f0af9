// helpview in a real terminal emulator, on the shipped help file: a topic on the second page chosen with
// the keys, another with the mouse, then Q.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "harness.h"
#include "shipped_help.h"

namespace {

// A press and, a moment later, the release, as a hand makes them.
void click(e2e::Terminal& term, int row, int col) {
    term.type(e2e::mouse_press(0, row, col));
    term.settle(e2e::Millis(100));
    term.type(e2e::mouse_release(0, row, col));
}

bool menu_shown(const e2e::Terminal& term) {
    return term.row_text(1).find("QOR Library Help") != std::string::npos;
}
bool topic_shown(const e2e::Terminal& term) {
    return term.contains("Press any key to continue");
}

TEST(HelpViewTerminal, TopicsOnTheSecondPageByKeysAndByMouse) {
    const std::vector<std::string> topics = shipped_help::topics();
    ASSERT_GT(topics.size(), 90u);
    e2e::Terminal term({HELPVIEW}, {.cwd = shipped_help::DIR});
    ASSERT_TRUE(term.wait_for([&] { return menu_shown(term) && term.contains("[Next Screen]"); }))
        << term.screen_text();
    EXPECT_NE(term.row_text(2).find(topics[0]), std::string::npos) << term.screen_text();

    // Keys: PgDn, then one row down and one cell right: entry 80 + 4 + 1.
    term.type(e2e::key::page_down);
    ASSERT_TRUE(term.wait_for([&] { return term.contains("[Previous Screen]"); })) << term.screen_text();
    EXPECT_NE(term.row_text(2).find(topics[80]), std::string::npos) << term.screen_text();
    term.type(e2e::key::down);
    term.type(e2e::key::right);
    term.type(e2e::key::enter);
    ASSERT_TRUE(term.wait_for([&] { return topic_shown(term); })) << term.screen_text();
    EXPECT_NE(term.row_text(0).find(topics[85]), std::string::npos) << term.screen_text();
    term.type(" ");

    // Mouse: [Next Screen] on the status line (row 23, columns 31 to 43), then the third cell of the
    // third row of the second page: entry 80 + 8 + 2.
    ASSERT_TRUE(term.wait_for([&] { return menu_shown(term) && term.contains("[Next Screen]"); }))
        << term.screen_text();
    click(term, 23, 36);
    ASSERT_TRUE(term.wait_for([&] { return term.contains("[Previous Screen]"); })) << term.screen_text();
    click(term, 4, 6 + 2 * 16 + 4);
    ASSERT_TRUE(term.wait_for([&] { return topic_shown(term); })) << term.screen_text();
    EXPECT_NE(term.row_text(0).find(topics[90]), std::string::npos) << term.screen_text();

    // A click ends the topic too; then Q.
    click(term, 12, 40);
    ASSERT_TRUE(term.wait_for([&] { return menu_shown(term); })) << term.screen_text();
    term.type("Q");
    EXPECT_EQ(term.wait_exit(), 0);
    EXPECT_FALSE(term.mouse_tracking());
    EXPECT_TRUE(term.cursor_visible());
}

}  // namespace
