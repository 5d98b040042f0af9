// helpview in a real terminal emulator, on the shipped help file: a topic on the second page chosen with
// the keys, another with the mouse, then Q.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "harness.h"
#include "shipped_help.h"

namespace {

// A press, then the release. The program polls the button's state, and the mouse driver keeps a release
// waiting until a status read has seen the press, so the two may come together; with a condition, the
// release waits for what the press brings about, as a hand would.
void click(e2e::Terminal& term, int row, int col, const std::function<bool()>& pressed = {}) {
    term.type(e2e::mouse_press(0, row, col));
    if (pressed) {
        EXPECT_TRUE(term.wait_for(pressed)) << term.screen_text();
    }
    term.type(e2e::mouse_release(0, row, col));
}

bool menu_shown(const e2e::Terminal& term) {
    return term.row_text(1).find("QOR Library Help") != std::string::npos;
}
// The topic's window is drawn footer first, title next, then the text.
bool topic_shown(const e2e::Terminal& term, const std::string& name) {
    return term.contains("Press any key to continue") && term.row_text(0).find(name) != std::string::npos;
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
    ASSERT_TRUE(term.wait_for([&] { return topic_shown(term, topics[85]); })) << term.screen_text();
    term.type(" ");

    // Mouse: [Next Screen] on the status line (row 23, columns 31 to 43), then the third cell of the
    // third row of the second page: entry 80 + 8 + 2.
    ASSERT_TRUE(term.wait_for([&] { return menu_shown(term) && term.contains("[Next Screen]"); }))
        << term.screen_text();
    click(term, 23, 36);
    ASSERT_TRUE(term.wait_for([&] { return term.contains("[Previous Screen]"); })) << term.screen_text();
    click(term, 4, 6 + 2 * 16 + 4, [&] { return topic_shown(term, topics[90]); });

    // The button that picked the topic went up while the topic was shown, which leaves it up; a click ends
    // it; then Q.
    click(term, 12, 40);
    ASSERT_TRUE(term.wait_for([&] { return menu_shown(term); })) << term.screen_text();
    term.type("Q");
    EXPECT_EQ(term.wait_exit(), 0);
    EXPECT_FALSE(term.mouse_tracking());
    EXPECT_TRUE(term.cursor_visible());
}

}  // namespace
