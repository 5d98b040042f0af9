// Border styles, frames with column separators, titles and footers.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "pc.h"
#include "screen.h"
#include "screen_fixture.h"
#include "window.h"

using namespace wintest;

namespace {

// The two attributes differ, so every check can tell an interior cell from a frame cell.
constexpr uint8_t TEXT_ATTR = 0x17;
constexpr uint8_t FRAME_ATTR = 0x3B;

// ---- Styles ---------------------------------------------------------------------------------------------

struct StyleCase {
    int16_t style;
    uint8_t top_left, top_right, bottom_left, bottom_right, horizontal, vertical;
};
// Failing parameters are named by their style number alone.
void PrintTo(const StyleCase& c, std::ostream* os) {
    *os << "style " << c.style;
}

using Styles = WindowTableTest<StyleCase>;

// Outer 4 x 6 at (2, 3): the corners stand at rows 2 and 5, columns 3 and 8, and the interior
// covers rows 3 to 4, columns 4 to 7, blank in the text attribute.
TEST_P(Styles, FrameUsesTheStyleCharactersInTheFrameAttribute) {
    const StyleCase& c = GetParam();
    const Screen before = snapshot();

    Window* window = win_open(2, 3, 4, 6, TEXT_ATTR, FRAME_ATTR, c.style, 0);
    ASSERT_NE(window, nullptr);

    const auto frame = [](uint8_t ch) { return cell_of(ch, FRAME_ATTR); };
    EXPECT_EQ(pc::cell(2, 3), frame(c.top_left));
    EXPECT_EQ(pc::cell(2, 8), frame(c.top_right));
    EXPECT_EQ(pc::cell(5, 3), frame(c.bottom_left));
    EXPECT_EQ(pc::cell(5, 8), frame(c.bottom_right));
    for (int col = 4; col <= 7; ++col) {
        EXPECT_EQ(pc::cell(2, col), frame(c.horizontal)) << col;
        EXPECT_EQ(pc::cell(5, col), frame(c.horizontal)) << col;
    }
    for (int row = 3; row <= 4; ++row) {
        EXPECT_EQ(pc::cell(row, 3), frame(c.vertical)) << row;
        EXPECT_EQ(pc::cell(row, 8), frame(c.vertical)) << row;
        for (int col = 4; col <= 7; ++col)
            EXPECT_EQ(pc::cell(row, col), cell_of(' ', TEXT_ATTR));
    }
    // Nothing outside the 4 x 6 rectangle may change.
    EXPECT_TRUE(same_outside(before, snapshot(), {2, 3, 4, 6}));
    win_close(window);
}

// Style 5 starts as all zeros; it is the slot win_define_style fills, as a later test shows.
INSTANTIATE_TEST_SUITE_P(Table, Styles,
                         testing::Values(StyleCase{0, 0xDA, 0xBF, 0xC0, 0xD9, 0xC4, 0xB3},
                                         StyleCase{1, 0xC9, 0xBB, 0xC8, 0xBC, 0xCD, 0xBA},
                                         StyleCase{2, 0xD5, 0xB8, 0xD4, 0xBE, 0xCD, 0xB3},
                                         StyleCase{3, 0xD6, 0xB7, 0xD3, 0xBD, 0xC4, 0xBA},
                                         StyleCase{4, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20},
                                         StyleCase{5, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00}));

// The junctions of a column separator and the brackets of a title, as a columned window draws them: outer
// (2, 3) 4 x 9 with columns of 3 has its separator in screen column 7, and a left-justified title "T"
// stands in columns 4 to 6 of the top border.
struct JunctionCase {
    int16_t style;
    uint8_t top_junction, bottom_junction, label_before, label_after;
};
void PrintTo(const JunctionCase& c, std::ostream* os) {
    *os << "style " << c.style;
}

using Junctions = WindowTableTest<JunctionCase>;

// With outer left 3 the interior starts at column 4, and one 3-wide column puts the separator in
// column 7. The bracket before the left-justified "T" takes interior column 0.
TEST_P(Junctions, SeparatorJunctionsAndTitleBracketsUseTheStyle) {
    const JunctionCase& c = GetParam();
    Window* window = win_open(2, 3, 4, 9, TEXT_ATTR, FRAME_ATTR, c.style, 3);
    ASSERT_NE(window, nullptr);
    win_title(window, "T", JUST_LEFT);
    const auto frame = [](uint8_t ch) { return cell_of(ch, FRAME_ATTR); };
    EXPECT_EQ(pc::cell(2, 7), frame(c.top_junction));
    EXPECT_EQ(pc::cell(5, 7), frame(c.bottom_junction));
    EXPECT_EQ(pc::cell(2, 4), frame(c.label_before));
    EXPECT_EQ(pc::cell(2, 5), frame('T'));
    EXPECT_EQ(pc::cell(2, 6), frame(c.label_after));
    win_close(window);
}

INSTANTIATE_TEST_SUITE_P(
    Table, Junctions,
    testing::Values(JunctionCase{0, 0xC2, 0xC1, 0xB4, 0xC3}, JunctionCase{1, 0xCB, 0xCA, 0xB5, 0xC6},
                    JunctionCase{2, 0xD1, 0xCF, 0xB5, 0xC6}, JunctionCase{3, 0xD2, 0xD0, 0xB4, 0xC3},
                    JunctionCase{4, 0x20, 0x20, 0x20, 0x20}, JunctionCase{5, 0x00, 0x00, 0x00, 0x00}));

// Style 5 is still all zeros here, so the corner is drawn as a zero byte.
TEST_F(WindowTest, DefinedStyleTakesTheLowBytesAndShowsAtTheNextRedraw) {
    Window* window = win_open(2, 3, 4, 6, TEXT_ATTR, FRAME_ATTR, 5, 0);
    EXPECT_EQ(pc::cell(2, 3), cell_of(0, FRAME_ATTR));

    // Only the low byte of each argument is kept, so 0x1C9 becomes 0xC9 in border_styles[5].
    win_define_style(0x1C9, 0x2BB, 0x3C8, 0x4BC, 0x5CD, 0x6BA, 0x7CB, 0x8CA, 0x9B5, 0xAC6);

    const uint8_t expected[10] = {0xC9, 0xBB, 0xC8, 0xBC, 0xCD, 0xBA, 0xCB, 0xCA, 0xB5, 0xC6};
    EXPECT_EQ(std::memcmp(border_styles[5], expected, 10), 0);
    EXPECT_EQ(pc::cell(2, 3), cell_of(0, FRAME_ATTR));  // the drawn frame stays until redrawn
    // Changing the table does not touch frames already drawn; only a redraw shows the new
    // characters.
    win_border(window);
    EXPECT_EQ(pc::cell(2, 3), cell_of(0xC9, FRAME_ATTR));
    EXPECT_EQ(pc::cell(5, 8), cell_of(0xBC, FRAME_ATTR));
    win_close(window);
}

// ---- Separators of columned windows ---------------------------------------------------------------------

struct SeparatorCase {
    // The interior width is what fits of whole columns joined by separators within outer width
    // minus 2. For outer width 28 and columns of 5, 26 cells are free: four columns and three
    // separators take 23, and a fifth column would need 29.
    int16_t outer_width, col_width;
    int16_t interior_width;
    // A separator follows every col_width interior cells and lies only between columns, so with
    // width 5 the separators fall at 5, 11 and 17.
    std::vector<int> separators;  // interior columns
};
void PrintTo(const SeparatorCase& c, std::ostream* os) {
    *os << "outer width " << c.outer_width << ", column width " << c.col_width;
}

using Separators = WindowTableTest<SeparatorCase>;

TEST_P(Separators, JunctionsAndLinesStandInTheSeparatorColumns) {
    const SeparatorCase& c = GetParam();
    // The outer rows run from 1 to 10, so rows 1 and 10 are border and rows 2 to 9 are interior.
    Window* window = win_open(1, 13, 10, c.outer_width, TEXT_ATTR, FRAME_ATTR, 0, c.col_width);
    ASSERT_NE(window, nullptr);
    ASSERT_EQ(window->width, c.interior_width);

    for (int col = 0; col < window->width; ++col) {
        const bool separator = std::find(c.separators.begin(), c.separators.end(), col) != c.separators.end();
        const int x = window->left + col;
        // A separator column shows junctions in both border rows, and a vertical line on every
        // interior row in place of a blank.
        EXPECT_EQ(pc::cell(1, x), cell_of(separator ? 0xC2 : 0xC4, FRAME_ATTR)) << col;
        EXPECT_EQ(pc::cell(10, x), cell_of(separator ? 0xC1 : 0xC4, FRAME_ATTR)) << col;
        for (int row = 2; row <= 9; ++row)
            EXPECT_EQ(pc::cell(row, x), separator ? cell_of(0xB3, FRAME_ATTR) : cell_of(' ', TEXT_ATTR))
                << col;
    }
    // The separator lines are drawn last, row by row: the cursor stands after the last separator of the
    // last interior row.
    EXPECT_EQ(cursor(), (Cursor{9, window->left + c.separators.back() + 1}));
    win_close(window);
}

INSTANTIATE_TEST_SUITE_P(Widths, Separators,
                         testing::Values(SeparatorCase{28, 5, 23, {5, 11, 17}},  //
                                         SeparatorCase{9, 1, 7, {1, 3, 5}},      //
                                         SeparatorCase{12, 4, 9, {4}}));

// win_border draws in the frame attribute, but the current attribute set before the call must come
// back unchanged afterwards.
TEST_F(WindowTest, BorderRestoresTheCurrentAttribute) {
    Window* window = win_open_nosave(2, 3, 4, 20, TEXT_ATTR, FRAME_ATTR, 0, 0);
    scr_set_attr(0x4A);
    win_border(window);
    EXPECT_EQ(scr_get_attr(), 0x4A);
    EXPECT_EQ(attr_at(2, 3), FRAME_ATTR);
    win_close(window);
}

// ---- Labels ---------------------------------------------------------------------------------------------

// A window whose interior is 37 wide: outer (3, 20), 6 rows, 39 columns; border rows 3 and 8.
constexpr int16_t LABEL_ROW = 3, LABEL_LEFT = 20, LABEL_WIDTH = 39, INTERIOR_LEFT = 21;

// Each case sets the justification, which line the label goes on, the text, and where its opening
// bracket is expected.
struct LabelCase {
    int16_t just;
    bool footer;
    const char* text;
    int first;  // interior column of the bracket before the text, -1 when refused
};

void PrintTo(const LabelCase& c, std::ostream* os) {
    *os << (c.footer ? "footer" : "title") << " \"" << c.text << "\" just " << c.just;
}

using Labels = WindowTableTest<LabelCase>;

// The window cursor is set to (2, 4) and the screen cursor to (0, 0). A drawn label must leave the
// screen cursor at the window cursor, interior (4, 21) plus (2, 4) = (6, 25). A refused one must
// leave it where it was.
TEST_P(Labels, AreJustifiedInsideTheBorderLineOrRefused) {
    const LabelCase& c = GetParam();
    Window* window = win_open(LABEL_ROW, LABEL_LEFT, 6, LABEL_WIDTH, TEXT_ATTR, FRAME_ATTR, 1, 0);
    ASSERT_EQ(window->width, 37);
    window->row = 2;
    window->col = 4;
    scr_goto(0, 0);
    const Screen open = snapshot();

    if (c.footer) {
        win_footer(window, c.text, c.just);
    } else {
        win_title(window, c.text, c.just);
    }

    // The window keeps the caller's pointer itself, not a copy, and the label on the other line
    // stays null.
    const char* stored = c.footer ? window->footer : window->title;
    EXPECT_EQ(c.footer ? window->footer_just : window->title_just, c.just);
    EXPECT_EQ(c.footer ? window->title : window->footer, nullptr);
    if (c.first < 0) {
        EXPECT_EQ(stored, nullptr);
        EXPECT_TRUE(same_screen(open, snapshot()));
        EXPECT_EQ(cursor(), (Cursor{0, 0}));
        win_close(window);
        return;
    }
    EXPECT_EQ(stored, c.text);
    // The title goes on outer row 3 and the footer on row 3 + 6 - 1 = 8.
    const int row = c.footer ? 8 : 3;
    const int length = static_cast<int>(std::strlen(c.text));
    const int x = INTERIOR_LEFT + c.first;
    // The brackets, like the text between them, are drawn in the frame attribute; nothing else on
    // the screen may change.
    EXPECT_EQ(pc::cell(row, x), cell_of(0xB5, FRAME_ATTR));
    EXPECT_EQ(row_text(row, x + 1, length), c.text);
    for (int i = 1; i <= length; ++i)
        EXPECT_EQ(attr_at(row, x + i), FRAME_ATTR);
    EXPECT_EQ(pc::cell(row, x + length + 1), cell_of(0xC6, FRAME_ATTR));
    EXPECT_TRUE(same_outside(open, snapshot(), {row, x, 1, length + 2}));
    EXPECT_EQ(cursor(), (Cursor{6, 25}));  // the window cursor
    win_close(window);
}

// A label and its two brackets take length + 2 cells of the 37. For ten characters that is 12:
// centred gives (37 - 12) / 2 = 12, rounded down, and right gives 37 - 12 = 25. Justifications 3
// and -1 land at 12, like centre. An empty label takes 2 cells: centred at 17, right at 35.
INSTANTIATE_TEST_SUITE_P(
    Justification, Labels,
    testing::Values(LabelCase{JUST_CENTRE, false, "0123456789", 12},
                    LabelCase{JUST_LEFT, false, "0123456789", 0},
                    LabelCase{JUST_RIGHT, false, "0123456789", 25}, LabelCase{3, false, "0123456789", 12},
                    LabelCase{-1, false, "0123456789", 12}, LabelCase{JUST_CENTRE, true, "0123456789", 12},
                    LabelCase{JUST_LEFT, true, "0123456789", 0},
                    LabelCase{JUST_RIGHT, true, "0123456789", 25}, LabelCase{JUST_CENTRE, false, "", 17},
                    LabelCase{JUST_RIGHT, true, "", 35}, LabelCase{JUST_LEFT, true, "", 0}));

// 35 characters fill the 37 columns between the corners with the brackets; 36 do not fit.
constexpr const char* FITS = "abcdefghijklmnopqrstuvwxyz012345678";
// 36 characters plus brackets need 38 cells, one more than the 37 there are, so these cases expect
// refusal.
constexpr const char* TOO_LONG = "abcdefghijklmnopqrstuvwxyz0123456789";

// A label that exactly fills the line starts at interior column 0 whatever its justification.
INSTANTIATE_TEST_SUITE_P(
    Fit, Labels,
    testing::Values(LabelCase{JUST_CENTRE, false, FITS, 0}, LabelCase{JUST_LEFT, false, FITS, 0},
                    LabelCase{JUST_RIGHT, true, FITS, 0}, LabelCase{JUST_CENTRE, false, TOO_LONG, -1},
                    LabelCase{JUST_RIGHT, true, TOO_LONG, -1},
                    LabelCase{JUST_LEFT, false, "a text far longer than the window is wide, by far", -1}));

// The interior is 12 - 2 = 10 wide, so the two brackets of an empty title are centred at (10 - 2)
// / 2 = 4, which is screen column 7. The cells on either side stay plain border line.
TEST_F(WindowTest, EmptyLabelCentredOnTenColumnsStandsOnColumnsFourAndFive) {
    Window* window = win_open(2, 2, 5, 12, TEXT_ATTR, FRAME_ATTR, 0, 0);
    win_title(window, "", JUST_CENTRE);
    ASSERT_NE(window->title, nullptr);
    EXPECT_EQ(pc::cell(2, 3 + 4), cell_of(0xB4, FRAME_ATTR));
    EXPECT_EQ(pc::cell(2, 3 + 5), cell_of(0xC3, FRAME_ATTR));
    EXPECT_EQ(pc::cell(2, 3 + 3), cell_of(0xC4, FRAME_ATTR));
    EXPECT_EQ(pc::cell(2, 3 + 6), cell_of(0xC4, FRAME_ATTR));
    win_close(window);
}

// A refused title clears the title pointer but still records the new justification. The old title
// stays drawn until win_border redraws the frame without it.
TEST_F(WindowTest, RefusedTitleLeavesTheEarlierOneOnTheScreen) {
    Window* window = win_open(2, 2, 5, 12, TEXT_ATTR, FRAME_ATTR, 3, 0);
    win_title(window, "old", JUST_LEFT);
    EXPECT_EQ(row_text(2, 3, 5), "\xB4old\xC3");
    const Screen titled = snapshot();

    win_title(window, "much too long", JUST_RIGHT);

    EXPECT_EQ(window->title, nullptr);
    EXPECT_EQ(window->title_just, JUST_RIGHT);
    EXPECT_TRUE(same_screen(titled, snapshot()));
    // A redraw shows the border without a title.
    win_border(window);
    EXPECT_EQ(row_text(2, 3, 5), "\xC4\xC4\xC4\xC4\xC4");
    win_close(window);
}

// Style -1 leaves the window without a border, so the interior starts at the outer corner (2, 2).
// The window cursor (1, 3) is then screen (3, 5).
TEST_F(WindowTest, LabelOnAWindowWithoutBorderIsStoredButNotDrawn) {
    Window* window = win_open(2, 2, 5, 12, TEXT_ATTR, FRAME_ATTR, -1, 0);
    window->row = 1;
    window->col = 3;
    const Screen open = snapshot();

    win_title(window, "title", JUST_LEFT);
    win_footer(window, "footer", JUST_RIGHT);

    EXPECT_STREQ(window->title, "title");
    EXPECT_STREQ(window->footer, "footer");
    EXPECT_TRUE(same_screen(open, snapshot()));
    EXPECT_EQ(cursor(), (Cursor{3, 5}));
    win_close(window);
}

TEST_F(WindowTest, BorderRedrawsTitleAndFooterEachInItsLine) {
    Window* window = win_open(4, 10, 6, 20, TEXT_ATTR, FRAME_ATTR, 0, 0);
    win_title(window, "Top", JUST_RIGHT);
    win_footer(window, "Bottom", JUST_LEFT);
    EXPECT_STREQ(window->title, "Top");
    EXPECT_STREQ(window->footer, "Bottom");
    const Screen labelled = snapshot();

    // Both border rows are overwritten, so the snapshot matches only if win_border redraws the
    // frame and both labels exactly as they were.
    scr_repc_at_attr(4, 10, '#', 20, 0x07);
    scr_repc_at_attr(9, 10, '#', 20, 0x07);
    win_border(window);

    EXPECT_TRUE(same_screen(labelled, snapshot()));
    // The interior is 18 wide, and "Top" with its brackets takes 5 cells, so right justification
    // puts the opening bracket at interior column 13, screen column 24.
    EXPECT_EQ(row_text(4, 11 + 13, 5), "\xB4Top\xC3");
    EXPECT_EQ(row_text(9, 11, 8),
              "\xB4"
              "Bottom\xC3");
    EXPECT_EQ(cursor(), (Cursor{5, 11}));  // the window cursor, since the labels came last
    win_close(window);
}

TEST_F(WindowTest, TitleCoversTheJunctionsInItsSpan) {
    // Interior 23 with separators at 5, 11 and 17; a centred 9-character title takes columns 6 to 16.
    Window* window = win_open(1, 13, 10, 28, TEXT_ATTR, FRAME_ATTR, 0, 5);
    // The title is set straight in the record, without win_title, so only win_border draws it.
    window->title = "Nine char";
    window->title_just = JUST_CENTRE;
    win_border(window);
    // The span starts at the junction of interior column 5 and ends at the junction of column 17.
    // The junction at column 11 falls inside the title and is covered.
    EXPECT_EQ(row_text(1, 14 + 5, 13), "\xC2\xB4Nine char\xC3\xC2");
    win_close(window);
}

}  // namespace
