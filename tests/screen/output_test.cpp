// Character, string, fill, clear and scroll output in BIOS output, direct output, and direct output with the
// retrace wait: what lands in video memory and where the cursor ends.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "screen_paths.h"

namespace {

constexpr uint16_t PAPER = 0x5A2E;  // '.' in attribute 5Ah: marks cells that nothing wrote

void fill_with_paper() {
    for (uint16_t offset = 0; offset < 4000; offset += 2)
        pc::pokew(0xB800, offset, PAPER);
}

int paper_cells() {
    int count = 0;
    for (int row = 0; row < 25; ++row) {
        for (int col = 0; col < 80; ++col)
            count += pc::cell(row, col) == PAPER;
    }
    return count;
}

// The cursor as the active path keeps it, checked against what the hardware shows.
Pos hw_checked_cursor() {
    const Pos pos = cursor();
    if (scr_flags & SCR_DIRECT) {
        EXPECT_EQ(pc::crtc_cursor(), pos.row * 80 + pos.col);
    } else {
        EXPECT_EQ(pos, (Pos{pc::bios_row(), pc::bios_col()}));
    }
    return pos;
}

// A colour machine in the given path with every cell of the screen set to PAPER.
class Output : public testing::TestWithParam<Path> {
  protected:
    void SetUp() override {
        start_in_path(GetParam());
        fill_with_paper();
    }
    bool bios() const { return GetParam() == Path::bios; }
};

TEST_P(Output, RunWritesCellsAndLeavesTheCursorAfterIt) {
    scr_set_attr(0x1F);
    scr_repc_at(2, 5, '=', 3);
    scr_repc_at_attr(-1, 99, '#', 2, 0x4E);
    scr_repc_attr('*', 1, 0x21);
    scr_repc('-', 2);
    EXPECT_EQ(screen_cells(2, 4, 10),
              (Cells{PAPER, 0x1F3D, 0x1F3D, 0x1F3D, 0x4E23, 0x4E23, 0x212A, 0x1F2D, 0x1F2D, PAPER}));
    EXPECT_EQ(paper_cells(), 2000 - 8);
    EXPECT_EQ(hw_checked_cursor(), (Pos{2, 13}));
}

TEST_P(Output, RunOfZeroWritesNothingAndTheAtFormOnlyMovesTheCursor) {
    scr_goto(1, 1);
    scr_repc('x', 0);
    EXPECT_EQ(hw_checked_cursor(), (Pos{1, 1}));
    scr_repc_at(4, 9, 'x', 0);
    EXPECT_EQ(hw_checked_cursor(), (Pos{4, 9}));
    scr_repc('x', 256);
    EXPECT_EQ(paper_cells(), 2000);
    EXPECT_EQ(hw_checked_cursor(), (Pos{4, 9}));
}

TEST_P(Output, RunCountUsesItsLowByteOnly) {
    scr_repc_at(0, 0, 'x', 300);
    EXPECT_EQ(screen_chars(0, 0, 44), std::string(44, 'x'));
    EXPECT_EQ(pc::cell(0, 44), PAPER);
    EXPECT_EQ(hw_checked_cursor(), (Pos{0, 44}));
}

TEST_P(Output, RunPastColumn79ContinuesOnTheNextRow) {
    scr_repc_at_attr(3, 70, 'r', 20, 0x31);
    EXPECT_EQ(pc::cell(3, 69), PAPER);
    for (int col = 70; col < 80; ++col)
        EXPECT_EQ(pc::cell(3, col), 0x3172) << col;
    for (int col = 0; col < 10; ++col)
        EXPECT_EQ(pc::cell(4, col), 0x3172) << col;
    EXPECT_EQ(pc::cell(4, 10), PAPER);
    EXPECT_EQ(hw_checked_cursor(), bios() ? (Pos{3, 90}) : (Pos{4, 10}));
}

TEST_P(Output, CharacterInColumn79) {
    scr_putc_at(5, 79, 'z');
    EXPECT_EQ(pc::cell(5, 79), 0x077A);
    EXPECT_EQ(hw_checked_cursor(), bios() ? (Pos{5, 80}) : (Pos{6, 0}));
}

TEST_P(Output, CharacterFormsWriteOneCellEach) {
    scr_set_attr(0x70);
    scr_putc_at(9, 0, 'a');
    scr_putc('b');
    scr_putc_attr('c', 0x0C);
    scr_putc_at_attr(-1, 50, 'd', 0x1A3);
    scr_putc_at_attr(9, 10, 'e', 0x02);
    EXPECT_EQ(screen_cells(9, 0, 4), (Cells{0x7061, 0x7062, 0x0C63, 0xA364}));
    EXPECT_EQ(pc::cell(9, 10), 0x0265);
    EXPECT_EQ(paper_cells(), 2000 - 5);
    EXPECT_EQ(hw_checked_cursor(), (Pos{9, 11}));
}

TEST_P(Output, SetcKeepsTheCellsAttribute) {
    scr_putc_at_attr(0, 0, 'A', 0x1E);
    scr_setc_at(0, 0, 'B');
    EXPECT_EQ(pc::cell(0, 0), 0x1E42);
    EXPECT_EQ(hw_checked_cursor(), (Pos{0, 1}));
    scr_setc('C');
    EXPECT_EQ(pc::cell(0, 1), (PAPER & 0xFF00) | 'C');
    EXPECT_EQ(hw_checked_cursor(), (Pos{0, 2}));
}

TEST_P(Output, StringWritesControlBytesAsGlyphs) {
    scr_set_attr(0x17);
    scr_puts_at(7, 3, "a\nb\r\tc");
    EXPECT_EQ(screen_cells(7, 3, 7), (Cells{0x1761, 0x170A, 0x1762, 0x170D, 0x1709, 0x1763, PAPER}));
    EXPECT_EQ(pc::cell(8, 3), PAPER);
    EXPECT_EQ(hw_checked_cursor(), (Pos{7, 9}));
}

TEST_P(Output, StringFormsUseTheirAttribute) {
    scr_set_attr(0x07);
    scr_puts_at_attr(1, 0, "ab", 0x14F);
    scr_puts_attr("cd", 0x20);
    scr_puts("e");
    scr_puts_at(-1, 0, "f");
    EXPECT_EQ(screen_cells(1, 0, 7), (Cells{0x4F61, 0x4F62, 0x2063, 0x2064, 0x0765, 0x0766, PAPER}));
    EXPECT_EQ(hw_checked_cursor(), (Pos{1, 6}));
}

TEST_P(Output, StringPastColumn79ContinuesOnTheNextRow) {
    scr_puts_at(10, 77, "abcdef");
    EXPECT_EQ(screen_chars(10, 77, 6), "abcdef");
    EXPECT_EQ(hw_checked_cursor(), bios() ? (Pos{10, 83}) : (Pos{11, 3}));
}

// Longer than the piece the layer moves at a time, and not a multiple of it.
TEST_P(Output, LongStringAndReadBackSpanSeveralRows) {
    std::string text;
    for (int i = 0; i < 203; ++i)
        text += static_cast<char>('A' + i % 26);
    scr_set_attr(0x2F);
    scr_puts_at(3, 0, text.c_str());
    EXPECT_EQ(screen_chars(3, 0, 80) + screen_chars(4, 0, 80) + screen_chars(5, 0, 43), text);
    EXPECT_EQ(pc::cell(5, 42), 0x2F00 | static_cast<uint8_t>(text.back()));
    EXPECT_EQ(pc::cell(5, 43), PAPER);
    EXPECT_EQ(hw_checked_cursor(), bios() ? (Pos{3, 203}) : (Pos{5, 43}));

    scr_goto(0, 0);
    char buf[205];
    std::memset(buf, '?', sizeof buf);
    scr_gets_at(3, 0, buf, 203);
    EXPECT_EQ(std::string(buf), text);
    EXPECT_EQ(buf[204], '?');
}

TEST_P(Output, EmptyStringWritesNothingAndLeavesTheCursor) {
    scr_goto(12, 12);
    scr_puts("");
    EXPECT_EQ(paper_cells(), 2000);
    EXPECT_EQ(hw_checked_cursor(), (Pos{12, 12}));
}

TEST_P(Output, ReadBackGivesTheCharactersAndANul) {
    scr_puts_at_attr(6, 20, "hello world", 0x1E);
    scr_goto(0, 0);
    char buf[8];
    std::memset(buf, '?', sizeof buf);

    EXPECT_EQ(scr_gets_at(6, 26, buf, 5), buf);

    EXPECT_STREQ(buf, "world");
    EXPECT_EQ(buf[6], '?');
    EXPECT_EQ(hw_checked_cursor(), bios() ? (Pos{6, 31}) : (Pos{0, 0}));

    scr_goto(6, 20);
    EXPECT_EQ(scr_gets(buf, 2), buf);
    EXPECT_STREQ(buf, "he");
    EXPECT_EQ(hw_checked_cursor(), bios() ? (Pos{6, 22}) : (Pos{6, 20}));
    EXPECT_EQ(pc::cell(6, 20), 0x1E68);
}

// The count is a full 16-bit number: 40000 reads 40000 characters (in BIOS output the column runs on in
// 8 bits, to 40000 mod 256), not none.
TEST_P(Output, ReadBackOfMoreThan32767Characters) {
    constexpr size_t COUNT = 40000;
    scr_puts_at(0, 0, "HELLO");
    scr_goto(7, 7);
    std::vector<char> buf(COUNT + 2, '?');
    EXPECT_EQ(scr_gets_at(0, 0, buf.data(), static_cast<int16_t>(COUNT)), buf.data());
    EXPECT_EQ(std::string(buf.data(), 5), "HELLO");
    EXPECT_EQ(buf[COUNT], '\0');
    EXPECT_EQ(buf[COUNT + 1], '?');
    EXPECT_EQ(hw_checked_cursor(), bios() ? (Pos{0, static_cast<int>(COUNT % 256)}) : (Pos{7, 7}));
}

TEST_P(Output, ReadBackAtTheCursor) {
    scr_puts_at(3, 0, "abc");
    scr_goto(3, 1);
    char buf[4];
    scr_gets_at(-1, 70, buf, 2);
    EXPECT_STREQ(buf, "bc");
    EXPECT_EQ(hw_checked_cursor(), bios() ? (Pos{3, 3}) : (Pos{3, 1}));
}

TEST_P(Output, ClearBlanksTheWholeScreenAndHomesTheCursor) {
    scr_set_attr(0x1F);
    scr_goto(9, 9);
    scr_clear();
    EXPECT_EQ(pc::cell(0, 0), 0x1F20);
    EXPECT_EQ(pc::cell(24, 79), 0x1F20);
    EXPECT_EQ(screen_chars(0, 0, 2000), std::string(2000, ' '));
    EXPECT_EQ(hw_checked_cursor(), (Pos{0, 0}));

    scr_goto(9, 9);
    pc::pokew(0xB800, 4000, PAPER);
    scr_clear_attr(0x171);
    for (int row = 0; row < 25; ++row) {
        for (int col = 0; col < 80; ++col)
            ASSERT_EQ(pc::cell(row, col), 0x7120);
    }
    EXPECT_EQ(pc::peekw(0xB800, 4000), PAPER);
    EXPECT_EQ(hw_checked_cursor(), (Pos{0, 0}));
}

TEST_P(Output, ClearToEndOfRowLeavesTheCursor) {
    scr_goto(4, 79);
    scr_clear_eol();
    EXPECT_EQ(pc::cell(4, 79), 0x0720);
    EXPECT_EQ(pc::cell(4, 78), PAPER);
    EXPECT_EQ(pc::cell(5, 0), PAPER);
    EXPECT_EQ(hw_checked_cursor(), (Pos{4, 79}));

    scr_goto(8, 0);
    scr_clear_eol_attr(0x130);
    for (int col = 0; col < 80; ++col)
        EXPECT_EQ(pc::cell(8, col), 0x3020) << col;
    EXPECT_EQ(pc::cell(9, 0), PAPER);
    EXPECT_EQ(paper_cells(), 2000 - 81);
    EXPECT_EQ(hw_checked_cursor(), (Pos{8, 0}));
}

TEST(ClearToEndOfRow, PastTheRowInBiosOutputClearsNothing) {
    pc::start_headless();
    scr_repc_at(3, 70, 'r', 20);
    ASSERT_EQ(cursor(), (Pos{3, 90}));
    const unsigned writes = pc::calls(0x10, 0x09);

    scr_clear_eol();

    EXPECT_EQ(pc::calls(0x10, 0x09), writes);
    EXPECT_EQ(screen_chars(4, 0, 11), std::string(10, 'r') + ' ');
    EXPECT_EQ(cursor(), (Pos{3, 90}));
}

struct ClearRowsCase {
    const char* name;
    int16_t first, last;
    int cleared_first, cleared_last;
    friend void PrintTo(const ClearRowsCase& c, std::ostream* out) { *out << c.name; }
};

const ClearRowsCase CLEAR_ROWS[] = {
    {"in_order", 2, 4, 2, 4},           {"first_after_last", 5, 3, 5, 5},    {"last_at_cursor", 2, -1, 2, 10},
    {"both_at_cursor", -1, -1, 10, 10}, {"first_at_cursor", -1, 12, 10, 12}, {"whole_screen", 0, 24, 0, 24},
};

class ClearRows : public testing::TestWithParam<std::tuple<Path, ClearRowsCase>> {};

TEST_P(ClearRows, BlanksWholeRowsAndPutsTheCursorAtTheFirst) {
    const auto& [path, c] = GetParam();
    start_in_path(path);
    fill_with_paper();
    scr_goto(10, 33);

    scr_clear_rows_attr(c.first, c.last, 0x4E);

    for (int row = 0; row < 25; ++row) {
        const bool cleared = row >= c.cleared_first && row <= c.cleared_last;
        for (int col = 0; col < 80; ++col) {
            ASSERT_EQ(pc::cell(row, col), cleared ? 0x4E20 : PAPER) << row << ", " << col;
        }
    }
    EXPECT_EQ(hw_checked_cursor(), (Pos{c.cleared_first, 0}));
}

INSTANTIATE_TEST_SUITE_P(Cases, ClearRows,
                         testing::Combine(testing::ValuesIn(ALL_PATHS), testing::ValuesIn(CLEAR_ROWS)),
                         PathCaseTestName());

TEST_P(Output, ClearRowsInTheCurrentAttribute) {
    scr_set_attr(0x2F);
    scr_clear_rows(1, 1);
    EXPECT_EQ(pc::cell(1, 40), 0x2F20);
    EXPECT_EQ(paper_cells(), 2000 - 80);
}

// Writes the row number as a letter into every cell of the screen: 'a' for row 0, 'b' for row 1 ...
void letter_rows() {
    for (int row = 0; row < 25; ++row) {
        for (int col = 0; col < 80; ++col) {
            pc::pokew(0xB800, static_cast<uint16_t>(row * 160 + col * 2),
                      static_cast<uint16_t>(0x0700 | ('a' + row)));
        }
    }
}

TEST_P(Output, ScrollUpTheWholeScreen) {
    letter_rows();
    scr_set_attr(0x1B);
    scr_goto(7, 7);
    const int16_t offset = scr_offset;

    scr_scroll_up(0, 0, 25, 80);

    EXPECT_EQ(scr_scroll_fill, 0x1B);
    for (int row = 0; row < 24; ++row)
        EXPECT_EQ(screen_chars(row, 0, 80), std::string(80, 'b' + row)) << row;
    for (int col = 0; col < 80; ++col)
        EXPECT_EQ(pc::cell(24, col), 0x1B20) << col;
    EXPECT_EQ(hw_checked_cursor(), (Pos{7, 7}));
    EXPECT_EQ(scr_offset, offset);
}

TEST_P(Output, ScrollDownARegionWithItsAttribute) {
    letter_rows();
    scr_scroll_down_attr(2, 10, 3, 5, 0x161);
    EXPECT_EQ(scr_scroll_fill, 0x61);
    EXPECT_EQ(screen_chars(2, 9, 7), "c     c");
    EXPECT_EQ(pc::cell(2, 10), 0x6120);
    EXPECT_EQ(screen_chars(3, 9, 7), "dcccccd");
    EXPECT_EQ(screen_chars(4, 9, 7), "eddddde");
    EXPECT_EQ(screen_chars(5, 9, 7), "fffffff");
    EXPECT_EQ(screen_chars(1, 9, 7), "bbbbbbb");
}

TEST_P(Output, ScrollWithNegativeTopStartsAtTheCursor) {
    letter_rows();
    scr_goto(20, 70);

    scr_scroll_up_attr(-1, 0, 2, 3, 0x30);
    EXPECT_EQ(screen_chars(20, 69, 5), "uvvvu");
    EXPECT_EQ(screen_chars(21, 69, 5), "v   v");
    EXPECT_EQ(pc::cell(21, 70), 0x3020);

    scr_scroll_down(-1, 99, 2, 3);
    EXPECT_EQ(screen_chars(20, 69, 5), "u   u");
    EXPECT_EQ(pc::cell(20, 70), 0x0720);
    EXPECT_EQ(screen_chars(21, 69, 5), "vvvvv");
    EXPECT_EQ(hw_checked_cursor(), (Pos{20, 70}));
}

INSTANTIATE_TEST_SUITE_P(Paths, Output, testing::ValuesIn(ALL_PATHS), PathTestName());

// What each routine costs: BIOS calls in BIOS output; in direct output no BIOS call, and with the retrace
// wait exactly one masked interval per cell accessed.
struct CostCase {
    const char* name;
    void (*act)();
    unsigned cells;           // video memory cells the routine accesses in direct output
    unsigned direct_bios;     // BIOS video calls in direct output
    uint8_t write_function;   // INT 10h 09h, or 0Ah for setc
    unsigned bios_writes;     // of write_function
    unsigned bios_reads;      // INT 10h 08h
    unsigned bios_moves;      // INT 10h 02h
    unsigned bios_positions;  // INT 10h 03h
    friend void PrintTo(const CostCase& c, std::ostream* out) { *out << c.name; }
};

char read_buf[8];

const CostCase COSTS[] = {
    {"repc", [] { scr_repc('x', 20); }, 20, 0, 0x09, 1, 0, 1, 1},
    {"putc", [] { scr_putc('x'); }, 1, 0, 0x09, 1, 0, 1, 1},
    {"setc", [] { scr_setc('x'); }, 1, 0, 0x0A, 1, 0, 1, 1},
    {"puts", [] { scr_puts("hello"); }, 5, 0, 0x09, 5, 0, 5, 1},
    {"gets", [] { scr_gets(read_buf, 5); }, 5, 0, 0x09, 0, 5, 6, 2},
    {"clear", [] { scr_clear(); }, 2000, 0, 0x09, 1, 0, 1, 0},
    {"clear_eol", [] { scr_clear_eol(); }, 10, 0, 0x09, 1, 0, 0, 1},
    {"clear_rows", [] { scr_clear_rows(2, 3); }, 160, 0, 0x09, 1, 0, 1, 0},
    {"scroll", [] { scr_scroll_up(0, 0, 2, 2); }, 0, 1, 0x06, 1, 0, 0, 0},
};

class Cost : public testing::TestWithParam<std::tuple<Path, CostCase>> {};

TEST_P(Cost, OfEachRoutineInEachPath) {
    const auto& [path, c] = GetParam();
    start_in_path(path);
    scr_goto(4, 70);
    const unsigned bios_calls = video_bios_calls();
    const unsigned writes = pc::calls(0x10, c.write_function);
    const unsigned moves = pc::calls(0x10, 0x02);
    const unsigned positions = pc::calls(0x10, 0x03);
    const unsigned masked = pc::interrupts_disabled();

    const unsigned reads = pc::calls(0x10, 0x08);

    c.act();

    if (path == Path::bios) {
        EXPECT_EQ(pc::calls(0x10, c.write_function) - writes, c.bios_writes);
        EXPECT_EQ(pc::calls(0x10, 0x08) - reads, c.bios_reads);
        EXPECT_EQ(pc::calls(0x10, 0x02) - moves, c.bios_moves);
        EXPECT_EQ(pc::calls(0x10, 0x03) - positions, c.bios_positions);
        EXPECT_EQ(pc::interrupts_disabled(), masked);
        return;
    }
    EXPECT_EQ(video_bios_calls() - bios_calls, c.direct_bios);
    EXPECT_EQ(pc::interrupts_disabled() - masked, path == Path::direct_snow ? c.cells : 0u);
}

INSTANTIATE_TEST_SUITE_P(Routines, Cost,
                         testing::Combine(testing::ValuesIn(ALL_PATHS), testing::ValuesIn(COSTS)),
                         PathCaseTestName());

TEST(RetraceWait, MasksInterruptsOncePerCellAndWritesTheCells) {
    start_in_path(Path::direct_snow);
    scr_repc_at(0, 0, 'x', 3);
    EXPECT_EQ(pc::interrupts_disabled(), 3u);
    EXPECT_EQ(screen_chars(0, 0, 3), "xxx");
}

TEST(RetraceWait, PollsTheMonochromeStatusPortWhenTurnedOnThere) {
    pc::start_headless({.video_mode = 7});
    scr_direct_mode();
    scr_snow_on();
    scr_puts_at(0, 0, "ab");
    EXPECT_EQ(pc::interrupts_disabled(), 2u);
    EXPECT_EQ(screen_chars(0, 0, 2), "ab");
}

}  // namespace
