// The help file shipped in data/: every topic of its list, chosen in helpview, shows a section whose
// title names that topic.
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "help_fixture.h"

namespace {

using help_test::HelpView;

std::vector<std::string> topic_list(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::vector<std::string> topics;
    for (std::string line; std::getline(in, line) && (line.empty() || line[0] != '\f');)
        topics.push_back(line);
    return topics;
}

TEST_F(HelpView, EveryShippedTopicFindsItsOwnSection) {
    const std::filesystem::path shipped = std::filesystem::path(QORWIN_SOURCE_DIR) / "data" / "qor.hlp";
    std::filesystem::copy_file(shipped, dir / "qor.hlp");
    const std::vector<std::string> names = topic_list(shipped);
    ASSERT_GT(names.size(), 80u) << "the menu should need more than one page";

    for (size_t i = 0; i < names.size(); ++i) {
        for (size_t page = 0; page < i / 80; ++page)
            pc::extended_key(probe::SCAN_PGDN);
        for (size_t row = 0; row < i % 80 / 4; ++row)
            pc::extended_key(probe::SCAN_DOWN);
        for (size_t col = 0; col < i % 4; ++col)
            pc::extended_key(probe::SCAN_RIGHT);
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
