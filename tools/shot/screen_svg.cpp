#include "screen_svg.h"

#include <cstdio>
#include <map>
#include <utility>

#include "cp437.h"

namespace shot {

const std::array<const char*, 16> PALETTE = {
    "#000000", "#0000AA", "#00AA00", "#00AAAA", "#AA0000", "#AA00AA", "#AA5500", "#AAAAAA",
    "#555555", "#5555FF", "#55FF55", "#55FFFF", "#FF5555", "#FF55FF", "#FFFF55", "#FFFFFF",
};

namespace {

constexpr uint8_t BLACK = 0, LIGHT_GREY = 7, WHITE = 15;

// The arms of a box-drawing character, reaching from the middle of the cell to one of its edges.
enum Arm : uint8_t { NONE, SINGLE, DOUBLE };
struct Arms {
    Arm up, down, left, right;
};

// Code page 437 bytes B3h to DAh.
constexpr uint8_t FIRST_BOX = 0xB3;
constexpr std::array<Arms, 40> BOX_ARMS = {{
    {SINGLE, SINGLE, NONE, NONE},      // B3 │
    {SINGLE, SINGLE, SINGLE, NONE},    // B4 ┤
    {SINGLE, SINGLE, DOUBLE, NONE},    // B5 ╡
    {DOUBLE, DOUBLE, SINGLE, NONE},    // B6 ╢
    {NONE, DOUBLE, SINGLE, NONE},      // B7 ╖
    {NONE, SINGLE, DOUBLE, NONE},      // B8 ╕
    {DOUBLE, DOUBLE, DOUBLE, NONE},    // B9 ╣
    {DOUBLE, DOUBLE, NONE, NONE},      // BA ║
    {NONE, DOUBLE, DOUBLE, NONE},      // BB ╗
    {DOUBLE, NONE, DOUBLE, NONE},      // BC ╝
    {DOUBLE, NONE, SINGLE, NONE},      // BD ╜
    {SINGLE, NONE, DOUBLE, NONE},      // BE ╛
    {NONE, SINGLE, SINGLE, NONE},      // BF ┐
    {SINGLE, NONE, NONE, SINGLE},      // C0 └
    {SINGLE, NONE, SINGLE, SINGLE},    // C1 ┴
    {NONE, SINGLE, SINGLE, SINGLE},    // C2 ┬
    {SINGLE, SINGLE, NONE, SINGLE},    // C3 ├
    {NONE, NONE, SINGLE, SINGLE},      // C4 ─
    {SINGLE, SINGLE, SINGLE, SINGLE},  // C5 ┼
    {SINGLE, SINGLE, NONE, DOUBLE},    // C6 ╞
    {DOUBLE, DOUBLE, NONE, SINGLE},    // C7 ╟
    {DOUBLE, NONE, NONE, DOUBLE},      // C8 ╚
    {NONE, DOUBLE, NONE, DOUBLE},      // C9 ╔
    {DOUBLE, NONE, DOUBLE, DOUBLE},    // CA ╩
    {NONE, DOUBLE, DOUBLE, DOUBLE},    // CB ╦
    {DOUBLE, DOUBLE, NONE, DOUBLE},    // CC ╠
    {NONE, NONE, DOUBLE, DOUBLE},      // CD ═
    {DOUBLE, DOUBLE, DOUBLE, DOUBLE},  // CE ╬
    {SINGLE, NONE, DOUBLE, DOUBLE},    // CF ╧
    {DOUBLE, NONE, SINGLE, SINGLE},    // D0 ╨
    {NONE, SINGLE, DOUBLE, DOUBLE},    // D1 ╤
    {NONE, DOUBLE, SINGLE, SINGLE},    // D2 ╥
    {DOUBLE, NONE, NONE, SINGLE},      // D3 ╙
    {SINGLE, NONE, NONE, DOUBLE},      // D4 ╘
    {NONE, SINGLE, NONE, DOUBLE},      // D5 ╒
    {NONE, DOUBLE, NONE, SINGLE},      // D6 ╓
    {DOUBLE, DOUBLE, SINGLE, SINGLE},  // D7 ╫
    {SINGLE, SINGLE, DOUBLE, DOUBLE},  // D8 ╪
    {SINGLE, NONE, SINGLE, NONE},      // D9 ┘
    {NONE, SINGLE, NONE, SINGLE},      // DA ┌
}};

constexpr double MID_X = CELL_WIDTH / 2;
constexpr double MID_Y = CELL_HEIGHT / 2;
constexpr double HALF_LINE = LINE_WIDTH / 2;

// One line of an arm: its distance across the arm from the middle, and where it begins, measured from the
// middle towards the arm's edge (negative: it begins before the middle).
struct ArmLine {
    double across, begin;
};

// A single line meets a crossing double line at its near side, passes a double line on one side only to
// cover the join, and otherwise meets the middle.
double single_line_begin(Arm before, Arm after) {
    const int doubles = (before == DOUBLE) + (after == DOUBLE);
    if (doubles == 2) return DOUBLE_LINE_OFFSET;
    return doubles == 1 ? -DOUBLE_LINE_OFFSET : 0;
}

// A line of a double arm turns into the line of the arm on its own side (`near`), or, when that side has
// none, into the outer line of a double arm on the other side (`far`).
double double_line_begin(Arm near, Arm far) {
    if (near == DOUBLE) return DOUBLE_LINE_OFFSET;
    if (near == SINGLE) return 0;
    return far == DOUBLE ? -DOUBLE_LINE_OFFSET : 0;
}

// The lines of an arm; `before` and `after` are the arms on either side of it (up and down for a
// horizontal arm, left and right for a vertical one).
std::vector<ArmLine> arm_lines(Arm arm, Arm before, Arm after) {
    if (arm == SINGLE) return {{0, single_line_begin(before, after)}};
    if (arm == DOUBLE)
        return {{-DOUBLE_LINE_OFFSET, double_line_begin(before, after)},
                {DOUBLE_LINE_OFFSET, double_line_begin(after, before)}};
    return {};
}

std::string number(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", value);
    return text;
}

std::string rect_path(double x, double y, double width, double height) {
    return "M" + number(x) + " " + number(y) + "h" + number(width) + "v" + number(height) + "h" +
           number(-width) + "z";
}

// A glyph as text content: code page 437 maps control bytes to printable symbols already, so only the
// XML markup characters need escaping.
void append_glyph(std::string& out, uint8_t character) {
    switch (character) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        default:
            out += pc::cp437_to_utf8(character);
    }
}

bool blank(uint8_t character) {
    const char32_t glyph = pc::cp437_to_unicode(character);
    return glyph == U' ' || glyph == U'\u00A0';
}

// Everything drawn in one foreground colour, steady or blinking.
struct Layer {
    std::map<double, std::string> fills;   // rectangles (blocks, shades, underlines) by opacity
    std::string lines;                     // box drawings
    std::array<std::string, ROWS> glyphs;  // by row, each glyph placed in its own cell
};

// At 16.6px the glyphs of DejaVu Sans Mono (and Menlo) are as wide as a cell.
constexpr const char* STYLE =
    "<style>text{font:16.6px 'DejaVu Sans Mono',Menlo,Consolas,'Liberation Mono',monospace}"
    ".blink{animation:blink .46s step-end infinite}@keyframes blink{50%{opacity:0}}"
    "@media (prefers-reduced-motion:reduce){.blink{animation:none}}</style>\n";

// The text baseline, from the top of the cell, and the underline's top.
constexpr double BASELINE = 15;
constexpr double UNDERLINE_Y = CELL_HEIGHT - 3;

void draw_cell(Layer& layer, int row, int col, uint8_t character, const Look& look) {
    const double x = col * CELL_WIDTH, y = row * CELL_HEIGHT;
    if (look.underline) layer.fills[1] += rect_path(x, y + UNDERLINE_Y, CELL_WIDTH, LINE_WIDTH);
    if (const auto block = block_shape(character)) {
        layer.fills[block->opacity] += rect_path(x + block->x, y + block->y, block->width, block->height);
        return;
    }
    const std::vector<Line> lines = box_lines(character);
    for (const Line& line : lines)
        layer.lines += "M" + number(x + line.x1) + " " + number(y + line.y1) + "L" + number(x + line.x2) +
                       " " + number(y + line.y2);
    if (!lines.empty() || blank(character)) return;
    // A glyph to a <tspan> of its own places it in its cell whatever the font's advance, in every renderer
    // (some ignore the per-glyph x lists and the textLength of SVG text).
    std::string& glyphs = layer.glyphs[static_cast<size_t>(row)];
    glyphs += "<tspan x=\"" + number(x) + "\">";
    append_glyph(glyphs, character);
    glyphs += "</tspan>";
}

std::string layer_svg(uint8_t foreground, const Layer& layer) {
    const std::string colour = PALETTE[foreground];
    std::string svg;
    for (const auto& [opacity, path] : layer.fills) {
        svg += "<path fill=\"" + colour + "\"";
        if (opacity != 1) svg += " fill-opacity=\"" + number(opacity) + "\"";
        svg += " d=\"" + path + "\"/>\n";
    }
    if (!layer.lines.empty())
        svg += "<path fill=\"none\" stroke=\"" + colour + "\" stroke-width=\"" + number(LINE_WIDTH) +
               "\" d=\"" + layer.lines + "\"/>\n";
    for (int row = 0; row < ROWS; ++row) {
        const auto r = static_cast<size_t>(row);
        if (layer.glyphs[r].empty()) continue;
        svg += "<text fill=\"" + colour + "\" y=\"" + number(row * CELL_HEIGHT + BASELINE) + "\">" +
               layer.glyphs[r] + "</text>\n";
    }
    return svg;
}

// One path per background colour, of the runs of cells in it; black is the picture's own background.
std::string background_svg(const std::array<Look, ROWS * COLUMNS>& looks) {
    std::map<uint8_t, std::string> paths;
    for (int row = 0; row < ROWS; ++row)
        for (int col = 0; col < COLUMNS;) {
            const uint8_t colour = looks[static_cast<size_t>(row * COLUMNS + col)].background;
            int end = col + 1;
            while (end < COLUMNS && looks[static_cast<size_t>(row * COLUMNS + end)].background == colour)
                ++end;
            if (colour != BLACK)
                paths[colour] +=
                    rect_path(col * CELL_WIDTH, row * CELL_HEIGHT, (end - col) * CELL_WIDTH, CELL_HEIGHT);
            col = end;
        }
    std::string svg = "<g class=\"background\">\n";
    for (const auto& [colour, path] : paths)
        svg += "<path fill=\"" + std::string(PALETTE[colour]) + "\" d=\"" + path + "\"/>\n";
    return svg + "</g>\n";
}

}  // namespace

