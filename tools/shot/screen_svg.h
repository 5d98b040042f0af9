// Pictures of the PC's 80 x 25 text screen as SVG, in the colours of a colour adapter or the attributes of
// a monochrome one.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace shot {

constexpr int ROWS = 25;
constexpr int COLUMNS = 80;
// Each cell is attribute << 8 | character, row after row, as text video memory holds them.
using Screen = std::array<uint16_t, ROWS * COLUMNS>;

enum class Adapter { colour, monochrome };

// Pixels of one cell, and of the lines that box-drawing characters are drawn with.
constexpr double CELL_WIDTH = 10;
constexpr double CELL_HEIGHT = 20;
constexpr double LINE_WIDTH = 1.5;
constexpr double DOUBLE_LINE_OFFSET = 2.5;  // each line of a double line lies this far from the middle

// The 16 colours of the VGA palette, as SVG colours.
extern const std::array<const char*, 16> PALETTE;

// How an attribute looks: foreground and background as PALETTE indices, and the effects.
struct Look {
    uint8_t foreground, background;
    bool blink, underline, hidden;
};
Look attribute_look(uint8_t attribute, Adapter adapter);

// A box-drawing character is drawn as lines, so that neighbouring cells join whatever font the viewer
// has. Each line runs straight from (x1, y1) to (x2, y2), in pixels from the cell's top-left corner.
struct Line {
    double x1, y1, x2, y2;
};
std::vector<Line> box_lines(uint8_t character);  // empty for a character that is not a box drawing

// Block and shade characters are drawn as a rectangle in the foreground colour at an opacity.
struct Block {
    double x, y, width, height, opacity;
};
std::optional<Block> block_shape(uint8_t character);

std::string screen_svg(const Screen& screen, Adapter adapter);

}  // namespace shot
