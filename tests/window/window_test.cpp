// Opening, fitting, clearing and closing windows.
#include <gtest/gtest.h>

#include <array>

#include "mouse.h"
#include "pc.h"
#include "screen.h"
#include "screen_fixture.h"
#include "window.h"

using namespace wintest;

namespace {

constexpr uint8_t TEXT_ATTR = 0x1F;
constexpr uint8_t FRAME_ATTR = 0x4E;
// What a freshly opened interior cell holds.
constexpr uint16_t BLANK = cell_of(' ', TEXT_ATTR);

// ---- Fitting the width: whole columns, clipped at column 80 ----------------------------------------------

struct FitCase {
    int16_t left, width_asked, style, col_width;
    int16_t width_kept;  // outer width, 0 when the open fails
    // The pitch is the column width plus one, or 0 without columns; columns counts the whole
    // columns in the interior.
    int16_t pitch, interior_width, columns;
};

void PrintTo(const FitCase& c, std::ostream* os) {
    *os << "left " << c.left << " width " << c.width_asked << " style " << c.style << " column width "
        << c.col_width;
}

using Fitting = WindowTableTest<FitCase>;

TEST_P(Fitting, KeepsWholeColumnsInsideTheScreen) {
    const FitCase& c = GetParam();
    const Screen before = snapshot();
    const Cursor cursor_before = cursor();

    Window* window = win_open(1, c.left, 10, c.width_asked, TEXT_ATTR, FRAME_ATTR, c.style, c.col_width);

    // A failed open must return null and leave the screen and cursor as they were.
    if (c.width_kept == 0) {
        EXPECT_EQ(window, nullptr);
        EXPECT_TRUE(same_screen(before, snapshot()));
        EXPECT_EQ(cursor(), cursor_before);
        return;
    }
    ASSERT_NE(window, nullptr);
    // Only style -1 is borderless.
    const int border = c.style == -1 ? 0 : 1;
    EXPECT_EQ(window->left, c.left + border);
    EXPECT_EQ(window->width, c.interior_width);
    EXPECT_EQ(window->width + 2 * border, c.width_kept);
    EXPECT_EQ(window->pitch, c.pitch);
    if (c.pitch > 0) {
        // Whole columns: the interior plus one is a multiple of the pitch, as in 23+1=4*6.
        EXPECT_EQ((window->width + 1) % c.pitch, 0);
        EXPECT_EQ((window->width + 1) / c.pitch, c.columns);
    }
    // Only the fitted outer rectangle may change, and close restores all of it.
    EXPECT_TRUE(same_outside(before, snapshot(), {1, c.left, 10, c.width_kept}));
    win_close(window);
    EXPECT_TRUE(same_screen(before, snapshot()));
}

// The first case traced: style 2 is bordered, so 28 outer leaves 26 inside; the pitch is 5+1=6,
// (26+1)/6 gives 4 whole columns, so 4*6-1=23 inside and 25 outer. In the clipped case, 80-70
// leaves 10 outer and 8 inside, room for one column of 6, so 5 inside and 7 outer.
INSTANTIATE_TEST_SUITE_P(WorkedExamples, Fitting,
                         testing::Values(FitCase{13, 28, 2, 5, 25, 6, 23, 4},   //
                                         FitCase{13, 28, -1, 5, 23, 6, 23, 4},  //
                                         FitCase{5, 70, 1, 15, 65, 16, 63, 4},  //
                                         FitCase{0, 20, 1, 4, 16, 5, 14, 3},    //
                                         FitCase{0, 21, 1, 4, 21, 5, 19, 4},    //
                                         FitCase{70, 28, 1, 5, 7, 6, 5, 1},     // clipped from 25
                                         FitCase{60, 40, 1, 0, 20, 0, 18, 0},   // clipped
                                         FitCase{0, 4, 1, 10, 12, 11, 10, 1},   // widened
                                         FitCase{0, 10, 1, 10, 0, 0, 0, 0}));   // too narrow: fails

// In {0, 80, -1, 80} the pitch is 81 and the 80-wide interior plus one is exactly one column; in
// {79, 10, -1, 0} only one screen column remains.
INSTANTIATE_TEST_SUITE_P(
    Edges, Fitting,
    testing::Values(FitCase{0, 16, 1, 4, 16, 5, 14, 3},     // a fitted width fits to itself
                    FitCase{13, 25, 2, 5, 25, 6, 23, 4},    // the same
                    FitCase{75, 10, -1, 0, 5, 0, 5, 0},     // clipped without border
                    FitCase{75, 10, 0, 0, 5, 0, 3, 0},      // clipped with border
                    FitCase{80, 10, -1, 0, 0, 0, 0, 0},     // starts past the screen
                    FitCase{79, 10, -1, 0, 1, 0, 1, 0},     // one column left
                    FitCase{78, 10, 0, 0, 0, 0, 0, 0},      // no room for an interior
                    FitCase{79, 10, 0, 0, 0, 0, 0, 0},      //
                    FitCase{0, 2, 0, 0, 0, 0, 0, 0},        // border only
                    FitCase{0, -32767, 0, 0, 0, 0, 0, 0},   // no interior, however 16 bits wrap
                    FitCase{0, 80, -1, 80, 80, 81, 80, 1},  // one column as wide as the screen
                    FitCase{0, 20, 1, -3, 20, 0, 18, 0},    // a negative column width means no columns
                    FitCase{60, 40, -1, -1, 20, 0, 20, 0},  // and clips like a window without columns
                    FitCase{0, 10, -1, 100, 0, 0, 0, 0},    // a column wider than the screen fails
                    FitCase{0, 10, -1, 32767, 0, 0, 0, 0},  // even when its pitch would wrap round
                    // the requested width wraps in 16 bits: -32768 - 2 is 32766, fitted and then clipped
                    FitCase{0, -32768, 1, 5, 79, 6, 77, 13}));

// ---- The record and the saved cells ----------------------------------------------------------------------

TEST_F(WindowTest, OpenFillsTheRecordAndSavesTheOuterRectangle) {
    scr_goto(7, 44);
    const Screen before = snapshot();

    // Asked for 28 wide with columns of 5, style 2 keeps 25, so the saved block is 10 rows of 25
    // and the interior is 8 by 23.
    Window* window = win_open(1, 13, 10, 28, TEXT_ATTR, FRAME_ATTR, 2, 5);

    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->top, 2);
    EXPECT_EQ(window->left, 14);
    EXPECT_EQ(window->height, 8);
    EXPECT_EQ(window->width, 23);
    EXPECT_EQ(window->pitch, 6);
    EXPECT_EQ(window->row, 0);
    EXPECT_EQ(window->col, 0);
    EXPECT_EQ(window->text_attr, TEXT_ATTR);
    EXPECT_EQ(window->frame_attr, FRAME_ATTR);
    EXPECT_EQ(window->style, 2);
    // prev_row and prev_col keep the screen cursor from just before the open, set above to (7,
    // 44).
    EXPECT_EQ(window->prev_row, 7);
    EXPECT_EQ(window->prev_col, 44);
    EXPECT_EQ(window->title, nullptr);
    EXPECT_EQ(window->footer, nullptr);
    EXPECT_EQ(window->title_just, 0);
    EXPECT_EQ(window->footer_just, 0);
    ASSERT_NE(window->under, nullptr);
    // 10 rows of 25 cells, row by row from the outer top-left corner.
    for (int r = 0; r < 10; ++r)
        for (int c = 0; c < 25; ++c)
            ASSERT_EQ(window->under[r * 25 + c], before[(1 + r) * COLS + 13 + c]) << r << "," << c;
    win_close(window);
}

