// Reads a screen picture back, for tests: a small XML parser that refuses what is not well formed (and the
// XML that the picture writer never writes: comments, numeric references), and a reader that turns
// qorshot's SVG back into cells (glyph, colours, effects).
#pragma once

#include <array>
#include <cctype>
#include <cstdlib>
#include <map>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace svg_reader {

struct Element {
    std::string name;
    std::map<std::string, std::string> attributes;
    std::vector<Element> children;
    std::string text;  // the character data directly inside, entities decoded
};

struct XmlError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

class XmlParser {
  public:
    explicit XmlParser(std::string_view text) : s_(text) {}

    Element document() {
        if (s_.substr(0, 5) == "<?xml") i_ = s_.find("?>") + 2;
        skip_space();
        Element root = element();
        skip_space();
        if (i_ != s_.size()) fail("content after the root element");
        return root;
    }

  private:
    std::string_view s_;
    size_t i_ = 0;

    [[noreturn]] void fail(const std::string& what) const {
        throw XmlError(what + " at offset " + std::to_string(i_));
    }
    bool at_end() const { return i_ >= s_.size(); }
    void skip_space() {
        while (!at_end() && std::string_view(" \t\r\n").find(s_[i_]) != std::string_view::npos)
            ++i_;
    }
    void expect(char c) {
        if (at_end() || s_[i_] != c) fail(std::string("expected '") + c + "'");
        ++i_;
    }
    std::string name() {
        const size_t start = i_;
        while (!at_end() && (std::isalnum(static_cast<unsigned char>(s_[i_])) ||
                             std::string_view("_:.-").find(s_[i_]) != std::string_view::npos))
            ++i_;
        if (i_ == start) fail("expected a name");
        return std::string(s_.substr(start, i_ - start));
    }

    // Character data up to `end`: '<' may not appear, and '&' only as an entity.
    std::string characters(char end) {
        std::string out;
        while (!at_end() && s_[i_] != end) {
            if (s_[i_] == '<') fail("raw '<' in character data");
            if (s_[i_] != '&') {
                out += s_[i_++];
                continue;
            }
            const size_t semicolon = s_.find(';', i_);
            if (semicolon == std::string_view::npos) fail("unterminated entity");
            const std::string entity(s_.substr(i_ + 1, semicolon - i_ - 1));
            static const std::map<std::string, char> named = {
                {"amp", '&'}, {"lt", '<'}, {"gt", '>'}, {"quot", '"'}, {"apos", '\''}};
            // The writer has no need of numeric character references: they are refused with the rest.
            const auto found = named.find(entity);
            if (found == named.end()) fail("unknown entity &" + entity + ";");
            out += found->second;
            i_ = semicolon + 1;
        }
        return out;
    }

    Element element() {
        expect('<');
        Element e;
        e.name = name();
        for (;;) {
            skip_space();
            if (at_end()) fail("unterminated start tag");
            if (s_[i_] == '/') {
                ++i_;
                expect('>');
                return e;
            }
            if (s_[i_] == '>') break;
            const std::string attribute = name();
            skip_space();
            expect('=');
            skip_space();
            if (at_end() || (s_[i_] != '"' && s_[i_] != '\'')) fail("unquoted attribute value");
            const char quote = s_[i_++];
            const std::string value = characters(quote);
            expect(quote);
            if (!e.attributes.emplace(attribute, value).second) fail("attribute " + attribute + " twice");
        }
        ++i_;
        for (;;) {
            if (at_end()) fail("element <" + e.name + "> not closed");
            if (s_.substr(i_, 2) == "</") {
                i_ += 2;
                if (name() != e.name) fail("end tag does not match <" + e.name + ">");
                skip_space();
                expect('>');
                return e;
            }
            if (s_[i_] == '<')
                e.children.push_back(element());
            else
                e.text += characters('<');
        }
    }
};

inline Element parse_xml(std::string_view text) {
    return XmlParser(text).document();
}

// ---- The picture as cells ----------------------------------------------------------------------------

constexpr int ROWS = 25, COLUMNS = 80;
constexpr double CELL_WIDTH = 10, CELL_HEIGHT = 20;

struct Cell {
    std::string glyph;       // UTF-8, empty when no text is drawn in the cell
    std::string foreground;  // colour of the glyph, lines, block or underline drawn in the cell
    std::string background = "#000000";
    bool blink = false;
    bool underline = false;
    int lines = 0;     // box-drawing lines
    double block = 0;  // opacity of a block or shade filling part of the cell, 0 for none
};
using Picture = std::array<Cell, ROWS * COLUMNS>;

inline Cell& cell_at(Picture& p, double x, double y) {
    const int col = static_cast<int>(x / CELL_WIDTH), row = static_cast<int>(y / CELL_HEIGHT);
    if (row < 0 || row >= ROWS || col < 0 || col >= COLUMNS) throw XmlError("drawing off the screen");
    return p[static_cast<size_t>(row * COLUMNS + col)];
}

