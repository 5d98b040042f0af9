// Rectangles of cells taken from the screen and put back, in every output path and across a change of path.
#include <gtest/gtest.h>

#include <vector>

#include "screen_paths.h"

namespace {

// A cell no two positions share: the character from the column, the attribute from the row.
uint16_t pattern(int row, int col) {
    return static_cast<uint16_t>((row + 1) << 8 | (col + 0x30));
}

void draw_pattern() {
    for (int row = 0; row < 25; ++row) {
        for (int col = 0; col < 80; ++col) {
            pc::pokew(0xB800, static_cast<uint16_t>(row * 160 + col * 2), pattern(row, col));
        }
    }
}

void blank_screen() {
    for (uint16_t offset = 0; offset < 4000; offset += 2)
        pc::pokew(0xB800, offset, 0x0720);
}

struct Rect {
    int row, col, rows, cols;
    bool holds(int r, int c) const { return r >= row && r < row + rows && c >= col && c < col + cols; }
};

class RectPath : public testing::TestWithParam<Path> {
  protected:
    void SetUp() override {
        start_in_path(GetParam());
        draw_pattern();
    }
};

TEST_P(RectPath, TakesCellsRowMajorAndLeavesTheCursorAtTheCorner) {
    scr_goto(0, 0);
    std::vector<uint16_t> buf(3 * 4);

    scr_get_rect_at(5, 10, buf.data(), 3, 4);

    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 4; ++j)
            EXPECT_EQ(buf[i * 4 + j], pattern(5 + i, 10 + j)) << i << ", " << j;
    }
    EXPECT_EQ(cursor(), (Pos{5, 10}));
}

TEST_P(RectPath, SingleCell) {
    uint16_t one = 0;
    scr_get_rect_at(24, 79, &one, 1, 1);
    EXPECT_EQ(one, pattern(24, 79));
    const uint16_t cell = 0x4F21;
    scr_put_rect_at(0, 0, &cell, 1, 1);
    EXPECT_EQ(pc::cell(0, 0), cell);
    EXPECT_EQ(pc::cell(0, 1), pattern(0, 1));
    EXPECT_EQ(pc::cell(1, 0), pattern(1, 0));
}

TEST_P(RectPath, PutsAtTheCursorAndLeavesItThere) {
    scr_goto(2, 3);
    const std::vector<uint16_t> buf = {0x1041, 0x1142, 0x1243, 0x1344, 0x1445, 0x1546};

    scr_put_rect(buf.data(), 2, 3);

    EXPECT_EQ(pc::cell(2, 3), 0x1041);
    EXPECT_EQ(pc::cell(2, 5), 0x1243);
    EXPECT_EQ(pc::cell(3, 3), 0x1344);
    EXPECT_EQ(pc::cell(3, 5), 0x1546);
    EXPECT_EQ(pc::cell(2, 2), pattern(2, 2));
    EXPECT_EQ(pc::cell(2, 6), pattern(2, 6));
    EXPECT_EQ(pc::cell(4, 3), pattern(4, 3));
    EXPECT_EQ(cursor(), (Pos{2, 3}));
    if (GetParam() == Path::bios) {
        EXPECT_EQ(pc::bios_row(), 2);
        EXPECT_EQ(pc::bios_col(), 3);
    } else {
        EXPECT_EQ(pc::crtc_cursor(), 2 * 80 + 3);
    }
}

TEST_P(RectPath, AtFormWithNegativeRowWorksAtTheCursor) {
    scr_goto(7, 60);
    std::vector<uint16_t> taken(2 * 5), plain(2 * 5);
    scr_get_rect_at(-1, 0, taken.data(), 2, 5);
    scr_get_rect(plain.data(), 2, 5);
    EXPECT_EQ(taken, plain);
    EXPECT_EQ(taken[0], pattern(7, 60));
    EXPECT_EQ(cursor(), (Pos{7, 60}));

    const std::vector<uint16_t> cells(2 * 5, 0x2E2E);
    scr_put_rect_at(-1, 0, cells.data(), 2, 5);
    EXPECT_EQ(pc::cell(7, 60), 0x2E2E);
    EXPECT_EQ(pc::cell(8, 64), 0x2E2E);
    EXPECT_EQ(pc::cell(0, 0), pattern(0, 0));
    EXPECT_EQ(cursor(), (Pos{7, 60}));
}