TEST_F(WindowTest, NosaveKeepsNoCellsAndCloseLeavesTheImage) {
    const Cursor cursor_before = cursor();
    Window* window = win_open_nosave(4, 4, 6, 20, TEXT_ATTR, FRAME_ATTR, 0, 0);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->under, nullptr);
    const Screen open = snapshot();

    // Closing an unsaved window returns 0 and puts the cursor back, but leaves the window's image
    // on the screen.
    EXPECT_EQ(win_close(window), 0);

    EXPECT_TRUE(same_screen(open, snapshot()));
    EXPECT_EQ(cursor(), cursor_before);
}

TEST_F(WindowTest, SaveFlagFollowsTheLastOpenCall) {
    // A fresh machine from the fixture starts with the flag at 1.
    EXPECT_EQ(win_save_flag, 1);
    Window* unsaved = win_open_nosave(0, 0, 3, 10, TEXT_ATTR, FRAME_ATTR, -1, 0);
    EXPECT_EQ(win_save_flag, 0);
    Window* saved = win_open(5, 0, 3, 10, TEXT_ATTR, FRAME_ATTR, -1, 0);
    EXPECT_EQ(win_save_flag, 1);
    EXPECT_EQ(unsaved->under, nullptr);
    EXPECT_NE(saved->under, nullptr);
    win_close(saved);
    win_close(unsaved);
}

