// The terminal's display against a model of the screen: bios_probe random makes random_screen.h's changes to
// the PC's screen, a step at a time, and the test makes the same ones on its own 80 x 25 cells. After every
// step the emulator must show the model exactly, each cell's glyph, colours and modes as the attribute maps
// to them on that kind of terminal, whatever way the display took to get there (rows scrolled, runs
// erased, gaps written over, the last cell inserted).
#include <algorithm>
#include <array>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "glyph_oracle.h"
#include "harness.h"
#include "random_screen.h"

namespace {

using e2e::Terminal;
using random_screen::Change;
using random_screen::COLS;
using random_screen::ROWS;
namespace ansi = e2e::ansi;

constexpr int STEPS = 3000;

using Screen = std::array<uint16_t, ROWS * COLS>;

// The cells, and the cursor where the BIOS last put it.
struct Model {
    Screen cells;
    int row = 0, col = 0;
};

uint16_t& at(Screen& screen, int row, int col) {
    return screen[static_cast<size_t>(row * COLS + col)];
}

// ---- The model: each change as the BIOS and video memory make it ------------------------------------------

void set_cells(Screen& screen, int row, int col, int count, uint16_t mask, uint16_t bits) {
    for (int i = row * COLS + col; i < row * COLS + col + count; ++i)
        screen[static_cast<size_t>(i)] =
            static_cast<uint16_t>((screen[static_cast<size_t>(i)] & ~mask) | bits);
}

void set_row(Screen& screen, int row, const random_screen::Row& cells) {
    for (int col = 0; col < COLS; ++col)
        at(screen, row, col) = cells[static_cast<size_t>(col)];
}

// The BIOS's scroll: the region's rows move by lines (all of them when lines is 0 or more than the height),
// the rows freed blanks in the attribute given.
void scroll(Screen& screen, const Change& c) {
    const int height = c.bottom - c.top + 1;
    const int lines = c.lines == 0 || c.lines > height ? height : c.lines;
    const Screen before = screen;
    const uint16_t blank = static_cast<uint16_t>((c.cell & 0xFF00) | ' ');
    for (int row = c.top; row <= c.bottom; ++row) {
        const int from = c.up ? row + lines : row - lines;
        for (int col = c.left; col <= c.right; ++col)
            at(screen, row, col) =
                from >= c.top && from <= c.bottom ? before[static_cast<size_t>(from * COLS + col)] : blank;
    }
}

void moved_rows(Screen& screen, const Change& c) {
    const Screen before = screen;
    const int count = std::abs(c.shift);
    for (int row = c.top; row <= c.bottom; ++row) {
        const int from = row + c.shift;
        if (from >= c.top && from <= c.bottom)
            for (int col = 0; col < COLS; ++col)
                at(screen, row, col) = before[static_cast<size_t>(from * COLS + col)];
    }
    const int freed = c.shift > 0 ? c.bottom - count + 1 : c.top;
    for (int i = 0; i < count; ++i)
        set_row(screen, freed + i, c.rows[static_cast<size_t>(i)]);
}

void apply(Model& model, const Change& c) {
    Screen& screen = model.cells;
    const bool cursor_set = c.kind == Change::Kind::cells || c.kind == Change::Kind::characters ||
                            (c.kind == Change::Kind::rewritten && c.count == 1);
    if (cursor_set) {
        model.row = c.row;
        model.col = c.col;
    }
    switch (c.kind) {
        case Change::Kind::cells:
            set_cells(screen, c.row, c.col, c.count, 0xFFFF, c.cell);
            break;
        case Change::Kind::row:
            set_row(screen, c.row, c.rows[0]);
            break;
        case Change::Kind::bios_scroll:
            scroll(screen, c);
            break;
        case Change::Kind::moved_rows:
            moved_rows(screen, c);
            break;
        case Change::Kind::copied_row: {
            random_screen::Row cells;
            for (int col = 0; col < COLS; ++col)
                cells[static_cast<size_t>(col)] = at(screen, c.top, col);
            set_row(screen, c.row, cells);
            break;
        }
        case Change::Kind::attributes:
            set_cells(screen, c.row, c.col, c.count, 0xFF00, c.cell & 0xFF00);
            break;
        case Change::Kind::characters:
            set_cells(screen, c.row, c.col, c.count, 0x00FF, c.cell & 0x00FF);
            break;
        case Change::Kind::rewritten:
            break;
    }
}

// ---- How a cell shows -------------------------------------------------------------------------------------

// The terminal: colour with 16 foregrounds, with 8 (bright foregrounds bold), or none (the monochrome
// adapter's looks).
enum class Colours { sixteen, eight, none };

struct Look {
    char32_t glyph;
    int fg, bg;
    bool bold, underline, blink, reverse;
    bool operator==(const Look&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Look& look) {
    os << "U+" << random_screen::hex(static_cast<unsigned>(look.glyph), 4) << " '"
       << glyph_oracle::utf8(look.glyph) << "' fg " << look.fg << " bg " << look.bg;
    for (const auto& [on, name] : {std::pair{look.bold, " bold"}, std::pair{look.underline, " underline"},
                                   std::pair{look.blink, " blink"}, std::pair{look.reverse, " reverse"}})
        if (on) os << name;
    return os;
}

char32_t glyph(uint8_t byte) {
    static const std::array<char32_t, 256> GLYPHS = [] {
        std::array<char32_t, 256> glyphs;
        for (unsigned b = 0; b < 256; ++b)
            glyphs[b] = glyph_oracle::glyph(static_cast<uint8_t>(b));
        return glyphs;
    }();
    return GLYPHS[byte];
}

// PC colours 0-7 as the terminal's colour numbers.
constexpr std::array<int, 8> PC_COLOUR = {ansi::black, ansi::blue,    ansi::green,  ansi::cyan,
                                          ansi::red,   ansi::magenta, ansi::yellow, ansi::white};

// The colour adapter: foreground in the low nibble, background in bits 4-6, bit 7 blinking; every glyph
// shows, even in black on black. The monochrome adapter: 00h, 08h, 80h and 88h (foreground and background
// black) show no glyph; 70h (with bits 3 and 7 as they are) is reverse; foreground 1 is underlined and bit 3
// bright, except where the cell is reverse or shows nothing.
Look expected(uint16_t cell, Colours colours) {
    const uint8_t character = cell & 0xFF, attribute = cell >> 8;
    const bool blink = (attribute & 0x80) != 0, bright = (attribute & 0x08) != 0;
    if (colours != Colours::none) {
        const int fg = PC_COLOUR[attribute & 7], bg = PC_COLOUR[attribute >> 4 & 7];
        if (colours == Colours::sixteen)
            return {glyph(character), fg + (bright ? ansi::bright : 0), bg, false, false, blink, false};
        return {glyph(character), fg, bg, bright, false, blink, false};
    }
    const bool invisible = (attribute & 0x77) == 0x00, reverse = (attribute & 0x77) == 0x70;
    const bool plain = !invisible && !reverse;
    return {invisible ? U' ' : glyph(character),
            e2e::DEFAULT_COLOUR,
            e2e::DEFAULT_COLOUR,
            plain && bright,
            plain && (attribute & 0x07) == 0x01,
            blink,
            reverse};
}

Look shown(const Terminal& term, int row, int col) {
    const e2e::Cell cell = term.cell(row, col);
    return {cell.ch, cell.fg, cell.bg, cell.bold, cell.underline, cell.blink, cell.reverse};
}

// The first cell the terminal shows otherwise than the model, or the cursor elsewhere, described; empty if
// neither.
std::string first_difference(const Terminal& term, const Model& model, Colours colours) {
    for (int row = 0; row < ROWS; ++row)
        for (int col = 0; col < COLS; ++col) {
            const uint16_t cell = model.cells[static_cast<size_t>(row * COLS + col)];
            const Look want = expected(cell, colours), got = shown(term, row, col);
            if (want == got) continue;
            std::ostringstream text;
            text << "cell (" << row << ", " << col << "), " << random_screen::hex(cell, 4) << ": expected "
                 << want << ", shown " << got;
            return text.str();
        }
    if (term.cursor_row() != model.row || term.cursor_col() != model.col || !term.cursor_visible())
        return "cursor expected at (" + std::to_string(model.row) + ", " + std::to_string(model.col) +
               "), shown at (" + std::to_string(term.cursor_row()) + ", " +
               std::to_string(term.cursor_col()) + ")" + (term.cursor_visible() ? "" : " hidden");
    return "";
}

// ---- The test ---------------------------------------------------------------------------------------------

struct RandomCase {
    const char* name;
    const char* term;
    std::vector<std::pair<std::string, std::string>> env;
    Colours colours;
    uint64_t seed;
};

void PrintTo(const RandomCase& c, std::ostream* os) {
    *os << c.name;
}

class RandomChanges : public testing::TestWithParam<RandomCase> {};

// After the starting screen and after each step the terminal shows the model; then a key lets the probe go
// on. A fault names the seed, the step, its changes and the first cell that differs (or the cursor).
TEST_P(RandomChanges, TerminalShowsTheScreenAfterEveryStep) {
    const RandomCase& c = GetParam();
    Terminal term({BIOS_PROBE, "random", std::to_string(c.seed), std::to_string(STEPS)},
                  {.term = c.term, .env = c.env});
    random_screen::Generator generator(c.seed);
    Model model;
    const std::vector<random_screen::Row> start = generator.start();
    for (int row = 0; row < ROWS; ++row)
        set_row(model.cells, row, start[static_cast<size_t>(row)]);
    std::string changes = "the starting screen";
    for (int step = 0; step <= STEPS; ++step) {
        if (step > 0) {
            const std::vector<Change> made = generator.step();
            for (const Change& change : made)
                apply(model, change);
            changes = random_screen::describe(made);
        }
        std::string difference;
        const bool same = term.wait_for([&] {
            difference = first_difference(term, model, c.colours);
            return difference.empty();
        });
        ASSERT_TRUE(same) << c.term << ", seed " << c.seed << ", step " << step << " of " << STEPS << ": "
                          << changes << "\n"
                          << difference << "\n"
                          << term.screen_text();
        term.type("x");
    }
    EXPECT_EQ(term.wait_exit(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Terminals, RandomChanges,
    testing::Values(RandomCase{"xterm_256color", "xterm-256color", {}, Colours::sixteen, 1},
                    RandomCase{"xterm", "xterm", {}, Colours::eight, 2},
                    RandomCase{"tmux_256color", "tmux-256color", {}, Colours::sixteen, 3},
                    RandomCase{"screen", "screen", {}, Colours::eight, 4},
                    RandomCase{"linux", "linux", {}, Colours::eight, 5},
                    RandomCase{"ansi", "ansi", {}, Colours::eight, 6},
                    RandomCase{"monochrome", "xterm-256color", {{"NO_COLOR", "1"}}, Colours::none, 7},
                    RandomCase{"vt100", "vt100", {}, Colours::none, 8}),
    [](const testing::TestParamInfo<RandomCase>& info) { return std::string(info.param.name); });

}  // namespace
