// Code page 437 glyphs and the screen as text.
#include <gtest/gtest.h>

#include <set>

#include "cp437.h"
#include "hw.h"
#include "pc.h"

namespace {

// The table samples each range of the code page: control bytes shown as symbols, printable ASCII,
// 0x7F, accented letters, box drawing, blocks, Greek and maths signs, and 0xFF as a no-break
// space; 0x00 gives the same space as 0x20.
TEST(Cp437, GlyphsOfControlBytesArrowsBoxesAndHighBytes) {
    struct Glyph {
        uint8_t byte;
        char32_t code_point;
    };
    const Glyph glyphs[] = {
        {0x00, U' '}, {0x01, U'☺'}, {0x07, U'•'}, {0x0A, U'◙'}, {0x0D, U'♪'}, {0x10, U'►'},
        {0x11, U'◄'}, {0x18, U'↑'}, {0x19, U'↓'}, {0x1A, U'→'}, {0x1B, U'←'}, {0x1F, U'▼'},
        {0x20, U' '}, {0x41, U'A'}, {0x7E, U'~'}, {0x7F, U'⌂'}, {0x80, U'Ç'}, {0x9E, U'₧'},
        {0xA0, U'á'}, {0xB0, U'░'}, {0xB3, U'│'}, {0xBA, U'║'}, {0xBF, U'┐'}, {0xC4, U'─'},
        {0xC9, U'╔'}, {0xCD, U'═'}, {0xD9, U'┘'}, {0xDA, U'┌'}, {0xDB, U'█'}, {0xDF, U'▀'},
        {0xE0, U'α'}, {0xE6, U'µ'}, {0xF0, U'≡'}, {0xFA, U'·'}, {0xFE, U'■'}, {0xFF, U'\u00A0'},
    };
    // The byte is streamed as an int so that a failure names it as a number, not as a raw
    // character.
    for (const Glyph& g : glyphs)
        EXPECT_EQ(pc::cp437_to_unicode(g.byte), g.code_point) << int{g.byte};
}

// A glyph left out or repeated shifts all that follow it.
TEST(Cp437, EveryByteHasItsOwnPrintableGlyph) {
    std::set<char32_t> seen;
    // Byte 0 is left out because it shares its space glyph with 0x20, which would fail the check
    // that no glyph repeats.
    for (int byte = 1; byte < 256; ++byte) {
        const char32_t glyph = pc::cp437_to_unicode(static_cast<uint8_t>(byte));
        EXPECT_GE(glyph, U' ') << byte;
        EXPECT_NE(glyph, U'\x7F') << byte;
        EXPECT_TRUE(seen.insert(glyph).second) << "byte " << byte << " repeats a glyph";
    }
}

TEST(Cp437, Utf8OfOneTwoAndThreeByteGlyphs) {
    EXPECT_EQ(pc::cp437_to_utf8(0x41), "A");
    EXPECT_EQ(pc::cp437_to_utf8(0x00), " ");
    EXPECT_EQ(pc::cp437_to_utf8(0xA0), "\xC3\xA1");
    EXPECT_EQ(pc::cp437_to_utf8(0xC4), "\xE2\x94\x80");
    EXPECT_EQ(pc::cp437_to_utf8(0x0D), "\xE2\x99\xAA");
}

// Mode 7 puts text at segment 0xB000, two bytes a cell (glyph low, attribute 0x07 high) and 160 a
// row, so offset 24 * 160 + 158 is row 24, column 79.
TEST(ScreenText, TwentyFiveRowsOfEightyGlyphsWithTrailingBlanks) {
    pc::start_headless({.video_mode = 7});
    pc::pokew(0xB000, 0, 0x07C9);
    pc::pokew(0xB000, 2, 0x070D);
    pc::pokew(0xB000, 24 * 160 + 158, 0x0741);
    const std::string text = pc::screen_text();
    const std::string blanks(78, ' ');
    EXPECT_EQ(text.substr(0, 3 + 3 + 78 + 1), "╔♪" + blanks + "\n");
    EXPECT_TRUE(text.ends_with(std::string(79, ' ') + "A\n"));
    size_t rows = 0;
    for (char c : text)
        rows += c == '\n';
    EXPECT_EQ(rows, 25u);
    // Each row is 80 glyphs and a newline, 25 * 81 bytes, and ╔ and ♪ each take three UTF-8 bytes
    // instead of one, adding 2 * 2.
    EXPECT_EQ(text.size(), 25u * 81 + 2 * 2);
}

}  // namespace
