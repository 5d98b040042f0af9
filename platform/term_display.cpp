#include "term_display.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "cp437.h"

namespace pc::term {
namespace {

// The PC's colours 0-7 (black, blue, green, cyan, red, magenta, brown, light grey) as terminal colours;
// 8-15 are their bright forms, the terminal's colours 8-15.
constexpr std::array<short, 8> TERMINAL_COLOUR = {COLOR_BLACK, COLOR_BLUE,    COLOR_GREEN,  COLOR_CYAN,
                                                  COLOR_RED,   COLOR_MAGENTA, COLOR_YELLOW, COLOR_WHITE};
constexpr int BACKGROUNDS = 8;
constexpr uint8_t BLINK = 0x80, BRIGHT = 0x08;
// The attribute the default colour pair stands for where the terminal has no pair to spare: light grey on
// black, which ncurses takes for the terminal's own colours.
constexpr int DEFAULT_PAIR_FOREGROUND = 7, DEFAULT_PAIR_BACKGROUND = 0;

int terminal_colour(int pc_colour) {
    return TERMINAL_COLOUR[pc_colour & 7] + (pc_colour & 8);
}

// Splits text into lines of at most width characters at spaces.
std::vector<std::string> wrap(const std::string& text, size_t width) {
    std::vector<std::string> lines;
    std::string line;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find(' ', start);
        if (end == std::string::npos) end = text.size();
        std::string word = text.substr(start, end - start);
        start = end + 1;
        while (!word.empty()) {
            const size_t room = line.empty() ? width : width - std::min(width, line.size() + 1);
            if (word.size() <= room) {
                line += (line.empty() ? "" : " ") + word;
                word.clear();
            } else if (!line.empty()) {
                lines.push_back(line);
                line.clear();
            } else {
                lines.push_back(word.substr(0, width));
                word.erase(0, width);
            }
        }
    }
    if (!line.empty()) lines.push_back(line);
    return lines;
}

}  // namespace

bool colours_usable() {
    return has_colors() && tigetnum("colors") >= 8 && tigetnum("pairs") >= 64;
}

bool cursor_addressable() {
    return terminal_string("cup") != nullptr;
}

Display::Display(bool colour) {
    for (unsigned byte = 0; byte < glyphs_.size(); ++byte)
        glyphs_[byte] = static_cast<wchar_t>(cp437_to_unicode(static_cast<uint8_t>(byte)));
    if (colour)
        init_colours();
    else
        init_monochrome();
    leaveok(stdscr, FALSE);
    scrollok(stdscr, FALSE);
}

// One pair for each of the 16 foregrounds on the 8 backgrounds. A terminal with fewer than 16 colours or
// 129 pairs shows the bright foregrounds as bold on 8 x 8 pairs; with 64 pairs or fewer, light grey on
// black takes the default pair.
void Display::init_colours() {
    start_color();
    const bool sixteen = COLORS >= 16 && COLOR_PAIRS > 16 * BACKGROUNDS;
    const int foregrounds = sixteen ? 16 : 8;
    const bool spare_pair = COLOR_PAIRS > foregrounds * BACKGROUNDS;
    std::array<int, 16 * BACKGROUNDS> pairs = {};
    int next_pair = 1;
    for (int fg = 0; fg < foregrounds; ++fg) {
        for (int bg = 0; bg < BACKGROUNDS; ++bg) {
            int& pair = pairs[static_cast<size_t>(fg * BACKGROUNDS + bg)];
            if (!spare_pair && fg == DEFAULT_PAIR_FOREGROUND && bg == DEFAULT_PAIR_BACKGROUND) continue;
            pair = next_pair++;
            init_extended_pair(pair, terminal_colour(fg), terminal_colour(bg));
        }
    }
    for (unsigned attribute = 0; attribute < looks_.size(); ++attribute) {
        int fg = attribute & 0x0F;
        const int bg = attribute >> 4 & 7;
        attr_t attrs = attribute & BLINK ? A_BLINK : A_NORMAL;
        if (!sixteen && fg & BRIGHT) {
            attrs |= A_BOLD;
            fg &= 7;
        }
        set_look(attribute, attrs, pairs[static_cast<size_t>(fg * BACKGROUNDS + bg)], false);
    }
}

// The monochrome adapter: foreground and background both 0 show nothing, 70h is reverse, foreground 1 is
// underlined, bit 3 bright and bit 7 blinking; everything else is normal.
void Display::init_monochrome() {
    for (unsigned attribute = 0; attribute < looks_.size(); ++attribute) {
        attr_t attrs = attribute & BLINK ? A_BLINK : A_NORMAL;
        const bool invisible = (attribute & 0x77) == 0x00;
        if ((attribute & 0x77) == 0x70) {
            attrs |= A_REVERSE;
        } else if (!invisible) {
            if ((attribute & 0x07) == 0x01) attrs |= A_UNDERLINE;
            if (attribute & BRIGHT) attrs |= A_BOLD;
        }
        set_look(attribute, attrs, 0, invisible);
    }
}

void Display::set_look(unsigned attribute, attr_t attrs, int pair, bool invisible) {
    const wchar_t blank[2] = {L' ', 0};
    setcchar(&looks_[attribute], blank, attrs, 0, &pair);
    invisible_[attribute] = invisible;
}

Shown machine_shown() {
    const MouseDriver& mouse = machine().mouse;
    const int cell_width = mode_columns() == 40 ? 16 : 8;
    return {{pointer_visible() && !mouse.hardware_cursor, mouse.y / 8, mouse.x / cell_width,
             mouse.screen_mask, mouse.cursor_mask},
            crtc_cursor(),
            pc::cursor_hidden()};
}

