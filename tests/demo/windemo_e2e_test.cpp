// windemo in a real terminal emulator: every step in turn, the documentation viewed to its end and left
// with F10, in colour and in monochrome.
#include <gtest/gtest.h>

#include <string>

#include "harness.h"

namespace {

const std::string DATA = std::string(QORWIN_SOURCE_DIR) + "/data";

// count cells from (row, col) on as UTF-8, one glyph per column.
std::string cells(const e2e::Terminal& term, int row, int col, int count) {
    std::string text;
    for (int i = 0; i < count; i++)
        text += term.cell(row, col + i).text;
    return text;
}

// Waits until the cells show the text; a failing test shows the screen.
::testing::AssertionResult shows(e2e::Terminal& term, int row, int col, const std::string& text) {
    size_t glyphs = 0;
    for (unsigned char byte : text)
        glyphs += (byte & 0xC0) != 0x80;
    if (term.wait_for([&] { return cells(term, row, col, static_cast<int>(glyphs)) == text; }))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "row " << row << " column " << col << " shows \""
           << cells(term, row, col, static_cast<int>(glyphs)) << "\", not \"" << text << "\"\n"
           << term.screen_text();
}

// The second text window's first interior row (sample line 4) at each sideways offset.
const char* const SIDEWAYS_ROW[] = {
    "       The qorwin develope",  // 5
    "     The qorwin developers",  // 3
    "   The qorwin developers  ",  // 1
    " The qorwin developers    ",  // -1
    "he qorwin developers      ",  // -3
    " qorwin developers        ",  // -5
    "orwin developers          ",  // -7
    "win developers            ",  // -9
};

const std::string BACKGROUND = "The quick brown fox jumped over the lazy dog's back.";

void run_every_step(e2e::Terminal& term, bool colour) {
    // Pause 1: both text windows and the overlapping window.
    ASSERT_TRUE(shows(term, 21, 41, "     Press any key for next step."));
    ASSERT_TRUE(shows(term, 16, 5, "│This window overlaps the fir│"));
    EXPECT_TRUE(shows(term, 15, 23, "┤TOP/RIGHT├┐"));
    EXPECT_TRUE(shows(term, 17, 5, "└┤Bottom/left├─"));
    EXPECT_TRUE(shows(term, 0, 49, "┤QOR-WIN├"));
    EXPECT_TRUE(shows(term, 10, 30, "This is the bottom line"));
    if (colour) {
        EXPECT_EQ(term.cell(1, 30).bg, e2e::ansi::cyan);
        EXPECT_EQ(term.cell(14, 4).bg, e2e::ansi::magenta);
        EXPECT_EQ(term.cell(21, 45).bg, e2e::ansi::red);
        EXPECT_TRUE(term.cell(21, 45).blink);
    } else {
        EXPECT_TRUE(term.cell(21, 45).blink);
        EXPECT_TRUE(term.cell(20, 40).reverse);
        EXPECT_FALSE(term.cell(1, 30).reverse);
    }

    // Pause 2: the overlapping window moved beside the instruction window.
    term.type(" ");
    ASSERT_TRUE(shows(term, 21, 6, "│This window overlaps the fir│"));
    EXPECT_TRUE(shows(term, 16, 3, "║QOR-WIN is a fast, easy to║"));

    // Pauses 3 to 10: the second window's text scrolled sideways.
    for (const char* row : SIDEWAYS_ROW) {
        term.type(" ");
        ASSERT_TRUE(shows(term, 14, 3, std::string("║") + row + "║"));
    }

    // Pause 11: the borderless window.
    term.type(" ");
    ASSERT_TRUE(shows(term, 1, 13, "Quendry" + std::string(21, ' ')));
    if (colour)
        EXPECT_EQ(term.cell(1, 13).bg, e2e::ansi::blue);
    else
        EXPECT_TRUE(term.cell(1, 13).reverse);

    // Pause 12: the columned window.
    term.type(" ");
    ASSERT_TRUE(shows(term, 1, 13, "╒══╡Columned Display╞═══╕"));
    EXPECT_TRUE(shows(term, 2, 13, "│A    │B    │C    │D    │"));
    EXPECT_TRUE(shows(term, 4, 13, "│I    │J    │Too l│     │"));
    EXPECT_TRUE(shows(term, 10, 13, "╘═════╧═════╧═════╧═════╛"));

    // The documentation, paged to its end and sideways.
    term.type(" ");
    ASSERT_TRUE(shows(term, 0, 28, "╡QOR_WIN Documentation╞"));
    EXPECT_TRUE(shows(term, 1, 0, "║QOR-WIN: a window library for the PC text screen "));
    EXPECT_TRUE(shows(term, 24, 12, "╡To view:(↑ ↓ → ← PgUp PgDn Home Ctrl→ Ctrl←) F10=done╞"));
    term.type(e2e::key::page_down);
    ASSERT_TRUE(term.wait_for([&] { return !term.row_text(1).starts_with("║QOR-WIN"); }))
        << term.screen_text();
    term.type("\x1b[1;5F");  // Ctrl-End
    ASSERT_TRUE(shows(term, 23, 0, "║End of the qorwin documentation. Press F10 to leave the viewer. "));
    term.type(e2e::key::end);
    ASSERT_TRUE(term.wait_for_text("+...11....+...12")) << term.screen_text();
    term.type(e2e::key::home);
    ASSERT_TRUE(shows(term, 23, 0, "║End of the qorwin"));
    term.type("\x1b[1;5H");  // Ctrl-Home
    ASSERT_TRUE(shows(term, 1, 0, "║QOR-WIN: a window library"));

    // F10 leaves: the background of the start again, and the program ends well. The cursor stands on
    // the last row, so the terminal may have moved the screen up a line for what comes after.
    term.type(e2e::key::F10);
    EXPECT_EQ(term.wait_exit(), 0) << term.screen_text();
    const std::string background_row = BACKGROUND + std::string(80 - BACKGROUND.size(), ' ');
    int background_rows = 0;
    for (int row = 0; row < 25; row++)
        background_rows += cells(term, row, 0, 80) == background_row;
    EXPECT_EQ(background_rows, 24) << term.screen_text();
    EXPECT_FALSE(term.contains("═")) << term.screen_text();
}

TEST(WindemoTerminal, EveryStepInColourThenTheDocumentation) {
    e2e::Terminal term({WINDEMO}, {.cwd = DATA});
    run_every_step(term, true);
}

TEST(WindemoTerminal, EveryStepInMonochromeThenTheDocumentation) {
    e2e::Terminal term({WINDEMO}, {.env = {{"NO_COLOR", "1"}}, .unset = {}, .cwd = DATA});
    run_every_step(term, false);
}

}  // namespace