TEST_P(RectPath, ColumnsPast79AreTheFirstCellsOfTheNextRow) {
    std::vector<uint16_t> buf(2 * 4);
    scr_get_rect_at(3, 78, buf.data(), 2, 4);
    const std::vector<uint16_t> expected = {pattern(3, 78), pattern(3, 79), pattern(4, 0), pattern(4, 1),
                                            pattern(4, 78), pattern(4, 79), pattern(5, 0), pattern(5, 1)};
    EXPECT_EQ(buf, expected);
}

INSTANTIATE_TEST_SUITE_P(Paths, RectPath, testing::ValuesIn(ALL_PATHS), PathTestName());

class RoundTrip : public testing::TestWithParam<std::tuple<Path, Path>> {};

TEST_P(RoundTrip, PutBackRestoresTheRectangleExactly) {
    const auto [take_path, put_path] = GetParam();
    start_in_path(take_path);
    draw_pattern();
    const Rect rect{4, 70, 6, 10};
    std::vector<uint16_t> buf(static_cast<size_t>(rect.rows * rect.cols));
    scr_get_rect_at(static_cast<int16_t>(rect.row), static_cast<int16_t>(rect.col), buf.data(),
                    static_cast<int16_t>(rect.rows), static_cast<int16_t>(rect.cols));

    blank_screen();
    if (put_path != take_path) {
        if (put_path == Path::bios) {
            scr_bios_mode();
        } else {
            scr_direct_mode();
            if (put_path == Path::direct) scr_snow_off();
            if (put_path == Path::direct_snow) scr_snow_on();
        }
    }
    scr_put_rect_at(static_cast<int16_t>(rect.row), static_cast<int16_t>(rect.col), buf.data(),
                    static_cast<int16_t>(rect.rows), static_cast<int16_t>(rect.cols));

    for (int row = 0; row < 25; ++row) {
        for (int col = 0; col < 80; ++col) {
            ASSERT_EQ(pc::cell(row, col), rect.holds(row, col) ? pattern(row, col) : 0x0720)
                << row << ", " << col;
        }
    }
    EXPECT_EQ(cursor(), (Pos{rect.row, rect.col}));
}

INSTANTIATE_TEST_SUITE_P(Paths, RoundTrip,
                         testing::Combine(testing::ValuesIn(ALL_PATHS), testing::ValuesIn(ALL_PATHS)),
                         [](const auto& info) {
                             return std::string("take_") + path_name(std::get<0>(info.param)) + "_put_" +
                                    path_name(std::get<1>(info.param));
                         });

// BIOS output: two calls per cell, plus one read and one move of the cursor for the whole rectangle. Direct
// output: no BIOS call; with the retrace wait one masked interval per cell.
class RectCost : public testing::TestWithParam<Path> {};

TEST_P(RectCost, OfTakingAndPuttingSixCells) {
    start_in_path(GetParam());
    scr_goto(1, 1);
    std::vector<uint16_t> buf(2 * 3);
    const unsigned bios_calls = video_bios_calls();
    const unsigned moves = pc::calls(0x10, 0x02);
    const unsigned positions = pc::calls(0x10, 0x03);

    scr_get_rect(buf.data(), 2, 3);
    scr_put_rect(buf.data(), 2, 3);

    switch (GetParam()) {
        case Path::bios:
            EXPECT_EQ(pc::calls(0x10, 0x08), 6u);
            EXPECT_EQ(pc::calls(0x10, 0x09), 6u);
            EXPECT_EQ(pc::calls(0x10, 0x02) - moves, 2 * (6u + 1));
            EXPECT_EQ(pc::calls(0x10, 0x03) - positions, 2u);
            EXPECT_EQ(pc::interrupts_disabled(), 0u);
            break;
        case Path::direct:
            EXPECT_EQ(video_bios_calls(), bios_calls);
            EXPECT_EQ(pc::interrupts_disabled(), 0u);
            break;
        case Path::direct_snow:
            EXPECT_EQ(video_bios_calls(), bios_calls);
            EXPECT_EQ(pc::interrupts_disabled(), 12u);
            break;
    }
}

INSTANTIATE_TEST_SUITE_P(Paths, RectCost, testing::ValuesIn(ALL_PATHS), PathTestName());

TEST(DirectRect, UsesOnlyTheLowByteOfRows) {
    start_in_path(Path::direct);
    draw_pattern();
    const uint16_t untouched = 0xBEEF;
    std::vector<uint16_t> buf(2, untouched);
    scr_get_rect_at(0, 0, buf.data(), 0x100, 1);
    EXPECT_EQ(buf[0], untouched);
    scr_get_rect_at(0, 0, buf.data(), 0x101, 1);
    EXPECT_EQ(buf[0], pattern(0, 0));
    EXPECT_EQ(buf[1], untouched);
}

}  // namespace
