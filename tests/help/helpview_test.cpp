// helpview on small help files: the topic cycle, its messages and exit codes, and the odd files.
#include <string>
#include <vector>

#include "help_fixture.h"
#include "screen.h"

namespace {

using help_test::HelpView;
using probe::Screen;

const std::string TWO_TOPICS =
    "alpha\nbeta\n\f\n"
    "\falpha\nAlpha title\nalpha one\nalpha two\n"
    "\fbeta\nBeta title\nbeta one\n"
    "\f\n";

std::string title_of(const Screen& s) {
    const std::string row = probe::row_text(s, 0);
    const size_t open = row.find('\xB5'), close = row.find('\xC6');
    if (open == std::string::npos || close == std::string::npos) return "";
    return row.substr(open + 1, close - open - 1);
}

TEST_F(HelpView, MissingHelpFileIsReportedWithExit77) {
    EXPECT_EQ(run(), 77);
    const Screen s = probe::screen();
    EXPECT_EQ(probe::text(s, 0, 0, 21), "Help file not found. ");
    EXPECT_EQ(probe::attr_at(s, 0, 0), 0x07);
    EXPECT_TRUE(shots.empty());
}

struct ColourCase {
    uint8_t video_mode;
    uint8_t menu_text, menu_frame, highlight, topic_text, topic_frame;
};

class Colours : public HelpView, public ::testing::WithParamInterface<ColourCase> {};

TEST_P(Colours, TopicChosenWithTheKeysIsShownFullScreen) {
    const ColourCase& c = GetParam();
    write_help(TWO_TOPICS);
    probe::idle_pass();
    pc::extended_key(probe::SCAN_RIGHT);
    probe::idle_pass();
    probe::keys("\r q");
    pc::Config config;
    config.video_mode = c.video_mode;
    EXPECT_EQ(run({}, config), 0);

    // The menu, on the read of the first key: frame, title, footer, entries, the highlighted first cell.
    const Screen& menu = shots.front();
    EXPECT_EQ(probe::text(menu, 1, 5, 19), "\xC9\xB5QOR Library Help\xC6");
    EXPECT_EQ(probe::attr_at(menu, 1, 5), c.menu_frame);
    EXPECT_EQ(probe::text(menu, 22, 33, 9), "\xB5Quendry\xC6");
    EXPECT_EQ(probe::text(menu, 2, 6, 15), "alpha          ");
    EXPECT_EQ(probe::attr_at(menu, 2, 6), c.highlight);
    EXPECT_EQ(probe::text(menu, 2, 22, 4), "beta");
    EXPECT_EQ(probe::attr_at(menu, 2, 22), c.menu_text);

    ASSERT_EQ(topics.size(), 1u);
    const Screen& topic = topics[0];
    EXPECT_EQ(probe::text(topic, 0, 0, 1), "\xC9");
    EXPECT_EQ(probe::text(topic, 0, 34, 12),
              "\xB5"
              "Beta title\xC6");
    EXPECT_EQ(probe::text(topic, 1, 1, 9), "beta one ");
    EXPECT_EQ(probe::attr_at(topic, 1, 1), c.topic_text);
    EXPECT_EQ(probe::text(topic, 2, 1, 78), std::string(78, ' '));
    EXPECT_EQ(probe::attr_at(topic, 24, 0), c.topic_frame);
    EXPECT_EQ(probe::text(topic, 24, 78, 2), "\xCD\xBC");
    EXPECT_TRUE(cursor_hidden_at_read[shots.size() - 2]);

    // Quitting: the cursor is back on and the last menu was taken off the screen.
    EXPECT_FALSE(pc::cursor_hidden());
    EXPECT_EQ(probe::row_text(probe::screen(), 1), std::string(80, ' '));
}

INSTANTIATE_TEST_SUITE_P(Modes, Colours,
                         ::testing::Values(ColourCase{3, 0x50, 0x5F, 0x05, 0x30, 0x3F},
                                           ColourCase{7, 0x07, 0x0F, 0x70, 0x07, 0x0F}));

TEST_F(HelpView, TopicsAreOfferedAgainAfterEachTopic) {
    write_help(TWO_TOPICS);
    probe::keys("\r ");
    pc::extended_key(probe::SCAN_RIGHT);
    probe::keys("\r Q");
    EXPECT_EQ(run(), 0);
    ASSERT_EQ(topics.size(), 2u);
    EXPECT_EQ(title_of(topics[0]), "Alpha title");
    EXPECT_EQ(probe::text(topics[0], 2, 1, 9), "alpha two");
    EXPECT_EQ(title_of(topics[1]), "Beta title");
}

TEST_F(HelpView, EmptyTopicListEndsWithExit0) {
    write_help("\f\n\falpha\nAlpha title\n\f\n");
    pc::extended_key(probe::SCAN_DOWN);
    probe::keys("\r");
    EXPECT_EQ(run(), 0);
    ASSERT_FALSE(shots.empty());
    EXPECT_EQ(probe::text(shots.front(), 2, 6, 15), std::string(15, ' '));
    EXPECT_TRUE(topics.empty());
}

TEST_F(HelpView, WithAMouseAnEscapeShowsThePreviousChoiceAgain) {
    write_help(TWO_TOPICS);
    probe::press_in_menu(2, 22);
    probe::release(2, 22);
    probe::keys(" \x1B q");
    pc::Config config;
    config.mouse = pc::Mouse::driver;
    EXPECT_EQ(run({}, config), 0);
    ASSERT_EQ(topics.size(), 2u);
    EXPECT_EQ(title_of(topics[0]), "Beta title");
    EXPECT_EQ(title_of(topics[1]), "Beta title");
}

TEST_F(HelpView, WithAMouseAnEscapeBeforeAnyChoiceQuits) {
    write_help(TWO_TOPICS);
    probe::keys("\x1B");
    pc::Config config;
    config.mouse = pc::Mouse::driver;
    EXPECT_EQ(run({}, config), 0);
    EXPECT_TRUE(topics.empty());
}

TEST_F(HelpView, TopicWithoutSectionEndsInThePrematureEndMessage) {
    write_help("alpha\nbeta\n\f\n\falpha\nAlpha title\nalpha one\n\f\n");
    pc::extended_key(probe::SCAN_RIGHT);
    probe::keys("\r");
    EXPECT_EQ(run(), 77);
    const Screen s = probe::screen();
    // The notice stays up; the message starts on the row after the cursor, bright and blinking.
    EXPECT_EQ(probe::text(s, 8, 20, 2), "\xDA\xC4");
    EXPECT_EQ(probe::text(s, 10, 26, 22), "Scanning for help text");
    EXPECT_EQ(probe::attr_at(s, 10, 26), 0x87);
    EXPECT_EQ(probe::attr_at(s, 8, 20), 0x0F);
    const std::string message = "Premature end of help file, searching for beta";
    EXPECT_EQ(probe::text(s, 11, 0, static_cast<int>(message.size())), message);
    EXPECT_EQ(probe::text(s, 11, 53, 1), "\xB3");
    EXPECT_EQ(probe::attr_at(s, 11, 0), 0x8F);
    EXPECT_EQ(probe::attr_at(s, 11, static_cast<int>(message.size()) - 1), 0x8F);
}

TEST_F(HelpView, FileEndingInsideTheTopicListNamesNoTopic) {
    write_help("alpha\nbeta\n");
    EXPECT_EQ(run(), 77);
    const Screen s = probe::screen();
    EXPECT_TRUE(shots.empty());
    // The menu's first page stays up; the message goes below its first row.
    const std::string message = "Premature end of help file, searching for ";
    EXPECT_EQ(probe::text(s, 3, 0, static_cast<int>(message.size())), message);
    EXPECT_EQ(probe::text(s, 2, 6, 5), "alpha");
}

TEST_F(HelpView, LongTopicShowsItsFirst15CharactersAndFindsItsSection) {
    write_help(
        "abcdefghijklmnopqrst\n\f\n"
        "\fsee abcdefghijklmno here\nLong title\ntext\n\f\n");
    probe::keys("\r q");
    EXPECT_EQ(run(), 0);
    EXPECT_EQ(probe::text(shots.front(), 2, 6, 16), "abcdefghijklmno\xBA");
    ASSERT_EQ(topics.size(), 1u);
    EXPECT_EQ(title_of(topics[0]), "Long title");
}

TEST_F(HelpView, ShortTopicFindsALongerNameOnAnEarlierSectionLine) {
    write_help(
        "win\nwindow\n\f\n"
        "\fwindow\nWindow title\n"
        "\fwin\nWin title\n\f\n");
    probe::keys("\r ");
    pc::extended_key(probe::SCAN_RIGHT);
    probe::keys("\r q");
    EXPECT_EQ(run(), 0);
    ASSERT_EQ(topics.size(), 2u);
    EXPECT_EQ(title_of(topics[0]), "Window title");
    EXPECT_EQ(title_of(topics[1]), "Window title");
}

TEST_F(HelpView, ChoiceOnTheFirstFullPageSearchesPastTheRestOfTheList) {
    std::string file;
    for (int i = 0; i < 100; ++i)
        file += "t" + std::to_string(100 + i) + "\n";
    file += "\f\n";
    for (int i : {105, 180})
        file += "\ft" + std::to_string(i) + "\nTitle " + std::to_string(i) + "\nx\n";
    file += "\f\n";
    write_help(file);
    pc::extended_key(probe::SCAN_DOWN);
    pc::extended_key(probe::SCAN_RIGHT);
    probe::keys("\r ");
    pc::extended_key(probe::SCAN_PGDN);
    probe::keys("\r ");
    probe::keys("q");
    EXPECT_EQ(run(), 0);
    ASSERT_EQ(topics.size(), 2u);
    EXPECT_EQ(title_of(topics[0]), "Title 105");
    // A new menu starts with the cursor on the first cell: PgDn and Enter take the first of page two.
    EXPECT_EQ(title_of(topics[1]), "Title 180");
}

TEST_F(HelpView, LastLineFormFeedWithoutNewlineLeavesTheSectionUnended) {
    write_help("alpha\n\f\n\falpha\nAlpha title\nalpha one\n\f");
    probe::keys("\r");
    EXPECT_EQ(run(), 77);
    const Screen s = probe::screen();
    EXPECT_EQ(probe::text(s, 1, 1, 9), "alpha one");
    EXPECT_EQ(title_of(s), "Alpha title");
    const std::string message = "Premature end of help file, searching for alpha";
    EXPECT_EQ(probe::text(s, 3, 0, static_cast<int>(message.size())), message);
}

TEST_F(HelpView, LineStartingWithNulEndsTheSectionText) {
    write_help(std::string("alpha\n\f\n\falpha\nAlpha title\nfirst\n") + '\0' + "hidden\nafter\n\f\n");
    probe::keys("\r q");
    EXPECT_EQ(run(), 0);
    ASSERT_EQ(topics.size(), 1u);
    EXPECT_EQ(probe::text(topics[0], 1, 1, 6), "first ");
    EXPECT_EQ(probe::text(topics[0], 2, 1, 78), std::string(78, ' '));
}

TEST_F(HelpView, CarriageReturnLineEndsReadAsNewlines) {
    write_help("alpha\r\n\f\r\n\falpha\r\nAlpha title\r\nfirst\r\n\f\r\n");
    probe::keys("\r q");
    EXPECT_EQ(run(), 0);
    ASSERT_EQ(topics.size(), 1u);
    EXPECT_EQ(title_of(topics[0]), "Alpha title");
    EXPECT_EQ(probe::text(topics[0], 1, 1, 6), "first ");
}

TEST_F(HelpView, LongSectionIsShownAWindowfulAtATime) {
    std::string file = "alpha\n\f\n\falpha\nAlpha title\n";
    for (int i = 1; i <= 30; ++i)
        file += "line " + std::to_string(100 + i) + "\n";
    write_help(file + "\f\n");
    probe::keys("\r  q");
    EXPECT_EQ(run(), 0);
    ASSERT_EQ(topics.size(), 2u);
    EXPECT_EQ(probe::text(topics[0], 1, 1, 8), "line 101");
    EXPECT_EQ(probe::text(topics[0], 23, 1, 8), "line 123");
    EXPECT_EQ(probe::text(topics[1], 1, 1, 8), "line 124");
    EXPECT_EQ(probe::text(topics[1], 7, 1, 8), "line 130");
    EXPECT_EQ(probe::text(topics[1], 8, 1, 78), std::string(78, ' '));
    EXPECT_EQ(title_of(topics[1]), "Alpha title");
}

TEST_F(HelpView, SectionOf23LinesFillsTheWindowOnce) {
    std::string file = "alpha\n\f\n\falpha\nAlpha title\n";
    for (int i = 1; i <= 23; ++i)
        file += "line " + std::to_string(100 + i) + "\n";
    write_help(file + "\f\n");
    probe::keys("\r q");
    EXPECT_EQ(run(), 0);
    ASSERT_EQ(topics.size(), 1u);
    EXPECT_EQ(probe::text(topics[0], 23, 1, 8), "line 123");
}

TEST_F(HelpView, ExtendedKeyEndsTheTopicWithBothItsCodes) {
    // PgDn's scan code is 81, which the menu would take for Q if it were left behind.
    write_help(TWO_TOPICS);
    probe::keys("\r");
    pc::extended_key(probe::SCAN_PGDN);
    probe::keys("\r q");
    pc::Config config;
    config.mouse = pc::Mouse::driver;
    EXPECT_EQ(run({}, config), 0);
    ASSERT_EQ(topics.size(), 2u);
    EXPECT_EQ(title_of(topics[1]), "Alpha title");
}

TEST_F(HelpView, ClickEndsTheTopicAndIsNotTakenForAPickInTheNextMenu) {
    write_help(TWO_TOPICS);
    probe::keys("\r");
    // At the topic: the button goes down and stays down for a while before it comes up.
    for (int i = 0; i < 4; ++i)
        probe::press(10, 40);
    probe::release(10, 40);
    pc::extended_key(probe::SCAN_RIGHT);
    probe::keys("\r q");
    pc::Config config;
    config.mouse = pc::Mouse::driver;
    EXPECT_EQ(run({}, config), 0);
    // The first topic ended by the click, without a key read; the second is the one the keys chose.
    ASSERT_EQ(topics.size(), 1u);
    EXPECT_EQ(title_of(topics[0]), "Beta title");
}

struct ArgsCase {
    const char* name;
    std::vector<std::string> args;
    const char* program;
    bool bios;
};

class Arguments : public HelpView, public ::testing::WithParamInterface<ArgsCase> {};

TEST_P(Arguments, BSelectsBiosOutput) {
    write_help(TWO_TOPICS);
    probe::keys("q");
    EXPECT_EQ(run(GetParam().args, {}, GetParam().program), 0);
    EXPECT_EQ((scr_flags & SCR_DIRECT) == 0, GetParam().bios);
    ASSERT_EQ(shots.size(), 1u);
    EXPECT_EQ(probe::text(shots[0], 2, 6, 5), "alpha");
}

INSTANTIATE_TEST_SUITE_P(Switch, Arguments,
                         ::testing::Values(ArgsCase{"none", {}, "helpview", false},
                                           ArgsCase{"upper_b", {"B"}, "helpview", true},
                                           ArgsCase{"lower_b", {"b"}, "helpview", true},
                                           ArgsCase{"word", {"bios"}, "helpview", true},
                                           ArgsCase{"dash", {"-b"}, "helpview", false},
                                           ArgsCase{"empty", {""}, "helpview", false},
                                           ArgsCase{"among_others", {"x", "Blue", "-y"}, "helpview", true},
                                           ArgsCase{"program_name_not_examined", {}, "bview", false}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
