// Random changes to the PC's 80 x 25 text screen, for a differential test of the terminal's display: the
// probe (bios_probe random) makes them through the video BIOS and video memory, and the test makes the same
// ones on a model of the cells and compares the terminal with it. Both draw them from a Generator of the
// same seed, in the same order. What a change does to the cells is left to each side; here it is only said.
//
// The changes go where the display has ways of its own: single cells and runs of one cell (erased where they
// are blanks), whole rows, rows moved by whole rows (by the BIOS, or cell by cell in video memory, which
// the display must notice itself), rows the same as others, attributes or characters alone, cells written
// again unchanged, the screen's last cell. Characters take every byte; attributes come mostly from a few
// that differ in how they show (blinking, bright, reverse 70h, invisible 00h and 88h), so that looks repeat.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace random_screen {

constexpr int ROWS = 25, COLS = 80;

using Row = std::array<uint16_t, COLS>;  // attribute << 8 | character

// splitmix64: the same numbers on every machine and library, so that the test can replay the probe.
class Random {
  public:
    explicit Random(uint64_t seed) : state_(seed) {}
    uint64_t next() {
        uint64_t z = state_ += 0x9E3779B97F4A7C15ull;
        z = (z ^ z >> 30) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ z >> 27) * 0x94D049BB133111EBull;
        return z ^ z >> 31;
    }
    int below(int n) { return static_cast<int>(next() % static_cast<uint64_t>(n)); }
    int between(int low, int high) { return low + below(high - low + 1); }  // both included
    bool percent(int chance) { return below(100) < chance; }

  private:
    uint64_t state_;
};

struct Change {
    enum class Kind {
        cells,        // count copies of cell from (row, col) on, into the rows below: INT 10h 09h
        row,          // row written whole with rows[0]: video memory
        bios_scroll,  // INT 10h 06h (07h): the region top, left to bottom, right moved up (down) lines rows,
                      // the freed rows blanks in attribute hi(cell); 0 lines or too many clear it
        moved_rows,   // rows top to bottom moved up by shift rows (down, if negative) and the freed rows
                      // written with rows, in video memory cell by cell
        copied_row,   // row written with the cells of row top: video memory
        attributes,   // count attributes from (row, col) set to hi(cell), characters kept: video memory
        characters,   // count characters from (row, col) set to lo(cell), attributes kept: INT 10h 0Ah
        rewritten,    // count cells from (row, col) written again as they are: one through INT 10h 08h and
                      // 09h, more through video memory
    };
    Kind kind = Kind::cells;
    int row = 0, col = 0, count = 0;
    uint16_t cell = 0;
    bool up = true;
    int top = 0, left = 0, bottom = 0, right = 0, lines = 0, shift = 0;
    std::vector<Row> rows;
};

inline std::string hex(unsigned value, int digits) {
    static constexpr char DIGITS[] = "0123456789ABCDEF";
    std::string text(static_cast<size_t>(digits), '0');
    for (int i = digits - 1; i >= 0; --i, value >>= 4)
        text[static_cast<size_t>(i)] = DIGITS[value & 15];
    return text;
}

