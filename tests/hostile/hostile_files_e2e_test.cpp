// Hostile files in a real terminal emulator: windemo's viewer and helpview on files of escape sequences and
// on a binary executable. The emulator's title, bell, modes and screen never change because of them: the
// bytes come out as code page 437 glyphs in the program's own colours. And windemo's viewer with /tmp
// read-only or full.
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "scratch_dir.h"
#include "terminal_checks.h"

namespace {

using namespace std::chrono_literals;
using e2e::Terminal;

constexpr int PAUSES = 12;

// The cells of a row between the frame's sides all in the same colours and attributes.
void expect_one_look(const Terminal& term, int row) {
    const e2e::Cell first = term.cell(row, 1);
    for (int col = 2; col < 79; ++col) {
        const e2e::Cell cell = term.cell(row, col);
        EXPECT_EQ(cell.fg, first.fg) << row << "," << col;
        EXPECT_EQ(cell.bg, first.bg) << row << "," << col;
        EXPECT_EQ(cell.bold, first.bold) << row << "," << col;
        EXPECT_EQ(cell.reverse, first.reverse) << row << "," << col;
        EXPECT_EQ(cell.blink, first.blink) << row << "," << col;
    }
}

// windemo through its pauses to the documentation view, whose file the test has put in dir.
void start_windemo_viewer(Terminal& term) {
    ASSERT_TRUE(term.wait_for_text("Press any key for next step.")) << term.screen_text();
    term.type(std::string(PAUSES, ' '));
    ASSERT_TRUE(term.wait_for_text("QOR_WIN Documentation")) << term.screen_text();
}

TEST(HostileFilesTerminal, ViewerShowsEscapeSequencesAsGlyphs) {
    ScratchDir dir;
    const std::string document = hostile::escape_lines();
    dir.write("qor_win.doc", document);
    Terminal term({WINDEMO}, {.cwd = dir.path.string()});
    ASSERT_TRUE(term.wait_for_text("Press any key for next step.")) << term.screen_text();
    const size_t mark = term.output().size();
    start_windemo_viewer(term);

    ASSERT_TRUE(hostile::shows_page(term, hostile::text_lines((dir.path / "qor_win.doc").string()), 1));
    for (int row = 1; row < 24; ++row)
        expect_one_look(term, row);
    EXPECT_EQ(term.cell(1, 1).fg, term.cell(20, 40).fg);
    EXPECT_EQ(term.cell(1, 1).bg, term.cell(20, 40).bg);
    EXPECT_EQ(term.row_text(0).substr(0, 3), "╔");
    EXPECT_FALSE(term.cursor_visible());
    hostile::expect_file_obeyed_nowhere(term, mark);

    term.type(e2e::key::F10);
    EXPECT_EQ(term.wait_exit(), 0) << term.screen_text();
    hostile::expect_file_obeyed_nowhere(term, mark);
    hostile::expect_normal_modes(term);
    EXPECT_TRUE(term.contains("The quick brown fox jumped over the lazy dog's back.")) << term.screen_text();
}

TEST(HostileFilesTerminal, ViewerShowsABinaryExecutableAsGlyphs) {
    ScratchDir dir;
    const std::string binary = hostile::binary_executable();
    ASSERT_FALSE(binary.empty());
    dir.write("qor_win.doc", binary);
    Terminal term({WINDEMO}, {.cwd = dir.path.string()});
    ASSERT_TRUE(term.wait_for_text("Press any key for next step.")) << term.screen_text();
    const size_t mark = term.output().size();
    start_windemo_viewer(term);
    ASSERT_TRUE(term.wait_for([&] { return term.row_text(1).starts_with("║⌂ELF"); })) << term.screen_text();
    // A page down, then the end of the file: each page differs from the one before.
    for (const std::string_view key : {e2e::key::page_down, std::string_view("\x1b[1;5F")}) {
        const std::string before = term.row_text(1);
        term.type(key);
        ASSERT_TRUE(term.wait_for([&] { return term.row_text(1) != before; })) << term.screen_text();
    }
    EXPECT_EQ(term.row_text(0).substr(0, 3), "╔");
    for (int row = 1; row < 24; ++row) {
        EXPECT_TRUE(term.row_text(row).starts_with("║")) << term.screen_text();
        expect_one_look(term, row);
    }
    term.type(e2e::key::F10);
    EXPECT_EQ(term.wait_exit(), 0) << term.screen_text();
    hostile::expect_file_obeyed_nowhere(term, mark);
    hostile::expect_normal_modes(term);
}

TEST(HostileFilesTerminal, HelpviewShowsEscapeSequencesAsGlyphs) {
    ScratchDir dir;
    dir.write("qor.hlp", hostile::escape_help_file());
    Terminal term({HELPVIEW}, {.cwd = dir.path.string()});
    ASSERT_TRUE(term.wait_for_text("QOR Library Help")) << term.screen_text();
    ASSERT_TRUE(term.wait_for_text("[Quit]")) << term.screen_text();
    const size_t mark = term.output().size();
    EXPECT_NE(term.row_text(2).find(hostile::glyphs(hostile::TITLE_BEL + "     ")), std::string::npos)
        << term.screen_text();
    EXPECT_NE(term.row_text(2).find(hostile::glyphs(hostile::SECOND_TOPIC_SHOWN)), std::string::npos)
        << term.screen_text();

    term.type(e2e::key::enter);
    ASSERT_TRUE(hostile::row_shows(term, 1, hostile::framed_row(hostile::FIRST_TOPIC_TEXT[0])));
    EXPECT_TRUE(hostile::row_shows(term, 2, hostile::framed_row(hostile::FIRST_TOPIC_TEXT[1])));
    EXPECT_NE(term.row_text(0).find(hostile::glyphs(hostile::RED_TITLE)), std::string::npos)
        << term.screen_text();
    expect_one_look(term, 1);
    expect_one_look(term, 2);
    hostile::expect_file_obeyed_nowhere(term, mark);

    term.type(" ");
    ASSERT_TRUE(term.wait_for_text("[Quit]")) << term.screen_text();
    term.type("Q");
    EXPECT_EQ(term.wait_exit(), 0) << term.screen_text();
    hostile::expect_file_obeyed_nowhere(term, mark);
    hostile::expect_normal_modes(term);
}

// A directory where the help file should be: the message, 77, and the terminal as it was.
TEST(HostileFilesTerminal, HelpviewOnADirectorySaysTheFileIsNotFound) {
    ScratchDir dir;
    std::filesystem::create_directory(dir.path / "qor.hlp");
    Terminal term({HELPVIEW}, {.cwd = dir.path.string()});
    EXPECT_EQ(term.wait_exit(), 77) << term.screen_text();
    // The message stays on the first row: the prompt takes the blank last one.
    EXPECT_TRUE(term.row_text(0).starts_with("Help file not found.")) << term.screen_text();
    hostile::expect_normal_modes(term);
}

// ---- Hostile file systems under the index file -----------------------------------------------------------

// /tmp read-only or full, as a private mount of this run (a tmpfs over /tmp in a mount namespace of its own,
// which needs root): the viewer's index lives in no file system, so the document is shown and Ctrl-End
// reaches its last line all the same.
struct TmpState {
    const char* name;
    std::string mount;  // shell commands that put the tmpfs over /tmp
};

void PrintTo(const TmpState& t, std::ostream* os) {
    *os << t.name;
}

const TmpState tmp_states[] = {
    {"ReadOnly", "mount -t tmpfs -o ro,size=64k tmpfs /tmp"},
    {"Full", "mount -t tmpfs -o size=64k tmpfs /tmp && { cat /dev/zero >/tmp/filler 2>/dev/null; true; }"},
};

// The command that runs windemo with that /tmp, or an empty list where this machine cannot make one. The
// program is opened before the mount and run through that descriptor, since a build under /tmp is hidden
// by the new file system.
std::vector<std::string> windemo_with_tmp(const TmpState& state) {
    const std::string probe = "unshare -m --propagation private sh -c '" + state.mount + "' 2>/dev/null";
    if (std::system(probe.c_str()) != 0) return {};
    return {"/usr/bin/unshare",
            "-m",
            "--propagation",
            "private",
            "/bin/sh",
            "-c",
            "exec 3<\"$0\" && " + state.mount + " && exec /proc/self/fd/3",
            WINDEMO};
}

class HostileTmp : public ::testing::TestWithParam<TmpState> {};

TEST_P(HostileTmp, DocumentViewedToItsEnd) {
    const std::vector<std::string> command = windemo_with_tmp(GetParam());
    if (command.empty()) GTEST_SKIP() << "no mount namespace with a tmpfs over /tmp here (needs root)";
    // More lines than a 64 KiB file system holds records for: 20,000 records take 80,000 bytes.
    std::vector<std::string> lines;
    std::string document;
    for (int n = 1; n <= 20000; ++n) {
        lines.push_back("Line " + std::to_string(n));
        document += lines.back() + "\r\n";
    }
    ScratchDir dir;  // the program's working directory stays reachable under the new /tmp
    dir.write("qor_win.doc", document);
    Terminal term(command, {.unset = {"NO_COLOR", "TMPDIR"}, .cwd = dir.path.string()});
    start_windemo_viewer(term);
    ASSERT_TRUE(hostile::shows_page(term, lines, 1));
    term.type("\x1b[1;5F");  // Ctrl-End
    ASSERT_TRUE(hostile::shows_page(term, lines, lines.size() - 22));
    term.type(e2e::key::page_up);
    ASSERT_TRUE(hostile::shows_page(term, lines, lines.size() - 45));
    term.type(e2e::key::F10);
    EXPECT_EQ(term.wait_exit(), 0) << term.screen_text();
    hostile::expect_normal_modes(term);
}

INSTANTIATE_TEST_SUITE_P(Tmp, HostileTmp, ::testing::ValuesIn(tmp_states),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