TEST_F(WindowTest, NegativeRowAndColumnOpenAtTheCursor) {
    scr_goto(6, 30);
    const Screen before = snapshot();

    // Both are -1, so the outer top-left corner goes to the cursor at (6, 30) and the bordered
    // interior starts at (7, 31).
    Window* window = win_open(-1, -1, 5, 12, TEXT_ATTR, FRAME_ATTR, 1, 0);

    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->top, 7);
    EXPECT_EQ(window->left, 31);
    EXPECT_EQ(window->prev_row, 6);
    EXPECT_EQ(window->prev_col, 30);
    // The frame corner is drawn on the cursor cell itself.
    EXPECT_EQ(char_at(6, 30), 0xC9);
    win_close(window);
    EXPECT_EQ(cursor(), (Cursor{6, 30}));
    EXPECT_TRUE(same_screen(before, snapshot()));
}

TEST_F(WindowTest, NegativeRowOrColumnAloneTakesThatPartOfTheCursor) {
    scr_goto(6, 30);
    // Row -1 takes row 6 from the cursor and keeps column 2; column -5 takes column 40 and keeps
    // row 15, so any negative value counts, not just -1.
    Window* row_from_cursor = win_open_nosave(-1, 2, 3, 5, TEXT_ATTR, FRAME_ATTR, -1, 0);
    scr_goto(9, 40);
    Window* col_from_cursor = win_open_nosave(15, -5, 3, 5, TEXT_ATTR, FRAME_ATTR, -1, 0);

    EXPECT_EQ(row_from_cursor->top, 6);
    EXPECT_EQ(row_from_cursor->left, 2);
    EXPECT_EQ(col_from_cursor->top, 15);
    EXPECT_EQ(col_from_cursor->left, 40);
    win_close(col_from_cursor);
    win_close(row_from_cursor);
}

TEST_F(WindowTest, TooLowAWindowFailsWithoutTouchingTheScreen) {
    const Screen before = snapshot();
    // Height 2 with a border leaves no interior row; a height of 0 or less fails without a border
    // too.
    EXPECT_EQ(win_open(3, 3, 2, 20, TEXT_ATTR, FRAME_ATTR, 0, 0), nullptr);
    EXPECT_EQ(win_open(3, 3, 0, 20, TEXT_ATTR, FRAME_ATTR, -1, 0), nullptr);
    EXPECT_EQ(win_open_nosave(3, 3, -4, 20, TEXT_ATTR, FRAME_ATTR, -1, 0), nullptr);
    // Less the border, these would wrap round in 16 bits to interiors of 32767.
    EXPECT_EQ(win_open_nosave(3, 3, -32767, 20, TEXT_ATTR, FRAME_ATTR, 0, 0), nullptr);
    EXPECT_EQ(win_open_nosave(3, 3, 5, -32767, TEXT_ATTR, FRAME_ATTR, 0, 0), nullptr);
    EXPECT_TRUE(same_screen(before, snapshot()));
    // The cursor that start_machine set is untouched.
    EXPECT_EQ(cursor(), (Cursor{20, 3}));
}

