// Text inside windows: clipping, scrolling, column cells and line ends.
#include <gtest/gtest.h>

#include <string>

#include "pc.h"
#include "screen.h"
#include "screen_fixture.h"
#include "window.h"

using namespace wintest;

namespace {

constexpr uint8_t TEXT_ATTR = 0x1F;
constexpr uint8_t FRAME_ATTR = 0x4E;

std::string blanks(int count) {
    return std::string(static_cast<size_t>(count), ' ');
}

// ---- Writing and clipping -------------------------------------------------------------------------------

class NarrowWindow : public WindowTest {
  protected:
    // Opens a style 0 window at (4, 10), 5 by 7, with frame rows 4 and 8 and frame columns 10 and
    // 16.
    void SetUp() override {
        WindowTest::SetUp();
        // Interior 3 rows of 5 columns at screen (5, 11).
        window = win_open(4, 10, 5, 7, TEXT_ATTR, FRAME_ATTR, 0, 0);
        ASSERT_NE(window, nullptr);
    }
    void TearDown() override { win_close(window); }
    Window* window = nullptr;
};

TEST_F(NarrowWindow, TextIsCutAtTheRightEdge) {
    // At column 3 of a 5-wide interior only a and b fit: 2 are written, the window cursor stops at
    // the width, and the screen cursor stops at 11+5=16, on the frame.
    window->col = 3;
    EXPECT_EQ(win_puts(window, "abcdef"), 2);
    EXPECT_EQ(window->col, 5);
    EXPECT_EQ(row_text(5, 11, 6), "   ab\xB3");
    EXPECT_EQ(cursor(), (Cursor{5, 16}));

    const Screen written = snapshot();
    // With the cursor at the width, further text and a line clear both leave the screen alone.
    EXPECT_EQ(win_puts(window, "more"), 0);
    win_clear_eol(window);
    EXPECT_TRUE(same_screen(written, snapshot()));
}

TEST_F(NarrowWindow, TextUsesTheTextAttributeOrTheGivenOne) {
    EXPECT_EQ(win_puts(window, "ab"), 2);
    // Only the low byte of 0x1C0, 0xC0, shows up as the attribute.
    EXPECT_EQ(win_puts_attr(window, "cd", 0x1C0), 2);
    EXPECT_EQ(pc::cell(5, 11), cell_of('a', TEXT_ATTR));
    EXPECT_EQ(pc::cell(5, 12), cell_of('b', TEXT_ATTR));
    EXPECT_EQ(pc::cell(5, 13), cell_of('c', 0xC0));
    EXPECT_EQ(pc::cell(5, 14), cell_of('d', 0xC0));
}

// Nothing is written, yet the screen cursor goes to the window cursor: (5+2, 11+1).
TEST_F(NarrowWindow, EmptyTextWritesNothingButMovesTheCursor) {
    window->row = 2;
    window->col = 1;
    scr_goto(0, 0);
    const Screen open = snapshot();
    EXPECT_EQ(win_puts(window, ""), 0);
    EXPECT_TRUE(same_screen(open, snapshot()));
    EXPECT_EQ(cursor(), (Cursor{7, 12}));
}

TEST_F(NarrowWindow, OutputOutsideTheInteriorIsRefused) {
    struct Position {
        int16_t row, col;
    };
    // One position past each side of the 3 by 5 interior and one far outside: win_puts and
    // win_puts_attr refuse all of them, writing nothing and leaving both cursors where they were.
    for (Position p : {Position{-1, 0}, Position{3, 0}, Position{0, -1}, Position{0, 5}, Position{7, 9}}) {
        window->row = p.row;
        window->col = p.col;
        scr_goto(0, 0);
        const Screen open = snapshot();
        EXPECT_EQ(win_puts(window, "xyz"), 0) << p.row << "," << p.col;
        EXPECT_EQ(win_puts_attr(window, "xyz", 0x70), 0) << p.row << "," << p.col;
        EXPECT_TRUE(same_screen(open, snapshot()));
        EXPECT_EQ(cursor(), (Cursor{0, 0}));
        EXPECT_EQ(window->row, p.row);
        EXPECT_EQ(window->col, p.col);
    }
}

TEST_F(NarrowWindow, ControlCharactersAreWrittenAsCells) {
    // \r and \n are not acted on: all five characters are written as cells and the row stays 0.
    EXPECT_EQ(win_puts(window, "a\rb\nc"), 5);
    EXPECT_EQ(row_text(5, 11, 5), "a\rb\nc");
    EXPECT_EQ(window->row, 0);
}

TEST_F(NarrowWindow, NegativeColumnDropsTheFrontOfTheText) {
    // Columns -3 to -1 would take abc, which is dropped; def lands at columns 0 to 2, and the
    // cursor ends at -3+6=3.
    EXPECT_EQ(win_puts_at(window, 1, -3, "abcdef"), 3);
    EXPECT_EQ(row_text(6, 11, 5), "def  ");
    EXPECT_EQ(window->col, 3);

    // Both characters fall left of the interior: nothing is written, but the cursor still advances
    // to -3+2=-1.
    EXPECT_EQ(win_puts_at(window, 2, -3, "ab"), 0);
    EXPECT_EQ(window->row, 2);
    EXPECT_EQ(window->col, -1);
    EXPECT_EQ(row_text(7, 11, 5), blanks(5));
}

TEST_F(NarrowWindow, PositiveColumnStartsInsideAndColumnAtTheWidthIsRefused) {
    // Column 4 is the last of the interior, so only x fits and the cursor stops at 5.
    EXPECT_EQ(win_puts_at(window, 2, 4, "xyz"), 1);
    EXPECT_EQ(row_text(7, 11, 5), "    x");

    const Screen written = snapshot();
    // Calls at a column at or past the width are refused without scrolling, even at row -4, and
    // the window cursor stays at (2, 5).
    EXPECT_EQ(win_locate(window, 9, 5, "text"), nullptr);
    EXPECT_EQ(win_puts_at(window, -4, 5, "text"), 0);
    EXPECT_EQ(win_puts_at_attr(window, 0, 6, "text", 0x70), 0);
    EXPECT_TRUE(same_screen(written, snapshot()));
    EXPECT_EQ(window->row, 2);
    EXPECT_EQ(window->col, 5);
}

TEST_F(NarrowWindow, LocateSetsTheCursorAndDoesNotMoveTheScreenCursor) {
    scr_goto(0, 0);
    const char* text = "abcdef";
    EXPECT_EQ(win_locate(window, 1, 2, text), text);
    // A negative column skips that many characters of the text: -2 returns text+2 and sets column
    // 0.
    EXPECT_EQ(win_locate(window, 2, -2, text), text + 2);
    EXPECT_EQ(window->row, 2);
    EXPECT_EQ(window->col, 0);
    EXPECT_EQ(cursor(), (Cursor{0, 0}));
}

TEST_F(NarrowWindow, PutsAtAttrWritesInTheGivenAttribute) {
    EXPECT_EQ(win_puts_at_attr(window, 1, 1, "hi", 0x2E), 2);
    EXPECT_EQ(pc::cell(6, 12), cell_of('h', 0x2E));
    EXPECT_EQ(pc::cell(6, 13), cell_of('i', 0x2E));
}

// ---- Scrolling in and out at the top and bottom ---------------------------------------------------------

struct ScrollCase {
    Path path;
    int16_t row;
    std::vector<std::string> rows;  // the four interior rows afterwards, first 6 columns
};

class Scrolling : public testing::TestWithParam<ScrollCase> {
  protected:
    void SetUp() override { start_machine(GetParam().path); }
};

TEST_P(Scrolling, RowsOutsideTheInteriorScrollItFirst) {
    const ScrollCase& c = GetParam();
    // Interior 4 rows of 10 columns at screen (3, 6).
    Window* window = win_open(2, 5, 6, 12, TEXT_ATTR, FRAME_ATTR, 1, 0);
    for (int16_t r = 0; r < 4; ++r)
        win_puts_at(window, r, 0, ("line" + std::to_string(r)).c_str());
    const Screen filled = snapshot();

    // Rows below the 4-row interior scroll it up by row-3, and rows above scroll it down, before
    // the text goes on the nearest edge row.
    EXPECT_EQ(win_puts_at(window, c.row, 0, "new"), 3);

    for (int r = 0; r < 4; ++r)
        EXPECT_EQ(row_text(3 + r, 6, 6), c.rows[r]) << r;
    // Column 15, the interior's last, keeps the text attribute on every row, including rows
    // scrolled in blank.
    for (int r = 3; r < 7; ++r)
        EXPECT_EQ(attr_at(r, 15), TEXT_ATTR);
    // Scrolling touches only the 4 by 10 interior, never the frame.
    EXPECT_TRUE(same_outside(filled, snapshot(), {3, 6, 4, 10}));
    // The window cursor ends on the edge row the text went to: row 6 gives 3, and row -2 gives 0.
    EXPECT_EQ(window->row, std::clamp<int16_t>(c.row, 0, 3));
    EXPECT_EQ(window->col, 3);
    win_close(window);
}

std::string describe(const ScrollCase& c) {
    return path_name(c.path) + "_row" + name_number(c.row);
}
void PrintTo(const ScrollCase& c, std::ostream* os) {
    *os << describe(c);
}

std::vector<ScrollCase> scroll_cases() {
    std::vector<ScrollCase> cases;
    for (Path path : {Path::direct, Path::bios}) {
        cases.push_back({path, 4, {"line1 ", "line2 ", "line3 ", "new   "}});
        // Row 6 is three below the last row, so three scrolls leave line3 on top, then two blank
        // rows, then new.
        cases.push_back({path, 6, {"line3 ", "      ", "      ", "new   "}});
        cases.push_back({path, -1, {"new   ", "line0 ", "line1 ", "line2 "}});
        cases.push_back({path, -2, {"new   ", "      ", "line0 ", "line1 "}});
        // Row 2 is inside, so nothing scrolls and new overwrites the first three letters of line2.
        cases.push_back({path, 2, {"line0 ", "line1 ", "newe2 ", "line3 "}});
    }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(InAndOut, Scrolling, testing::ValuesIn(scroll_cases()), CaseName());

TEST_F(WindowTest, ScrollingMovesTheWholeInteriorWidthSeparatorsIncluded) {
    // Interior 23 wide with separators at 5, 11 and 17.
    Window* window = win_open(1, 13, 6, 28, TEXT_ATTR, FRAME_ATTR, 0, 5);
    ASSERT_EQ(window->width, 23);
    win_puts_at(window, 0, 0, "top");
    scr_goto(0, 0);

    // Scrolling up moves every interior cell, separators included, so row 5 becomes blank even at
    // column 19, where a separator was.
    win_scroll_up(window);
    EXPECT_EQ(row_text(5, 14, 23), blanks(23));  // the new bottom line
    EXPECT_EQ(row_text(4, 14 + 5, 1), "\xB3");   // the separators moved up with the rest
    EXPECT_EQ(cursor(), (Cursor{0, 0}));

    win_scroll_down(window);
    win_scroll_down(window);
    EXPECT_EQ(row_text(2, 14, 23), blanks(23));  // the new top line
    EXPECT_EQ(row_text(3, 14, 3), blanks(3));    // "top" went out at the top, came back as blanks
    EXPECT_EQ(attr_at(2, 14 + 5), TEXT_ATTR);
    // The window cursor keeps (0, 3) from writing top: scrolling does not move it.
    EXPECT_EQ(window->row, 0);
    EXPECT_EQ(window->col, 3);
    EXPECT_EQ(cursor(), (Cursor{0, 0}));
    win_close(window);
}

// ---- Column cells ---------------------------------------------------------------------------------------

TEST_F(WindowTest, PutCellFillsTheCellsRowByRow) {
    // Interior 23 wide, pitch 6: cells at 0, 6, 12 and 18.
    Window* window = win_open(1, 13, 10, 28, TEXT_ATTR, FRAME_ATTR, 0, 5);
    struct Step {
        int row, col;  // of the cell written
    };
    const Step steps[10] = {{0, 0}, {0, 6},  {0, 12}, {0, 18}, {1, 0},
                            {1, 6}, {1, 12}, {1, 18}, {2, 0},  {2, 6}};
    for (int i = 0; i < 10; ++i) {
        const std::string text = "c" + std::to_string(i);
        // win_put_cell returns 0 while the window has room; each write moves the cursor to the
        // next cell start, wrapping to the next row after the cell at 18.
        EXPECT_EQ(win_put_cell(window, text.c_str()), 0) << i;
        EXPECT_EQ(row_text(2 + steps[i].row, 14 + steps[i].col, 2), text) << i;
    }
    // After ten cells the cursor waits at the eleventh, row 2 column 12.
    EXPECT_EQ(window->row, 2);
    EXPECT_EQ(window->col, 12);
    EXPECT_EQ(window->width, 23);

    // A longer text is cut at the cell's end and leaves the separator alone.
    EXPECT_EQ(win_put_cell(window, "1234567"), 0);
    // Only five of the seven characters fit; the separator at 26+5=31 is kept, and the next cell
    // is left untouched.
    EXPECT_EQ(row_text(4, 14 + 12, 7), "12345\xB3 ");
    win_close(window);
}

TEST_F(WindowTest, PutCellReportsAFullWindowFromTheLastCellOn) {
    // Two rows of four columns of 3.
    Window* window = win_open(5, 5, 4, 17, TEXT_ATTR, FRAME_ATTR, 0, 3);
    ASSERT_EQ(window->width, 15);
    ASSERT_EQ(window->pitch, 4);
    for (int i = 1; i <= 7; ++i)
        EXPECT_EQ(win_put_cell(window, "ab"), 0) << i;
    EXPECT_EQ(win_put_cell(window, "ab"), 1);
    const Screen full = snapshot();

    // Once the window is full, calls return 1 and write nothing; the window cursor is left at (2,
    // 8), below the interior.
    EXPECT_EQ(win_put_cell(window, "zz"), 1);
    EXPECT_EQ(win_put_cell(window, "zz"), 1);
    EXPECT_TRUE(same_screen(full, snapshot()));
    EXPECT_EQ(window->row, 2);
    EXPECT_EQ(window->col, 8);
    win_close(window);
}

TEST_F(WindowTest, PutCellFromInsideACellStopsAtTheInteriorEdge) {
    // Four columns of 3: cells at 0, 4, 8 and 12; the cursor two columns into the last one.
    Window* window = win_open(5, 5, 4, 17, TEXT_ATTR, FRAME_ATTR, 0, 3);
    ASSERT_EQ(window->width, 15);
    // Column 13 lies inside the last cell, which spans columns 12 to 14.
    window->col = 13;
    const Screen open = snapshot();

    // Only two characters fit before the interior edge at 15; the cursor then moves to the start
    // of the next row.
    EXPECT_EQ(win_put_cell(window, "abcdef"), 0);

    EXPECT_TRUE(same_outside(open, snapshot(), {6, 6 + 13, 1, 2}));
    // The third cell is the right frame column, 6+15=21.
    EXPECT_EQ(row_text(6, 6 + 13, 3), "ab\xB3");
    EXPECT_EQ(window->row, 1);
    EXPECT_EQ(window->col, 0);
    EXPECT_EQ(window->width, 15);
    win_close(window);
}

TEST_F(WindowTest, PutCellOnAWindowWithoutColumnsWritesNothing) {
    // A column width of 0 means no cells: win_put_cell returns 0 without writing anything or
    // moving the cursor.
    Window* window = win_open(5, 5, 4, 17, TEXT_ATTR, FRAME_ATTR, 0, 0);
    window->col = 2;
    const Screen open = snapshot();
    EXPECT_EQ(win_put_cell(window, "text"), 0);
    EXPECT_TRUE(same_screen(open, snapshot()));
    EXPECT_EQ(window->row, 0);
    EXPECT_EQ(window->col, 2);
    win_close(window);
}

// ---- Line ends ------------------------------------------------------------------------------------------

TEST_F(NarrowWindow, ClearEolBlanksToTheRightEdgeAndLeavesTheWindowCursor) {
    win_puts_at(window, 1, 0, "abcde");
    win_locate(window, 1, 2, "");
    EXPECT_EQ(attr_at(6, 13), TEXT_ATTR);
    // Column 2 of row 1 was set by an empty locate; these x cells at columns 13 to 15 carry
    // attribute 0x07.
    scr_repc_at_attr(6, 13, 'x', 3, 0x07);

    // Blanks from the window cursor to the interior's right edge in the text attribute, whatever
    // attribute was there, and leaves the screen cursor just past the edge at 16.
    win_clear_eol(window);

    EXPECT_EQ(row_text(6, 11, 6), "ab   \xB3");
    EXPECT_EQ(pc::cell(6, 13), cell_of(' ', TEXT_ATTR));
    EXPECT_EQ(window->row, 1);
    EXPECT_EQ(window->col, 2);
    EXPECT_EQ(cursor(), (Cursor{6, 16}));
}

TEST_F(WindowTest, ClearEolBlanksSeparatorColumnsToo) {
    Window* window = win_open(1, 13, 6, 28, TEXT_ATTR, FRAME_ATTR, 0, 5);
    window->col = 3;
    // The line clear overwrites this row's separator with a text-attribute blank, while the row
    // below keeps its separator in the frame attribute.
    win_clear_eol(window);
    EXPECT_EQ(row_text(2, 14, 23), blanks(23));
    EXPECT_EQ(pc::cell(2, 14 + 5), cell_of(' ', TEXT_ATTR));
    EXPECT_EQ(pc::cell(3, 14 + 5), cell_of(0xB3, FRAME_ATTR));
    win_close(window);
}

TEST_F(NarrowWindow, ClearEolNeverWritesOutsideTheInterior) {
    win_puts_at(window, 0, 0, "abcde");
    win_puts_at(window, 2, 0, "fghij");
    const Screen written = snapshot();

    window->row = 3;  // below the interior, on the bottom border
    window->col = 0;
    win_clear_eol(window);
    window->row = -1;  // on the top border
    win_clear_eol(window);
    EXPECT_TRUE(same_screen(written, snapshot()));

    // Left of the interior (the text ran out before column 0): the whole interior row goes blank.
    EXPECT_EQ(win_puts_at(window, 2, -7, "xy"), 0);
    ASSERT_EQ(window->col, -5);
    win_clear_eol(window);
    EXPECT_TRUE(same_outside(written, snapshot(), {7, 11, 1, 5}));
    EXPECT_EQ(row_text(7, 11, 5), blanks(5));
    EXPECT_EQ(window->col, -5);
}

TEST_F(NarrowWindow, NewlineStopsOneRowBelowTheInterior) {
    win_puts(window, "ab");
    // Each newline moves to column 0 of the next row and puts the screen cursor there.
    win_newline(window);
    EXPECT_EQ(window->row, 1);
    EXPECT_EQ(window->col, 0);
    EXPECT_EQ(cursor(), (Cursor{6, 11}));

    win_newline(window);
    win_newline(window);
    EXPECT_EQ(window->row, 3);
    EXPECT_EQ(cursor(), (Cursor{8, 11}));  // the row just below the interior
    // The row stops at 3, the height: another newline keeps it there, and any text is refused.
    win_newline(window);
    EXPECT_EQ(window->row, 3);

    const Screen open = snapshot();
    EXPECT_EQ(win_puts(window, "refused"), 0);
    EXPECT_TRUE(same_screen(open, snapshot()));
}

TEST(WindowTextBios, WritingAndClippingInBiosOutput) {
    start_machine(Path::bios);
    Window* window = win_open(4, 10, 5, 7, TEXT_ATTR, FRAME_ATTR, 0, 0);
    EXPECT_EQ(win_puts_at(window, 1, 2, "abcdef"), 3);
    // This is the same window in BIOS output: row 6 shows the left frame at 10, two blanks, abc,
    // and the right frame at 16.
    EXPECT_EQ(row_text(6, 10, 7), "\xB3  abc\xB3");
    EXPECT_EQ(attr_at(6, 14), TEXT_ATTR);
    EXPECT_EQ(cursor(), (Cursor{6, 16}));
    win_clear_eol(window);  // nothing left to clear
    EXPECT_EQ(row_text(6, 10, 7), "\xB3  abc\xB3");
    win_close(window);
}

}  // namespace
