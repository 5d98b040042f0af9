// The viewer's index file has no name in any directory: while windemo views its documentation in a
// terminal the file is open but already deleted, so that neither leaving the viewer nor killing the
// program with SIGKILL in the middle of the viewing can leave it behind.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "../viewer/scratch_dir.h"
#include "harness.h"

namespace {

namespace fs = std::filesystem;

std::string shipped_documentation() {
    std::ifstream file(std::string(QORWIN_SOURCE_DIR) + "/data/qor_win.doc", std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

// Line n (from 1) of the document as the viewer shows it: tabs to stops of 4, no line end.
std::string shown_line(const std::string& document, int n) {
    std::istringstream lines(document);
    std::string line;
    for (int i = 0; i < n; ++i)
        std::getline(lines, line);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::string shown;
    for (const char c : line)
        shown += c == '\t' ? std::string(4 - shown.size() % 4, ' ') : std::string(1, c);
    return shown;
}

// The program's open files that have been deleted, as /proc shows them: "<path> (deleted)".
std::vector<fs::path> deleted_files(pid_t pid) {
    std::vector<fs::path> deleted;
    const fs::path fds = "/proc/" + std::to_string(pid) + "/fd";
    for (const fs::directory_entry& fd : fs::directory_iterator(fds)) {
        std::error_code error;
        const std::string target = fs::read_symlink(fd.path(), error).string();
        const std::string mark = " (deleted)";
        if (!error && target.size() > mark.size() && target.ends_with(mark)) deleted.push_back(fd.path());
    }
    return deleted;
}

struct Ending {
    const char* name;
    int signal;  // 0: F10 ends the viewing and the program
    int exit_status;
};

void PrintTo(const Ending& e, std::ostream* out) {
    *out << e.name;
}

class IndexFile : public ::testing::TestWithParam<Ending> {};

TEST_P(IndexFile, HasNoNameWhileViewedAndNothingIsLeft) {
    ScratchDir work, temp;
    const std::string document = shipped_documentation();
    work.write("qor_win.doc", document);
    e2e::Terminal term({WINDEMO}, {.env = {{"TMPDIR", temp.path.string()}}, .cwd = work.path.string()});
    ASSERT_TRUE(term.wait_for_text("Press any key for next step.")) << term.screen_text();
    for (int pause = 0; pause < 12; ++pause)
        term.type(" ");
    // The first page down to its last row, then the second page: rows 1 to 23 show lines 1 to 23, then 24
    // to 46.
    const auto row_shows = [&](int row, int line) {
        return term.row_text(row).starts_with("║" + shown_line(document, line).substr(0, 78));
    };
    ASSERT_TRUE(term.wait_for([&] { return row_shows(23, 23); })) << term.screen_text();
    term.type(e2e::key::page_down);
    ASSERT_TRUE(term.wait_for([&] { return row_shows(1, 24); })) << term.screen_text();

    // The one deleted file the program holds is the index: records 0 and 1 both hold offset 0, the start of
    // the document, and a page down has indexed more than one page.
    const std::vector<fs::path> deleted = deleted_files(term.pid());
    ASSERT_EQ(deleted.size(), 1u);
    const int index = open(deleted[0].c_str(), O_RDONLY);
    ASSERT_GE(index, 0);
    struct stat status {};
    ASSERT_EQ(fstat(index, &status), 0);
    EXPECT_TRUE(S_ISREG(status.st_mode));
    EXPECT_EQ(status.st_nlink, 0u);
    EXPECT_GT(status.st_size, 4 * 2 * 23);
    uint8_t records[8];
    ASSERT_EQ(pread(index, records, sizeof records, 0), 8);
    EXPECT_EQ(std::vector<uint8_t>(records, records + 8), std::vector<uint8_t>(8, 0));

    const Ending& ending = GetParam();
    if (ending.signal != 0)
        term.signal(ending.signal);
    else
        term.type(e2e::key::F10);
    EXPECT_EQ(term.wait_exit(), ending.exit_status);

    // Still no directory holds it: once this last holder closes it, it is gone.
    ASSERT_EQ(fstat(index, &status), 0);
    EXPECT_EQ(status.st_nlink, 0u);
    close(index);
    EXPECT_TRUE(fs::is_empty(temp.path));
    EXPECT_EQ(std::distance(fs::directory_iterator(work.path), fs::directory_iterator{}), 1);
}

INSTANTIATE_TEST_SUITE_P(Endings, IndexFile,
                         ::testing::Values(Ending{"F10", 0, 0}, Ending{"SIGKILL", SIGKILL, 128 + SIGKILL}),
                         [](const ::testing::TestParamInfo<Ending>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