Look attribute_look(uint8_t attribute, Adapter adapter) {
    const bool blink = (attribute & 0x80) != 0;
    const auto foreground = static_cast<uint8_t>(attribute & 0x0F);
    const auto background = static_cast<uint8_t>(attribute >> 4 & 0x07);
    if (adapter == Adapter::colour) return {foreground, background, blink, false, false};

    // The monochrome adapter knows black on light grey (reverse), black on black (nothing shown), and
    // otherwise light grey or, with the intensity bit, white on black, underlined for foreground 1.
    const auto ink = static_cast<uint8_t>(foreground & 0x07);
    if (ink == 0 && background == 7) return {BLACK, LIGHT_GREY, blink, false, false};
    if (ink == 0 && background == 0) return {BLACK, BLACK, blink, false, true};
    const uint8_t shade = (attribute & 0x08) != 0 ? WHITE : LIGHT_GREY;
    return {shade, BLACK, blink, ink == 1, false};
}

std::vector<Line> box_lines(uint8_t character) {
    if (character < FIRST_BOX || character >= FIRST_BOX + BOX_ARMS.size()) return {};
    const Arms& a = BOX_ARMS[character - FIRST_BOX];
    std::vector<Line> lines;
    for (const ArmLine& l : arm_lines(a.up, a.left, a.right))
        lines.push_back({MID_X + l.across, 0, MID_X + l.across, MID_Y - l.begin + HALF_LINE});
    for (const ArmLine& l : arm_lines(a.down, a.left, a.right))
        lines.push_back({MID_X + l.across, MID_Y + l.begin - HALF_LINE, MID_X + l.across, CELL_HEIGHT});
    for (const ArmLine& l : arm_lines(a.left, a.up, a.down))
        lines.push_back({0, MID_Y + l.across, MID_X - l.begin + HALF_LINE, MID_Y + l.across});
    for (const ArmLine& l : arm_lines(a.right, a.up, a.down))
        lines.push_back({MID_X + l.begin - HALF_LINE, MID_Y + l.across, CELL_WIDTH, MID_Y + l.across});
    return lines;
}

