// The viewer window: pages, keys, footer and what it leaves behind.
#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <string>
#include <vector>

#include "key_run.h"
#include "scratch_dir.h"
#include "screen.h"
#include "viewer.h"

namespace {

std::string numbered_lines(int count) {
    std::string text;
    for (int i = 1; i <= count; i++)
        text += "line " + std::to_string(i) + "\r\n";
    return text;
}

// The page rows of a window's interior, trailing blanks taken off.
std::vector<std::string> page_rows(const Screen& screen, int top, int left, int rows, int width) {
    std::vector<std::string> page;
    for (int r = 0; r < rows; r++) {
        std::string text = cells_text(screen, top + r, left, width);
        text.erase(text.find_last_not_of(' ') + 1);
        page.push_back(text);
    }
    return page;
}

// What a page of numbered lines from first to last (or blank) looks like.
std::vector<std::string> numbered_page(int first, int last, int rows) {
    std::vector<std::string> page;
    for (int line = first; line < first + rows; line++)
        page.push_back(line >= 1 && line <= last ? "line " + std::to_string(line) : "");
    return page;
}

// The page of the full-screen window: 23 rows of 78 columns inside a border.
std::vector<std::string> full_page(const Screen& screen) {
    return page_rows(screen, 1, 1, 23, 78);
}

class Viewer : public ::testing::Test {
  protected:
    ScratchDir dir;

    void SetUp() override {
        pc::start_headless();
        scr_direct_mode();
    }

    // Views the bytes in the full-screen window of windemo, pressing the keys and then F10.
    KeyRun view_full_screen(const std::string& bytes, std::vector<Key> keys, int16_t* result = nullptr) {
        return view(bytes, std::move(keys), 0, 0, 25, 80, 1, result);
    }

    KeyRun view(const std::string& bytes, std::vector<Key> keys, int16_t top, int16_t left, int16_t height,
                int16_t width, int16_t style, int16_t* result = nullptr) {
        const std::string path = dir.write("viewed.txt", bytes);
        keys.push_back(extended(SCAN_F10));
        int16_t got = -1;
        KeyRun run = run_with_keys(keys, [&] {
            got = view_file(path.c_str(), top, left, height, width, 0x07, 0x0F, style, "Title");
        });
        if (result) *result = got;
        return run;
    }

