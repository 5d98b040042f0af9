// helpview on hostile help files, headless: escape sequences in topics, titles and text; NUL and 1Ah;
// lines of 100,000 bytes; no newline; a binary executable; an empty file; a directory or an unreadable file
// in the help file's place; a help file rewritten or cut short while a topic is shown. The bytes land on
// the screen as themselves, and the program shows its topics or ends with 77 and its message.
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "help_fixture.h"
#include "hostile_bytes.h"

namespace {

using namespace std::string_literals;
using help_test::HelpView;
using probe::Screen;

constexpr int QUIT = 0, FAILURE = 77;
const std::string PREMATURE_END = "Premature end of help file, searching for ";

std::string title_of(const Screen& s) {
    const std::string row = probe::row_text(s, 0);
    const size_t open = row.find('\xB5'), close = row.rfind('\xC6');
    if (open == std::string::npos || close == std::string::npos || close < open) return "";
    return row.substr(open + 1, close - open - 1);
}

bool screen_has(const Screen& s, const std::string& text) {
    for (int row = 0; row < 25; ++row)
        if (probe::row_text(s, row).find(text) != std::string::npos) return true;
    return false;
}

// text as a row of the topic window shows it: cut at the 78th column, blanks after it.
std::string topic_row(const std::string& text) {
    const std::string cut = text.substr(0, 78);
    return cut + std::string(78 - cut.size(), ' ');
}

// ---- Escape sequences ------------------------------------------------------------------------------------

TEST_F(HelpView, EscapeSequencesAreTopicsTitlesAndTextLikeAnyBytes) {
    write_help(hostile::escape_help_file());
    probe::keys("\r ");
    pc::extended_key(SCAN_RIGHT);
    probe::keys("\r q");
    EXPECT_EQ(run(), QUIT);

    const Screen& menu = shots.at(0);
    EXPECT_EQ(probe::text(menu, 2, 6, 15), hostile::TITLE_BEL + "     ");
    EXPECT_EQ(probe::text(menu, 2, 22, 15), hostile::SECOND_TOPIC_SHOWN);
    EXPECT_EQ(probe::text(menu, 2, 38, 5), "plain");

    ASSERT_EQ(topics.size(), 2u);
    EXPECT_EQ(title_of(topics[0]), hostile::RED_TITLE);
    EXPECT_EQ(probe::text(topics[0], 1, 1, 78), topic_row(hostile::FIRST_TOPIC_TEXT[0]));
    EXPECT_EQ(probe::text(topics[0], 2, 1, 78), topic_row(hostile::FIRST_TOPIC_TEXT[1]));
    EXPECT_EQ(probe::attr_at(topics[0], 1, 1), 0x30);
    EXPECT_EQ(probe::text(topics[0], 0, 0, 1), "\xC9");
    EXPECT_EQ(probe::text(topics[0], 24, 1, 27), help_test::FOOTER);
    EXPECT_EQ(title_of(topics[1]), "Alt title");
    EXPECT_EQ(probe::text(topics[1], 1, 1, 78), topic_row(hostile::SECOND_TOPIC_TEXT));
}

// ---- Files of every shape --------------------------------------------------------------------------------

struct HostileHelp {
    const char* name;
    std::function<std::string()> file;
    std::string keys;
    int code;
    std::vector<std::string> titles;  // of the topics shown, in order
    std::string message = "";         // on the last screen, if any
};

void PrintTo(const HostileHelp& c, std::ostream* os) {
    *os << c.name;
}

std::string with_section(const std::string& text_lines) {
    return "alpha\n\f\n\falpha\nAlpha title\n" + text_lines + "\f\n";
}

const HostileHelp hostile_help_files[] = {
    {"nul_bytes_end_lines_and_a_line_starting_with_nul_ends_the_text",
     [] { return "al\0pha\n\f\n\fal\nAl title\nxy\nx\0y\n\0rest\nnot shown\n\f\n"s; },
     "\r q",
     QUIT,
     {"Al title"}},
    {"ctrl_z_is_an_ordinary_byte",
     [] { return std::string("one\x1a\n\f\n\fone\x1a\nZ title\n\x1a\x1a\n\f\n"); },
     "\r q",
     QUIT,
     {"Z title"}},
    {"topic_line_of_100000_bytes_becomes_many_topics",
     [] {
         return hostile::long_line(100000) + "\n\f\n\f" + hostile::long_line(15) + "\nLong title\ntext\n\f\n";
     },
     "\r q",
     QUIT,
     {"Long title"}},
    {"text_line_of_100000_bytes_is_shown_a_windowful_at_a_time",
     [] { return with_section(hostile::long_line(100000) + "\n"); }, "\r" + std::string(25, ' ') + "q", QUIT,
     std::vector<std::string>(25, "Alpha title")},
    {"no_newline_at_all", [] { return std::string("alpha"); }, "", FAILURE, {}, PREMATURE_END},
    {"empty_file", [] { return std::string(); }, "", FAILURE, {}, PREMATURE_END},
    {"section_text_without_newline_at_the_end",
     [] { return std::string("alpha\n\f\n\falpha\nAlpha title\n") + hostile::CLEAR; },
     "\r",
     FAILURE,
     {},
     PREMATURE_END + "alpha"},
};

class HostileHelpFiles : public HelpView, public ::testing::WithParamInterface<HostileHelp> {};

TEST_P(HostileHelpFiles, ShowTheirTopicsOrEndWith77) {
    const HostileHelp& c = GetParam();
    write_help(c.file());
    probe::keys(c.keys);
    EXPECT_EQ(run(), c.code);
    std::vector<std::string> titles;
    for (const Screen& topic : topics)
        titles.push_back(title_of(topic));
    EXPECT_EQ(titles, c.titles);
    if (!c.message.empty()) {
        EXPECT_TRUE(screen_has(probe::screen(), c.message)) << pc::screen_text();
    }
}

INSTANTIATE_TEST_SUITE_P(Files, HostileHelpFiles, ::testing::ValuesIn(hostile_help_files),
                         [](const auto& info) { return std::string(info.param.name); });

// A line ends at its first NUL, and its last character before the NUL is taken for the newline.
TEST_F(HelpView, NulBytesCutTheTopicAndTheTextLine) {
    write_help(hostile_help_files[0].file());
    probe::keys("\r q");
    EXPECT_EQ(run(), QUIT);
    EXPECT_EQ(probe::text(shots.at(0), 2, 6, 15), "a              ");
    ASSERT_EQ(topics.size(), 1u);
    EXPECT_EQ(probe::text(topics[0], 1, 1, 78), topic_row("xy"));
    EXPECT_EQ(probe::text(topics[0], 2, 1, 78), topic_row(""));
    EXPECT_EQ(probe::text(topics[0], 3, 1, 78), topic_row(""));
    EXPECT_FALSE(screen_has(topics[0], "not shown"));
}

// 100,000 bytes read 179 at a time: 558 lines of 178 characters (the 179th byte of each read is lost) and
// one of 118, on 24 windowfuls of 23 rows and one of 7.
TEST_F(HelpView, TextLineOf100000BytesIsCutIntoReadsOf179Bytes) {
    const std::string line = hostile::long_line(100000);
    write_help(with_section(line + "\n"));
    probe::keys("\r" + std::string(25, ' ') + "q");
    EXPECT_EQ(run(), QUIT);
    ASSERT_EQ(topics.size(), 25u);
    EXPECT_EQ(probe::text(topics[0], 1, 1, 78), topic_row(line.substr(0, 178)));
    EXPECT_EQ(probe::text(topics[0], 2, 1, 78), topic_row(line.substr(179, 178)));
    EXPECT_EQ(probe::text(topics[24], 7, 1, 78), topic_row(line.substr(558 * 179)));
    EXPECT_EQ(probe::text(topics[24], 8, 1, 78), topic_row(""));
}

// An executable's bytes as a help file, every form feed in them made a blank: no line of it can end the
// topic list.
std::string executable_without_form_feeds() {
    std::string bytes = hostile::binary_executable();
    std::replace(bytes.begin(), bytes.end(), '\f', ' ');
    return bytes;
}

// Each case: whether a list end follows the executable's bytes, and what the program does with PgDn pressed
// on every page and then q.
struct BinaryCase {
    const char* name;
    bool list_end;
    int code;
};

class BinaryHelpFile : public HelpView, public testing::WithParamInterface<BinaryCase> {};

TEST_P(BinaryHelpFile, IsATopicListLikeAnyLines) {
    const BinaryCase& c = GetParam();
    const std::string bytes = executable_without_form_feeds();
    ASSERT_GT(bytes.size(), 1000u);
    write_help(c.list_end ? bytes + "\n\f\n" : bytes);
    for (int i = 0; i < 1000; ++i)
        pc::extended_key(SCAN_PGDN);
    probe::keys("q");
    EXPECT_EQ(run(), c.code) << pc::screen_text();
    EXPECT_EQ(screen_has(probe::screen(), PREMATURE_END), c.code == FAILURE) << pc::screen_text();
}

INSTANTIATE_TEST_SUITE_P(Executable, BinaryHelpFile,
                         testing::Values(BinaryCase{"without_a_list_end_ends_with_77", false, FAILURE},
                                         BinaryCase{"with_a_list_end_offers_its_topics", true, QUIT}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- A help file that cannot be read ---------------------------------------------------------------------

TEST_F(HelpView, DirectoryInPlaceOfTheHelpFileIsNotFound) {
    std::filesystem::create_directory("qor.hlp");
    EXPECT_EQ(run(), FAILURE);
    EXPECT_TRUE(screen_has(probe::screen(), "Help file not found.")) << pc::screen_text();
}

// As root the program runs as nobody, for whom the file's permissions count.
TEST_F(HelpView, UnreadableHelpFileIsNotFound) {
    write_help("alpha\n\f\n\falpha\nAlpha title\ntext\n\f\n");
    ASSERT_EQ(chmod(dir.c_str(), 0755), 0);
    ASSERT_EQ(chmod("qor.hlp", 0), 0);
    const std::string outcome = hostile::run_unprivileged([this] {
        const int code = run();
        return std::to_string(code) +
               (screen_has(probe::screen(), "Help file not found.") ? " not found" : "");
    });
    if (outcome == hostile::CANNOT_DROP_ROOT) GTEST_SKIP() << outcome;
    EXPECT_EQ(outcome, "77 not found");
}

// ---- A help file that changes while a topic is shown -----------------------------------------------------

const std::string TWO_TOPICS =
    "alpha\nbeta\n\f\n"
    "\falpha\nAlpha title\nalpha one\n"
    "\fbeta\nBeta title\nbeta one\n"
    "\f\n";

// Each cycle reads the file from its beginning: the next menu offers what the file now holds.
TEST_F(HelpView, HelpFileRewrittenWhileATopicIsShownOffersTheNewTopics) {
    write_help(TWO_TOPICS);
    on_read = [this](size_t) {
        if (topics.size() == 1 && help_test::topic_shown(shots.back()))
            write_help("gamma\n\f\n\fgamma\nGamma title\ng\n\f\n");
    };
    probe::keys("\r \r q");
    EXPECT_EQ(run(), QUIT);
    std::vector<std::string> titles;
    for (const Screen& topic : topics)
        titles.push_back(title_of(topic));
    EXPECT_EQ(titles, (std::vector<std::string>{"Alpha title", "Gamma title"}));
}

// Cut short in the middle of the topic list: the next menu meets the end of the file and the message names
// the topic chosen before.
TEST_F(HelpView, HelpFileCutShortWhileATopicIsShownEndsWith77) {
    write_help(TWO_TOPICS);
    on_read = [this](size_t) {
        if (help_test::topic_shown(shots.back())) std::filesystem::resize_file("qor.hlp", 8);
    };
    probe::keys("\r q");
    EXPECT_EQ(run(), FAILURE);
    EXPECT_EQ(topics.size(), 1u);
    EXPECT_TRUE(screen_has(probe::screen(), PREMATURE_END + "alpha")) << pc::screen_text();
}

}  // namespace
