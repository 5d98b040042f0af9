// The SVG picture of a screen: colours and effects of attributes, glyphs, XML escaping, and box drawings
// that join.
#include "screen_svg.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>

#include "cp437.h"
#include "svg_reader.h"

namespace {

using shot::Adapter;
using svg_reader::at;

// The VGA palette: black, blue, green, cyan, red, magenta, brown, light grey, then their bright forms.
const char* const VGA[16] = {"#000000", "#0000AA", "#00AA00", "#00AAAA", "#AA0000", "#AA00AA",
                             "#AA5500", "#AAAAAA", "#555555", "#5555FF", "#55FF55", "#55FFFF",
                             "#FF5555", "#FF55FF", "#FFFF55", "#FFFFFF"};

// ---- Attributes ------------------------------------------------------------------------------------------

struct LookCase {
    // The adapter whose rules attribute_look applies; one attribute byte can read differently on
    // each, as 0x01 and 0x70 show in the table below.
    Adapter adapter;
    uint8_t attribute;
    // Indexes 0 to 15 into VGA, the same numbering the picture's colours are checked against.
    uint8_t foreground, background;
    bool blink, underline, hidden;
};

// Google Test uses this to label a parameter in test names and failure messages, e.g. "colour ca"
// for the blinking case.
void PrintTo(const LookCase& c, std::ostream* os) {
    *os << (c.adapter == Adapter::colour ? "colour " : "mono ") << std::hex << int(c.attribute);
}

// In colour the low nibble is the foreground, bits 4 to 6 the background and bit 7 blink: 0xCA
// gives foreground 0xA = 10, background 0xC & 7 = 4, blink. In monochrome the table expects 0x01
// and 0x09 to underline, 0x70 and 0x78 to reverse to black on grey (bit 3 dropped), 0x00 and 0x08
// to hide, and bit 7 to blink.
const LookCase look_cases[] = {
    {Adapter::colour, 0x07, 7, 0, false, false, false},
    {Adapter::colour, 0x1F, 15, 1, false, false, false},
    {Adapter::colour, 0x4E, 14, 4, false, false, false},
    {Adapter::colour, 0x70, 0, 7, false, false, false},
    {Adapter::colour, 0xCA, 10, 4, true, false, false},  // bit 7 blinks: the background stays red
    {Adapter::colour, 0xF0, 0, 7, true, false, false},
    {Adapter::colour, 0x00, 0, 0, false, false, false},  // black on black is drawn, and not seen
    {Adapter::colour, 0x01, 1, 0, false, false, false},  // no underline in colour
    {Adapter::monochrome, 0x07, 7, 0, false, false, false},
    {Adapter::monochrome, 0x0F, 15, 0, false, false, false},
    {Adapter::monochrome, 0x01, 7, 0, false, true, false},
    {Adapter::monochrome, 0x09, 15, 0, false, true, false},
    {Adapter::monochrome, 0x70, 0, 7, false, false, false},
    {Adapter::monochrome, 0x78, 0, 7, false, false, false},
    {Adapter::monochrome, 0xF0, 0, 7, true, false, false},
    {Adapter::monochrome, 0x00, 0, 0, false, false, true},
    {Adapter::monochrome, 0x08, 0, 0, false, false, true},
    {Adapter::monochrome, 0x8F, 15, 0, true, false, false},
    {Adapter::monochrome, 0x87, 7, 0, true, false, false},
    {Adapter::monochrome, 0x1F, 15, 0, false, false, false},  // other backgrounds show as black
    {Adapter::monochrome, 0x57, 7, 0, false, false, false},
    {Adapter::monochrome, 0x30, 7, 0, false, false, false},  // any other mix is normal text
};

// Empty parameterised fixture: each LookCase becomes one test through GetParam.
class AttributeLook : public ::testing::TestWithParam<LookCase> {};

TEST_P(AttributeLook, GivesTheAdaptersColoursAndEffects) {
    const LookCase& c = GetParam();
    // Each effect is compared on its own, so a failure names the one that differs rather than the
    // whole Look.
    const shot::Look look = shot::attribute_look(c.attribute, c.adapter);
    EXPECT_EQ(look.foreground, c.foreground);
    EXPECT_EQ(look.background, c.background);
    EXPECT_EQ(look.blink, c.blink);
    EXPECT_EQ(look.underline, c.underline);
    EXPECT_EQ(look.hidden, c.hidden);
}

// One test per look_cases entry, labelled by the PrintTo above.
INSTANTIATE_TEST_SUITE_P(Attributes, AttributeLook, ::testing::ValuesIn(look_cases));

// ---- Crafted screens, read back from the SVG -------------------------------------------------------------

constexpr uint16_t BLANK = 0x0720;

// One cell to write: zero-based row and column, a code page 437 byte and its attribute.
struct Put {
    int row, col;
    uint8_t character, attribute;
};

// Every cell starts as a space on attribute 07, which the reader sees as nothing drawn, so
// drawn_cells counts only what a test puts; a later Put for the same cell wins. The attribute goes
// in the high byte: {3, 10, ' ', 0x10} stores 0x1020 at index 3 * COLUMNS + 10.
shot::Screen screen_with(const std::vector<Put>& puts) {
    shot::Screen screen;
    screen.fill(BLANK);
    for (const Put& p : puts)
        screen[static_cast<size_t>(p.row * shot::COLUMNS + p.col)] =
            static_cast<uint16_t>(p.attribute << 8 | p.character);
    return screen;
}

// The screen goes through screen_svg and back through read_picture, which throws XmlError on
// markup that is not well formed, so each test built on this also checks well-formedness.
svg_reader::Picture picture_of(const std::vector<Put>& puts, Adapter adapter) {
    return svg_reader::read_picture(shot::screen_svg(screen_with(puts), adapter));
}

// Cells that show something, besides those a test put there.
int drawn_cells(const svg_reader::Picture& p) {
    // A foreground alone does not count: a hidden cell with no glyph, lines, block or underline on
    // black stays uncounted.
    return static_cast<int>(std::count_if(p.begin(), p.end(), [](const svg_reader::Cell& c) {
        return !c.glyph.empty() || c.lines || c.block || c.underline || c.background != "#000000";
    }));
}

// Row 0 writes letters in each of the 16 colours on black; row 1 writes a yellow X (low nibble
// 0x0E) over each value of the high nibble.
TEST(ColourPicture, EachCellInItsForegroundAndBackground) {
    std::vector<Put> puts;
    for (uint8_t colour = 0; colour < 16; ++colour) {
        puts.push_back({0, colour, static_cast<uint8_t>('a' + colour), colour});
        puts.push_back({1, colour, 'X', static_cast<uint8_t>(colour << 4 | 0x0E)});  // bit 7 blinks
    }
    const svg_reader::Picture p = picture_of(puts, Adapter::colour);
    for (int colour = 0; colour < 16; ++colour) {
        const svg_reader::Cell& on_black = at(p, 0, colour);
        EXPECT_EQ(on_black.glyph, std::string(1, static_cast<char>('a' + colour)));
        EXPECT_EQ(on_black.foreground, VGA[colour]);
        EXPECT_EQ(on_black.background, VGA[0]);
        EXPECT_FALSE(on_black.blink);

        const svg_reader::Cell& yellow = at(p, 1, colour);
        EXPECT_EQ(yellow.glyph, "X");
        EXPECT_EQ(yellow.foreground, VGA[14]);
        // Only bits 4 to 6 choose the background, so colour 9 (attribute 0x9E) shows blue, VGA[1],
        // and blinks.
        EXPECT_EQ(yellow.background, VGA[colour & 7]) << colour;
        EXPECT_EQ(yellow.blink, colour >= 8) << colour;
    }
    // 16 + 16: the black 'a' on black in column 0 counts, since its glyph is drawn even though it
    // is not seen.
    EXPECT_EQ(drawn_cells(p), 32);
}

// Columns 9 and 13 sit just outside the blue-green run, column 79 checks a run at the right edge,
// and row 4 column 0 checks it does not spill onto the next row.
TEST(ColourPicture, BackgroundRunsEndWhereTheColourChanges) {
    const svg_reader::Picture p = picture_of(
        {{3, 10, ' ', 0x10}, {3, 11, ' ', 0x10}, {3, 12, ' ', 0x20}, {3, 79, ' ', 0x40}}, Adapter::colour);
    EXPECT_EQ(at(p, 3, 9).background, VGA[0]);
    EXPECT_EQ(at(p, 3, 10).background, VGA[1]);
    EXPECT_EQ(at(p, 3, 11).background, VGA[1]);
    EXPECT_EQ(at(p, 3, 12).background, VGA[2]);
    EXPECT_EQ(at(p, 3, 13).background, VGA[0]);
    EXPECT_EQ(at(p, 3, 79).background, VGA[4]);
    EXPECT_EQ(at(p, 4, 0).background, VGA[0]);
    EXPECT_EQ(drawn_cells(p), 4);
}

TEST(MonochromePicture, ShowsNormalBrightUnderlinedReverseHiddenAndBlinking) {
    const svg_reader::Picture p = picture_of({{0, 0, 'n', 0x07},
                                              {0, 1, 'b', 0x0F},
                                              {0, 2, 'u', 0x01},
                                              {0, 3, 'r', 0x70},
                                              {0, 4, 'h', 0x00},
                                              {0, 5, 'k', 0x8F},
                                              {0, 6, ' ', 0x09}},
                                             Adapter::monochrome);
    struct Expected {
        const char* glyph;
        const char *foreground, *background;
        bool underline, blink;
    };
    // The hidden 'h' has no glyph and no foreground because nothing is drawn in its cell; the
    // reader leaves foreground empty for such cells.
    const Expected expected[] = {
        {"n", "#AAAAAA", "#000000", false, false}, {"b", "#FFFFFF", "#000000", false, false},
        {"u", "#AAAAAA", "#000000", true, false},  {"r", "#000000", "#AAAAAA", false, false},
        {"", "", "#000000", false, false},         {"k", "#FFFFFF", "#000000", false, true},
        {"", "#FFFFFF", "#000000", true, false},  // an underlined blank still shows its line
    };
    for (int col = 0; col < 7; ++col) {
        const svg_reader::Cell& c = at(p, 0, col);
        const Expected& e = expected[col];
        EXPECT_EQ(c.glyph, e.glyph) << col;
        EXPECT_EQ(c.foreground, e.foreground) << col;
        EXPECT_EQ(c.background, e.background) << col;
        EXPECT_EQ(c.underline, e.underline) << col;
        EXPECT_EQ(c.blink, e.blink) << col;
    }
    // Seven cells put, six counted: the hidden one shows only black background.
    EXPECT_EQ(drawn_cells(p), 6);
}

// Each case goes in its own column of row 5, so column i holds cases[i]; bytes 0x00, 0x20 and 0xFF
// are expected to produce no text at all.
TEST(Glyphs, CodePage437AsUnicodeAndBlanksLeftOut) {
    struct GlyphCase {
        uint8_t character;
        const char* glyph;
    };
    const GlyphCase cases[] = {{0x01, "☺"}, {0x03, "♥"}, {0x0D, "♪"}, {0x18, "↑"}, {0x1B, "←"},
                               {0x41, "A"}, {0x7E, "~"}, {0x7F, "⌂"}, {0x80, "Ç"}, {0xE1, "ß"},
                               {0xF8, "°"}, {0xFE, "■"}, {0x00, ""},  {0x20, ""},  {0xFF, ""}};
    std::vector<Put> puts;
    for (size_t i = 0; i < std::size(cases); ++i)
        puts.push_back({5, static_cast<int>(i), cases[i].character, 0x07});
    const svg_reader::Picture p = picture_of(puts, Adapter::colour);
    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(at(p, 5, static_cast<int>(i)).glyph, cases[i].glyph) << std::hex << int(cases[i].character);
}

// Only '&' and '<' are checked in escaped form, since the reader accepts raw '>' and quotes in
// character data; the round trip below checks all five come back as themselves.
TEST(Glyphs, MarkupCharactersAreEscaped) {
    const std::vector<Put> puts = {
        {2, 0, '&', 0x07}, {2, 1, '<', 0x07}, {2, 2, '>', 0x07}, {2, 3, '"', 0x07}, {2, 4, '\'', 0x07}};
    const std::string svg = shot::screen_svg(screen_with(puts), Adapter::colour);
    EXPECT_NE(svg.find("&amp;"), std::string::npos);
    EXPECT_NE(svg.find("&lt;"), std::string::npos);
    // The reader refuses a raw '&' or '<' in text; what it reads back is the characters themselves.
    const svg_reader::Picture p = svg_reader::read_picture(svg);
    // row_text puts a blank for each empty cell, so the first five characters are exactly the five
    // put.
    EXPECT_EQ(svg_reader::row_text(p, 2).substr(0, 5), "&<>\"'");
}

// Columns 0 to 3 hold line drawings, with 0xC5 on 0x8E to check that blink and the bright
// foreground reach lines; columns 4 to 6 hold the full block, a medium shade and the upper half
// block, all on 0x0C.
TEST(Glyphs, BoxDrawingsAndBlocksAreDrawnNotWritten) {
    const svg_reader::Picture p = picture_of({{7, 0, 0xC9, 0x1F},
                                              {7, 1, 0xCD, 0x1F},
                                              {7, 2, 0xBB, 0x1F},
                                              {7, 3, 0xC5, 0x8E},
                                              {7, 4, 0xDB, 0x0C},
                                              {7, 5, 0xB1, 0x0C},
                                              {7, 6, 0xDF, 0x0C}},
                                             Adapter::colour);
    for (int col = 0; col < 4; ++col) {
        EXPECT_EQ(at(p, 7, col).glyph, "") << col;
        EXPECT_GT(at(p, 7, col).lines, 0) << col;
    }
    EXPECT_EQ(at(p, 7, 1).foreground, VGA[15]);
    EXPECT_EQ(at(p, 7, 1).background, VGA[1]);
    EXPECT_TRUE(at(p, 7, 3).blink);
    EXPECT_EQ(at(p, 7, 3).foreground, VGA[14]);
    // The reader stores fill-opacity as block, 1 when absent, so the shade reads 0.5 and the half
    // block still reads 1.
    EXPECT_EQ(at(p, 7, 4).block, 1);
    EXPECT_EQ(at(p, 7, 5).block, 0.5);
    EXPECT_EQ(at(p, 7, 6).block, 1);
    for (int col = 4; col < 7; ++col) {
        EXPECT_EQ(at(p, 7, col).glyph, "") << col;
        EXPECT_EQ(at(p, 7, col).foreground, VGA[12]) << col;
    }
}

// Cell i holds byte i % 256 in attribute i * 7 % 256; since 7 and 256 share no factor, the first
// 256 cells alone cover every byte and every attribute once.
TEST(Svg, IsWellFormedForEveryCharacterAndAttribute) {
    shot::Screen screen;
    for (size_t i = 0; i < screen.size(); ++i)
        screen[i] = static_cast<uint16_t>((i * 7 % 256) << 8 | i % 256);
    for (Adapter adapter : {Adapter::colour, Adapter::monochrome}) {
        const std::string svg = shot::screen_svg(screen, adapter);
        const svg_reader::Element root = svg_reader::parse_xml(svg);
        EXPECT_EQ(root.name, "svg");
        EXPECT_EQ(root.attributes.at("xmlns"), "http://www.w3.org/2000/svg");
        // 800 by 500 is 80 columns of 10 units by 25 rows of 20, the cell size the reader divides
        // by.
        EXPECT_EQ(root.attributes.at("viewBox"), "0 0 800 500");
        const svg_reader::Picture p = svg_reader::read_picture(svg);
        EXPECT_EQ(at(p, 0, 65).glyph, "A");  // cell 65: 'A' in attribute 65 * 7 % 256 = C7h
    }
}

// Raw '&', raw '<', an unclosed element, a repeated attribute, an unquoted value, two roots and an
// unknown entity must each throw, so the passing tests above cannot pass on a reader that accepts
// anything.
TEST(Svg, ReaderRefusesWhatIsNotWellFormed) {
    for (const char* bad :
         {"<svg><text>a&b</text></svg>", "<svg><text>a<b</text></svg>", "<svg><g></svg>",
          "<svg a=\"1\" a=\"2\"/>", "<svg a=1/>", "<svg/><svg/>", "<svg><text>&bogus;</text></svg>"})
        EXPECT_THROW(svg_reader::parse_xml(bad), svg_reader::XmlError) << bad;
}

// ---- Box drawings ----------------------------------------------------------------------------------------

constexpr double W = shot::CELL_WIDTH, H = shot::CELL_HEIGHT, G = shot::DOUBLE_LINE_OFFSET;
// HALF is how far a stroke's paint reaches either side of its centre line; EPSILON absorbs
// rounding when points are compared with those edges.
constexpr double HALF = shot::LINE_WIDTH / 2, EPSILON = 1e-9;

enum Side { UP, DOWN, LEFT, RIGHT };

// Where lines leave the cell on one side, across that side from its middle.
std::set<double> exits(uint8_t character, Side side) {
    // Lines are taken as horizontal or vertical: x1 == x2 means vertical, anything else
    // horizontal. All four pairings of x and y ends are tried, which for an axis-aligned line
    // still yields only its real ends; the set merges repeats. A full vertical at x = W/2 gives
    // {0} for UP and for DOWN.
    std::set<double> out;
    for (const shot::Line& l : shot::box_lines(character)) {
        const bool vertical = l.x1 == l.x2;
        for (double end_x : {l.x1, l.x2})
            for (double end_y : {l.y1, l.y2}) {
                if (side == UP && vertical && end_y == 0) out.insert(end_x - W / 2);
                if (side == DOWN && vertical && end_y == H) out.insert(end_x - W / 2);
                if (side == LEFT && !vertical && end_x == 0) out.insert(end_y - H / 2);
                if (side == RIGHT && !vertical && end_x == W) out.insert(end_y - H / 2);
            }
    }
    return out;
}

// Offsets across a side from its middle: a single line leaves at 0, a double line at -G and G.
const std::set<double> NO_ARM = {}, SINGLE_ARM = {0}, DOUBLE_ARM = {-G, G};

// Every box drawing leaves each side with no line, one line in the middle, or two lines G either side of
// it, so that any two neighbours of one kind of line meet.
TEST(BoxLines, LeaveEverySideWhereTheirNeighboursArrive) {
    int drawn = 0;
    for (int c = 0; c < 256; ++c) {
        const auto character = static_cast<uint8_t>(c);
        if (shot::box_lines(character).empty()) continue;
        ++drawn;
        for (Side side : {UP, DOWN, LEFT, RIGHT}) {
            const std::set<double> e = exits(character, side);
            EXPECT_TRUE(e == NO_ARM || e == SINGLE_ARM || e == DOUBLE_ARM)
                << std::hex << c << " side " << side;
        }
    }
    // 0xDA - 0xB3 + 1 = 40: exactly the bytes 0xB3 to 0xDA draw lines, and every other byte,
    // blocks included, draws none.
    EXPECT_EQ(drawn, 0xDA - 0xB3 + 1);
}

// A line that ends inside the cell ends on another line: corners and junctions are closed.
TEST(BoxLines, HaveNoLooseEnds) {
    for (int c = 0xB3; c <= 0xDA; ++c) {
        const std::vector<shot::Line> lines = shot::box_lines(static_cast<uint8_t>(c));
        // True when (x, y) lies in the painted box of a line other than `except`; a box is widened
        // by HALF across its line only, so ends are not lengthened.
        const auto covered = [&](double x, double y, size_t except) {
            for (size_t i = 0; i < lines.size(); ++i) {
                const shot::Line& l = lines[i];
                const double left = std::min(l.x1, l.x2) - (l.x1 == l.x2 ? HALF : 0);
                const double right = std::max(l.x1, l.x2) + (l.x1 == l.x2 ? HALF : 0);
                const double top = std::min(l.y1, l.y2) - (l.y1 == l.y2 ? HALF : 0);
                const double bottom = std::max(l.y1, l.y2) + (l.y1 == l.y2 ? HALF : 0);
                if (i != except && x >= left - EPSILON && x <= right + EPSILON && y >= top - EPSILON &&
                    y <= bottom + EPSILON)
                    return true;
            }
            return false;
        };
        for (size_t i = 0; i < lines.size(); ++i) {
            const shot::Line& l = lines[i];
            for (const auto& [x, y] : {std::pair{l.x1, l.y1}, std::pair{l.x2, l.y2}}) {
                // Exact comparison: an end must sit on the cell edge itself to count as joining a
                // neighbour.
                const bool on_edge = x == 0 || x == W || y == 0 || y == H;
                EXPECT_TRUE(on_edge || covered(x, y, i))
                    << std::hex << c << " line " << i << " end " << x << "," << y;
            }
        }
    }
}

// The character and its expected UTF-8 glyph, with the exit offsets expected on each side.
struct ArmsCase {
    uint8_t character;
    const char* glyph;
    std::set<double> up, down, left, right;
};

// Prints the glyph, so each case is named by the drawing it checks.
void PrintTo(const ArmsCase& c, std::ostream* os) {
    *os << c.glyph;
}

// The frames the border styles use, a junction of each kind, and the mixed ones.
const ArmsCase arms_cases[] = {
    {0xDA, "┌", NO_ARM, SINGLE_ARM, NO_ARM, SINGLE_ARM},
    {0xBF, "┐", NO_ARM, SINGLE_ARM, SINGLE_ARM, NO_ARM},
    {0xC0, "└", SINGLE_ARM, NO_ARM, NO_ARM, SINGLE_ARM},
    {0xD9, "┘", SINGLE_ARM, NO_ARM, SINGLE_ARM, NO_ARM},
    {0xC4, "─", NO_ARM, NO_ARM, SINGLE_ARM, SINGLE_ARM},
    {0xB3, "│", SINGLE_ARM, SINGLE_ARM, NO_ARM, NO_ARM},
    {0xC9, "╔", NO_ARM, DOUBLE_ARM, NO_ARM, DOUBLE_ARM},
    {0xBC, "╝", DOUBLE_ARM, NO_ARM, DOUBLE_ARM, NO_ARM},
    {0xCD, "═", NO_ARM, NO_ARM, DOUBLE_ARM, DOUBLE_ARM},
    {0xBA, "║", DOUBLE_ARM, DOUBLE_ARM, NO_ARM, NO_ARM},
    {0xB5, "╡", SINGLE_ARM, SINGLE_ARM, DOUBLE_ARM, NO_ARM},
    {0xC6, "╞", SINGLE_ARM, SINGLE_ARM, NO_ARM, DOUBLE_ARM},
    {0xD5, "╒", NO_ARM, SINGLE_ARM, NO_ARM, DOUBLE_ARM},
    {0xD6, "╓", NO_ARM, DOUBLE_ARM, NO_ARM, SINGLE_ARM},
    {0xCF, "╧", SINGLE_ARM, NO_ARM, DOUBLE_ARM, DOUBLE_ARM},
    {0xD2, "╥", NO_ARM, DOUBLE_ARM, SINGLE_ARM, SINGLE_ARM},
    {0xC5, "┼", SINGLE_ARM, SINGLE_ARM, SINGLE_ARM, SINGLE_ARM},
    {0xCE, "╬", DOUBLE_ARM, DOUBLE_ARM, DOUBLE_ARM, DOUBLE_ARM},
    {0xD7, "╫", DOUBLE_ARM, DOUBLE_ARM, SINGLE_ARM, SINGLE_ARM},
    {0xD8, "╪", SINGLE_ARM, SINGLE_ARM, DOUBLE_ARM, DOUBLE_ARM},
};

class BoxArms : public ::testing::TestWithParam<ArmsCase> {};

TEST_P(BoxArms, ReachTheSidesTheGlyphReaches) {
    const ArmsCase& c = GetParam();
    // Checking the byte against its glyph catches a wrong byte in the table, which would otherwise
    // test the wrong drawing.
    EXPECT_EQ(pc::cp437_to_utf8(c.character), c.glyph);
    EXPECT_EQ(exits(c.character, UP), c.up);
    EXPECT_EQ(exits(c.character, DOWN), c.down);
    EXPECT_EQ(exits(c.character, LEFT), c.left);
    EXPECT_EQ(exits(c.character, RIGHT), c.right);
}

INSTANTIATE_TEST_SUITE_P(Characters, BoxArms, ::testing::ValuesIn(arms_cases));

// A double corner: its outer lines meet each other, and so do its inner ones.
TEST(BoxLines, DoubleCornerTurnsBothLines) {
    const std::vector<shot::Line> lines = shot::box_lines(0xC9);  // ╔
    // ASSERT stops here so the check below never runs on an unexpected number of lines.
    ASSERT_EQ(lines.size(), 4u);
    std::set<std::pair<double, double>> inner_ends;
    for (const shot::Line& l : lines)
        inner_ends.insert(l.x1 == l.x2 ? std::pair{l.x1, l.y1 + HALF} : std::pair{l.x1 + HALF, l.y1});
    const std::set<std::pair<double, double>> corners = {{W / 2 - G, H / 2 - G}, {W / 2 + G, H / 2 + G}};
    EXPECT_EQ(inner_ends, corners);
}

}  // namespace
