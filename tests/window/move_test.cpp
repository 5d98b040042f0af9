// Moving windows: saved and unsaved, bordered and borderless, overlapping their old place or overlapped.
#include <gtest/gtest.h>

#include "pc.h"
#include "screen.h"
#include "screen_fixture.h"
#include "window.h"

using namespace wintest;

namespace {

constexpr uint8_t TEXT_ATTR = 0x1F;
constexpr uint8_t FRAME_ATTR = 0x4E;

TEST_F(WindowTest, MoveCarriesTheContentsAndPutsTheBackgroundBack) {
    const Screen before = snapshot();
    Window* window = win_open(15, 5, 3, 30, TEXT_ATTR, FRAME_ATTR, 0, 0);
    win_puts(window, "hello");

    // win_move takes the new outer top-left corner, as win_open does, while the record keeps the
    // interior: top 20+1=21, left 6+1=7, height 3-2=1, width 30-2=28.
    win_move(window, 20, 6);

    EXPECT_EQ(window->top, 21);
    EXPECT_EQ(window->left, 7);
    EXPECT_EQ(window->height, 1);
    EXPECT_EQ(window->width, 28);
    // Only the new outer rectangle may differ from the screen before the open, so the old place at
    // rows 15 to 17 must have its saved cells back.
    EXPECT_TRUE(same_outside(before, snapshot(), {20, 6, 3, 30}));
    // Column 6 is the left frame; the interior after it still holds the text written before the
    // move.
    EXPECT_EQ(row_text(21, 6, 7), "\xB3hello ");
    EXPECT_EQ(pc::cell(20, 6), cell_of(0xDA, FRAME_ATTR));
    // Bottom-right corner of the new outer rectangle: row 20+3-1, column 6+30-1.
    EXPECT_EQ(pc::cell(22, 35), cell_of(0xD9, FRAME_ATTR));
    EXPECT_EQ(cursor(), (Cursor{21, 7}));  // the new interior's top-left corner
    win_close(window);
    // The cells that win_close puts back are the ones saved under the new place, and they must be
    // the original screen there.
    EXPECT_TRUE(same_screen(before, snapshot()));
}

// ---- A moved window looks as if it had been opened at the new place -------------------------------------

struct MoveCase {
    // The output path passed to start_machine, then the style and column width handed to win_open.
    Path path;
    int16_t style, col_width;
    // The outer top-left corner to open at, then the one win_move is given.
    int16_t from_row, from_col, to_row, to_col;
};

// Names a case for CaseName from all its fields, with negatives spelled with m, e.g.
// direct_stylem1_columns0_from5x10_to6x10, so every case in the table gets its own name.
std::string describe(const MoveCase& c) {
    return path_name(c.path) + "_style" + name_number(c.style) + "_columns" + name_number(c.col_width) +
           "_from" + name_number(c.from_row) + "x" + name_number(c.from_col) + "_to" + name_number(c.to_row) +
           "x" + name_number(c.to_col);
}
// Lets gtest print a failing parameter by the same name instead of its raw bytes.
void PrintTo(const MoveCase& c, std::ostream* os) {
    *os << describe(c);
}

// Has no SetUp: each test starts its own machine, because it needs a second fresh one halfway
// through.
class MoveLikeOpen : public testing::TestWithParam<MoveCase> {
  protected:
    // Opens a window of 7 x 24 at (row, col) and fills it the same way every time.
    Window* open_and_fill(int16_t row, int16_t col) {
        // Uses the same title, footer, text and window cursor wherever it opens, so a moved window
        // and one opened at the destination can be compared cell for cell.
        const MoveCase& c = GetParam();
        Window* window = win_open(row, col, 7, 24, TEXT_ATTR, FRAME_ATTR, c.style, c.col_width);
        win_title(window, "Title", JUST_RIGHT);
        win_footer(window, "Foot", JUST_LEFT);
        // Row r starts at column r-2, so rows 0 and 1 lose characters on the left, and the 26
        // characters run past the 22- or 24-wide interior, so clipping at both ends shows in the
        // image.
        for (int16_t r = 0; r < 7; ++r)
            win_puts_at(window, r, static_cast<int16_t>(r - 2), "0123456789abcdefghijklmnop");
        // Empty text only sets the window cursor to (1, 4); the checks after the move expect it
        // unchanged.
        win_locate(window, 1, 4, "");
        return window;
    }
};

TEST_P(MoveLikeOpen, ThenCloseGivesBackTheScreen) {
    const MoveCase& c = GetParam();
    // The fixture starts no machine, so each run picks the case's output path here.
    start_machine(c.path);
    const Screen before = snapshot();
    Window* moved = open_and_fill(c.from_row, c.from_col);
    win_move(moved, c.to_row, c.to_col);
    const Screen after_move = snapshot();
    // Taken before win_close, which puts the screen cursor back where it was before the open.
    const Cursor cursor_after_move = cursor();
    EXPECT_EQ(moved->row, 1);
    EXPECT_EQ(moved->col, 4);
    EXPECT_STREQ(moved->title, "Title");
    EXPECT_STREQ(moved->footer, "Foot");
    EXPECT_EQ(moved->title_just, JUST_RIGHT);
    EXPECT_EQ(moved->footer_just, JUST_LEFT);
    win_close(moved);
    EXPECT_TRUE(same_screen(before, snapshot()));

    // A second fresh machine lays down the same pattern and cursor, so this window opens on the
    // screen the moved one started from.
    start_machine(c.path);
    Window* opened = open_and_fill(c.to_row, c.to_col);
    // The moved window must look exactly as if it had been opened and filled at its new place,
    // with frame, labels and clipped text included.
    EXPECT_TRUE(same_screen(snapshot(), after_move));
    // After win_move the screen cursor is at the interior's top-left corner, not at the window
    // cursor (1, 4).
    EXPECT_EQ(cursor_after_move, (Cursor{opened->top, opened->left}));
    win_close(opened);
}

// Each output path gets five places for each of styles 1 and -1 without columns, plus two moves
// with columns of 3: 24 cases in all.
std::vector<MoveCase> move_cases() {
    std::vector<MoveCase> cases;
    struct Place {
        int16_t from_row, from_col, to_row, to_col;
    };
    // One row down and one column right overlap the old place; so do the moves up and left; the last lies
    // apart from it.
    const Place places[] = {{5, 10, 6, 10}, {5, 10, 5, 11}, {5, 10, 3, 7}, {5, 10, 7, 20}, {2, 2, 14, 50}};
    for (Path path : {Path::direct, Path::bios}) {
        for (const Place& p : places) {
            cases.push_back({path, 1, 0, p.from_row, p.from_col, p.to_row, p.to_col});
            cases.push_back({path, -1, 0, p.from_row, p.from_col, p.to_row, p.to_col});
        }
        // Style 0 with columns moves one row down and two columns right; borderless with columns
        // moves one up and one left.
        cases.push_back({path, 0, 3, 5, 10, 6, 12});
        cases.push_back({path, -1, 3, 5, 10, 4, 9});
    }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Places, MoveLikeOpen, testing::ValuesIn(move_cases()), CaseName());

// ---- Position and cursors -------------------------------------------------------------------------------

TEST_F(WindowTest, NegativeRowAndColumnMoveToTheCursor) {
    // Style 1 is bordered, so the outer corner lands on the cursor and the interior starts one
    // cell down and right of it.
    Window* window = win_open(2, 2, 5, 20, TEXT_ATTR, FRAME_ATTR, 1, 0);
    scr_goto(10, 40);
    win_move(window, -1, -1);
    EXPECT_EQ(window->top, 11);
    EXPECT_EQ(window->left, 41);
    EXPECT_EQ(pc::cell(10, 40), cell_of(0xC9, FRAME_ATTR));

    scr_goto(3, 50);
    // Only the column is negative, so row 15 is kept and the column comes from the cursor at 50;
    // the next move takes row 4 from the cursor and keeps column 30.
    win_move(window, 15, -7);
    EXPECT_EQ(window->top, 16);
    EXPECT_EQ(window->left, 51);
    scr_goto(4, 20);
    win_move(window, -2, 30);
    EXPECT_EQ(window->top, 5);
    EXPECT_EQ(window->left, 31);
    win_close(window);
}

TEST_F(WindowTest, WritingContinuesAtTheSamePlaceAfterAMove) {
    Window* window = win_open(2, 2, 5, 20, TEXT_ATTR, FRAME_ATTR, 0, 0);
    win_puts_at(window, 1, 3, "abc");
    // The window cursor is relative to the interior, so it is still (1, 6) after the move, and the
    // next text follows the carried abc on screen row 13+1=14, from column 31+3.
    win_move(window, 12, 30);
    EXPECT_EQ(window->row, 1);
    EXPECT_EQ(window->col, 6);
    win_puts(window, "def");
    EXPECT_EQ(row_text(14, 31, 9), "   abcdef");
    win_close(window);
}

// ---- Windows without saved cells ------------------------------------------------------------------------

TEST_F(WindowTest, UnsavedBorderedWindowLeavesItsImageAndFramesTheNewPlace) {
    // Without saved cells win_move puts back nothing at the old place and carries no interior: the
    // old image stays, a frame is drawn at the new place, and the new interior keeps the pattern
    // already there.
    Window* window = win_open_nosave(2, 2, 5, 20, TEXT_ATTR, FRAME_ATTR, 1, 0);
    win_puts(window, "old");
    const Screen open = snapshot();

    win_move(window, 10, 30);

    const Screen moved = snapshot();
    EXPECT_TRUE(same_outside(open, moved, {10, 30, 5, 20}));
    EXPECT_EQ(pc::cell(10, 30), cell_of(0xC9, FRAME_ATTR));
    EXPECT_EQ(pc::cell(14, 49), cell_of(0xBC, FRAME_ATTR));
    // These are interior rows 11 to 13 and columns 31 to 48 of the outer rectangle at (10, 30),
    // which is 5 by 20.
    for (int r = 11; r <= 13; ++r)
        for (int c = 31; c <= 48; ++c)
            EXPECT_EQ(pc::cell(r, c), pattern_cell(r, c)) << r << "," << c;
    EXPECT_EQ(cursor(), (Cursor{14, 50}));  // after the bottom-right corner
    win_close(window);
    // Closing an unsaved window has nothing to put back, so the moved image stays as it is.
    EXPECT_TRUE(same_screen(moved, snapshot()));
}

TEST_F(WindowTest, UnsavedBorderedWindowRedrawsItsLabelsAtTheNewPlace) {
    Window* window = win_open_nosave(2, 2, 5, 20, TEXT_ATTR, FRAME_ATTR, 0, 0);
    win_title(window, "T", JUST_LEFT);
    // The window cursor is set by hand to (2, 5) to see where redrawing the label leaves the
    // screen cursor.
    window->row = 2;
    window->col = 5;
    win_move(window, 10, 30);
    // The left-justified title is redrawn one cell in from the new corner, between two frame
    // characters, at columns 31 to 33.
    EXPECT_EQ(row_text(10, 31, 3), "\xB4T\xC3");
    // The new interior (11, 31) plus the window cursor (2, 5).
    EXPECT_EQ(cursor(), (Cursor{13, 36}));  // the window cursor, left there by the label
    win_close(window);
}

TEST_F(WindowTest, UnsavedBorderlessWindowOnlyChangesItsPlace) {
    // Style -1 has no border, so the record's rectangle is the outer one; with nothing saved or
    // drawn, win_move changes only top and left.
    Window* window = win_open_nosave(2, 2, 5, 20, TEXT_ATTR, FRAME_ATTR, -1, 0);
    scr_goto(0, 0);
    const Screen open = snapshot();

    win_move(window, 10, 30);

    EXPECT_EQ(window->top, 10);
    EXPECT_EQ(window->left, 30);
    EXPECT_EQ(window->height, 5);
    EXPECT_EQ(window->width, 20);
    EXPECT_TRUE(same_screen(open, snapshot()));
    EXPECT_EQ(cursor(), (Cursor{0, 0}));
    win_close(window);
}

// ---- Moving a window that a later one overlaps ----------------------------------------------------------

TEST_F(WindowTest, MovingAnOverlappedWindowTakesTheOverlapAlongAndPaintsTheOldPlace) {
    // The lower interior covers rows 3 to 10 and columns 3 to 30; each 29-character line is
    // clipped at 28.
    Window* lower = win_open(2, 2, 10, 30, TEXT_ATTR, FRAME_ATTR, 0, 0);
    for (int16_t r = 0; r < 8; ++r)
        win_puts_at(lower, r, 0, "lower window text, row by row");
    // The upper window covers the lower one's right part: rows 6 to 13, columns 20 to 49.
    Window* upper = win_open(6, 20, 8, 30, 0x70, 0x0F, 1, 0);
    for (int16_t r = 0; r < 6; ++r)
        win_puts_at(upper, r, 0, "UPPER");
    const Screen stacked = snapshot();

    // The move shifts by (12, 38): the new outer rectangle covers rows 14 to 23 and columns 40 to
    // 69, and the interior rows 15 to 22 and columns 41 to 68.
    win_move(lower, 14, 40);

    const Screen moved = snapshot();
    const Rect old_place{2, 2, 10, 30}, new_place{14, 40, 10, 30}, new_interior{15, 41, 8, 28};
    for (int r = 0; r < ROWS; ++r) {
        for (int c = 0; c < COLS; ++c) {
            const uint16_t got = moved[r * COLS + c];
            // The order matters: interior first, then the old place; the new frame cells match
            // neither and stay unchecked.
            if (new_interior.contains(r, c)) {
                // Whatever showed in the old interior, the upper window's part included.
                ASSERT_EQ(got, stacked[(r - 12) * COLS + (c - 38)]) << r << "," << c;
            } else if (old_place.contains(r, c)) {
                // The old place, including the part the upper window covered at rows 6 to 11 and
                // columns 20 to 31, gets the saved background back.
                ASSERT_EQ(got, pattern_cell(r, c)) << r << "," << c;
            } else if (!new_place.contains(r, c)) {
                // Everything else stays as it was, including rows 12 and 13 of the upper window.
                ASSERT_EQ(got, stacked[r * COLS + c]) << r << "," << c;
            }
        }
    }
    EXPECT_EQ(row_text(19, 59, 5), "UPPER");  // from (7, 21), inside the old interior
    EXPECT_EQ(row_text(12, 21, 5), "UPPER");  // below the old place: stays
    // The upper window's right frame column, 20+30-1=49, lies outside the old place and keeps the
    // upper frame attribute.
    EXPECT_EQ(pc::cell(7, 49), cell_of(0xBA, 0x0F));
    win_close(upper);
    win_close(lower);
}

}  // namespace