// Styles index the table of six border styles: any other would draw bytes from outside it.
TEST_F(WindowTest, UnknownStyleFailsWithoutTouchingTheScreen) {
    const Screen before = snapshot();
    // These are values just outside -1 to 5 and the ends of the 16-bit range, tried with and
    // without columns.
    for (const int16_t style : {-32768, -3, -2, 6, 7, 32767}) {
        EXPECT_EQ(win_open(3, 3, 6, 20, TEXT_ATTR, FRAME_ATTR, style, 0), nullptr) << style;
        EXPECT_EQ(win_open_nosave(3, 3, 6, 20, TEXT_ATTR, FRAME_ATTR, style, 4), nullptr) << style;
    }
    EXPECT_TRUE(same_screen(before, snapshot()));
    EXPECT_EQ(cursor(), (Cursor{20, 3}));
}

// A window without a border has no frame to draw: win_border leaves the screen and the cursor alone.
TEST_F(WindowTest, BorderOfABorderlessWindowDrawsNothing) {
    Window* plain = win_open(5, 10, 6, 20, TEXT_ATTR, FRAME_ATTR, -1, 4);
    ASSERT_NE(plain, nullptr);
    const Screen before = snapshot();
    const Cursor cursor_before = cursor();
    win_border(plain);
    EXPECT_TRUE(same_screen(before, snapshot()));
    EXPECT_EQ(cursor(), cursor_before);
    win_close(plain);
}

// The outer rectangle of a bordered window is one cell wider on every side than its interior; without a
// border the two are the same. The interior of an outer rectangle is the way back.
TEST_F(WindowTest, OuterAndInteriorRectangles) {
    Window* bordered = win_open(3, 10, 8, 31, 0x1F, 0x4E, 1, 0);
    Window* plain = win_open(12, 20, 5, 9, 0x1F, 0x4E, -1, 0);
    ASSERT_NE(bordered, nullptr);
    ASSERT_NE(plain, nullptr);
    const WinRect outer = win_outer(bordered);
    EXPECT_EQ((std::array<int, 4>{outer.top, outer.left, outer.height, outer.width}),
              (std::array<int, 4>{3, 10, 8, 31}));
    const WinRect plain_outer = win_outer(plain);
    EXPECT_EQ((std::array<int, 4>{plain_outer.top, plain_outer.left, plain_outer.height, plain_outer.width}),
              (std::array<int, 4>{12, 20, 5, 9}));
    // Strips one cell from each side: 3+1, 10+1, 8-2, 31-2; win_outer_of adds them back.
    const WinRect inner = win_interior_of({3, 10, 8, 31}, 1);
    EXPECT_EQ((std::array<int, 4>{inner.top, inner.left, inner.height, inner.width}),
              (std::array<int, 4>{4, 11, 6, 29}));
    const WinRect back = win_outer_of(inner, 1);
    EXPECT_EQ((std::array<int, 4>{back.top, back.left, back.height, back.width}),
              (std::array<int, 4>{3, 10, 8, 31}));
    win_close(plain);
    win_close(bordered);
}

// Discarding a window releases it and leaves the screen and the cursor as they are: its image stays.
TEST_F(WindowTest, DiscardLeavesTheScreenAlone) {
    Window* window = win_open(3, 10, 8, 31, 0x1F, 0x4E, 1, 0);
    ASSERT_NE(window, nullptr);
    scr_goto(0, 0);
    const Screen open = snapshot();
    win_discard(window);
    EXPECT_TRUE(same_screen(open, snapshot()));
    EXPECT_EQ(cursor(), (Cursor{0, 0}));
    // A null window must be accepted and do nothing.
    win_discard(nullptr);
}

