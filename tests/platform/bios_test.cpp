// The video BIOS, the CRT controller and status ports, interrupt masking and real-mode memory.
#include <gtest/gtest.h>

#include <string>

#include "hw.h"
#include "interrupt.h"
#include "pc.h"

namespace {

using platform_test::interrupt;

// Moves page 0's BIOS cursor with function 02h, BH being 0; make_word puts the row in DH and the
// column in DL, so row 12, column 34 go in as DX 0x0C22.
void set_cursor(int row, int col) {
    interrupt(0x10, 0x0200, 0, 0, pc::make_word(row, col));
}

// One power-on case: the mode, the segment the mode displays, the other adapter's segment, and the
// cursor's start and end scan lines that mode should give.
struct PowerOnCase {
    uint8_t mode;
    uint16_t shown_seg, other_seg;
    uint8_t start, end;
};

class PowerOn : public testing::TestWithParam<PowerOnCase> {};

TEST_P(PowerOn, BlankScreensCursorFromConfigAndModeCursorShape) {
    const PowerOnCase& c = GetParam();
    pc::start_headless({.video_mode = c.mode, .cursor_row = 5, .cursor_col = 10});
    EXPECT_EQ(pc::bios_row(), 5);
    EXPECT_EQ(pc::bios_col(), 10);
    // The controller holds the cursor as a cell index, row times 80 plus column: 5 * 80 + 10 =
    // 410.
    EXPECT_EQ(pc::crtc_cursor(), 5 * 80 + 10);
    EXPECT_EQ(pc::cursor_start(), c.start);
    EXPECT_EQ(pc::cursor_end(), c.end);
    EXPECT_FALSE(pc::cursor_hidden());
    // Both adapters' memories, 2000 cells of 2 bytes each, must start as blanks: a space with
    // attribute 7.
    for (uint16_t seg : {c.shown_seg, c.other_seg})
        for (uint16_t off = 0; off < 4000; off += 2)
            ASSERT_EQ(pc::peekw(seg, off), 0x0720) << seg << ":" << off;
    // Function 03h reads the cursor back, with the row in DH and the column in DL.
    const pc::Regs cursor = interrupt(0x10, 0x0300);
    EXPECT_EQ(cursor.dx, 0x050A);
}

INSTANTIATE_TEST_SUITE_P(Modes, PowerOn,
                         testing::Values(PowerOnCase{3, 0xB800, 0xB000, 0x06, 0x07},
                                         PowerOnCase{7, 0xB000, 0xB800, 0x0B, 0x0C}));

TEST(VideoBios, SetCursorRecordsPositionAndProgramsTheDisplayedAdapter) {
    for (uint8_t mode : {3, 7}) {
        SCOPED_TRACE(mode);
        pc::start_headless({.video_mode = mode});
        // The index port of the adapter the mode does not display: mode 7 displays the one at
        // 0x3B4, so the other is 0x3D4, and the reverse for mode 3.
        const uint16_t other_index = mode == 7 ? 0x3D4 : 0x3B4;
        set_cursor(12, 34);
        EXPECT_EQ(pc::bios_row(), 12);
        EXPECT_EQ(pc::bios_col(), 34);
        // The BIOS data area at segment 0x40 keeps page 0's cursor at offset 0x50, column first
        // and row second.
        EXPECT_EQ(pc::peekb(0x40, 0x50), 34);
        EXPECT_EQ(pc::peekb(0x40, 0x51), 12);
        EXPECT_EQ(pc::crtc_cursor(), 12 * 80 + 34);
        // Selects register 15 on the other controller; it reads 0 only if setting the cursor left
        // that controller alone.
        pc::outb(other_index, 15);
        EXPECT_EQ(pc::inb(static_cast<uint16_t>(other_index + 1)), 0) << "the other adapter's cursor moved";
        EXPECT_EQ(interrupt(0x10, 0x0300).dx, 0x0C22);
    }
}

TEST(VideoBios, ColumnPastTheRowProgramsTheCellOnTheNextRow) {
    pc::start_headless();
    // Column 80 lies past the last column, 79; the BIOS record keeps 80, but the controller gets 3
    // * 80 + 80 = 400, which is row 4, column 0.
    set_cursor(3, 80);
    EXPECT_EQ(pc::bios_col(), 80);
    EXPECT_EQ(pc::crtc_cursor(), 4 * 80);
}

TEST(VideoBios, WriteCellsRunsIntoLaterRowsAndLeavesTheCursor) {
    pc::start_headless();
    set_cursor(0, 78);
    // Function 09h writes 'A' with attribute 0x1E (BL) CX = 4 times from (0, 78): two cells end
    // row 0 and two start row 1, while the cursor stays put.
    interrupt(0x10, 0x0941, 0x001E, 4);
    EXPECT_EQ(pc::cell(0, 77), 0x0720);
    for (auto [row, col] : {std::pair{0, 78}, {0, 79}, {1, 0}, {1, 1}})
        EXPECT_EQ(pc::cell(row, col), 0x1E41);
    EXPECT_EQ(pc::cell(1, 2), 0x0720);
    EXPECT_EQ(pc::bios_row(), 0);
    EXPECT_EQ(pc::bios_col(), 78);
}

TEST(VideoBios, WritesGoToTheVideoMemoryTheModeDisplays) {
    pc::start_headless({.video_mode = 7});
    // Mode 7 displays segment 0xB000, so the write lands there and the color segment keeps its
    // blank.
    interrupt(0x10, 0x0942, 0x0070, 1);
    EXPECT_EQ(pc::peekw(0xB000, 0), 0x7042);
    EXPECT_EQ(pc::peekw(0xB800, 0), 0x0720);
    EXPECT_EQ(pc::cell(0, 0), 0x7042);
}

TEST(VideoBios, WriteCharacterKeepsAttributeAndReadGivesBoth) {
    pc::start_headless();
    set_cursor(2, 3);
    // 09h sets character and attribute 0x4F; 0Ah then writes 'Y' with BL 0, and the cell keeps
    // 0x4F because 0Ah writes only the character.
    interrupt(0x10, 0x0958, 0x004F, 1);
    interrupt(0x10, 0x0A59, 0x0000, 1);
    EXPECT_EQ(pc::cell(2, 3), 0x4F59);
    // Function 08h answers with the attribute in AH and the character in AL.
    EXPECT_EQ(interrupt(0x10, 0x0800).ax, 0x4F59);
    EXPECT_EQ(pc::bios_col(), 3);
}

TEST(VideoBios, OtherDisplayPagesAreNotWritten) {
    pc::start_headless();
    // BH 1 selects page 1, so neither this write nor the following cursor move may touch page 0's
    // cell or its cursor record.
    interrupt(0x10, 0x0941, 0x011E, 1);
    interrupt(0x10, 0x0200, 0x0100, 0, 0x0505);
    EXPECT_EQ(pc::cell(0, 0), 0x0720);
    EXPECT_EQ(pc::bios_row(), 0);
}

struct ScrollCase {
    uint8_t function, lines;
    // One character per region row 2..5, so each string holds exactly four.
    const char* rows;  // characters of rows 2..5 inside the region after the scroll; '.' a fill blank
};

void PrintTo(const ScrollCase& c, std::ostream* out) {
    *out << "function " << int{c.function} << " by " << int{c.lines} << " lines";
}

class Scroll : public testing::TestWithParam<ScrollCase> {};

// Rows 0..24 hold 'A'+row everywhere; the region is rows 2..5, columns 5..9.
TEST_P(Scroll, MovesTheRegionAndFillsFreedLines) {
    const ScrollCase& c = GetParam();
    pc::start_headless();
    for (int row = 0; row < 25; ++row) {
        set_cursor(row, 0);
        // Row r is filled with 'A' + r in attribute 7 across all 80 columns, so any misplaced cell
        // shows in the check.
        interrupt(0x10, static_cast<uint16_t>(0x0900 | ('A' + row)), 0x0007, 80);
    }
    set_cursor(7, 7);
    // AH is the function and AL the line count; BH 0x1E is the fill attribute, CX 0x0205 the
    // top-left corner (row 2, column 5) and DX 0x0509 the bottom-right (row 5, column 9).
    // Scrolling up by 1 moves rows 3..5 to 2..4, giving "DEF.".
    interrupt(0x10, pc::make_word(c.function, c.lines), 0x1E00, 0x0205, 0x0509);
    for (int row = 0; row < 25; ++row) {
        for (int col = 0; col < 80; ++col) {
            const bool inside = row >= 2 && row <= 5 && col >= 5 && col <= 9;
            const char expected = inside ? c.rows[row - 2] : static_cast<char>('A' + row);
            // Freed lines are spaces in the fill attribute 0x1E; every kept cell still has
            // attribute 7.
            const uint16_t cell = expected == '.' ? 0x1E20 : static_cast<uint16_t>(0x0700 | expected);
            ASSERT_EQ(pc::cell(row, col), cell) << "row " << row << " col " << col;
        }
    }
    // Scrolling must leave the cursor where set_cursor put it.
    EXPECT_EQ(pc::bios_row(), 7);
    EXPECT_EQ(pc::bios_col(), 7);
}

// A count of 0 blanks the whole region, and so does a count larger than its four rows, such as 9.
INSTANTIATE_TEST_SUITE_P(UpAndDown, Scroll,
                         testing::Values(ScrollCase{0x06, 1, "DEF."}, ScrollCase{0x06, 3, "F..."},
                                         ScrollCase{0x06, 0, "...."}, ScrollCase{0x06, 9, "...."},
                                         ScrollCase{0x07, 1, ".CDE"}, ScrollCase{0x07, 2, "..CD"},
                                         ScrollCase{0x07, 0, "...."}));

TEST(VideoBios, ScrollRegionReachingPastTheScreenStopsAtItsEdge) {
    pc::start_headless();
    // The region runs from row 24, column 0 (CX 0x1800) to row and column 255 (DX 0xFFFF); it must
    // stop at row 24, column 79, and byte offset 4000 is the first past the 2000 cells.
    interrupt(0x10, 0x0600, 0x4000, 0x1800, 0xFFFF);
    EXPECT_EQ(pc::cell(24, 79), 0x4020);
    EXPECT_EQ(pc::cell(23, 79), 0x0720);
    EXPECT_EQ(pc::peekw(0xB800, 4000), 0x0720) << "the scroll reached below the screen";
}

struct ModeCase {
    uint8_t mode, columns;
};

class ModeQuery : public testing::TestWithParam<ModeCase> {};

TEST_P(ModeQuery, GivesModeColumnsAndPageZero) {
    pc::start_headless({.video_mode = GetParam().mode});
    // Function 0Fh gives the mode in AL, the columns in AH and the page in BH; BH goes in as 5 so
    // that returning 0 is a real answer.
    const pc::Regs regs = interrupt(0x10, 0x0F00, 0x0500);
    EXPECT_EQ(pc::lo(regs.ax), GetParam().mode);
    EXPECT_EQ(pc::hi(regs.ax), GetParam().columns);
    EXPECT_EQ(pc::hi(regs.bx), 0);
}

INSTANTIATE_TEST_SUITE_P(Modes, ModeQuery,
                         testing::Values(ModeCase{0, 40}, ModeCase{1, 40}, ModeCase{2, 80}, ModeCase{3, 80},
                                         ModeCase{7, 80}));

TEST(VideoBios, EgaInformationAnswersTheMemoryCodeOrLeavesBl) {
    for (int memory : {-1, 0, 1, 2, 3}) {
        SCOPED_TRACE(memory);
        pc::start_headless({.ega_memory = memory});
        // Function 12h with BL 10h asks for EGA information; with no EGA memory configured (-1),
        // BL comes back as the 0x10 passed in.
        const uint8_t bl = pc::lo(interrupt(0x10, 0x1200, 0x0010).bx);
        EXPECT_EQ(bl, memory < 0 ? 0x10 : memory);
    }
}

TEST(VideoBios, CursorTypeSetsShapeAndHides) {
    pc::start_headless();
    interrupt(0x10, 0x0100, 0, 0x0207);
    EXPECT_EQ(pc::cursor_start(), 0x02);
    EXPECT_EQ(pc::cursor_end(), 0x07);
    EXPECT_FALSE(pc::cursor_hidden());
    // After CX 0x2020 the cursor counts as hidden, and 03h returns that value unchanged in CX.
    interrupt(0x10, 0x0100, 0, 0x2020);
    EXPECT_TRUE(pc::cursor_hidden());
    EXPECT_EQ(interrupt(0x10, 0x0300).cx, 0x2020);
}

TEST(VideoBios, UnknownFunctionChangesNothingButIsCounted) {
    pc::start_headless({.cursor_row = 1, .cursor_col = 1});
    // Function 55h is not handled: every register returns as passed and no cell changes, yet the
    // call is still counted under 0x55.
    const pc::Regs regs = interrupt(0x10, 0x5541, 0x1234, 0x0005, 0x0A0A);
    EXPECT_EQ(regs.ax, 0x5541);
    EXPECT_EQ(regs.bx, 0x1234);
    EXPECT_EQ(regs.cx, 0x0005);
    EXPECT_EQ(regs.dx, 0x0A0A);
    EXPECT_EQ(pc::cell(1, 1), 0x0720);
    EXPECT_EQ(pc::calls(0x10, 0x55), 1u);
    EXPECT_EQ(pc::calls(0x10, 0x09), 0u);
}

TEST(VideoBios, CallsAreCountedPerInterruptAndFunction) {
    pc::start_headless({.mouse = pc::Mouse::driver});
    for (int i = 0; i < 3; ++i)
        interrupt(0x10, 0x0941, 7, 1);
    interrupt(0x10, 0x0200);
    interrupt(0x33, 0x0003);
    interrupt(0x21, 0x3533);
    EXPECT_EQ(pc::calls(0x10, 0x09), 3u);
    EXPECT_EQ(pc::calls(0x10, 0x02), 1u);
    EXPECT_EQ(pc::calls(0x33, 0x03), 1u);
    EXPECT_EQ(pc::calls(0x33, 0x00), 0u);
    EXPECT_EQ(pc::calls(0x21, 0x35), 1u);
    // Starting the machine again resets every count.
    pc::start_headless();
    EXPECT_EQ(pc::calls(0x10, 0x09), 0u) << "a fresh machine starts its counts at 0";
}

// ---- CRT controller, status ports, interrupts ----------------------------------------------------------

struct CrtcCase {
    uint8_t mode;
    uint16_t index_port;
    // True when index and data go out as one 16-bit write to the index port.
    bool word_writes;
};

void PrintTo(const CrtcCase& c, std::ostream* out) {
    *out << "mode " << int{c.mode} << (c.word_writes ? ", 16-bit writes" : ", 8-bit writes");
}

class CrtcCursor : public testing::TestWithParam<CrtcCase> {};

TEST_P(CrtcCursor, RegistersFourteenAndFifteenSetTheShownCursor) {
    const CrtcCase& c = GetParam();
    pc::start_headless({.video_mode = c.mode});
    // The last cell on the screen: 24 * 80 + 79 = 1999.
    const uint16_t cell = 24 * 80 + 79;
    if (c.word_writes) {
        // A 16-bit write carries the register index in its low byte and the data in its high byte.
        pc::outw(c.index_port, pc::make_word(pc::hi(cell), 14));
        pc::outw(c.index_port, pc::make_word(pc::lo(cell), 15));
    } else {
        pc::outb(c.index_port, 14);
        pc::outb(static_cast<uint16_t>(c.index_port + 1), pc::hi(cell));
        pc::outb(c.index_port, 15);
        pc::outb(static_cast<uint16_t>(c.index_port + 1), pc::lo(cell));
    }
    EXPECT_EQ(pc::crtc_cursor(), cell);
    pc::outb(c.index_port, 14);
    // Register 14 reads back the high byte, 1999 >> 8 = 7.
    EXPECT_EQ(pc::inb(static_cast<uint16_t>(c.index_port + 1)), pc::hi(cell));
    // Writing the controller directly never changes the BIOS's cursor record.
    EXPECT_EQ(pc::bios_row(), 0) << "the BIOS's record is not the controller's";
}

INSTANTIATE_TEST_SUITE_P(Adapters, CrtcCursor,
                         testing::Values(CrtcCase{3, 0x3D4, false}, CrtcCase{3, 0x3D4, true},
                                         CrtcCase{7, 0x3B4, false}, CrtcCase{7, 0x3B4, true}));

TEST(Ports, TheAdapterNotDisplayedDoesNotMoveTheCursor) {
    pc::start_headless({.video_mode = 3, .cursor_row = 2});
    // Mode 3 displays the adapter at 0x3D4, so setting register 14 to 5 on the port 0x3B4 leaves
    // the cursor at row 2, cell 160.
    pc::outw(0x3B4, 0x050E);
    EXPECT_EQ(pc::crtc_cursor(), 160);
}

// The screen layer's retrace wait: bit 0 off, interrupts off, bit 0 on.
TEST(Ports, EveryRetraceWaitEndsAfterAFewPolls) {
    pc::start_headless();
    for (uint16_t port : {0x3BA, 0x3DA}) {
        for (int wait = 0; wait < 1000; ++wait) {
            // One counter spans both loops, so bit 0 may stay set for at most 3 reads and each
            // whole wait ends within 7.
            int polls = 0;
            while ((pc::inb(port) & 1) != 0)
                ASSERT_LT(++polls, 4) << "retrace never ends on " << port;
            pc::cli();
            while ((pc::inb(port) & 1) == 0)
                ASSERT_LT(++polls, 8) << "retrace never starts on " << port;
            pc::sti();
        }
    }
}

TEST(Ports, DisablingInterruptsIsCountedNotEnabling) {
    pc::start_headless();
    pc::cli();
    pc::cli();
    pc::sti();
    pc::sti();
    pc::sti();
    // Only cli calls are counted; the three sti calls take nothing away.
    EXPECT_EQ(pc::interrupts_disabled(), 2u);
}

// ---- Memory ---------------------------------------------------------------------------------------------

TEST(Memory, SegmentsOverlapAndOffsetsWrapWithinTheSegment) {
    pc::start_headless();
    // A real-mode address is segment * 16 + offset, so 0xB800:0x0010 and 0xB801:0x0000 are the
    // same byte, which is cell 8 of row 0.
    pc::pokew(0xB800, 0x0010, 0x1E41);
    EXPECT_EQ(pc::peekw(0xB801, 0x0000), 0x1E41);
    EXPECT_EQ(pc::cell(0, 8), 0x1E41);
    // A word at offset 0xFFFF splits its bytes: the low byte stays at 0xFFFF and the high byte
    // wraps to offset 0 of the same segment.
    pc::pokew(0x2000, 0xFFFF, 0xABCD);
    EXPECT_EQ(pc::peekb(0x2000, 0xFFFF), 0xCD);
    EXPECT_EQ(pc::peekb(0x2000, 0x0000), 0xAB);
    EXPECT_EQ(pc::peekw(0x2000, 0xFFFF), 0xABCD);
    pc::pokew(0xFFFF, 0xFFFE, 0x1234);
    EXPECT_EQ(pc::peekw(0xFFFF, 0xFFFE), 0x1234);
}

TEST(Memory, BlockStoresAndCopiesMoveWholeCells) {
    pc::start_headless();
    // Byte offset 158 is cell 79 of row 0, so three words fill (0, 79), (1, 0) and (1, 1).
    pc::fill_words(0xB800, 158, 0x2F2A, 3);
    EXPECT_EQ(pc::cell(0, 78), 0x0720);
    EXPECT_EQ(pc::cell(0, 79), 0x2F2A);
    EXPECT_EQ(pc::cell(1, 1), 0x2F2A);
    EXPECT_EQ(pc::cell(1, 2), 0x0720);
    const uint16_t cells[] = {0x0141, 0x0242, 0x0343};
    pc::write_words(0xB800, 320, cells, 3);
    uint16_t back[4] = {};
    // Offset 320 is row 2, column 0; reading four words shows the fourth cell, which was not
    // written, still blank.
    pc::read_words(0xB800, 320, back, 4);
    EXPECT_EQ(back[0], 0x0141);
    EXPECT_EQ(back[2], 0x0343);
    EXPECT_EQ(back[3], 0x0720);
    // Byte 321 is the attribute of the cell at 320, so the character 0x41 stays and the attribute
    // becomes 0x70.
    pc::pokeb(0xB800, 321, 0x70);
    EXPECT_EQ(pc::cell(2, 0), 0x7041);
}

}  // namespace
