// The help file shipped in data/: every topic of its list, chosen in helpview, shows a section whose
// title names that topic.
#include <filesystem>
#include <string>
#include <vector>

#include "help_fixture.h"
#include "shipped_help.h"

namespace {

using help_test::HelpView;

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
        EXPECT_NE(title.find(names[i]), std::string::npos) << "topic " << names[i] << " shows " << title;
    }
}

}  // namespace