// Path data as commands: a letter and the numbers after it.
struct PathCommand {
    char letter;
    std::vector<double> numbers;
};

inline std::vector<PathCommand> path_commands(const std::string& d) {
    std::vector<PathCommand> commands;
    for (const char* p = d.c_str(); *p != '\0';) {
        if (std::isalpha(static_cast<unsigned char>(*p))) {
            commands.push_back({*p++, {}});
            continue;
        }
        if (*p == ' ') {
            ++p;
            continue;
        }
        char* end = nullptr;
        const double number = std::strtod(p, &end);
        if (end == p || commands.empty()) throw XmlError("bad path data: " + d);
        commands.back().numbers.push_back(number);
        p = end;
    }
    return commands;
}

// The pieces of a path: runs of `letters` (such as "Mhvhz" for a rectangle), each with its numbers in
// order.
inline std::vector<std::vector<double>> path_pieces(const std::string& d, std::string_view letters) {
    const std::vector<PathCommand> commands = path_commands(d);
    if (commands.size() % letters.size() != 0) throw XmlError("unexpected path data: " + d);
    std::vector<std::vector<double>> pieces;
    for (size_t i = 0; i < commands.size(); ++i) {
        if (commands[i].letter != letters[i % letters.size()]) throw XmlError("unexpected path data: " + d);
        if (i % letters.size() == 0) pieces.emplace_back();
        pieces.back().insert(pieces.back().end(), commands[i].numbers.begin(), commands[i].numbers.end());
    }
    return pieces;
}

struct Rect {
    double x, y, width, height;
};
inline std::vector<Rect> rects(const std::string& d) {
    std::vector<Rect> out;
    for (const std::vector<double>& n : path_pieces(d, "Mhvhz")) {
        if (n.size() != 5 || n[4] != -n[2]) throw XmlError("not a rectangle: " + d);
        out.push_back({n[0], n[1], n[2], n[3]});
    }
    return out;
}

inline void read_element(const Element& e, Picture& p, bool blink, bool background) {
    const auto attribute = [&](const char* name) {
        const auto found = e.attributes.find(name);
        return found == e.attributes.end() ? std::string() : found->second;
    };
    if (e.name == "g") {
        for (const Element& child : e.children)
            read_element(child, p, blink || attribute("class") == "blink",
                         background || attribute("class") == "background");
    } else if (e.name == "path" && background) {
        for (const Rect& r : rects(attribute("d")))
            for (double x = r.x; x < r.x + r.width; x += CELL_WIDTH)
                for (double y = r.y; y < r.y + r.height; y += CELL_HEIGHT)
                    cell_at(p, x, y).background = attribute("fill");
    } else if (e.name == "path" && !attribute("stroke").empty()) {
        for (const std::vector<double>& n : path_pieces(attribute("d"), "ML")) {
            if (n.size() != 4) throw XmlError("not a line: " + attribute("d"));
            Cell& c = cell_at(p, (n[0] + n[2]) / 2, (n[1] + n[3]) / 2);
            c.lines++;
            c.foreground = attribute("stroke");
            c.blink = blink;
        }
    } else if (e.name == "path") {
        const std::string opacity = attribute("fill-opacity");
        for (const Rect& r : rects(attribute("d"))) {
            Cell& c = cell_at(p, r.x, r.y);
            // An underline is a thin rectangle at the foot of the cell.
            if (r.height < 2 && r.y - static_cast<int>(r.y / CELL_HEIGHT) * CELL_HEIGHT > CELL_HEIGHT / 2)
                c.underline = true;
            else
                c.block = opacity.empty() ? 1 : std::stod(opacity);
            c.foreground = attribute("fill");
            c.blink = blink;
        }
    } else if (e.name == "text") {
        const double y = std::stod(attribute("y"));
        for (const Element& span : e.children) {
            Cell& c = cell_at(p, std::stod(span.attributes.at("x")), y);
            c.glyph = span.text;
            c.foreground = attribute("fill");
            c.blink = blink;
        }
    }
}

// Throws XmlError when the SVG is not well formed.
inline Picture read_picture(const std::string& svg) {
    const Element root = parse_xml(svg);
    if (root.name != "svg") throw XmlError("root is <" + root.name + ">");
    Picture p;
    for (const Element& e : root.children)
        read_element(e, p, false, false);
    return p;
}

inline const Cell& at(const Picture& p, int row, int col) {
    return p[static_cast<size_t>(row * COLUMNS + col)];
}

// The glyphs of a row, a blank for a cell without one.
inline std::string row_text(const Picture& p, int row) {
    std::string text;
    for (int col = 0; col < COLUMNS; ++col)
        text += at(p, row, col).glyph.empty() ? " " : at(p, row, col).glyph;
    return text;
}

}  // namespace svg_reader
