// Hostile files in a real terminal emulator: windemo's viewer and helpview on files of escape sequences and
// on a binary executable. The emulator's title, bell, modes and screen never change because of them: the
// bytes come out as code page 437 glyphs in the program's own colours.
#include <filesystem>
#include <string>

#include "scratch_dir.h"
#include "terminal_checks.h"

namespace {

using namespace std::chrono_literals;
using e2e::Terminal;

using hostile::LONG;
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
    ASSERT_TRUE(term.wait_for_text("Press any key for next step.", LONG)) << term.screen_text();
    term.type(std::string(PAUSES, ' '));
    ASSERT_TRUE(term.wait_for_text("QOR_WIN Documentation", LONG)) << term.screen_text();
}

TEST(HostileFilesTerminal, ViewerShowsEscapeSequencesAsGlyphs) {
    ScratchDir dir;
    const std::string document = hostile::escape_lines();
    dir.write("qor_win.doc", document);
    Terminal term({WINDEMO}, {.cwd = dir.path.string()});
    ASSERT_TRUE(term.wait_for_text("Press any key for next step.", LONG)) << term.screen_text();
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
    EXPECT_EQ(term.wait_exit(LONG), 0) << term.screen_text();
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
    ASSERT_TRUE(term.wait_for_text("Press any key for next step.", LONG)) << term.screen_text();
    const size_t mark = term.output().size();
    start_windemo_viewer(term);
    ASSERT_TRUE(term.wait_for([&] { return term.row_text(1).starts_with("║⌂ELF"); }, LONG))
        << term.screen_text();
    term.type(e2e::key::page_down);
    term.type("\x1b[1;5F");  // Ctrl-End
    term.type(e2e::key::end);
    ASSERT_TRUE(term.settle(300ms, LONG));
    EXPECT_EQ(term.row_text(0).substr(0, 3), "╔");
    for (int row = 1; row < 24; ++row) {
        EXPECT_TRUE(term.row_text(row).starts_with("║")) << term.screen_text();
        expect_one_look(term, row);
    }
    term.type(e2e::key::F10);
    EXPECT_EQ(term.wait_exit(LONG), 0) << term.screen_text();
    hostile::expect_file_obeyed_nowhere(term, mark);
    hostile::expect_normal_modes(term);
}

TEST(HostileFilesTerminal, HelpviewShowsEscapeSequencesAsGlyphs) {
    ScratchDir dir;
    dir.write("qor.hlp", hostile::escape_help_file());
    Terminal term({HELPVIEW}, {.cwd = dir.path.string()});
    ASSERT_TRUE(term.wait_for_text("QOR Library Help", LONG)) << term.screen_text();
    ASSERT_TRUE(term.wait_for_text("[Quit]", LONG)) << term.screen_text();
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
    ASSERT_TRUE(term.wait_for_text("[Quit]", LONG)) << term.screen_text();
    term.type("Q");
    EXPECT_EQ(term.wait_exit(LONG), 0) << term.screen_text();
    hostile::expect_file_obeyed_nowhere(term, mark);
    hostile::expect_normal_modes(term);
}

// A directory where the help file should be: the message, 77, and the terminal as it was.
TEST(HostileFilesTerminal, HelpviewOnADirectorySaysTheFileIsNotFound) {
    ScratchDir dir;
    std::filesystem::create_directory(dir.path / "qor.hlp");
    Terminal term({HELPVIEW}, {.cwd = dir.path.string()});
    EXPECT_EQ(term.wait_exit(LONG), 77) << term.screen_text();
    // The message stays on the first row: the prompt takes the blank last one.
    EXPECT_TRUE(term.row_text(0).starts_with("Help file not found.")) << term.screen_text();
    hostile::expect_normal_modes(term);
}

}  // namespace