    static std::vector<std::string> full_page(const Screen& screen) {
        return page_rows(screen, 1, 1, 23, 78);
    }
};

TEST_F(Viewer, FirstPageShowsTheFileFromLineOne) {
    int16_t result = -1;
    const KeyRun run = view_full_screen(numbered_lines(30), {}, &result);
    EXPECT_EQ(result, 0);
    ASSERT_EQ(run.before_key.size(), 1u);
    EXPECT_EQ(full_page(run.before_key[0]), numbered_page(1, 30, 23)) << screen_dump(run.before_key[0]);
}

// Each case: the keys, then the first line expected on the page after the last of them.
struct MoveCase {
    const char* name;
    int lines;
    std::vector<Key> keys;
    int first_shown;
};

void PrintTo(const MoveCase& c, std::ostream* out) {
    *out << c.name;
}

class ViewerMoves : public Viewer, public ::testing::WithParamInterface<MoveCase> {};

TEST_P(ViewerMoves, PageStartsAtTheExpectedLine) {
    const MoveCase& c = GetParam();
    const KeyRun run = view_full_screen(numbered_lines(c.lines), c.keys);
    ASSERT_EQ(run.before_key.size(), c.keys.size() + 1);
    const Screen& last = run.before_key.back();
    EXPECT_EQ(full_page(last), numbered_page(c.first_shown, c.lines, 23)) << screen_dump(last);
}

const Key UP = extended(SCAN_UP), DOWN = extended(SCAN_DOWN), PG_UP = extended(SCAN_PGUP),
          PG_DN = extended(SCAN_PGDN), CTRL_END = extended(SCAN_CTRL_END),
          CTRL_HOME = extended(SCAN_CTRL_HOME), HOME = extended(SCAN_HOME);

INSTANTIATE_TEST_SUITE_P(
    Keys, ViewerMoves,
    ::testing::Values(MoveCase{"DownOneLine", 100, {DOWN}, 2}, MoveCase{"UpOnLineOneStays", 100, {UP}, 1},
                      MoveCase{"DownThenUp", 100, {DOWN, DOWN, UP}, 2},
                      MoveCase{"PgUpWithinFirstPageStays", 100, {DOWN, DOWN, PG_UP}, 1},
                      MoveCase{"PgDnOnePage", 100, {PG_DN}, 24},
                      MoveCase{"PgDnPgUp", 100, {PG_DN, PG_DN, PG_UP}, 24},
                      // The end is met only while the page after PgDn loads: nothing is clamped yet.
                      MoveCase{"ThirtyLinesPgDnShowsTheTail", 30, {PG_DN}, 24},
                      MoveCase{"ThirtyLinesPgDnThenDownClamps", 30, {PG_DN, DOWN}, 8},
                      MoveCase{"ThirtyLinesPgDnTwiceClamps", 30, {PG_DN, PG_DN}, 8},
                      MoveCase{"ThirtyLinesPgDnThenCtrlEnd", 30, {PG_DN, CTRL_END}, 8},
                      MoveCase{"CtrlEndOnAThousandLines", 1000, {CTRL_END}, 978},
                      MoveCase{"DownAfterCtrlEndStays", 1000, {CTRL_END, DOWN}, 978},
                      MoveCase{"PgDnAfterCtrlEndStays", 1000, {CTRL_END, PG_DN}, 978},
                      MoveCase{"UpAfterCtrlEnd", 1000, {CTRL_END, UP}, 977},
                      MoveCase{"CtrlHomeAfterCtrlEnd", 1000, {CTRL_END, CTRL_HOME}, 1},
                      // A file shorter than the page is never clamped.
                      MoveCase{"FiveLinesDownMovesTextUp", 5, {DOWN, DOWN}, 3},
                      MoveCase{"FiveLinesPgDnShowsABlankPage", 5, {PG_DN}, 24},
                      MoveCase{"FiveLinesPgUpBringsTextBack", 5, {PG_DN, PG_UP}, 1},
                      MoveCase{"FiveLinesCtrlHomeBringsTextBack", 5, {PG_DN, PG_DN, CTRL_HOME}, 1},
                      MoveCase{"FiveLinesCtrlEndShowsTheLastLineOnTop", 5, {CTRL_END}, 5},
                      MoveCase{"TwentyTwoLinesDownDoesNotMove", 22, {DOWN}, 1},
                      MoveCase{"TwentyTwoLinesPgDnDoesNotMove", 22, {PG_DN, DOWN}, 1},
                      MoveCase{"TwentyTwoLinesCtrlEnd", 22, {CTRL_END}, 1},
                      MoveCase{"TwentyThreeLinesCtrlEnd", 23, {CTRL_END}, 1},
                      MoveCase{"EmptyFileCtrlEnd", 0, {CTRL_END}, 1},
                      MoveCase{"EmptyFileDown", 0, {DOWN, PG_DN}, 1},
                      MoveCase{"HomeKeepsTheLine", 100, {PG_DN, HOME}, 24}),
    [](const ::testing::TestParamInfo<MoveCase>& info) { return std::string(info.param.name); });

TEST_F(Viewer, CtrlEndIndexesOnceAndCtrlHomeNeedsNoMore) {
    std::vector<uint16_t> indexed;
    const std::string path = dir.write("viewed.txt", numbered_lines(1000));
    const std::vector<Key> keys = {CTRL_END, CTRL_HOME, PG_DN, CTRL_END, extended(SCAN_F10)};
    for (const Key& key : keys)
        pc::extended_key(key.code);
    pc::on_key_read([&] { indexed.push_back(view_indexed); });
    view_file(path.c_str(), 0, 0, 25, 80, 0x07, 0x0F, 1, nullptr);
    // Reads come in pairs: the 0 and the scan code of each key.
    ASSERT_EQ(indexed.size(), 10u);
    EXPECT_EQ(indexed[0], 23);
    for (size_t i = 2; i < indexed.size(); i++)
        EXPECT_EQ(indexed[i], 1001) << i;
    EXPECT_EQ(view_end_line, 1001);
}

TEST_F(Viewer, FileLongerThanTheLineNumbersEndsAtTheLastOne) {
    std::string text;
    for (int i = 1; i <= 65540; i++)
        text += std::to_string(i) + "\n";
    const KeyRun run = view_full_screen(text, {CTRL_END, DOWN, PG_DN});
    // The page before each key: the first, then after Ctrl-End, Down and PgDn.
    ASSERT_EQ(run.before_key.size(), 4u);
    for (size_t k = 1; k < run.before_key.size(); k++) {
        const auto page = full_page(run.before_key[k]);
        EXPECT_EQ(page.front(), "65512") << k;
        EXPECT_EQ(page.back(), "65534") << k;
    }
}

TEST_F(Viewer, PgDnOnAShortFileNeverWrapsAroundToTheStart) {
    // A file shorter than the page is never clamped. 2850 pages of PgDn pass the last line number; no
    // page may show the file's lines again (wrapped around, the 2850th would start at line 15).
    std::vector<Key> keys(2850, PG_DN);
    const KeyRun run = view_full_screen(numbered_lines(20), keys);
    ASSERT_EQ(run.before_key.size(), keys.size() + 1);
    const std::vector<std::string> blank(23, "");
    for (size_t k = 1; k < run.before_key.size(); k++)
        ASSERT_EQ(full_page(run.before_key[k]), blank) << k;
}

// The page's rows as seen after each sideways key.
std::vector<std::string> first_rows(const KeyRun& run, int row) {
    std::vector<std::string> rows;
    for (const Screen& screen : run.before_key)
        rows.push_back(full_page(screen)[row]);
    return rows;
}

TEST_F(Viewer, SidewaysKeysShiftEveryRow) {
    const std::string alphabet = "abcdefghijklmnopqrstuvwxyz";
    const std::string text = alphabet + "\r\n" + alphabet.substr(0, 5) + "\r\n";
    const KeyRun run = view_full_screen(
        text, {extended(SCAN_RIGHT), extended(SCAN_RIGHT), extended(SCAN_LEFT), extended(SCAN_CTRL_RIGHT),
               extended(SCAN_CTRL_LEFT), extended(SCAN_CTRL_LEFT), extended(SCAN_LEFT),
               extended(SCAN_CTRL_RIGHT), extended(SCAN_CTRL_RIGHT), extended(SCAN_CTRL_RIGHT), DOWN, HOME});
    const std::vector<std::string> expected = {
        alphabet,               // start
        alphabet.substr(1),     // Right
        alphabet.substr(2),     // Right
        alphabet.substr(1),     // Left
        alphabet.substr(11),    // Ctrl-Right
        alphabet.substr(1),     // Ctrl-Left
        alphabet,               // Ctrl-Left stops at 0
        alphabet,               // Left stops at 0
        alphabet.substr(10),    // Ctrl-Right
        alphabet.substr(20),    // Ctrl-Right
        "",                     // Ctrl-Right: beyond the longest line every row is blank
        "",                     // Down keeps the offset; line 2 is shorter than it
        alphabet.substr(0, 5),  // Home: offset 0, still from line 2
    };
    EXPECT_EQ(first_rows(run, 0), expected);
    EXPECT_EQ(full_page(run.before_key[4])[1], "");                     // line 2 is 5 long, offset 11
    EXPECT_EQ(full_page(run.before_key[1])[1], alphabet.substr(1, 4));  // and shifted with line 1
}

TEST_F(Viewer, EndBringsTheLongestLineShownToTheRightEdge) {
    const std::string hundred = std::string(90, 'x') + "0123456789";
    const std::string text = "short\r\n" + hundred + "\r\nmiddle\r\n";
    const KeyRun run =
        view_full_screen(text, {extended(SCAN_END), HOME, extended(SCAN_RIGHT), extended(SCAN_END)});
    // 100 characters in 78 columns: offset 22, the last character in the rightmost column.
    const auto after_end = full_page(run.before_key[1]);
    EXPECT_EQ(after_end[0], "");
    EXPECT_EQ(after_end[1], hundred.substr(22));
    EXPECT_EQ(cells_text(run.before_key[1], 2, 78, 1), "9");
    EXPECT_EQ(full_page(run.before_key[2])[1], hundred.substr(0, 78));
    // End sets the offset; it does not add to it.
    EXPECT_EQ(full_page(run.before_key[4])[1], hundred.substr(22));
}

TEST_F(Viewer, EndWithNarrowLinesGoesBackToTheMargin) {
    const KeyRun run = view_full_screen("narrow\r\nlines\r\n", {extended(SCAN_RIGHT), extended(SCAN_END)});
    EXPECT_EQ(full_page(run.before_key[1])[0], "arrow");
    EXPECT_EQ(full_page(run.before_key[2])[0], "narrow");
}

TEST_F(Viewer, SidewaysOffsetStopsAtItsLargestValue) {
    std::vector<Key> keys(3277, extended(SCAN_CTRL_RIGHT));   // 32770 columns asked for
    keys.insert(keys.end(), 3276, extended(SCAN_CTRL_LEFT));  // 32760 back
    const KeyRun run = view_full_screen("0123456789abcdef\r\n", keys);
    ASSERT_EQ(run.before_key.size(), keys.size() + 1);
    // The offset stopped at 32767, so 7 columns remain after going back.
    EXPECT_EQ(full_page(run.before_key.back())[0], "789abcdef");
}

TEST_F(Viewer, PlainKeysDoNothingAndCauseNoRedraw) {
    const std::string path = dir.write("viewed.txt", numbered_lines(50));
    std::vector<Screen> seen;
    for (uint8_t code : {'a', '\r', '\x1B', ' ', 'Q'})
        pc::key(code);
    pc::extended_key(SCAN_F1);  // F1: an extended key without a command still redraws
    pc::extended_key(SCAN_F10);
    pc::on_key_read([&] {
        seen.push_back(grab_screen());
        pc::pokew(0xB800, 2 * (80 * 5 + 10), 0x0721);  // a mark inside the page
    });
    EXPECT_EQ(view_file(path.c_str(), 0, 0, 25, 80, 0x07, 0x0F, 1, nullptr), 0);
    ASSERT_EQ(seen.size(), 9u);
    // The plain keys leave the mark; after them the page is the same as at first.
    for (size_t i = 1; i <= 5; i++)
        EXPECT_EQ(cells_text(seen[i], 5, 10, 1), "!") << i;
    // F1 redraws the page: the mark is gone, and nothing else changed.
    EXPECT_EQ(seen[7], seen[0]);
}

TEST_F(Viewer, FooterIsChosenByTheWidth) {
    const std::string long_help = "To view:(\x18 \x19 \x1A \x1B PgUp PgDn Home Ctrl\x1A Ctrl\x1B) F10=done";
    ASSERT_EQ(long_help.size(), 53u);
    const std::string medium_help = "Use cursor keys to view; F10=done";
    struct Case {
        int16_t width;
        std::string footer;  // empty: none drawn, the label does not fit
    };
    const Case cases[] = {
        {80, long_help},   {57, long_help}, {56, ""}, {54, ""},         {53, medium_help},
        {37, medium_help}, {36, ""},        {34, ""}, {33, "F10=done"}, {12, "F10=done"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.width);
        const KeyRun run = view("a\r\n", {}, 2, 0, 6, c.width, 0, nullptr);
        const Screen& screen = run.before_key[0];
        const int interior = c.width - 2;
        // The bottom border: corners and horizontal lines, the footer centred in it.
        std::string expected(static_cast<size_t>(interior), '\xC4');
        if (!c.footer.empty()) {
            const size_t offset = (interior - c.footer.size() - 2) / 2;
            expected.replace(offset, c.footer.size() + 2, "\xB4" + c.footer + "\xC3");
        }
        EXPECT_EQ(cells_text(screen, 7, 1, interior), expected);
    }
}

TEST_F(Viewer, TitleAndFooterSitInTheFullScreenBorder) {
    const KeyRun run = view_full_screen("text\r\n", {});
    const Screen& screen = run.before_key[0];
    // "Title" centred in 78 columns: offset (78 - 5 - 2) / 2 = 35.
    EXPECT_EQ(cells_text(screen, 0, 36, 7), "\xB5Title\xC6");
    EXPECT_EQ(cells_text(screen, 0, 0, 1), "\xC9");
    EXPECT_EQ(cells_text(screen, 24, 12, 55),
              "\xB5To view:(\x18 \x19 \x1A \x1B PgUp PgDn Home Ctrl\x1A Ctrl\x1B) F10=done\xC6");
    EXPECT_EQ(cell_attr(screen, 24, 12), 0x0F);
    EXPECT_EQ(cell_attr(screen, 1, 1), 0x07);
}

TEST_F(Viewer, BorderlessWindowUsesEveryRowAndSlot) {
    std::vector<char*> slots;
    const std::string path = dir.write("viewed.txt", numbered_lines(40));
    pc::extended_key(SCAN_F10);
    Screen screen{};
    pc::on_key_read([&] {
        screen = grab_screen();
        slots.assign(std::begin(view_slots), std::end(view_slots));
    });
    EXPECT_EQ(view_file(path.c_str(), 0, 0, 25, 80, 0x07, 0x0F, -1, "no title shown"), 0);
    EXPECT_EQ(page_rows(screen, 0, 0, 25, 80), numbered_page(1, 40, 25)) << screen_dump(screen);
    for (int i = 0; i < 25; i++)
        EXPECT_NE(slots[i], nullptr) << i;
}

TEST_F(Viewer, EveryByteShowsAsItsGlyph) {
    std::string odd;
    for (int byte = 1; byte < 256; byte++)
        if (byte != '\n' && byte != '\r' && byte != '\t') odd += static_cast<char>(byte);
    const KeyRun run = view_full_screen(odd + "\n", {extended(SCAN_CTRL_RIGHT), extended(SCAN_CTRL_RIGHT)});
    EXPECT_EQ(cells_text(run.before_key[0], 1, 1, 78), odd.substr(0, 78));
    EXPECT_EQ(cells_text(run.before_key[2], 1, 1, 78), odd.substr(20, 78));
}

TEST_F(Viewer, BinaryDataIsViewedSafely) {
    std::string noise;
    uint32_t state = 12345;
    for (int i = 0; i < 200000; i++) {
        state = state * 1103515245 + 12345;
        noise += static_cast<char>(state >> 16);
    }
    std::vector<Key> keys = {PG_DN, PG_DN,     CTRL_END,           extended(SCAN_END),       UP,
                             PG_UP, CTRL_HOME, extended(SCAN_END), extended(SCAN_CTRL_RIGHT)};
    int16_t result = -1;
    const KeyRun run = view_full_screen(noise, keys, &result);
    EXPECT_EQ(result, 0);
    EXPECT_EQ(run.before_key.size(), keys.size() + 1);
}

TEST_F(Viewer, StreamIsViewedUntranslatedAndGetsItsModeBack) {
    const std::string path = dir.write("viewed.txt", "a\r\r\nb\r\n");
    FILE* stream = pc::dos_fopen(path.c_str(), "r");
    ASSERT_NE(stream, nullptr);
    pc::extended_key(SCAN_F10);
    Screen screen{};
    pc::on_key_read([&] { screen = grab_screen(); });
    EXPECT_EQ(view_stream(stream, 0, 0, 25, 80, 0x07, 0x0F, 1, nullptr), 0);
    // Read untranslated, the first line keeps the CR that does not precede the LF.
    EXPECT_EQ(cells_text(screen, 1, 1, 3), "a\r ");
    EXPECT_EQ(cells_text(screen, 2, 1, 2), "b ");
    EXPECT_EQ(pc::dos_setmode(stream, pc::DOS_TEXT), pc::DOS_TEXT);
    fclose(stream);
}

// The stream is left where the last line read leaves it, as if each page had been loaded with view_page,
// whatever the keys did in between; both kinds of stream. A file may end with a line that begins with
// Ctrl-Z (line 31 here), which a page reaching past the end reads and leaves the stream after.
TEST_F(Viewer, StreamIsLeftAfterTheLastLineRead) {
    const struct {
        const char* name;
        std::vector<Key> keys;
        int last_line_read;
        bool ctrl_z_line = false;
    } cases[] = {
        {"first page", {}, 23},
        {"down twice", {DOWN, DOWN}, 25},
        {"to the end", {CTRL_END}, 30},
        {"to the end and back up", {CTRL_END, UP, UP}, 28},
        {"to the end and sideways", {CTRL_END, extended(SCAN_RIGHT), HOME}, 30},
        {"page down past the end", {PG_DN, PG_DN}, 30},
        {"back to the start", {CTRL_END, CTRL_HOME}, 23},
        {"page down to a Ctrl-Z end", {PG_DN}, 31, true},
        {"back up from a Ctrl-Z end", {PG_DN, UP}, 31, true},
        {"page down past a Ctrl-Z end", {PG_DN, PG_DN}, 30, true},
        {"to a Ctrl-Z end", {CTRL_END}, 30, true},
    };
    for (const auto& c : cases) {
        const std::string text = numbered_lines(30) + (c.ctrl_z_line ? "\x1A\n" : "");
        const std::string path = dir.write("viewed.txt", text);
        // The offset just after line n.
        size_t after_line = 0;
        for (int i = 0; i < c.last_line_read; ++i)
            after_line = text.find('\n', after_line) + 1;
        for (const bool dos : {true, false}) {
            SCOPED_TRACE(std::string(c.name) + (dos ? ", dos_fopen" : ", fopen"));
            FILE* stream = dos ? pc::dos_fopen(path.c_str(), "rb") : fopen(path.c_str(), "rb");
            ASSERT_NE(stream, nullptr);
            for (const Key& key : c.keys)
                pc::extended_key(key.code);
            pc::extended_key(SCAN_F10);
            EXPECT_EQ(view_stream(stream, 0, 0, 25, 80, 0x07, 0x0F, 1, nullptr), 0);
            EXPECT_EQ(ftell(stream), static_cast<long>(after_line));
            fclose(stream);
        }
    }
}

TEST_F(Viewer, LeavingPutsTheScreenBack) {
    for (int16_t row = 0; row < 25; row++)
        scr_puts_at(row, 0, "background text on every row");
    scr_set_attr(0x1E);
    scr_goto(7, 33);
    scr_cursor_on();
    const Screen before = grab_screen();
    const KeyRun run = view_full_screen(numbered_lines(100), {PG_DN, extended(SCAN_RIGHT)});
    EXPECT_NE(run.before_key[0], before);
    EXPECT_EQ(run.after, before);
    EXPECT_EQ(scr_get_attr(), 0x1E);
    EXPECT_EQ(scr_row(), 7);
    EXPECT_EQ(scr_col(), 33);
    EXPECT_FALSE(pc::cursor_hidden());
    EXPECT_EQ(view_index_file, nullptr);
    for (char* slot : view_slots)
        EXPECT_EQ(slot, nullptr);
}

TEST_F(Viewer, CursorIsHiddenWhileViewing) {
    bool hidden = false;
    const std::string path = dir.write("viewed.txt", "x\n");
    pc::extended_key(SCAN_F10);
    pc::on_key_read([&] { hidden = pc::cursor_hidden(); });
    view_file(path.c_str(), 0, 0, 25, 80, 0x07, 0x0F, 1, nullptr);
    EXPECT_TRUE(hidden);
}

TEST_F(Viewer, ViewingsCanFollowOneAnother) {
    view_full_screen(numbered_lines(40), {CTRL_END});
    const KeyRun second = view_full_screen("line 1\r\n", {DOWN});
    EXPECT_EQ(full_page(second.before_key[0]), numbered_page(1, 1, 23));
    EXPECT_EQ(full_page(second.before_key[1]), numbered_page(2, 1, 23));
}

TEST_F(Viewer, RefusalsDrawNothing) {
    const std::string path = dir.write("viewed.txt", "text\n");
    struct Case {
        const char* name;
        const char* path;
        int16_t top, left, height, width, style;
    };
    const Case cases[] = {
        {"missing file", "no-such-file.txt", 0, 0, 25, 80, 1},
        {"window that cannot open", path.c_str(), 0, 79, 10, 10, 1},
        {"26 rows without border", path.c_str(), 0, 0, 26, 80, -1},
        {"26 rows inside a border", path.c_str(), 0, 0, 28, 80, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        scr_puts_at(3, 0, "background");
        const Screen before = grab_screen();
        EXPECT_EQ(view_file(c.path, c.top, c.left, c.height, c.width, 0x07, 0x0F, c.style, nullptr), 1);
        EXPECT_EQ(grab_screen(), before);
    }
}

TEST_F(Viewer, StreamThatCannotBePositionedIsRefused) {
    std::array<int, 2> ends;
    ASSERT_EQ(pipe(ends.data()), 0);
    constexpr char TEXT[] = "line one\nline two\n";
    ASSERT_EQ(write(ends[1], TEXT, sizeof TEXT - 1), static_cast<ssize_t>(sizeof TEXT - 1));
    close(ends[1]);
    FILE* stream = fdopen(ends[0], "rb");
    ASSERT_NE(stream, nullptr);
    scr_puts_at(3, 0, "background");
    const Screen before = grab_screen();
    EXPECT_EQ(view_stream(stream, 0, 0, 25, 80, 0x07, 0x0F, 1, nullptr), 1);
    EXPECT_EQ(grab_screen(), before);
    fclose(stream);
}

TEST_F(Viewer, StreamModeIsKeptWhenTheWindowCannotOpen) {
    const std::string path = dir.write("viewed.txt", "text\n");
    FILE* stream = pc::dos_fopen(path.c_str(), "r");
    ASSERT_NE(stream, nullptr);
    EXPECT_EQ(view_stream(stream, 0, 79, 10, 10, 0x07, 0x0F, 1, nullptr), 1);
    EXPECT_EQ(pc::dos_setmode(stream, pc::DOS_BINARY), pc::DOS_TEXT);
    fclose(stream);
}

}  // namespace