inline std::string describe(const Change& c) {
    const std::string at = "(" + std::to_string(c.row) + ", " + std::to_string(c.col) + ")";
    const std::string rows = "rows " + std::to_string(c.top) + "-" + std::to_string(c.bottom);
    switch (c.kind) {
        case Change::Kind::cells:
            return std::to_string(c.count) + " x cell " + hex(c.cell, 4) + " from " + at + " (BIOS 09h)";
        case Change::Kind::row:
            return "row " + std::to_string(c.row) + " written whole, from " + hex(c.rows[0][0], 4) + " " +
                   hex(c.rows[0][1], 4) + " ... to " + hex(c.rows[0][COLS - 1], 4) + " (video memory)";
        case Change::Kind::bios_scroll:
            return std::string(c.up ? "up" : "down") + " " + std::to_string(c.lines) + " lines: " + rows +
                   ", columns " + std::to_string(c.left) + "-" + std::to_string(c.right) + ", blanks in " +
                   hex(c.cell >> 8, 2) + " (BIOS " + (c.up ? "06h" : "07h") + ")";
        case Change::Kind::moved_rows:
            return rows + " moved " + (c.shift > 0 ? "up " : "down ") + std::to_string(std::abs(c.shift)) +
                   ", freed rows written anew (video memory, cell by cell)";
        case Change::Kind::copied_row:
            return "row " + std::to_string(c.row) + " made a copy of row " + std::to_string(c.top) +
                   " (video memory)";
        case Change::Kind::attributes:
            return std::to_string(c.count) + " attributes " + hex(c.cell >> 8, 2) + " from " + at +
                   " (video memory)";
        case Change::Kind::characters:
            return std::to_string(c.count) + " characters " + hex(c.cell & 0xFF, 2) + " from " + at +
                   " (BIOS 0Ah)";
        case Change::Kind::rewritten:
            return std::to_string(c.count) + " cells from " + at + " written again unchanged" +
                   (c.count == 1 ? " (BIOS 08h, 09h)" : " (video memory)");
    }
    return "?";
}

inline std::string describe(const std::vector<Change>& changes) {
    std::string text;
    for (const Change& change : changes)
        text += (text.empty() ? "" : "; then ") + describe(change);
    return text;
}

class Generator {
  public:
    explicit Generator(uint64_t seed) : random_(seed) {}

    // The starting screen: random rows, some of them the same as a row above.
    std::vector<Row> start() {
        std::vector<Row> screen;
        for (int row = 0; row < ROWS; ++row)
            screen.push_back(row > 0 && random_.percent(20) ? screen[static_cast<size_t>(random_.below(row))]
                                                            : random_row());
        return screen;
    }

    // One step: most often one change, sometimes a few made before the terminal is brought up to date.
    std::vector<Change> step() {
        std::vector<Change> changes = {change()};
        if (random_.percent(15))
            for (int more = random_.between(1, 2); more > 0; --more)
                changes.push_back(change());
        return changes;
    }

  private:
    static constexpr uint8_t ATTRIBUTES[] = {0x07, 0x07, 0x70, 0x1E, 0x00, 0x88, 0x0F, 0x87,
                                             0x01, 0x09, 0x17, 0x4F, 0xF0, 0x78, 0x08, 0x80};

    uint8_t attribute() {
        if (random_.percent(25)) return static_cast<uint8_t>(random_.below(256));
        return ATTRIBUTES[random_.below(sizeof ATTRIBUTES)];
    }

    uint8_t character() {
        const int kind = random_.below(10);
        if (kind < 3) return kind == 0 ? 0x00 : ' ';
        if (kind < 8) return static_cast<uint8_t>(random_.between(0x21, 0x7E));
        return static_cast<uint8_t>(random_.below(256));
    }

    // (Each number drawn in a statement of its own: the order of a function's arguments, or of an
    // operator's operands, is not fixed.)
    uint16_t cell() {
        const uint8_t look = attribute();
        return static_cast<uint16_t>(look << 8 | character());
    }
    uint16_t blank() {
        const uint8_t look = attribute();
        return static_cast<uint16_t>(look << 8 | (random_.percent(20) ? 0x00 : ' '));
    }

