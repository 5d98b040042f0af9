// The paged menu on the headless machine, with the geometry helpview uses: outer rectangle at row 1,
// column 5, 22 x 70 asked (65 wide kept), four cells of 15 a row, 80 entries a page, status on row 23.
#include <gtest/gtest.h>

#include <cstdio>
#include <ostream>
#include <string>
#include <vector>

#include "menu.h"
#include "menu_internal.h"
#include "mouse.h"
#include "screen.h"
#include "screen_probe.h"

namespace {

using probe::Screen;

constexpr int STATUS_ROW = 23;
constexpr int FIRST_ROW = 2, LAST_ROW = 21, FIRST_COL = 6, PITCH = 16;
constexpr int16_t TEXT_ATTR = 0x50;

// What the program saw when it read a key.
struct Shot {
    Screen screen;
    int16_t quit_from, quit_to, next_from, next_to, prev_from, prev_to;
    bool operator==(const Shot&) const = default;
};

std::string entry_name(int i) {
    char name[16];
    snprintf(name, sizeof name, "e%03d", i);
    return name;
}

// Screen position of entry i of a page.
int entry_row(int i) {
    return FIRST_ROW + i % 80 / 4;
}
int entry_col(int i) {
    return FIRST_COL + i % 4 * PITCH;
}

class Menu : public ::testing::Test {
  protected:
    void start(pc::Mouse mouse = pc::Mouse::none, uint8_t video_mode = 3) {
        pc::Config config;
        config.mouse = mouse;
        config.video_mode = video_mode;
        pc::start_headless(config);
        scr_direct_mode();
        probe::fill_background(video_mode == 7 ? 0xB000 : 0xB800);
        scr_goto(12, 40);
        before = probe::screen();
        pc::on_key_read([this] {
            Shot shot{probe::screen(), quit_from, quit_to, next_from, next_to, prev_from, prev_to};
            if (shots.empty() || !(shots.back() == shot)) shots.push_back(shot);
        });
    }

    int16_t open(int16_t selectable_menu, int16_t text_attr = TEXT_ATTR) {
        return menu_open(1, 5, 22, 70, text_attr, 0x5F, 1, 15, "Topics", "Foot", selectable_menu);
    }

    // Adds entries e000 ... up to count, then the end of the list unless the selection ended first.
    // Returns the key that ended it; results gets menu_add's result for every call.
    int16_t add(int count) {
        for (int i = 0; i < count; ++i) {
            const int16_t key = menu_add(entry_name(i).c_str(), choice);
            results.push_back(key);
            if (key != 0) return key;
        }
        const int16_t key = menu_add(nullptr, choice);
        results.push_back(key);
        return key;
    }

    void expect_screen_restored(int status_row = STATUS_ROW) {
        const Screen after = probe::screen();
        for (int r = 0; r < 25; ++r)
            for (int c = 0; c < 80; ++c)
                ASSERT_EQ(probe::at(after, r, c), probe::at(before, r, c)) << "row " << r << " col " << c;
        // The status row goes back last, which leaves the cursor at its start.
        EXPECT_EQ(scr_row(), status_row);
        EXPECT_EQ(scr_col(), 0);
        EXPECT_EQ(first_page, nullptr);
        EXPECT_EQ(area_cells, nullptr);
        EXPECT_EQ(status_cells, nullptr);
    }

