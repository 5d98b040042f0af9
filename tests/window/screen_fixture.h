// A screen filled with a recognisable pattern, snapshots of it and cell-by-cell comparisons.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>

namespace wintest {

constexpr int ROWS = 25;
constexpr int COLS = 80;

using Screen = std::array<uint16_t, ROWS * COLS>;

enum class Path { direct, bios };
std::string path_name(Path path);
// A number as a test name takes it: m for minus.
std::string name_number(int n);

struct Rect {
    int top, left, height, width;
    bool contains(int row, int col) const {
        return row >= top && row < top + height && col >= left && col < left + width;
    }
};

constexpr uint16_t cell_of(uint8_t ch, uint8_t attr) {
    return static_cast<uint16_t>(attr << 8 | ch);
}
uint8_t char_at(int row, int col);
uint8_t attr_at(int row, int col);

// The cell the pattern puts at (row, col): a printable, non-blank character and an attribute that both
// change from cell to cell.
uint16_t pattern_cell(int row, int col);

// A fresh headless machine, the given output path, the pattern on the screen and the cursor at (20, 3).
void start_machine(Path path = Path::direct);

Screen snapshot();

// Every cell equal; otherwise names the first differing cells and shows the screen.
testing::AssertionResult same_screen(const Screen& expected, const Screen& actual);
// Every cell outside the rectangle equal.
testing::AssertionResult same_outside(const Screen& expected, const Screen& actual, Rect rect);
// The characters of a screen row from col on, count of them.
std::string row_text(int row, int col, int count);

struct Cursor {
    int row, col;
    bool operator==(const Cursor&) const = default;
};
Cursor cursor();
void PrintTo(const Cursor& cursor, std::ostream* os);

class WindowTest : public testing::Test {
  protected:
    void SetUp() override { start_machine(); }
};

// Names parameterised tests by describe(case), which each case type provides next to it.
struct CaseName {
    template <class Case>
    std::string operator()(const testing::TestParamInfo<Case>& info) const {
        return describe(info.param);
    }
};

// A table of cases, each on a fresh machine in direct output.
template <class Case>
class WindowTableTest : public testing::TestWithParam<Case> {
  protected:
    void SetUp() override { start_machine(); }
};

}  // namespace wintest