std::optional<Block> block_shape(uint8_t character) {
    switch (character) {
        case 0xB0:  // ░
            return Block{0, 0, CELL_WIDTH, CELL_HEIGHT, 0.25};
        case 0xB1:  // ▒
            return Block{0, 0, CELL_WIDTH, CELL_HEIGHT, 0.5};
        case 0xB2:  // ▓
            return Block{0, 0, CELL_WIDTH, CELL_HEIGHT, 0.75};
        case 0xDB:  // █
            return Block{0, 0, CELL_WIDTH, CELL_HEIGHT, 1};
        case 0xDC:  // ▄
            return Block{0, MID_Y, CELL_WIDTH, MID_Y, 1};
        case 0xDD:  // ▌
            return Block{0, 0, MID_X, CELL_HEIGHT, 1};
        case 0xDE:  // ▐
            return Block{MID_X, 0, MID_X, CELL_HEIGHT, 1};
        case 0xDF:  // ▀
            return Block{0, 0, CELL_WIDTH, MID_Y, 1};
        default:
            return std::nullopt;
    }
}

std::string screen_svg(const Screen& screen, Adapter adapter) {
    std::array<Look, ROWS * COLUMNS> looks;
    for (size_t i = 0; i < screen.size(); ++i)
        looks[i] = attribute_look(static_cast<uint8_t>(screen[i] >> 8), adapter);

    // Layers by blinking and foreground colour, in a fixed order so that a screen always gives the same
    // picture; the blinking ones come last, in one group.
    std::map<std::pair<bool, uint8_t>, Layer> layers;
    for (int row = 0; row < ROWS; ++row)
        for (int col = 0; col < COLUMNS; ++col) {
            const auto i = static_cast<size_t>(row * COLUMNS + col);
            const Look& look = looks[i];
            if (look.hidden) continue;
            draw_cell(layers[{look.blink, look.foreground}], row, col, static_cast<uint8_t>(screen[i] & 0xFF),
                      look);
        }

    const std::string width = number(COLUMNS * CELL_WIDTH), height = number(ROWS * CELL_HEIGHT);
    std::string svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + width + "\" height=\"" + height +
                      "\" viewBox=\"0 0 " + width + " " + height + "\">\n";
    svg += STYLE;
    svg += "<rect width=\"" + width + "\" height=\"" + height + "\" fill=\"" + PALETTE[BLACK] + "\"/>\n";
    svg += background_svg(looks);
    bool blinking = false;
    for (const auto& [key, layer] : layers) {
        if (key.first && !blinking) {
            svg += "<g class=\"blink\">\n";
            blinking = true;
        }
        svg += layer_svg(key.second, layer);
    }
    if (blinking) svg += "</g>\n";
    svg += "</svg>\n";
    return svg;
}

}  // namespace shot