    Screen before{};
    std::vector<Shot> shots;
    std::vector<int16_t> results;
    char choice[16] = "";
};

// ---- Paging ---------------------------------------------------------------------------------------------

TEST_F(Menu, OnePageLaysEntriesOutRowByRowAndPicksTheCursorCell) {
    start();
    ASSERT_EQ(open(1), 0);
    probe::keys("\r");
    EXPECT_EQ(add(7), ASCII_ENTER);
    EXPECT_STREQ(choice, "e000");

    ASSERT_EQ(shots.size(), 1u);
    const Screen& s = shots[0].screen;
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(probe::text(s, entry_row(i), entry_col(i), 15), entry_name(i) + std::string(11, ' ')) << i;
    EXPECT_EQ(probe::text(s, entry_row(7), entry_col(7), 15), std::string(15, ' '));
    // Separators and the frame stay in the frame attribute.
    EXPECT_EQ(probe::at(s, 2, 21), 0x5F00 | 0xBA);
    EXPECT_EQ(probe::text(s, 1, 5, 9), "\xC9\xB5Topics\xC6");
    expect_screen_restored();
}

TEST_F(Menu, ListFillingTheLastPageExactlyRunsTheSelectionAgainWithoutTheNextPageOffer) {
    start();
    ASSERT_EQ(open(0), 0);
    probe::keys("");
    pc::extended_key(SCAN_PGDN);
    probe::keys("\r");
    EXPECT_EQ(add(80), ASCII_ENTER);

    // The 80th entry filled the page: menu_add returned 0 after PgDn, the null entry ended the list.
    ASSERT_EQ(results.size(), 81u);
    EXPECT_EQ(results[79], 0);
    EXPECT_EQ(results[80], ASCII_ENTER);
    ASSERT_EQ(shots.size(), 2u);
    EXPECT_EQ(probe::text(shots[0].screen, STATUS_ROW, 21, 30), "Press PgDn to move; Q to quit.");
    EXPECT_EQ(probe::text(shots[1].screen, STATUS_ROW, 28, 16), "Press Q to quit.");
    EXPECT_EQ(probe::text(shots[1].screen, LAST_ROW, entry_col(79), 4), "e079");
    EXPECT_STREQ(choice, "e000");
    expect_screen_restored();
}

TEST_F(Menu, PageKeysShowEachPageFromItsImage) {
    start();
    ASSERT_EQ(open(1), 0);
    for (uint8_t scan :
         {SCAN_PGDN, SCAN_PGDN, SCAN_PGUP, SCAN_PGUP, SCAN_PGUP, SCAN_PGDN, SCAN_PGDN, SCAN_PGDN})
        pc::extended_key(scan);
    probe::keys("\x1B");
    EXPECT_EQ(add(200), ASCII_ESCAPE);

    // Page shown at each distinct screen: PgUp on the first page changes nothing, PgDn on the last page
    // of the complete list ends the selection and menu_add starts it again.
    const std::vector<int> pages = {1, 2, 3, 2, 1, 2, 3};
    ASSERT_EQ(shots.size(), pages.size());
    for (size_t i = 0; i < pages.size(); ++i) {
        const int first = (pages[i] - 1) * 80;
        const int last = std::min(first + 80, 200) - 1;
        const Screen& s = shots[i].screen;
        EXPECT_EQ(probe::text(s, FIRST_ROW, FIRST_COL, 4), entry_name(first)) << "shot " << i;
        EXPECT_EQ(probe::text(s, entry_row(last), entry_col(last), 4), entry_name(last)) << "shot " << i;
        if (last % 80 != 79) {
            EXPECT_EQ(probe::text(s, entry_row(last + 1), entry_col(last + 1), 15), std::string(15, ' '));
        }
    }
    // Escape on the third page: choice holds the cursor cell of that page.
    EXPECT_STREQ(choice, "e160");
    expect_screen_restored();
}

TEST_F(Menu, ChoiceOnTheFirstFullPageEndsTheMenuAtOnce) {
    start();
    ASSERT_EQ(open(1), 0);
    pc::extended_key(SCAN_DOWN);
    pc::extended_key(SCAN_RIGHT);
    probe::keys("\r");
    EXPECT_EQ(add(150), ASCII_ENTER);
    EXPECT_EQ(results.size(), 80u);
    EXPECT_STREQ(choice, "e005");
    expect_screen_restored();
}

// An extended key of scan code 0 is no key the selection knows, and ending the selection with it would
// return 0, which tells the caller the entry was taken while the menu is already closed.
TEST_F(Menu, ExtendedKeyOfScanCodeZeroLeavesTheSelectionRunning) {
    for (const pc::Mouse mouse : {pc::Mouse::none, pc::Mouse::driver}) {
        SCOPED_TRACE(mouse == pc::Mouse::none ? "no mouse driver" : "mouse driver");
        results.clear();
        start(mouse);
        ASSERT_EQ(open(1), 0);
        pc::extended_key(0);
        pc::extended_key(SCAN_DOWN);
        pc::extended_key(0);
        probe::keys("\r");
        EXPECT_EQ(add(150), ASCII_ENTER);
        EXPECT_EQ(results.size(), 80u);
        EXPECT_STREQ(choice, "e004");
        expect_screen_restored();
    }
}

TEST_F(Menu, EmptyListGivesAnEmptyChoice) {
    start();
    ASSERT_EQ(open(1), 0);
    strcpy(choice, "old");
    pc::extended_key(SCAN_DOWN);
    probe::keys("\r");
    EXPECT_EQ(add(0), ASCII_ENTER);
    EXPECT_STREQ(choice, "");
    expect_screen_restored();
}

// ---- Status line ----------------------------------------------------------------------------------------

struct StatusForm {
    const char* text;
    int col;
    int16_t next_from, next_to, prev_from, prev_to;
};

struct StatusCase {
    const char* name;
    int16_t selectable;
    pc::Mouse mouse;
    StatusForm only, first, middle, last;
};

void PrintTo(const StatusCase& c, std::ostream* os) {
    *os << c.name;
}

std::string blanks(int n) {
    return std::string(n, ' ');
}

const std::string PICK = "Press \x11\xC4\xD9 to select; \x18\x19\x1A\x1B ";
const std::string MOUSE = "Mouse click:  [Quit]  ";
const std::string NEXT = "[Next Screen]  ", PREV = "[Previous Screen]";

const std::string pick_only = PICK + "to move cursor; Q to quit.";
const std::string pick_first = PICK + "PgDn to move cursor; Q to quit.";
const std::string pick_middle = PICK + "PgDn PgUp to move cursor; Q to quit.";
const std::string pick_last = PICK + "PgUp to move cursor; Q to quit.";
const std::string mouse_only = MOUSE + blanks(15) + blanks(17);
const std::string mouse_first = MOUSE + NEXT + blanks(17);
const std::string mouse_middle = MOUSE + NEXT + PREV;
const std::string mouse_last = MOUSE + blanks(15) + PREV;

const StatusCase status_cases[] = {
    {"keys",
     0,
     pc::Mouse::none,
     {"Press Q to quit.", 28, 0, 0, 0, 0},
     {"Press PgDn to move; Q to quit.", 21, 0, 0, 0, 0},
     {"Press PgDn PgUp to move; Q to quit.", 19, 0, 0, 0, 0},
     {"Press PgUp to move; Q to quit.", 21, 0, 0, 0, 0}},
    {"pick",
     1,
     pc::Mouse::none,
     {pick_only.c_str(), 10, 0, 0, 0, 0},
     {pick_first.c_str(), 8, 0, 0, 0, 0},
     {pick_middle.c_str(), 5, 0, 0, 0, 0},
     {pick_last.c_str(), 8, 0, 0, 0, 0}},
    {"mouse",
     1,
     pc::Mouse::driver,
     {mouse_only.c_str(), 9, 0, 0, 0, 0},
     {mouse_first.c_str(), 9, 22, 34, 0, 0},
     {mouse_middle.c_str(), 9, 22, 34, 37, 53},
     {mouse_last.c_str(), 9, 0, 0, 37, 53}},
};

class StatusLine : public Menu, public ::testing::WithParamInterface<StatusCase> {
  protected:
    void expect_form(const Shot& shot, const StatusForm& form, const char* where) {
        SCOPED_TRACE(where);
        const std::string text = form.text;
        EXPECT_EQ(probe::text(shot.screen, STATUS_ROW, form.col, static_cast<int>(text.size())), text);
        // Blanks from the outer left column over the interior's width, the saved row elsewhere.
        for (int c = 5; c < 5 + 63; ++c) {
            if (c >= form.col && c < form.col + static_cast<int>(text.size())) continue;
            EXPECT_EQ(probe::at(shot.screen, STATUS_ROW, c), 0x0720) << "col " << c;
        }
        for (int c : {0, 4, 68, 79})
            EXPECT_EQ(probe::at(shot.screen, STATUS_ROW, c), probe::at(before, STATUS_ROW, c));
        if (GetParam().mouse == pc::Mouse::driver) {
            EXPECT_EQ(shot.quit_from, 14);
            EXPECT_EQ(shot.quit_to, 19);
            EXPECT_EQ(shot.next_from, form.next_from);
            EXPECT_EQ(shot.next_to, form.next_to);
            EXPECT_EQ(shot.prev_from, form.prev_from);
            EXPECT_EQ(shot.prev_to, form.prev_to);
        }
    }
};

TEST_P(StatusLine, OnTheOnlyPage) {
    start(GetParam().mouse);
    ASSERT_EQ(open(GetParam().selectable), 0);
    probe::keys("q");
    EXPECT_EQ(add(3), 'q');
    ASSERT_EQ(shots.size(), 1u);
    expect_form(shots[0], GetParam().only, "only page");
    EXPECT_STREQ(choice, "");
    expect_screen_restored();
}

TEST_P(StatusLine, OnFirstMiddleAndLastPages) {
    start(GetParam().mouse);
    ASSERT_EQ(open(GetParam().selectable), 0);
    for (uint8_t scan : {SCAN_PGDN, SCAN_PGDN, SCAN_PGUP, SCAN_PGUP})
        pc::extended_key(scan);
    probe::keys("Q");
    EXPECT_EQ(add(200), 'Q');
    ASSERT_EQ(shots.size(), 5u);
    expect_form(shots[0], GetParam().first, "first page while loading");
    expect_form(shots[1], GetParam().middle, "middle page while loading");
    expect_form(shots[2], GetParam().last, "last page");
    expect_form(shots[3], GetParam().middle, "middle page again");
    expect_form(shots[4], GetParam().first, "first page again");
    expect_screen_restored();
}

INSTANTIATE_TEST_SUITE_P(Forms, StatusLine, ::testing::ValuesIn(status_cases),
                         [](const auto& info) { return std::string(info.param.name); });

struct PlacementCase {
    const char* name;
    int16_t col, width, col_width, selectable;
    pc::Mouse mouse;
    int16_t page_full;
    const char* text;
    int expected_col;
    int limit_right;  // rightmost column the pointer can reach, -1 without a driver
};

void PrintTo(const PlacementCase& c, std::ostream* os) {
    *os << c.name;
}

// Menus 10 rows high from row 1 with cells of 5 (outer 25 wide, interior 23) or the help viewer's shape.
const PlacementCase placement_cases[] = {
    {"pick_text_moved_left_to_end_at_column_79", 50, 30, 5, 1, pc::Mouse::none, 0, pick_only.c_str(), 28, -1},
    {"mouse_text_moved_left_and_reachable", 50, 30, 5, 1, pc::Mouse::driver, 0, mouse_only.c_str(), 26, 79},
    {"keys_text_ending_at_column_79_stays", 50, 30, 5, 0, pc::Mouse::driver, 1,
     "Press PgDn to move; Q to quit.", 50, 79},
    {"short_text_centred_under_narrow_menu", 20, 30, 5, 0, pc::Mouse::driver, 0, "Press Q to quit.", 23, 44},
    {"long_text_from_the_outer_left_column", 20, 30, 5, 0, pc::Mouse::driver, 1,
     "Press PgDn to move; Q to quit.", 20, 49},
    {"mouse_text_centred_under_wide_menu", 5, 70, 15, 1, pc::Mouse::driver, 1, mouse_first.c_str(), 9, 69},
};

class StatusPlacement : public Menu, public ::testing::WithParamInterface<PlacementCase> {};

TEST_P(StatusPlacement, TextStaysOnTheScreenAndThePointerCanReachIt) {
    const PlacementCase& c = GetParam();
    start(c.mouse);
    ASSERT_EQ(
        menu_open(1, c.col, 10, c.width, TEXT_ATTR, 0x5F, 1, c.col_width, nullptr, nullptr, c.selectable), 0);
    page_full = c.page_full;
    Window* w = current_page->window;
    const int16_t srow = 11;
    EXPECT_EQ(menu_status(w, srow), c.expected_col);

    const std::string text = c.text;
    EXPECT_EQ(probe::text(probe::screen(), srow, c.expected_col, static_cast<int>(text.size())), text);
    if (c.limit_right >= 0) {
        pc::mouse_event(639, 199, 0);
        int16_t row = 0, col = 0;
        mouse_position(&row, &col);
        EXPECT_EQ(row, srow);
        EXPECT_EQ(col, c.limit_right);
        pc::mouse_event(0, 0, 0);
        mouse_position(&row, &col);
        EXPECT_EQ(row, w->top);
        EXPECT_EQ(col, w->left);
    }
}

INSTANTIATE_TEST_SUITE_P(Geometry, StatusPlacement, ::testing::ValuesIn(placement_cases),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- Highlight and cursor keys --------------------------------------------------------------------------

struct HighlightCase {
    int16_t text_attr, selectable, highlight;
};

void PrintTo(const HighlightCase& c, std::ostream* os) {
    *os << "text " << std::hex << c.text_attr << (c.selectable ? " selectable" : " not selectable");
}

class Highlight : public Menu, public ::testing::WithParamInterface<HighlightCase> {};

TEST_P(Highlight, MarksTheWholeCursorCellAndFollowsTheCursor) {
    const HighlightCase& c = GetParam();
    start();
    ASSERT_EQ(open(c.selectable, c.text_attr), 0);
    probe::idle_pass();
    pc::extended_key(SCAN_DOWN);
    probe::idle_pass();
    probe::keys("\r");
    EXPECT_EQ(add(6), ASCII_ENTER);

    // First shot: highlight on the first cell; last shot: on the cell below.
    ASSERT_FALSE(shots.empty());
    const Screen& on_first = shots.front().screen;
    const Screen& on_second = shots.back().screen;
    for (int col = FIRST_COL; col < FIRST_COL + 15; ++col) {
        EXPECT_EQ(probe::attr_at(on_first, 2, col), c.highlight) << col;
        EXPECT_EQ(probe::attr_at(on_first, 3, col), c.text_attr) << col;
        EXPECT_EQ(probe::attr_at(on_second, 2, col), c.text_attr) << col;
        EXPECT_EQ(probe::attr_at(on_second, 3, col), c.highlight) << col;
    }
    EXPECT_EQ(probe::attr_at(on_first, 2, FIRST_COL + PITCH), c.text_attr);
    EXPECT_EQ(probe::text(on_second, 3, FIRST_COL, 4), "e004");
    EXPECT_STREQ(choice, "e004");
}

INSTANTIATE_TEST_SUITE_P(Attributes, Highlight,
                         ::testing::Values(HighlightCase{0x07, 1, 0x70}, HighlightCase{0x50, 1, 0x05},
                                           HighlightCase{0x1F, 1, 0x79}, HighlightCase{0xCE, 1, 0xEC},
                                           HighlightCase{0x50, 0, 0x50}));

struct CursorCase {
    const char* name;
    std::vector<uint8_t> scans;
    const char* expected;
};

void PrintTo(const CursorCase& c, std::ostream* os) {
    *os << c.name;
}

class CursorKeys : public Menu, public ::testing::WithParamInterface<CursorCase> {};

TEST_P(CursorKeys, MoveWithinThePageAndWrap) {
    start();
    ASSERT_EQ(open(1), 0);
    for (uint8_t scan : GetParam().scans)
        pc::extended_key(scan);
    probe::keys("\r");
    EXPECT_EQ(add(85), ASCII_ENTER);
    EXPECT_STREQ(choice, GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Moves, CursorKeys,
    ::testing::Values(CursorCase{"up_from_the_first_row_goes_to_the_last", {SCAN_UP}, "e076"},
                      CursorCase{"down_from_the_last_row_goes_to_the_first", {SCAN_UP, SCAN_DOWN}, "e000"},
                      CursorCase{"left_from_the_first_cell_goes_to_the_last_of_the_row", {SCAN_LEFT}, "e003"},
                      CursorCase{"right_from_the_last_cell_goes_to_the_first_of_the_row",
                                 {SCAN_RIGHT, SCAN_RIGHT, SCAN_RIGHT, SCAN_RIGHT},
                                 "e000"},
                      CursorCase{"right_and_down", {SCAN_RIGHT, SCAN_RIGHT, SCAN_DOWN}, "e006"},
                      CursorCase{"cursor_keeps_its_place_on_the_next_page", {SCAN_DOWN, SCAN_PGDN}, "e084"},
                      CursorCase{"empty_cell_after_the_last_entry", {SCAN_PGDN, SCAN_DOWN, SCAN_DOWN}, ""}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- The pick -------------------------------------------------------------------------------------------

TEST_F(Menu, PickTrimsTrailingBlanksAndKeepsLeadingOnes) {
    start();
    ASSERT_EQ(open(1), 0);
    pc::extended_key(SCAN_RIGHT);
    probe::keys("\r");
    EXPECT_EQ(menu_add(" lead", choice), 0);
    EXPECT_EQ(menu_add("trail \t  ", choice), 0);
    EXPECT_EQ(menu_add(nullptr, choice), ASCII_ENTER);
    EXPECT_STREQ(choice, "trail");

    start();
    ASSERT_EQ(open(1), 0);
    probe::keys("\x1B");
    EXPECT_EQ(menu_add(" lead", choice), 0);
    EXPECT_EQ(menu_add(nullptr, choice), ASCII_ESCAPE);
    EXPECT_STREQ(choice, " lead");
}

TEST_F(Menu, LongEntryShowsAndReturnsItsFirstCellWidth) {
    start();
    ASSERT_EQ(open(1), 0);
    probe::keys("\r");
    EXPECT_EQ(menu_add("abcdefghijklmnopqrst", choice), 0);
    EXPECT_EQ(menu_add("next", choice), 0);
    EXPECT_EQ(menu_add(nullptr, choice), ASCII_ENTER);
    EXPECT_STREQ(choice, "abcdefghijklmno");
    ASSERT_FALSE(shots.empty());
    EXPECT_EQ(probe::text(shots[0].screen, 2, FIRST_COL, 15), "abcdefghijklmno");
    EXPECT_EQ(probe::text(shots[0].screen, 2, FIRST_COL + PITCH, 4), "next");
}

struct MouseCase {
    const char* name;
    int row, col;  // where the left button goes down
    bool click;    // a whole click rather than a press that stays down
    int16_t key;
    const char* choice;
};

void PrintTo(const MouseCase& c, std::ostream* os) {
    *os << c.name;
}

// With a driver: a press inside the menu counts at once; on the status row only the hot spots do.
const MouseCase mouse_cases[] = {
    {"inside_a_cell_takes_the_whole_cell", 3, FIRST_COL + PITCH + 9, false, ASCII_ENTER, "e005"},
    {"first_column_of_a_cell", 4, FIRST_COL + 2 * PITCH, false, ASCII_ENTER, "e010"},
    {"separator_column_leaves_choice", 3, FIRST_COL + 15, false, ASCII_ENTER, "before"},
    {"bottom_frame_row_leaves_choice", 22, 30, false, ASCII_ENTER, "before"},
    {"right_frame_column_leaves_choice", 5, 69, false, ASCII_ENTER, "before"},
    {"quit_button", STATUS_ROW, 23, true, 'q', ""},
    {"quit_button_last_column", STATUS_ROW, 28, true, 'q', ""},
    {"blank_where_next_screen_would_be_does_nothing", STATUS_ROW, 35, true, ASCII_ESCAPE, "before"},
    {"status_text_outside_the_buttons_does_nothing", STATUS_ROW, 29, true, ASCII_ESCAPE, "before"},
};

class MousePick : public Menu, public ::testing::WithParamInterface<MouseCase> {};

TEST_P(MousePick, ClickDecides) {
    const MouseCase& c = GetParam();
    start(pc::Mouse::driver);
    ASSERT_EQ(open(1), 0);
    strcpy(choice, "before");
    if (c.click)
        probe::click(c.row, c.col);
    else
        probe::press_cell(c.row, c.col);
    probe::keys("\x1B");
    EXPECT_EQ(add(30), c.key);
    EXPECT_STREQ(choice, c.choice);
    expect_screen_restored();
    // The driver is reset at the end, which hides the pointer.
    EXPECT_FALSE(pc::pointer_visible());
}

INSTANTIATE_TEST_SUITE_P(Clicks, MousePick, ::testing::ValuesIn(mouse_cases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Menu, StatusButtonsTurnPages) {
    start(pc::Mouse::driver);
    ASSERT_EQ(open(1), 0);
    probe::click(STATUS_ROW, 31);  // [Next Screen] on the full first page: go on loading
    probe::click(STATUS_ROW, 46);  // [Previous Screen] on the second page
    probe::click(STATUS_ROW, 43);  // [Next Screen] again, last column of the button
    probe::press_cell(4, FIRST_COL);
    EXPECT_EQ(add(100), ASCII_ENTER);
    EXPECT_STREQ(choice, "e088");
}

// The menu reads the pointer's position and then the buttons: a click that came whole in one terminal
// read must still be seen down by the button read.
TEST_F(Menu, QuickClickOnAStatusButtonTurnsThePage) {
    start(pc::Mouse::driver);
    ASSERT_EQ(open(1), 0);
    probe::quick_click(STATUS_ROW, 31);
    probe::press_cell(4, FIRST_COL);
    EXPECT_EQ(add(100), ASCII_ENTER);
    EXPECT_STREQ(choice, "e088") << "the pick was made on the first page";
}

TEST_F(Menu, PointerStartsOnTheFirstCellAndArrowKeysCarryIt) {
    start(pc::Mouse::driver);
    ASSERT_EQ(open(1), 0);
    std::vector<std::pair<int, int>> pointer;
    pc::on_key_read([&] { pointer.emplace_back(pc::mouse_y() / 8, pc::mouse_x() / 8); });
    pc::extended_key(SCAN_DOWN);
    pc::extended_key(SCAN_RIGHT);
    probe::keys("\r");
    EXPECT_EQ(add(20), ASCII_ENTER);
    EXPECT_STREQ(choice, "e005");
    ASSERT_GE(pointer.size(), 3u);
    EXPECT_EQ(pointer[0], std::make_pair(FIRST_ROW, FIRST_COL));
    EXPECT_EQ(pointer.back(), std::make_pair(FIRST_ROW + 1, FIRST_COL + PITCH));
}

TEST_F(Menu, PointerIsTheOnlyCursorWithADriver) {
    start(pc::Mouse::driver);
    ASSERT_EQ(open(1), 0);
    std::vector<std::pair<uint16_t, uint16_t>> first_cell;  // stored, shown
    pc::on_key_read([&] { first_cell.emplace_back(pc::cell(2, FIRST_COL), pc::shown_cell(2, FIRST_COL)); });
    probe::keys("\r");
    EXPECT_EQ(add(3), ASCII_ENTER);
    ASSERT_EQ(first_cell.size(), 1u);
    EXPECT_EQ(first_cell[0].first, 0x5000 | 'e');  // no highlight in video memory
    EXPECT_EQ(first_cell[0].second, 0xF000 | 'e');
}

// ---- Opening ----------------------------------------------------------------------------------------------

// Refused: a first page that does not fit, and column widths that give a window no cells.
TEST_F(Menu, OpenThatCannotMakeItsFirstPageReleasesItsBuffersAndDrawsNothing) {
    const struct { int16_t col, col_width; } cases[] = {{79, 5}, {5, 0}, {5, -3}};
    for (const auto& c : cases) {
        SCOPED_TRACE("column " + std::to_string(c.col) + ", column width " + std::to_string(c.col_width));
        start(pc::Mouse::driver);
        EXPECT_EQ(menu_open(1, c.col, 10, 20, TEXT_ATTR, 0x5F, 1, c.col_width, nullptr, nullptr, 1), 1);
        EXPECT_EQ(area_cells, nullptr);
        EXPECT_EQ(status_cells, nullptr);
        EXPECT_EQ(first_page, nullptr);
        EXPECT_EQ(probe::screen(), before);
    }
}

TEST_F(Menu, RequestNarrowerThanOneCellGetsOneWidenedColumnAndPagesCleanly) {
    start();
    // Outer width 4 asked, cells of 10: the window gets one cell, 12 wide outside, three entries a page.
    ASSERT_EQ(menu_open(2, 30, 5, 4, TEXT_ATTR, 0x5F, 1, 10, nullptr, nullptr, 1), 0);
    EXPECT_EQ(first_page->window->width, 10);
    pc::extended_key(SCAN_PGDN);
    pc::extended_key(SCAN_PGUP);
    pc::extended_key(SCAN_PGDN);
    pc::extended_key(SCAN_DOWN);
    probe::keys("\r");
    EXPECT_EQ(add(5), ASCII_ENTER);
    EXPECT_STREQ(choice, "e004");
    // Pages shown: the first while loading, the second, the first again, the second again.
    ASSERT_EQ(shots.size(), 4u);
    for (int i : {0, 2}) {
        EXPECT_EQ(probe::text(shots[i].screen, 3, 31, 10), "e000      ") << i;
        EXPECT_EQ(probe::text(shots[i].screen, 5, 31, 10), "e002      ") << i;
    }
    for (int i : {1, 3}) {
        EXPECT_EQ(probe::text(shots[i].screen, 3, 31, 10), "e003      ") << i;
        EXPECT_EQ(probe::text(shots[i].screen, 5, 31, 10), std::string(10, ' ')) << i;
    }
    expect_screen_restored(7);
}

// A negative row opens the menu at the cursor's row (12): its status line goes below the rectangle opened
// there, and that row is the one put back.
TEST_F(Menu, MenuOpenedAtTheCursorPutsBackTheRowItsStatusLineCovered) {
    start();
    ASSERT_EQ(menu_open(-1, 5, 6, 40, TEXT_ATTR, 0x5F, 1, 10, nullptr, nullptr, 1), 0);
    EXPECT_EQ(menu_status_row(first_page->window), 18);
    probe::keys("\r");
    EXPECT_EQ(add(3), ASCII_ENTER);
    ASSERT_FALSE(shots.empty());
    EXPECT_NE(probe::text(shots.back().screen, 18, 0, 80), probe::text(before, 18, 0, 80));
    expect_screen_restored(18);
}

TEST_F(Menu, MonochromeAdapterWorksInItsOwnMemory) {
    start(pc::Mouse::none, 7);
    ASSERT_EQ(open(1, 0x07), 0);
    probe::idle_pass();
    probe::keys("\r");
    EXPECT_EQ(add(3), ASCII_ENTER);
    ASSERT_FALSE(shots.empty());
    EXPECT_EQ(probe::at(shots.back().screen, 2, FIRST_COL), 0x7000 | 'e');
    expect_screen_restored();
}

}  // namespace