bool Display::update(const uint8_t* video, uint32_t rows, const Shown& shown,
                     const std::function<void()>& before_send) {
    if (too_small()) {
        if (note_shown_) return false;
        show_size_note();
        before_send();
        return true;
    }
    if (note_shown_) {
        note_shown_ = false;
        valid_ = false;
        werase(stdscr);
    }
    if (!valid_) rows = EVERY_ROW;
    const bool drawn = draw_rows(video, rows, shown.pointer);
    if (valid_ && !drawn && shown == machine_) return false;
    machine_ = shown;
    place_cursor();
    valid_ = true;
    before_send();
    wnoutrefresh(stdscr);
    doupdate();
    return true;
}

// Blanks and NULs, light grey or black on black.
bool Display::last_row_blank() const {
    for (size_t at = (SCREEN_ROWS - 1) * ROW_BYTES; at < PAGE_BYTES; at += 2) {
        const uint8_t character = video_[at], attribute = video_[at + 1];
        if ((character != ' ' && character != 0) || (attribute != 0x07 && attribute != 0x00)) return false;
    }
    return true;
}

void Display::invalidate() {
    valid_ = false;
    note_shown_ = false;
    clearok(curscr, TRUE);
}

// The cell as the screen shows it: the driver draws its software pointer over the cell it stands on.
uint16_t Display::shown_cell(const uint8_t* video, const Pointer& pointer, int row, int col) const {
    const size_t at = static_cast<size_t>(row) * ROW_BYTES + 2 * static_cast<size_t>(col);
    const uint16_t stored = make_word(video[at + 1], video[at]);
    if (!pointer.drawn || pointer.row != row || pointer.col != col) return stored;
    return static_cast<uint16_t>((stored & pointer.screen_mask) ^ pointer.cursor_mask);
}

// Each marked row's changed cells, from the first to the last, go to ncurses as one run of cells. A row
// whose video memory is as last shown is passed over unless the pointer left or entered it. True if any
// cell was drawn.
bool Display::draw_rows(const uint8_t* video, uint32_t rows, const Pointer& pointer) {
    const Pointer& before = machine_.pointer;
    uint32_t pointer_rows = 0;
    if (pointer != before || !valid_)
        for (const Pointer* at : {&before, &pointer})
            if (at->drawn && at->row >= 0 && at->row < SCREEN_ROWS) pointer_rows |= 1u << at->row;
    rows |= pointer_rows;
    bool drawn = false;
    std::array<cchar_t, SCREEN_COLS> run;
    for (int row = 0; rows != 0; ++row, rows >>= 1) {
        if ((rows & 1) == 0) continue;
        const size_t row_start = static_cast<size_t>(row) * ROW_BYTES;
        const bool same_bytes = std::memcmp(video + row_start, video_.data() + row_start, ROW_BYTES) == 0;
        if (valid_ && same_bytes && (pointer_rows >> row & 1) == 0) continue;
        if (!same_bytes) std::memcpy(video_.data() + row_start, video + row_start, ROW_BYTES);
        int first = -1, last = -1;
        for (int col = 0; col < SCREEN_COLS; ++col) {
            const uint16_t cell = shown_cell(video, pointer, row, col);
            uint16_t& shown = cells_[static_cast<size_t>(row * SCREEN_COLS + col)];
            if (valid_ && cell == shown) continue;
            shown = cell;
            if (first < 0) first = col;
            last = col;
        }
        if (first < 0) continue;
        for (int col = first; col <= last; ++col) {
            const uint16_t cell = cells_[static_cast<size_t>(row * SCREEN_COLS + col)];
            cchar_t& out = run[static_cast<size_t>(col - first)];
            out = looks_[hi(cell)];
            if (!invisible_[hi(cell)]) out.chars[0] = glyphs_[lo(cell)];
        }
        mvwadd_wchnstr(stdscr, row, first, run.data(), last - first + 1);
        drawn = true;
    }
    return drawn;
}

// The terminal's cursor stands where the displayed adapter's CRT controller puts it, unless the cursor
// type hides it or it lies off the screen.
void Display::place_cursor() {
    const int location = machine_.crtc_cursor;
    const bool on_screen = location < SCREEN_ROWS * SCREEN_COLS;
    const int wanted = machine_.cursor_hidden || !on_screen ? CURSOR_HIDDEN : location;
    if (wanted != CURSOR_HIDDEN) wmove(stdscr, wanted / SCREEN_COLS, wanted % SCREEN_COLS);
    show_cursor(wanted);
}

void Display::show_cursor(int wanted) {
    const bool hide = wanted == CURSOR_HIDDEN;
    if (shown_cursor_ == CURSOR_UNKNOWN || hide != (shown_cursor_ == CURSOR_HIDDEN)) curs_set(hide ? 0 : 1);
    shown_cursor_ = wanted;
}

void Display::show_size_note() {
    note_shown_ = true;
    valid_ = false;
    werase(stdscr);
    const std::string note[] = {
        "This program needs a terminal of",
        "at least " + std::to_string(SCREEN_COLS) + " columns and " + std::to_string(SCREEN_ROWS) + " rows.",
        "This one has " + std::to_string(COLS) + " columns and " + std::to_string(LINES) + " rows.",
    };
    int row = 0;
    for (const std::string& part : note)
        for (const std::string& line : wrap(part, static_cast<size_t>(std::max(COLS, 1))))
            if (row < LINES) mvwaddstr(stdscr, row++, 0, line.c_str());
    show_cursor(CURSOR_HIDDEN);
    wnoutrefresh(stdscr);
    doupdate();
}

}  // namespace pc::term