TEST_F(WindowTest, CloseOfNullDoesNothing) {
    const Screen before = snapshot();
    // Returns 0 like a normal close and leaves the screen and cursor as start_machine set them.
    EXPECT_EQ(win_close(nullptr), 0);
    EXPECT_TRUE(same_screen(before, snapshot()));
    EXPECT_EQ(cursor(), (Cursor{20, 3}));
}

// ---- Open and close for every style, saved and unsaved, in both output paths ----------------------------

struct OpenCase {
    Path path;
    int16_t style;
    bool save;
    int16_t col_width;
};

// For example bios_styleNone_unsaved for style -1, or direct_style0_saved_columns when a column
// width is set.
std::string describe(const OpenCase& c) {
    return path_name(c.path) + "_style" + (c.style < 0 ? std::string("None") : std::to_string(c.style)) +
           (c.save ? "_saved" : "_unsaved") + (c.col_width ? "_columns" : "");
}
void PrintTo(const OpenCase& c, std::ostream* os) {
    *os << describe(c);
}

class OpenClose : public testing::TestWithParam<OpenCase> {
  protected:
    void SetUp() override { start_machine(GetParam().path); }
};

TEST_P(OpenClose, ChangesOnlyTheOuterRectangleAndCloseRestoresIt) {
    const OpenCase& c = GetParam();
    // Style 5 is user-defined, so its characters are set here, with '1' as the top-left and '4' as
    // the bottom-right corner, as the tables below expect.
    if (c.style == 5) win_define_style('1', '2', '3', '4', '-', '|', 'T', 'B', '<', '>');
    const Screen before = snapshot();
    const Rect outer{3, 10, 8, 31};
    const int border = c.style == -1 ? 0 : 1;

    Window* window = c.save ? win_open(3, 10, 8, 31, TEXT_ATTR, FRAME_ATTR, c.style, c.col_width)
                            : win_open_nosave(3, 10, 8, 31, TEXT_ATTR, FRAME_ATTR, c.style, c.col_width);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->width, 31 - 2 * border);
    const Screen open = snapshot();

    EXPECT_TRUE(same_outside(before, open, outer));
    // The first and last columns of every interior row are blanks in the text attribute, in every
    // style.
    for (int r = window->top; r < window->top + window->height; ++r) {
        EXPECT_EQ(pc::cell(r, window->left), BLANK) << r;
        EXPECT_EQ(pc::cell(r, window->left + window->width - 1), BLANK) << r;
    }
    if (border) {
        EXPECT_EQ(attr_at(3, 10), FRAME_ATTR);
        // Top-left and bottom-right corners of styles 0 to 5 (5 as defined above).
        constexpr uint8_t TOP_LEFT[] = {0xDA, 0xC9, 0xD5, 0xD6, 0x20, '1'};
        constexpr uint8_t BOTTOM_RIGHT[] = {0xD9, 0xBC, 0xBE, 0xBD, 0x20, '4'};
        // Indexed by style, which is 0 to 5 here because border is nonzero only for those.
        EXPECT_EQ(char_at(3, 10), TOP_LEFT[c.style]);
        EXPECT_EQ(char_at(10, 40), BOTTOM_RIGHT[c.style]);
        // Left just after the last character of the frame: the bottom-right corner, or with columns the last
        // separator of the last interior row.
        EXPECT_EQ(cursor(), c.col_width ? (Cursor{9, 35}) : (Cursor{10, 41}));
    } else {
        // Without a border the cursor ends at the outer top-left corner.
        EXPECT_EQ(cursor(), (Cursor{3, 10}));
    }

    // Moved away first, so the check below shows close putting the cursor back at (20, 3), its
    // place before the open.
    scr_goto(0, 0);
    win_close(window);

    // A saved window brings back the screen from before the open; an unsaved one leaves the open
    // image.
    EXPECT_TRUE(same_screen(c.save ? before : open, snapshot()));
    EXPECT_EQ(cursor(), (Cursor{20, 3}));
}

