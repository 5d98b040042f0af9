/*
 * Builds and inspects the test screen: start_machine boots a headless machine, writes the pattern
 * straight into video memory, then selects the output path and sets the cursor, and snapshot reads
 * every cell back into a Screen. same_screen and same_outside share one cell-by-cell comparison
 * that can skip a rectangle. The remaining helpers read single cells, with the character in the
 * low byte and the attribute in the high byte.
 */
#include "screen_fixture.h"

#include <ostream>
#include <sstream>

#include "pc.h"
#include "screen.h"

namespace wintest {

std::string path_name(Path path) {
    return path == Path::direct ? "direct" : "bios";
}

// Minus becomes m, so -3 gives m3 and 12 stays 12, because a test name may not contain '-'.
std::string name_number(int n) {
    return n < 0 ? "m" + std::to_string(-n) : std::to_string(n);
}

uint8_t char_at(int row, int col) {
    return static_cast<uint8_t>(pc::cell(row, col) & 0xFF);
}
uint8_t attr_at(int row, int col) {
    return static_cast<uint8_t>(pc::cell(row, col) >> 8);
}

// The character steps through 94 values from '!' by cell index, and the attribute runs 1 to 126 by
// row*3+col and is never 0: (0, 0) is '!' in attribute 1, and (0, 1) is the next character in
// attribute 2.
uint16_t pattern_cell(int row, int col) {
    const int index = row * COLS + col;
    return cell_of(static_cast<uint8_t>('!' + index % 94), static_cast<uint8_t>(1 + (row * 3 + col) % 0x7E));
}

void start_machine(Path path) {
    pc::start_headless({});
    // The pattern goes straight into video memory, so that it does not depend on the output routines.
    for (int row = 0; row < ROWS; ++row)
        for (int col = 0; col < COLS; ++col)
            pc::pokew(0xB800, static_cast<uint16_t>(row * 160 + col * 2), pattern_cell(row, col));
    if (path == Path::direct) {
        scr_direct_mode();
    } else {
        scr_bios_mode();
    }
    // Tests that check the cursor after a failed open or a close compare it with this (20, 3).
    scr_goto(20, 3);
}

Screen snapshot() {
    Screen screen{};
    for (int row = 0; row < ROWS; ++row)
        for (int col = 0; col < COLS; ++col)
            screen[row * COLS + col] = pc::cell(row, col);
    return screen;
}

namespace {

// Counts every difference but lists only the first ten, in hex; when except is given, its cells
// are left out.
testing::AssertionResult compare(const Screen& expected, const Screen& actual, const Rect* except) {
    std::ostringstream differences;
    int count = 0;
    for (int row = 0; row < ROWS; ++row) {
        for (int col = 0; col < COLS; ++col) {
            if (except != nullptr && except->contains(row, col)) continue;
            const int i = row * COLS + col;
            if (expected[i] == actual[i]) continue;
            if (++count <= 10) {
                differences << "\n  (" << row << ", " << col << "): expected " << std::hex << expected[i]
                            << ", got " << actual[i] << std::dec;
            }
        }
    }
    if (count == 0) return testing::AssertionSuccess();
    // The screen text is appended so that a failure shows the whole screen.
    return testing::AssertionFailure() << count << " cells differ:" << differences.str() << "\nscreen:\n"
                                       << pc::screen_text();
}

}  // namespace

testing::AssertionResult same_screen(const Screen& expected, const Screen& actual) {
    return compare(expected, actual, nullptr);
}

testing::AssertionResult same_outside(const Screen& expected, const Screen& actual, Rect rect) {
    return compare(expected, actual, &rect);
}

std::string row_text(int row, int col, int count) {
    std::string text;
    for (int i = 0; i < count; ++i)
        text += static_cast<char>(char_at(row, col + i));
    return text;
}

Cursor cursor() {
    return {scr_row(), scr_col()};
}

void PrintTo(const Cursor& cursor, std::ostream* os) {
    *os << "(" << cursor.row << ", " << cursor.col << ")";
}

}  // namespace wintest