    // Rows as programs draw them: blank, one cell all along, runs of a cell or of text in one attribute,
    // or every cell different.
    Row random_row() {
        Row row;
        switch (random_.below(5)) {
            case 0:
                row.fill(blank());
                break;
            case 1:
                row.fill(cell());
                break;
            case 2:
                for (int col = 0; col < COLS;) {
                    const int end = std::min(COLS, col + random_.between(1, 40));
                    const bool text = random_.percent(50);
                    const uint16_t first = random_.percent(50) ? blank() : cell();
                    for (; col < end; ++col)
                        row[static_cast<size_t>(col)] =
                            text ? static_cast<uint16_t>((first & 0xFF00) | character()) : first;
                }
                break;
            case 3:
                for (uint16_t& at : row)
                    at = cell();
                break;
            default: {
                const uint8_t look = attribute();
                const int end = random_.below(COLS);
                for (int col = 0; col < COLS; ++col)
                    row[static_cast<size_t>(col)] =
                        static_cast<uint16_t>(look << 8 | (col < end ? character() : ' '));
            }
        }
        return row;
    }

    // A run of rows top to bottom: full width when the region is whole rows.
    void rows_region(Change& c, int least_height) {
        c.top = random_.between(0, ROWS - least_height);
        c.bottom = random_.between(c.top + least_height - 1, ROWS - 1);
    }

    Change change() {
        Change c;
        const int kind = random_.below(100);
        if (kind < 16) {  // one cell, often the screen's last two
            c.kind = Change::Kind::cells;
            c.count = 1;
            const bool corner = random_.percent(20);
            c.row = corner ? ROWS - 1 : random_.below(ROWS);
            c.col = corner ? random_.between(COLS - 2, COLS - 1) : random_.below(COLS);
            c.cell = cell();
        } else if (kind < 28) {  // a run of one cell, often blanks, often to the end of the screen
            c.kind = Change::Kind::cells;
            c.row = random_.below(ROWS);
            c.col = random_.below(COLS);
            const int left = (ROWS - c.row) * COLS - c.col;
            c.count = random_.percent(25) ? left : std::min(left, random_.between(2, 2 * COLS));
            c.cell = random_.percent(50) ? blank() : cell();
        } else if (kind < 38) {
            c.kind = Change::Kind::row;
            c.row = random_.below(ROWS);
            c.rows = {random_row()};
        } else if (kind < 56) {  // most scrolls by the BIOS are whole rows; some a part of the width
            c.kind = Change::Kind::bios_scroll;
            rows_region(c, 1);
            const int height = c.bottom - c.top + 1;
            const int region = random_.below(20);
            if (region < 3) {
                c.bottom = ROWS - 1;
                c.lines = 0;
            } else {
                c.lines = random_.percent(90) ? random_.between(1, std::min(height, 6)) : height + 1;
            }
            c.left = 0;
            c.right = COLS - 1;
            if (region >= 15) {
                c.left = random_.below(COLS);
                c.right = random_.between(c.left, COLS - 1);
            }
            c.up = random_.percent(50);
            c.cell = static_cast<uint16_t>(attribute() << 8);
        } else if (kind < 72) {
            c.kind = Change::Kind::moved_rows;
            rows_region(c, 2);
            const int most = std::min(c.bottom - c.top, 6);
            c.shift = random_.between(1, most);
            if (random_.percent(50)) c.shift = -c.shift;
            for (int i = 0; i < std::abs(c.shift); ++i)
                c.rows.push_back(random_row());
        } else if (kind < 77) {
            c.kind = Change::Kind::copied_row;
            c.row = random_.below(ROWS);
            c.top = random_.below(ROWS);
        } else if (kind < 94) {
            c.kind = kind < 84 ? Change::Kind::attributes : Change::Kind::characters;
            c.row = random_.below(ROWS);
            c.col = random_.below(COLS);
            c.count = std::min((ROWS - c.row) * COLS - c.col, random_.between(1, 2 * COLS));
            c.cell = cell();
        } else {
            c.kind = Change::Kind::rewritten;
            c.row = random_.below(ROWS);
            c.col = random_.below(COLS);
            c.count =
                random_.percent(40) ? 1 : std::min((ROWS - c.row) * COLS - c.col, random_.between(2, 400));
        }
        return c;
    }

    Random random_;
};

}  // namespace random_screen