std::vector<OpenCase> open_cases() {
    std::vector<OpenCase> cases;
    // Two paths, styles -1 to 5, saved and unsaved give 28 cases, plus two with columns.
    for (Path path : {Path::direct, Path::bios})
        for (int16_t style = -1; style <= 5; ++style)
            for (bool save : {true, false})
                cases.push_back({path, style, save, 0});
    // Columns of 5: the interior of 29 holds 5 columns with separators at interior columns 5, 11, 17, 23.
    cases.push_back({Path::direct, 0, true, 5});
    cases.push_back({Path::bios, 1, true, 5});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(AllStyles, OpenClose, testing::ValuesIn(open_cases()), CaseName());

TEST_F(WindowTest, OverlappingWindowsClosedTopmostFirstRestoreTheScreen) {
    const Screen before = snapshot();
    Window* first = win_open(2, 2, 10, 40, TEXT_ATTR, FRAME_ATTR, 0, 0);
    win_puts(first, "first window");
    const Screen with_first = snapshot();
    Window* second = win_open(6, 20, 12, 40, 0x70, FRAME_ATTR, 1, 8);
    win_puts(second, "second window");

    // Closing the second puts back the first window's cells under it; closing the first then
    // restores the pattern.
    win_close(second);
    EXPECT_TRUE(same_screen(with_first, snapshot()));
    win_close(first);
    EXPECT_TRUE(same_screen(before, snapshot()));
}

// ---- Restoring, clearing and the cursor -----------------------------------------------------------------

TEST_F(WindowTest, RestoreUnderCopiesAnyBufferOntoTheOuterRectangle) {
    Window* window = win_open(5, 5, 4, 6, TEXT_ATTR, FRAME_ATTR, 0, 0);
    const Screen open = snapshot();

    // A null buffer leaves the screen alone.
    win_restore_under(window, nullptr);
    EXPECT_TRUE(same_screen(open, snapshot()));

    // One cell for each outer cell, 4 by 6 = 24, a to x row by row: the last row starts at index
    // 18, s.
    std::array<uint16_t, 4 * 6> cells{};
    for (size_t i = 0; i < cells.size(); ++i)
        cells[i] = cell_of(static_cast<uint8_t>('a' + i), 0x2A);
    // Copied onto the outer rectangle at (5, 5), frame included.
    win_restore_under(window, cells.data());

    EXPECT_TRUE(same_outside(open, snapshot(), {5, 5, 4, 6}));
    EXPECT_EQ(row_text(5, 5, 6), "abcdef");
    EXPECT_EQ(row_text(8, 5, 6), "stuvwx");
    EXPECT_EQ(attr_at(8, 10), 0x2A);
    // The record describes the interior again afterwards.
    EXPECT_EQ(window->top, 6);
    EXPECT_EQ(window->left, 6);
    EXPECT_EQ(window->height, 2);
    EXPECT_EQ(window->width, 4);
    win_close(window);
}

TEST_F(WindowTest, ClearOfABorderedColumnedWindowKeepsTheSeparators) {
    Window* window = win_open(1, 13, 10, 28, TEXT_ATTR, FRAME_ATTR, 0, 5);
    ASSERT_EQ(window->width, 23);
    for (int r = 0; r < window->height; ++r)
        scr_repc_at_attr(static_cast<int16_t>(window->top + r), window->left, 'x', window->width, 0x07);
    window->row = 3;
    window->col = 7;

    // win_clear blanks the interior but skips separator columns 5, 11 and 17, resets the window
    // cursor, and puts the screen cursor at the interior's top-left (2, 14).
    win_clear(window);

    for (int r = window->top; r < window->top + window->height; ++r) {
        for (int c = 0; c < window->width; ++c) {
            const bool separator = c == 5 || c == 11 || c == 17;
            EXPECT_EQ(pc::cell(r, window->left + c), separator ? cell_of('x', 0x07) : BLANK) << r << "," << c;
        }
    }
    EXPECT_EQ(window->row, 0);
    EXPECT_EQ(window->col, 0);
    EXPECT_EQ(cursor(), (Cursor{2, 14}));
    win_close(window);
}

TEST_F(WindowTest, ClearOfABorderlessColumnedWindowBlanksTheWholeWidth) {
    Window* window = win_open(1, 13, 10, 28, TEXT_ATTR, FRAME_ATTR, -1, 5);
    ASSERT_EQ(window->width, 23);
    scr_repc_at_attr(1, 13, 'x', 23, 0x07);

    // Without a border the separator columns are blanked like the rest of the row.
    win_clear(window);

    for (int c = 0; c < 23; ++c)
        EXPECT_EQ(pc::cell(1, 13 + c), BLANK) << c;
    win_close(window);
}

TEST_F(WindowTest, SyncCursorPutsTheScreenCursorAtTheWindowCursor) {
    Window* window = win_open(4, 10, 6, 20, TEXT_ATTR, FRAME_ATTR, 0, 0);
    window->row = 2;
    window->col = 7;
    win_sync_cursor(window);
    // The interior (5, 11) plus the window cursor (2, 7).
    EXPECT_EQ(cursor(), (Cursor{7, 18}));
    // Not tested against the interior.
    window->row = 6;
    window->col = -2;
    win_sync_cursor(window);
    // (5+6, 11-2): the result lies outside the interior.
    EXPECT_EQ(cursor(), (Cursor{11, 9}));
    win_close(window);
}

// ---- The mouse pointer ----------------------------------------------------------------------------------

TEST(WindowMouse, PointerIsHiddenForEveryScreenAccessAndShownAgain) {
    pc::Config config;
    config.mouse = pc::Mouse::driver;
    pc::start_headless(config);
    scr_direct_mode();
    ASSERT_EQ(mouse_init(), 2);
    mouse_show();
    ASSERT_TRUE(pc::pointer_visible());
    // The hide depth after mouse_show; each window call must leave it unchanged.
    const int8_t depth = mouse_hide_depth;

    // The count kept in hides; each window call must raise it.
    unsigned hides = pc::calls(0x33, 0x02);
    // After each window call there must be more such calls than before, with depth and visibility
    // as they were; the count is then taken again for the next call.
    const auto expect_hidden_and_shown = [&](const char* what) {
        EXPECT_GT(pc::calls(0x33, 0x02), hides) << what;
        EXPECT_EQ(mouse_hide_depth, depth) << what;
        EXPECT_TRUE(pc::pointer_visible()) << what;
        hides = pc::calls(0x33, 0x02);
    };

    Window* window = win_open(2, 2, 10, 30, TEXT_ATTR, FRAME_ATTR, 0, 5);
    expect_hidden_and_shown("open");
    win_clear(window);
    expect_hidden_and_shown("clear");
    win_title(window, "title", JUST_LEFT);
    expect_hidden_and_shown("title");
    win_puts(window, "text");
    expect_hidden_and_shown("puts");
    // Row 20 lies far below the 8-row interior, so this call scrolls.
    win_puts_at(window, 20, 0, "scrolled");
    expect_hidden_and_shown("puts_at with scrolling");
    win_put_cell(window, "cell");
    expect_hidden_and_shown("put_cell");
    win_clear_eol(window);
    expect_hidden_and_shown("clear_eol");
    win_border(window);
    expect_hidden_and_shown("border");
    win_move(window, 5, 5);
    expect_hidden_and_shown("move");
    win_close(window);
    expect_hidden_and_shown("close");
}

}  // namespace
