// The screen layer's state: program-start values, the two output paths and the hand-over between them, the
// adapter, the attribute, the cursor and saving and restoring the whole state.
#include <gtest/gtest.h>

#include "screen_paths.h"

namespace {

// Program start with the BIOS cursor at (12, 34): output goes through the BIOS and the adapter
// values are the monochrome ones whatever the mode, so segment B000h and port 3B4h hold until
// direct output is chosen. The position is read through the BIOS twice here, hence the count of 2
// for function 03h.
TEST(ProgramStart, IsBiosOutputWithTheMonochromeAdapterAndTheBiosCursor) {
    pc::start_headless({.cursor_row = 12, .cursor_col = 34});
    EXPECT_EQ(scr_flags, SCR_CURSOR_VISIBLE);
    EXPECT_EQ(scr_get_attr(), 0x07);
    EXPECT_EQ(scr_crtc_port, 0x3B4);
    EXPECT_EQ(scr_status_port, 0x3BA);
    EXPECT_EQ(scr_video_seg, 0xB000);
    EXPECT_EQ(scr_cursor_lines[0], 0x0B);
    EXPECT_EQ(scr_cursor_lines[1], 0x0C);
    EXPECT_EQ(scr_row_bytes, 160);
    EXPECT_EQ(scr_offset, 0);
    EXPECT_EQ(scr_scroll_fill, 0);
    EXPECT_EQ(scr_row(), 12);
    EXPECT_EQ(scr_col(), 34);
    EXPECT_EQ(pc::calls(0x10, 0x03), 2u);
}

// One mode for the switch to direct output: the retrace-wait bit set before it, then the segment,
// controller and status ports, cursor lines and retrace-wait bit expected after it.
struct DirectModeCase {
    uint8_t mode;
    bool snow_before;
    uint16_t seg, crtc, status;
    uint8_t first_line, last_line;
    bool snow_after;
    friend void PrintTo(const DirectModeCase& c, std::ostream* out) {
        *out << "mode " << int{c.mode} << (c.snow_before ? ", retrace wait on" : "");
    }
};

class DirectMode : public testing::TestWithParam<DirectModeCase> {};

TEST_P(DirectMode, ChoosesTheAdapterFromTheModeAndTakesOverTheBiosCursor) {
    const DirectModeCase& c = GetParam();
    pc::start_headless({.video_mode = c.mode, .cursor_row = 5, .cursor_col = 10});
    if (c.snow_before) scr_snow_on();
    const uint8_t shape_start = pc::cursor_start();
    const uint8_t shape_end = pc::cursor_end();

    scr_direct_mode();

    EXPECT_EQ(scr_flags & SCR_DIRECT, SCR_DIRECT);
    EXPECT_EQ(scr_video_seg, c.seg);
    EXPECT_EQ(scr_crtc_port, c.crtc);
    EXPECT_EQ(scr_status_port, c.status);
    EXPECT_EQ(scr_cursor_lines[0], c.first_line);
    EXPECT_EQ(scr_cursor_lines[1], c.last_line);
    EXPECT_EQ((scr_flags & SCR_SNOW_WAIT) != 0, c.snow_after);
    // The cursor starts at (5, 10), so the byte offset is 5 * 160 + 10 * 2 = 820 and the
    // controller's cursor is 5 * 80 + 10 = 410 cells.
    EXPECT_EQ(scr_offset, 820);
    EXPECT_EQ(pc::crtc_cursor(), 410);
    // One mode query and one position read; the new cursor lines are only stored: the visible shape stays.
    EXPECT_EQ(pc::calls(0x10, 0x0F), 1u);
    EXPECT_EQ(pc::calls(0x10, 0x03), 1u);
    EXPECT_EQ(pc::calls(0x10, 0x02), 0u);
    EXPECT_EQ(pc::calls(0x10, 0x01), 0u);
    EXPECT_EQ(pc::cursor_start(), shape_start);
    EXPECT_EQ(pc::cursor_end(), shape_end);
}

// Modes 3 and 1 always end with the wait on; mode 7 takes the monochrome values and leaves the
// wait bit as it found it, off in one case and on in the other.
INSTANTIATE_TEST_SUITE_P(Modes, DirectMode,
                         testing::Values(DirectModeCase{3, false, 0xB800, 0x3D4, 0x3DA, 0x06, 0x07, true},
                                         DirectModeCase{1, false, 0xB800, 0x3D4, 0x3DA, 0x06, 0x07, true},
                                         DirectModeCase{7, false, 0xB000, 0x3B4, 0x3BA, 0x0B, 0x0C, false},
                                         DirectModeCase{7, true, 0xB000, 0x3B4, 0x3BA, 0x0B, 0x0C, true}));

// A second scr_direct_mode while direct output is active makes no video BIOS call and rereads
// nothing. The monochrome values set by hand on a colour machine stay, and the offset still
// follows the last scr_goto: 7 * 160 + 2 * 9 = 1138.
TEST(DirectModeAgain, ChangesNothingSoAnAdapterOverrideSurvives) {
    pc::start_headless({.cursor_row = 2, .cursor_col = 4});
    scr_direct_mode();
    scr_set_adapter(0xB000, 0x3B4);
    scr_goto(7, 9);
    const unsigned bios_calls = video_bios_calls();

    scr_direct_mode();

    EXPECT_EQ(video_bios_calls(), bios_calls);
    EXPECT_EQ(scr_video_seg, 0xB000);
    EXPECT_EQ(scr_crtc_port, 0x3B4);
    EXPECT_EQ(scr_status_port, 0x3BA);
    EXPECT_EQ(scr_offset, 7 * 160 + 2 * 9);
}

TEST(DirectOutput, ReadsThePositionWithoutTheBiosAndProgramsTheCrtController) {
    start_in_path(Path::direct);
    scr_goto(12, 40);
    EXPECT_EQ(pc::crtc_cursor(), 12 * 80 + 40);
    // Once the cursor has moved, reading the position back must be answered without any video BIOS
    // call.
    const unsigned bios_calls = video_bios_calls();
    EXPECT_EQ(cursor(), (Pos{12, 40}));
    EXPECT_EQ(video_bios_calls(), bios_calls);
    // The BIOS's record is not kept up to date while direct output is active.
    EXPECT_EQ(pc::bios_row(), 0);
    EXPECT_EQ(pc::bios_col(), 0);
}

// Leaving direct output costs two video calls, one of them the set-position call that writes (3,
// 7) to the BIOS. It clears the direct and retrace-wait bits and keeps the colour segment and
// ports.
TEST(BiosMode, HandsTheCursorBackToTheBiosAndKeepsTheAdapter) {
    start_in_path(Path::direct);
    scr_goto(3, 7);
    const unsigned bios_calls = video_bios_calls();

    scr_bios_mode();

    EXPECT_EQ(video_bios_calls() - bios_calls, 2u);
    EXPECT_EQ(pc::calls(0x10, 0x02), 1u);

    EXPECT_EQ(scr_flags & SCR_DIRECT, 0);
    EXPECT_EQ(pc::bios_row(), 3);
    EXPECT_EQ(pc::bios_col(), 7);
    EXPECT_EQ(scr_video_seg, 0xB800);
    EXPECT_EQ(scr_crtc_port, 0x3D4);
    EXPECT_EQ(scr_status_port, 0x3DA);
    EXPECT_EQ(scr_flags & SCR_SNOW_WAIT, 0);
    EXPECT_EQ(cursor(), (Pos{3, 7}));
}

TEST(BiosMode, StoresTheCursorLinesOfTheCurrentMode) {
    pc::start_headless({.video_mode = 7});
    scr_direct_mode();
    scr_cursor_shape(1, 2);
    scr_bios_mode();
    EXPECT_EQ(scr_cursor_lines[0], 0x0B);
    EXPECT_EQ(scr_cursor_lines[1], 0x0C);
}

TEST(BiosMode, InBiosOutputChangesNothing) {
    pc::start_headless({.cursor_row = 3, .cursor_col = 7});
    scr_cursor_shape(1, 2);
    const unsigned bios_calls = video_bios_calls();

    scr_bios_mode();

    EXPECT_EQ(video_bios_calls(), bios_calls);
    EXPECT_EQ(scr_cursor_lines[0], 1);
    EXPECT_EQ(scr_cursor_lines[1], 2);
    EXPECT_EQ(scr_flags, SCR_CURSOR_VISIBLE);
}

// A value pair given to scr_set_adapter and the segment and ports expected after it. In every case
// the status port comes out as the controller port plus 6: 3B4h gives 3BAh and 3D4h gives 3DAh.
struct AdapterCase {
    uint16_t segment;
    int16_t port;
    uint16_t seg_after, crtc_after, status_after;
    friend void PrintTo(const AdapterCase& c, std::ostream* out) {
        *out << std::hex << "segment " << c.segment << "h, port " << c.port << "h";
    }
};

class SetAdapter : public testing::TestWithParam<AdapterCase> {};

TEST_P(SetAdapter, OverridesOnlyMeaningfulValues) {
    const AdapterCase& c = GetParam();
    start_in_path(Path::direct, {.video_mode = 7});
    scr_goto(4, 4);
    const uint8_t flags = scr_flags;
    const uint16_t hw_cursor = pc::crtc_cursor();

    // The machine is in mode 7 with direct output, so the values start at B000h and 3B4h. Only the
    // adapter values may change, not the flags, the offset (4 * 160 + 4 * 2 = 648), the cursor
    // lines or the controller's cursor.
    scr_set_adapter(c.segment, c.port);

    EXPECT_EQ(scr_video_seg, c.seg_after);
    EXPECT_EQ(scr_crtc_port, c.crtc_after);
    EXPECT_EQ(scr_status_port, c.status_after);
    EXPECT_EQ(scr_flags, flags);
    EXPECT_EQ(scr_offset, 4 * 160 + 8);
    EXPECT_EQ(scr_cursor_lines[0], 0x0B);
    EXPECT_EQ(pc::crtc_cursor(), hw_cursor);
}

// A segment of 0 or FFFFh and a port of 0 or below are ignored, and each keeps its old value. The
// two are judged apart: A000h is taken with port 0, 3D4h is taken with segment 0, and -3D4h counts
// as not given.
INSTANTIATE_TEST_SUITE_P(Values, SetAdapter,
                         testing::Values(AdapterCase{0, 0, 0xB000, 0x3B4, 0x3BA},
                                         AdapterCase{0xFFFF, -1, 0xB000, 0x3B4, 0x3BA},
                                         AdapterCase{0xB800, 0x3D4, 0xB800, 0x3D4, 0x3DA},
                                         AdapterCase{0xA000, 0, 0xA000, 0x3B4, 0x3BA},
                                         AdapterCase{0, 0x3D4, 0xB000, 0x3D4, 0x3DA},
                                         AdapterCase{0xB800, -0x3D4, 0xB800, 0x3B4, 0x3BA}));

// An override made in BIOS output is replaced when scr_direct_mode takes over on this colour
// machine, which goes back to B800h and 3D4h.
TEST(SetAdapter, MadeInBiosOutputIsLostAtTheNextDirectMode) {
    pc::start_headless();
    scr_set_adapter(0xB000, 0x3B4);
    scr_direct_mode();
    EXPECT_EQ(scr_video_seg, 0xB800);
    EXPECT_EQ(scr_crtc_port, 0x3D4);
}

// Each start_headless gives a fresh machine: mode 1 reports 40 columns and mode 7 reports 80.
TEST(VideoMode, ReportsTheModeAndItsColumns) {
    pc::start_headless({.video_mode = 1});
    EXPECT_EQ(scr_video_mode(), 1);
    EXPECT_EQ(scr_columns(), 40);
    pc::start_headless({.video_mode = 7});
    EXPECT_EQ(scr_video_mode(), 7);
    EXPECT_EQ(scr_columns(), 80);
}

struct AdapterTypeCase {
    uint8_t mode;
    int ega_memory;
    int16_t type;
    friend void PrintTo(const AdapterTypeCase& c, std::ostream* out) {
        *out << "mode " << int{c.mode} << ", EGA memory code " << c.ega_memory;
    }
};

class AdapterType : public testing::TestWithParam<AdapterTypeCase> {};

TEST_P(AdapterType, IsDecidedByModeSevenFirstThenTheEgaAnswer) {
    const AdapterTypeCase& c = GetParam();
    pc::start_headless({.video_mode = c.mode, .ega_memory = c.ega_memory});
    EXPECT_EQ(scr_adapter_type(), c.type);
    // The EGA query, function 12h, is skipped for mode 7 and made exactly once for any other mode.
    EXPECT_EQ(pc::calls(0x10, 0x12), c.mode == 7 ? 0u : 1u);
}

// With mode 7 the type is 1 whatever the EGA answer; otherwise an answer of -1 gives 2, and memory
// codes 0 to 3 give types 3 to 6, that is code + 3.
INSTANTIATE_TEST_SUITE_P(Adapters, AdapterType,
                         testing::Values(AdapterTypeCase{7, 3, 1}, AdapterTypeCase{7, -1, 1},
                                         AdapterTypeCase{3, -1, 2}, AdapterTypeCase{3, 0, 3},
                                         AdapterTypeCase{3, 1, 4}, AdapterTypeCase{3, 2, 5},
                                         AdapterTypeCase{3, 3, 6}));

TEST(Attribute, TakesTheLowByteAndThePresetsSetTheirValues) {
    pc::start_headless();
    // 1A3h keeps only its low byte, A3h, in both the getter and the variable.
    scr_set_attr(0x1A3);
    EXPECT_EQ(scr_get_attr(), 0xA3);
    EXPECT_EQ(scr_attr, 0xA3);

    struct Preset {
        void (*set)();
        int16_t attr;
    };
    const Preset presets[] = {{scr_normal, 0x07},  {scr_bright, 0x0F},    {scr_blink, 0x87},
                              {scr_reverse, 0x70}, {scr_underline, 0x01}, {scr_bright_blink, 0x8F}};
    for (const Preset& preset : presets) {
        // Each preset starts from 55h, so a preset that changed nothing would show 55h rather than
        // a value left by the one before it.
        scr_set_attr(0x55);
        preset.set();
        EXPECT_EQ(scr_get_attr(), preset.attr);
    }
}

// Comparing the whole flag byte shows that the visible-cursor bit stays set through both calls and
// no other bit changes.
TEST(Snow, OnAndOffTouchOnlyTheirBit) {
    pc::start_headless();
    scr_snow_on();
    EXPECT_EQ(scr_flags, SCR_CURSOR_VISIBLE | SCR_SNOW_WAIT);
    scr_snow_off();
    EXPECT_EQ(scr_flags, SCR_CURSOR_VISIBLE);
}

// One-step moves, in both paths: they differ only where a move crosses column 79.
struct MoveCase {
    const char* name;
    void (*move)();
    Pos from, to_direct, to_bios;
    friend void PrintTo(const MoveCase& c, std::ostream* out) { *out << c.name; }
};

// Rows are not clamped in either path: newline and down from row 24 reach row 25. Left in column 0
// and up in row 0 stay where they are.
const MoveCase MOVES[] = {
    {"left_in_column_0", scr_left, {7, 0}, {7, 0}, {7, 0}},
    {"left", scr_left, {7, 5}, {7, 4}, {7, 4}},
    {"up_in_row_0", scr_up, {0, 9}, {0, 9}, {0, 9}},
    {"up", scr_up, {6, 9}, {5, 9}, {5, 9}},
    {"right", scr_right, {6, 9}, {6, 10}, {6, 10}},
    {"right_in_column_79", scr_right, {6, 79}, {7, 0}, {6, 80}},
    {"newline", scr_newline, {6, 9}, {7, 0}, {7, 0}},
    {"newline_on_row_24", scr_newline, {24, 9}, {25, 0}, {25, 0}},
    {"down", scr_down, {6, 9}, {7, 9}, {7, 9}},
    {"down_on_row_24", scr_down, {24, 9}, {25, 9}, {25, 9}},
};

class Move : public testing::TestWithParam<std::tuple<Path, MoveCase>> {};

TEST_P(Move, ChangesThePositionInTheActivePath) {
    const auto& [path, c] = GetParam();
    start_in_path(path);
    scr_goto(static_cast<int16_t>(c.from.row), static_cast<int16_t>(c.from.col));

    c.move();

    const Pos expected = path == Path::bios ? c.to_bios : c.to_direct;
    EXPECT_EQ(cursor(), expected);
    // The BIOS path is checked against the BIOS record, and the direct path against the
    // controller's cursor, counted as row * 80 + col.
    if (path == Path::bios) {
        EXPECT_EQ(pc::bios_row(), expected.row);
        EXPECT_EQ(pc::bios_col(), expected.col);
    } else {
        EXPECT_EQ(pc::crtc_cursor(), expected.row * 80 + expected.col);
    }
}

INSTANTIATE_TEST_SUITE_P(Moves, Move,
                         testing::Combine(testing::ValuesIn(ALL_PATHS), testing::ValuesIn(MOVES)),
                         PathCaseTestName());

class Goto : public testing::TestWithParam<Path> {};

TEST_P(Goto, NegativeRowLeavesTheCursorAndOtherRowsMoveIt) {
    start_in_path(GetParam(), {.cursor_row = 8, .cursor_col = 20});
    const unsigned set_calls = pc::calls(0x10, 0x02);

    // A negative row means the cursor stays: nothing moves and no set-position call (function 02h)
    // is made, even with a valid column.
    scr_goto(-1, 40);
    EXPECT_EQ(cursor(), (Pos{8, 20}));
    EXPECT_EQ(pc::calls(0x10, 0x02), set_calls);

    scr_goto(0, 0);
    EXPECT_EQ(cursor(), (Pos{0, 0}));
}

TEST_P(Goto, ColumnIsNotChecked) {
    start_in_path(GetParam());
    scr_goto(3, 80);
    // Column 80 on row 3 is passed through unchecked. The BIOS keeps (3, 80), while in direct
    // output the cell 3 * 80 + 80 = 320 reads back as row 4, column 0.
    EXPECT_EQ(cursor(), GetParam() == Path::bios ? (Pos{3, 80}) : (Pos{4, 0}));
}

INSTANTIATE_TEST_SUITE_P(Paths, Goto, testing::ValuesIn(ALL_PATHS), PathTestName());

TEST(CursorShape, WhileHiddenIsStoredAndShownByTheNextCursorOn) {
    pc::start_headless();
    scr_cursor_off();
    EXPECT_TRUE(pc::cursor_hidden());
    EXPECT_EQ(scr_flags & SCR_CURSOR_VISIBLE, 0);
    const unsigned type_calls = pc::calls(0x10, 0x01);

    scr_cursor_shape(2, 7);

    EXPECT_EQ(pc::calls(0x10, 0x01), type_calls);
    EXPECT_TRUE(pc::cursor_hidden());
    scr_cursor_on();
    EXPECT_FALSE(pc::cursor_hidden());
    EXPECT_EQ(pc::cursor_start(), 2);
    EXPECT_EQ(pc::cursor_end(), 7);
    EXPECT_EQ(scr_flags & SCR_CURSOR_VISIBLE, SCR_CURSOR_VISIBLE);
}

TEST(CursorShape, WhileShownIsAppliedAtOnceFromTheLowBytes) {
    pc::start_headless();
    scr_cursor_shape(0x301, 0x406);
    EXPECT_EQ(scr_cursor_lines[0], 1);
    EXPECT_EQ(scr_cursor_lines[1], 6);
    EXPECT_EQ(pc::cursor_start(), 1);
    EXPECT_EQ(pc::cursor_end(), 6);
}

TEST(CursorOff, HidesWithLines20h) {
    pc::start_headless();
    scr_cursor_off();
    EXPECT_EQ(pc::cursor_start(), 0x20);
    EXPECT_EQ(pc::cursor_end(), 0x20);
}

class SaveRestore : public testing::TestWithParam<Path> {};

TEST_P(SaveRestore, BringsBackPathSnowAttributePositionAndVisibility) {
    const Path saved_path = GetParam();
    start_in_path(saved_path);
    scr_set_attr(0x1E);
    scr_goto(6, 33);
    ScreenState state{};
    scr_save_state(&state);
    const uint8_t flags = scr_flags;
    // The record holds the flag byte, attribute, row and column; path and retrace wait travel
    // inside the flag byte.
    EXPECT_EQ(state.saved_flags, flags);
    EXPECT_EQ(state.saved_attr, 0x1E);
    EXPECT_EQ(state.saved_row, 6);
    EXPECT_EQ(state.saved_col, 33);

    // Change all five, and the cursor lines too.
    if (saved_path == Path::bios) {
        // From BIOS output the switch is to direct output without the wait. From direct output it
        // is back to the BIOS with the wait bit flipped, so the flag byte differs in every case.
        scr_direct_mode();
        scr_snow_off();
    } else {
        scr_bios_mode();
        if (saved_path == Path::direct) scr_snow_on();
        if (saved_path == Path::direct_snow) scr_snow_off();
    }
    scr_set_attr(0x70);
    scr_goto(20, 1);
    scr_cursor_off();
    scr_cursor_shape(3, 4);

    scr_restore_state(&state);

    // Restoring sets flags, attribute and position in the saved path: for direct output the offset
    // 6 * 160 + 33 * 2 = 1026 and controller cursor 6 * 80 + 33 = 513, and for BIOS output the
    // BIOS record.
    EXPECT_EQ(scr_flags, flags);
    EXPECT_EQ(scr_attr, 0x1E);
    EXPECT_EQ(cursor(), (Pos{6, 33}));
    if (saved_path == Path::bios) {
        EXPECT_EQ(pc::bios_row(), 6);
        EXPECT_EQ(pc::bios_col(), 33);
    } else {
        EXPECT_EQ(scr_offset, 6 * 160 + 66);
        EXPECT_EQ(pc::crtc_cursor(), 6 * 80 + 33);
    }
    EXPECT_FALSE(pc::cursor_hidden());
    // The cursor lines are not in the record: the last shape, 3 and 4, stays and is shown because
    // the saved cursor was visible.
    EXPECT_EQ(scr_cursor_lines[0], 3);
    EXPECT_EQ(scr_cursor_lines[1], 4);
    EXPECT_EQ(pc::cursor_start(), 3);
    EXPECT_EQ(pc::cursor_end(), 4);
}

TEST_P(SaveRestore, HiddenCursorIsHiddenAgain) {
    start_in_path(GetParam());
    scr_cursor_off();
    ScreenState state{};
    scr_save_state(&state);
    scr_cursor_on();

    // Visibility comes from the saved flags, so the scr_cursor_on made after saving is undone.
    scr_restore_state(&state);

    EXPECT_TRUE(pc::cursor_hidden());
    EXPECT_EQ(scr_flags & SCR_CURSOR_VISIBLE, 0);
}

INSTANTIATE_TEST_SUITE_P(Paths, SaveRestore, testing::ValuesIn(ALL_PATHS), PathTestName());

TEST(RestoreState, AcrossPathsKeepsTheAdapterValues) {
    pc::start_headless({.video_mode = 3, .cursor_row = 9, .cursor_col = 9});
    const ScreenState direct_state{SCR_DIRECT | SCR_CURSOR_VISIBLE, 0x07, 2, 5};
    // The record asks for direct output with a visible cursor, attribute 07h, at row 2, column 5.
    scr_restore_state(&direct_state);
    // No hand-over: the monochrome values of program start stay although the mode is a colour one, and the
    // position comes from the record, not from the BIOS.
    EXPECT_EQ(scr_video_seg, 0xB000);
    EXPECT_EQ(scr_crtc_port, 0x3B4);
    EXPECT_EQ(scr_status_port, 0x3BA);
    EXPECT_EQ(scr_cursor_lines[0], 0x0B);
    // The offset is 2 * 160 + 5 * 2 = 330 and ignores the BIOS position (9, 9); neither the mode
    // query (0Fh) nor the position read (03h) is made.
    EXPECT_EQ(scr_offset, 2 * 160 + 10);
    EXPECT_EQ(pc::calls(0x10, 0x0F), 0u);
    EXPECT_EQ(pc::calls(0x10, 0x03), 0u);
}

}  // namespace
