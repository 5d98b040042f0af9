// The help file shipped in data/: every topic of its list, chosen in helpview, shows a section whose
// title names that topic as a word of its own. A section is found by the first form-feed line that holds
// the topic's name, so a topic whose name is part of an earlier section's name (scr_col in scr_columns)
// would show that section instead.
#include <cctype>
#include <filesystem>
#include <string>
#include <vector>

#include "help_fixture.h"
#include "shipped_help.h"

namespace {

using help_test::HelpView;

// Whether name stands in title as a word: neither letter, digit nor underscore just before or after it.
bool names_word(const std::string& title, const std::string& name) {
    const auto part_of_word = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; };
    for (size_t at = title.find(name); at != std::string::npos; at = title.find(name, at + 1)) {
        const size_t end = at + name.size();
        if ((at == 0 || !part_of_word(title[at - 1])) && (end == title.size() || !part_of_word(title[end])))
            return true;
    }
    return false;
}

TEST_F(HelpView, EveryShippedTopicFindsItsOwnSection) {
    std::filesystem::copy_file(shipped_help::HELP_FILE, dir / "qor.hlp");
    const std::vector<std::string> names = shipped_help::topics();
    ASSERT_GT(names.size(), 80u) << "the menu should need more than one page";

    for (size_t i = 0; i < names.size(); ++i) {
        for (size_t page = 0; page < i / 80; ++page)
            pc::extended_key(SCAN_PGDN);
        for (size_t row = 0; row < i % 80 / 4; ++row)
            pc::extended_key(SCAN_DOWN);
        for (size_t col = 0; col < i % 4; ++col)
            pc::extended_key(SCAN_RIGHT);
        probe::keys("\r ");
    }
    probe::keys("q");
    ASSERT_EQ(run(), 0);

    // One screen per topic: a section longer than the window would show twice.
    ASSERT_EQ(topics.size(), names.size());
    for (size_t i = 0; i < names.size(); ++i) {
        const std::string title = probe::row_text(topics[i], 0);
        EXPECT_TRUE(names_word(title, names[i])) << "topic " << names[i] << " shows " << title;
    }
}

}  // namespace
