// helpview on small help files: the topic cycle, its messages and exit codes, and the odd files.
#include <functional>
#include <ostream>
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

void PrintTo(const ColourCase& c, std::ostream* os) {
    *os << "video mode " << int(c.video_mode);
}

class Colours : public HelpView, public ::testing::WithParamInterface<ColourCase> {};

TEST_P(Colours, TopicChosenWithTheKeysIsShownFullScreen) {
    const ColourCase& c = GetParam();
    write_help(TWO_TOPICS);
    pc::Config config;
    config.video_mode = c.video_mode;
    start(config);
    probe::idle_pass();
    pc::extended_key(SCAN_RIGHT);
    probe::idle_pass();
    probe::keys("\r q");
    EXPECT_EQ(run(), 0);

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

// ---- The topic cycle: which topics a run shows, ending with exit 0 -------------------------------------

std::string hundred_topics() {
    std::string file;
    for (int i = 0; i < 100; ++i)
        file += "t" + std::to_string(100 + i) + "\n";
    file += "\f\n";
    for (int i : {105, 180})
        file += "\ft" + std::to_string(i) + "\nTitle " + std::to_string(i) + "\nx\n";
    return file + "\f\n";
}

// The pointer rests on beta's cell, then the button goes down there and stays down for this many driver
// calls before it comes up.
void pick_beta_and_hold(int events) {
    probe::pause_at(2, 22);
    for (int i = 0; i < events; ++i)
        probe::press(2, 22);
    probe::release(2, 22);
}

struct CycleCase {
    const char* name;
    std::string file;
    bool mouse;
    std::function<void()> input;
    std::vector<std::string> titles;  // of the topics shown, in order
    std::string first_cell = "";      // what the first menu shows in its first cell, if checked
};

void PrintTo(const CycleCase& c, std::ostream* os) {
    *os << c.name;
}

const CycleCase cycle_cases[] = {
    {"topics_are_offered_again_after_each_topic",
     TWO_TOPICS,
     false,
     [] {
         probe::keys("\r ");
         pc::extended_key(SCAN_RIGHT);
         probe::keys("\r Q");
     },
     {"Alpha title", "Beta title"}},
    {"empty_topic_list_gives_an_empty_choice",
     "\f\n\falpha\nAlpha title\n\f\n",
     false,
     [] {
         pc::extended_key(SCAN_DOWN);
         probe::keys("\r");
     },
     {},
     std::string(15, ' ')},
    {"long_topic_line_shows_15_characters_and_finds_them",
     "abcdefghijklmnopqrst\n\f\n\fsee abcdefghijklmno here\nLong title\ntext\n\f\n",
     false,
     [] { probe::keys("\r q"); },
     {"Long title"},
     "abcdefghijklmno"},
    {"short_topic_finds_a_longer_name_on_an_earlier_section_line",
     "win\nwindow\n\f\n\fwindow\nWindow title\n\fwin\nWin title\n\f\n",
     false,
     [] {
         probe::keys("\r ");
         pc::extended_key(SCAN_RIGHT);
         probe::keys("\r q");
     },
     {"Window title", "Window title"}},
    {"choice_on_the_first_full_page_searches_past_the_rest_of_the_list",
     hundred_topics(),
     false,
     [] {
         pc::extended_key(SCAN_DOWN);
         pc::extended_key(SCAN_RIGHT);
         probe::keys("\r ");
         // A new menu starts on the first cell: PgDn and Enter take the first topic of page two.
         pc::extended_key(SCAN_PGDN);
         probe::keys("\r q");
     },
     {"Title 105", "Title 180"}},
    {"carriage_return_line_feed_reads_as_a_newline",
     "alpha\r\n\f\r\n\falpha\r\nAlpha title\r\nfirst\r\n\f\r\n",
     false,
     [] { probe::keys("\r q"); },
     {"Alpha title"},
     "alpha          "},
    {"mouse_escape_shows_the_previous_choice_again",
     TWO_TOPICS,
     true,
     [] {
         probe::press_cell(2, 22);
         probe::release(2, 22);
         probe::keys(" \x1B q");
     },
     {"Beta title", "Beta title"}},
    {"mouse_escape_before_any_choice_quits", TWO_TOPICS, true, [] { probe::keys("\x1B"); }, {}},
    // The button that picked the topic is still down when the topic is drawn: it does not end the topic,
    // the Enter after it does, and Q quits (had the release ended the topic, that Enter would pick the
    // first topic in the next menu, and the first Q would end that topic).
    {"button_still_down_from_the_pick_does_not_end_the_topic",
     TWO_TOPICS,
     true,
     [] {
         pick_beta_and_hold(1000);
         probe::keys("\rqq");
     },
     {"Beta title"}},
    // The same, and the button's release comes with a whole click: the click ends the topic, though the
    // program's key tests took the release (the button stays down for an odd number of events, which puts
    // the release in a key test) and the press between its button reads. Enter then picks the
    // first topic in the next menu (had the click been lost, Enter would end the topic and Q quit). Topics
    // are seen at key reads, so the one the click ended is not listed.
    {"click_right_after_the_pick_is_let_up_ends_the_topic",
     TWO_TOPICS,
     true,
     [] {
         pick_beta_and_hold(1001);
         probe::press(10, 40);
         probe::release(10, 40);
         probe::keys("\rqq");
     },
     {"Alpha title"}},
    // PgDn's scan code is 81, which the menu would take for Q if it were left behind.
    {"extended_key_ends_the_topic_with_both_its_codes",
     TWO_TOPICS,
     true,
     [] {
         probe::keys("\r");
         pc::extended_key(SCAN_PGDN);
         probe::keys("\r q");
     },
     {"Alpha title", "Alpha title"}},
    // The first topic ends by a click whose button stays down until well after the next menu is up: it
    // ends the topic without a key read, and is not taken for a pick in the next menu, where the keys
    // choose the second topic.
    {"click_ends_the_topic_and_is_not_taken_for_a_pick",
     TWO_TOPICS,
     true,
     [] {
         probe::keys("\r");
         probe::pause_at(2, 6);  // the pointer rests on the first cell, where Enter picks
         for (int i = 0; i < 1000; ++i)
             probe::press(10, 40);
         probe::release(10, 40);
         pc::extended_key(SCAN_RIGHT);
         probe::keys("\r q");
     },
     {"Beta title"}},
};

class TopicCycle : public HelpView, public ::testing::WithParamInterface<CycleCase> {};

TEST_P(TopicCycle, ShowsTheChosenTopicsThenQuits) {
    const CycleCase& c = GetParam();
    write_help(c.file);
    pc::Config config;
    if (c.mouse) config.mouse = pc::Mouse::driver;
    start(config);
    c.input();
    EXPECT_EQ(run(), 0);
    std::vector<std::string> titles;
    for (const Screen& topic : topics)
        titles.push_back(title_of(topic));
    EXPECT_EQ(titles, c.titles);
    if (!c.first_cell.empty()) {
        ASSERT_FALSE(shots.empty());
        EXPECT_EQ(probe::text(shots.front(), 2, 6, 15), c.first_cell);
    }
    EXPECT_FALSE(pc::cursor_hidden());
}

INSTANTIATE_TEST_SUITE_P(Runs, TopicCycle, ::testing::ValuesIn(cycle_cases),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- Ends with exit 77 ----------------------------------------------------------------------------------

TEST_F(HelpView, TopicWithoutSectionEndsInThePrematureEndMessage) {
    write_help("alpha\nbeta\n\f\n\falpha\nAlpha title\nalpha one\n\f\n");
    pc::extended_key(SCAN_RIGHT);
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

// ---- Section text ---------------------------------------------------------------------------------------

TEST_F(HelpView, LineStartingWithNulEndsTheSectionText) {
    write_help(std::string("alpha\n\f\n\falpha\nAlpha title\nfirst\n") + '\0' + "hidden\nafter\n\f\n");
    probe::keys("\r q");
    EXPECT_EQ(run(), 0);
    ASSERT_EQ(topics.size(), 1u);
    EXPECT_EQ(probe::text(topics[0], 1, 1, 6), "first ");
    EXPECT_EQ(probe::text(topics[0], 2, 1, 78), std::string(78, ' '));
}

// A section longer than the window's 23 rows: a windowful at a time, a key between them.
class LongSection : public HelpView, public ::testing::WithParamInterface<int> {};

TEST_P(LongSection, IsShownAWindowfulAtATime) {
    const int lines = GetParam();
    std::string file = "alpha\n\f\n\falpha\nAlpha title\n";
    for (int i = 1; i <= lines; ++i)
        file += "line " + std::to_string(100 + i) + "\n";
    write_help(file + "\f\n");
    const int screens = (lines + 22) / 23;
    probe::keys("\r" + std::string(screens, ' ') + "q");
    EXPECT_EQ(run(), 0);

    ASSERT_EQ(topics.size(), static_cast<size_t>(screens));
    for (int k = 0; k < screens; ++k) {
        SCOPED_TRACE(k);
        const int first = 23 * k + 1, last = std::min(lines, 23 * k + 23);
        EXPECT_EQ(title_of(topics[k]), "Alpha title");
        for (int line = first; line <= last; ++line)
            EXPECT_EQ(probe::text(topics[k], line - first + 1, 1, 9),
                      "line " + std::to_string(100 + line) + " ");
        for (int row = last - first + 2; row <= 23; ++row)
            EXPECT_EQ(probe::text(topics[k], row, 1, 78), std::string(78, ' ')) << row;
    }
}

INSTANTIATE_TEST_SUITE_P(Lengths, LongSection, ::testing::Values(22, 23, 24, 30, 46, 47));

struct ArgsCase {
    const char* name;
    std::vector<std::string> args;
    const char* program;
    bool bios;
};

void PrintTo(const ArgsCase& c, std::ostream* os) {
    *os << c.name;
}

class Arguments : public HelpView, public ::testing::WithParamInterface<ArgsCase> {};

TEST_P(Arguments, BSelectsBiosOutput) {
    write_help(TWO_TOPICS);
    probe::keys("q");
    EXPECT_EQ(run(GetParam().args, GetParam().program), 0);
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
