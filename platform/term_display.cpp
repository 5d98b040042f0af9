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
    if (colour)
        init_colours();
    else
        for (unsigned attribute = 0; attribute < looks_.size(); ++attribute)
            looks_[attribute] = monochrome_look(static_cast<uint8_t>(attribute));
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
        Look& look = looks_[attribute];
        look.attrs = attribute & BLINK ? A_BLINK : A_NORMAL;
        if (!sixteen && fg & BRIGHT) {
            look.attrs |= A_BOLD;
            fg &= 7;
        }
        look.pair = pairs[static_cast<size_t>(fg * BACKGROUNDS + bg)];
    }
}

// The monochrome adapter: foreground and background both 0 show nothing, 70h is reverse, foreground 1 is
// underlined, bit 3 bright and bit 7 blinking; everything else is normal.
Display::Look Display::monochrome_look(uint8_t attribute) {
    Look look{A_NORMAL, 0, false};
    if (attribute & BLINK) look.attrs |= A_BLINK;
    if ((attribute & 0x77) == 0x00) {
        look.blank = true;
        return look;
    }
    if ((attribute & 0x77) == 0x70) {
        look.attrs |= A_REVERSE;
        return look;
    }
    if ((attribute & 0x07) == 0x01) look.attrs |= A_UNDERLINE;
    if (attribute & BRIGHT) look.attrs |= A_BOLD;
    return look;
}

Display::Shown Display::machine_shown() {
    const MouseDriver& mouse = machine().mouse;
    return {
        {pointer_visible(), mouse.hardware_cursor, mouse.x, mouse.y, mouse.screen_mask, mouse.cursor_mask},
        crtc_cursor(),
        pc::cursor_hidden()};
}

void Display::update() {
    if (too_small()) {
        if (!note_shown_) show_size_note();
        return;
    }
    if (note_shown_) {
        note_shown_ = false;
        valid_ = false;
        werase(stdscr);
    }
    const uint8_t* video = &machine().memory[linear(displayed_seg(), 0)];
    const Shown shown = machine_shown();
    if (valid_ && shown == machine_ && std::memcmp(video, video_.data(), VIDEO_BYTES) == 0) return;
    // The pointer is drawn over a cell of any row: where it changed, every row is looked at.
    draw_rows(video, !valid_ || shown.pointer != machine_.pointer);
    std::memcpy(video_.data(), video, VIDEO_BYTES);
    machine_ = shown;
    place_cursor();
    valid_ = true;
    wnoutrefresh(stdscr);
    doupdate();
}

// Blanks and NULs, light grey or black on black.
bool Display::last_row_blank() const {
    for (size_t at = (SCREEN_ROWS - 1) * ROW_BYTES; at < VIDEO_BYTES; at += 2) {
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

// Each row's changed cells, from the first to the last, go to ncurses as one run of cells. Rows whose
// video memory is as last shown are passed over unless every_row.
void Display::draw_rows(const uint8_t* video, bool every_row) {
    std::array<cchar_t, SCREEN_COLS> run;
    for (int row = 0; row < SCREEN_ROWS; ++row) {
        const size_t row_start = static_cast<size_t>(row) * ROW_BYTES;
        if (!every_row && std::memcmp(video + row_start, video_.data() + row_start, ROW_BYTES) == 0) continue;
        int first = -1, last = -1;
        for (int col = 0; col < SCREEN_COLS; ++col) {
            const uint16_t cell = shown_cell(row, col);
            uint16_t& shown = cells_[static_cast<size_t>(row * SCREEN_COLS + col)];
            if (valid_ && cell == shown) continue;
            shown = cell;
            if (first < 0) first = col;
            last = col;
        }
        if (first < 0) continue;
        for (int col = first; col <= last; ++col) {
            const uint16_t cell = cells_[static_cast<size_t>(row * SCREEN_COLS + col)];
            const Look& look = looks_[hi(cell)];
            const wchar_t glyph[2] = {look.blank ? L' ' : static_cast<wchar_t>(cp437_to_unicode(lo(cell))),
                                      0};
            setcchar(&run[static_cast<size_t>(col - first)], glyph, look.attrs, 0, &look.pair);
        }
        mvwadd_wchnstr(stdscr, row, first, run.data(), last - first + 1);
    }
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
