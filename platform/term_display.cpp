#include "term_display.h"

#include <unistd.h>

#include <algorithm>
#include <bit>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "cp437.h"
#include "write_all.h"

#include <term.h>

namespace pc::term {
namespace {

// The PC's colours 0-7 (black, blue, green, cyan, red, magenta, brown, light grey) as terminal colours;
// 8-15 are their bright forms, the terminal's colours 8-15.
constexpr std::array<short, 8> TERMINAL_COLOUR = {COLOR_BLACK, COLOR_BLUE,    COLOR_GREEN,  COLOR_CYAN,
                                                  COLOR_RED,   COLOR_MAGENTA, COLOR_YELLOW, COLOR_WHITE};
constexpr int BACKGROUNDS = 8;
constexpr uint8_t BLINK = 0x80, BRIGHT = 0x08;
// How ANSI terminals (xterm, tmux, screen, the linux console) take two numbers, in cup and csr.
constexpr char ANSI_TWO_PARAMETERS[] = "\x1b[%i%p1%d;%p2%d";
// Fewer moved rows cost more to scroll than to draw again.
constexpr int MIN_SCROLLED_ROWS = 2;
// What moving the cursor takes, where the terminal's own string says nothing shorter.
constexpr int MOVE_BYTES = 8;

// What an erased cell shows.
bool blank(uint8_t character) {
    return character == ' ' || character == 0;
}

int digits(int number) {
    return number < 10 ? 1 : number < 100 ? 2 : 3;
}

int terminal_colour(int pc_colour) {
    return TERMINAL_COLOUR[pc_colour & 7] + (pc_colour & 8);
}

// Splits text into lines of at most width characters at spaces.
std::vector<std::string> wrap(const std::string& text, size_t width) {
    std::vector<std::string> wrapped;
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
                wrapped.push_back(line);
                line.clear();
            } else {
                wrapped.push_back(word.substr(0, width));
                word.erase(0, width);
            }
        }
    }
    if (!line.empty()) wrapped.push_back(line);
    return wrapped;
}

std::string* rendering = nullptr;  // where the terminal string's bytes go, while rendered runs

int render_byte(int byte) {
    *rendering += static_cast<char>(byte);
    return byte;
}

// A terminal string as terminfo's output routine sends it, its padding applied; empty where the terminal
// has none.
std::string rendered(const char* terminal_string) {
    std::string bytes;
    if (terminal_string == nullptr) return bytes;
    rendering = &bytes;
    put_terminal_string(terminal_string, render_byte);
    rendering = nullptr;
    return bytes;
}

// Four cells at a time, mixed by a multiplication each.
uint64_t row_hash(const std::array<uint16_t, SCREEN_ROWS * SCREEN_COLS>& cells, int row) {
    const uint16_t* first = cells.data() + static_cast<ptrdiff_t>(row) * SCREEN_COLS;
    uint64_t hash = 0;
    for (int col = 0; col < SCREEN_COLS; col += 4) {
        uint64_t four;
        std::memcpy(&four, first + col, sizeof four);
        hash = (hash ^ four) * 0x9E3779B97F4A7C15ull;
        hash ^= hash >> 29;
    }
    return hash;
}

bool same_rows(const std::array<uint16_t, SCREEN_ROWS * SCREEN_COLS>& a, int row_a,
               const std::array<uint16_t, SCREEN_ROWS * SCREEN_COLS>& b, int row_b) {
    return std::memcmp(a.data() + static_cast<ptrdiff_t>(row_a) * SCREEN_COLS,
                       b.data() + static_cast<ptrdiff_t>(row_b) * SCREEN_COLS,
                       SCREEN_COLS * sizeof a[0]) == 0;
}

bool same_row(const std::array<uint16_t, SCREEN_ROWS * SCREEN_COLS>& a,
              const std::array<uint16_t, SCREEN_ROWS * SCREEN_COLS>& b, int row) {
    return same_rows(a, row, b, row);
}

}  // namespace

bool colours_usable() {
    const bool settable = (terminal_string("setaf") != nullptr && terminal_string("setab") != nullptr) ||
                          (terminal_string("setf") != nullptr && terminal_string("setb") != nullptr);
    return settable && tigetnum("colors") >= 8 && tigetnum("pairs") >= 64;
}

bool cursor_addressable() {
    return terminal_string("cup") != nullptr;
}

Display::Display(bool colour) {
    for (unsigned byte = 0; byte < glyphs_.size(); ++byte) {
        const std::string glyph = cp437_to_utf8(static_cast<uint8_t>(byte));
        std::memcpy(glyphs_[byte].data(), glyph.data(), std::min(glyph.size(), glyphs_[byte].size()));
        glyph_sizes_[byte] = static_cast<uint8_t>(std::min(glyph.size(), glyphs_[byte].size()));
    }
    init_strings();
    if (colour)
        init_colours();
    else
        init_monochrome();
    out_.reserve(4 * PAGE_BYTES);
}

void Display::init_strings() {
    normal_ = rendered(terminal_string("sgr0"));
    if (!normal_.empty()) {
        bold_ = rendered(terminal_string("bold"));
        blink_ = rendered(terminal_string("blink"));
        underline_ = rendered(terminal_string("smul"));
        reverse_ = rendered(terminal_string("rev"));
    }
    default_colours_ = rendered(terminal_string("op"));
    clear_ = rendered(terminal_string("clear"));
    erase_to_end_ = rendered(terminal_string("el"));
    erase_below_ = rendered(terminal_string("ed"));
    erases_in_colour_ = tigetflag("bce") > 0;
    hide_ = rendered(terminal_string("civis"));
    show_ = rendered(terminal_string("cnorm"));
    index_ = rendered(terminal_string("ind"));
    reverse_index_ = rendered(terminal_string("ri"));
    cursor_address_ = terminal_string("cup");
    ansi_cursor_address_ =
        cursor_address_ != nullptr &&
        std::strcmp(cursor_address_, (std::string(ANSI_TWO_PARAMETERS) + "H").c_str()) == 0;
    char* region = terminal_string("csr");
    scroll_region_ = region != nullptr && !index_.empty() && !reverse_index_.empty() ? region : nullptr;
    delete_line_ = rendered(terminal_string("dl1"));
    insert_line_ = rendered(terminal_string("il1"));
    if (delete_line_.empty() || insert_line_.empty()) delete_line_.clear();
    last_cell_scrolls_ = tigetflag("am") > 0 && tigetflag("xenl") <= 0;
    if (const char* one = terminal_string("ich1"))
        insert_character_ = rendered(one);
    else if (const char* some = terminal_string("ich"))
        insert_character_ = rendered(tparm(some, 1));
}

// The 16 foregrounds on the 8 backgrounds. A terminal with fewer than 16 colours or 129 pairs (which a
// program drawing in colour pairs would need) shows the bright foregrounds as bold in the 8 colours.
void Display::init_colours() {
    const int colours = tigetnum("colors"), pairs = tigetnum("pairs");
    const bool sixteen = colours >= 16 && pairs > 16 * BACKGROUNDS;
    const int foregrounds = sixteen ? 16 : 8;
    // setf and setb number the colours in the PC's order, setaf and setab in the ANSI order.
    const char* foreground = terminal_string("setaf");
    const char* background = terminal_string("setab");
    const bool ansi_order = foreground != nullptr && background != nullptr;
    if (!ansi_order) {
        foreground = terminal_string("setf");
        background = terminal_string("setb");
    }
    const auto colour_string = [&](const char* set, int pc_colour) {
        if (set == nullptr) return std::string();
        return rendered(tparm(set, ansi_order ? terminal_colour(pc_colour) : pc_colour));
    };
    for (int fg = 0; fg < foregrounds; ++fg)
        set_foreground_[static_cast<size_t>(fg)] = colour_string(foreground, fg);
    for (int bg = 0; bg < BACKGROUNDS; ++bg)
        set_background_[static_cast<size_t>(bg)] = colour_string(background, bg);
    for (unsigned attribute = 0; attribute < looks_.size(); ++attribute) {
        Look& look = looks_[attribute];
        look.foreground = static_cast<int>(attribute & 0x0F);
        look.background = static_cast<int>(attribute >> 4 & 7);
        look.modes = attribute & BLINK ? MODE_BLINK : 0;
        if (!sixteen && look.foreground & BRIGHT) {
            look.modes |= MODE_BOLD;
            look.foreground &= 7;
        }
    }
}

// The monochrome adapter: foreground and background both 0 show nothing, 70h is reverse, foreground 1 is
// underlined, bit 3 bright and bit 7 blinking; everything else is normal.
void Display::init_monochrome() {
    for (unsigned attribute = 0; attribute < looks_.size(); ++attribute) {
        Look& look = looks_[attribute];
        look.modes = attribute & BLINK ? MODE_BLINK : 0;
        look.invisible = (attribute & 0x77) == 0x00;
        if ((attribute & 0x77) == 0x70) {
            look.modes |= MODE_REVERSE;
        } else if (!look.invisible) {
            if ((attribute & 0x07) == 0x01) look.modes |= MODE_UNDERLINE;
            if (attribute & BRIGHT) look.modes |= MODE_BOLD;
        }
    }
}

// The driver's hardware pointer, while shown, is the cursor: it stands on the pointer's cell, shown or hidden
// by the pointer's own start line as the cursor type would be.
Shown machine_shown() {
    const MouseDriver& mouse = machine().mouse;
    const int cell_width = mode_columns() == 40 ? 16 : 8;
    const int row = mouse.y / 8, col = mouse.x / cell_width;
    const bool pointer = pointer_visible();
    if (pointer && mouse.hardware_cursor)
        return {{}, static_cast<uint16_t>(row * SCREEN_COLS + col), cursor_off(mouse.hardware_start)};
    return {{pointer, row, col, mouse.screen_mask, mouse.cursor_mask}, crtc_cursor(), pc::cursor_hidden()};
}

bool Display::update(const uint8_t* video, uint32_t rows, const Shown& shown,
                     const std::function<void()>& before_send) {
    size_ = terminal_size();
    if (too_small()) {
        if (note_shown_) return false;
        show_size_note();
        before_send();
        return true;
    }
    if (note_shown_) {
        note_shown_ = false;
        valid_ = false;
    }
    next_cells(video, valid_ ? rows : EVERY_ROW, shown.pointer);
    if (valid_) {
        scroll_moved_rows();
    } else {
        forget_terminal_state();
        put(normal_);
        put(clear_);
        unknown_rows_ = EVERY_ROW;
    }
    const bool drawn = draw_rows();
    if (valid_ && !drawn && shown == machine_) return false;
    machine_ = shown;
    place_cursor();
    valid_ = true;
    before_send();
    send();
    return true;
}

// Blanks and NULs, light grey or black on black.
bool Display::last_row_blank() const {
    const size_t row_start = static_cast<size_t>(std::clamp(size_.rows, 1, SCREEN_ROWS) - 1) * ROW_BYTES;
    for (size_t at = row_start; at < row_start + ROW_BYTES; at += 2) {
        const uint8_t character = video_[at], attribute = video_[at + 1];
        if ((character != ' ' && character != 0) || (attribute != 0x07 && attribute != 0x00)) return false;
    }
    return true;
}

void Display::invalidate() {
    valid_ = false;
    note_shown_ = false;
}

// The cells as the screen is to show them, for the marked rows and the rows of the pointer's old and new
// cell when it moved or changed; changed_rows_ says which rows differ from what the terminal shows. A row
// whose video memory is as last shown keeps its cells unless the pointer left or entered it.
void Display::next_cells(const uint8_t* video, uint32_t rows, const Pointer& pointer) {
    const Pointer& before = machine_.pointer;
    uint32_t pointer_rows = 0;
    if (pointer != before || !valid_)
        for (const Pointer* at : {&before, &pointer})
            if (at->drawn && at->row >= 0 && at->row < SCREEN_ROWS) pointer_rows |= 1u << at->row;
    rows |= pointer_rows;
    changed_rows_ = 0;
    for (int row = 0; rows != 0; ++row, rows >>= 1) {
        if ((rows & 1) == 0) continue;
        const size_t row_start = static_cast<size_t>(row) * ROW_BYTES;
        const bool same_bytes = std::memcmp(video + row_start, video_.data() + row_start, ROW_BYTES) == 0;
        if (valid_ && same_bytes && (pointer_rows >> row & 1) == 0) continue;
        if (!same_bytes) std::memcpy(video_.data() + row_start, video + row_start, ROW_BYTES);
        const size_t first = static_cast<size_t>(row) * SCREEN_COLS;
        for (int col = 0; col < SCREEN_COLS; ++col) {
            const size_t at = row_start + 2 * static_cast<size_t>(col);
            uint16_t cell = make_word(video[at + 1], video[at]);
            if (pointer.drawn && pointer.row == row && pointer.col == col)
                cell = static_cast<uint16_t>((cell & pointer.screen_mask) ^ pointer.cursor_mask);
            next_[first + static_cast<size_t>(col)] = cell;
        }
        if (!same_row(next_, cells_, row)) changed_rows_ |= 1u << row;
    }
}

// Where a run of changed rows shows rows the terminal already shows a whole number of rows higher or lower,
// the terminal moves them there by scrolling a region: a one-line scroll costs the new row, not the
// region. The longest such run is moved; the rows scrolled in are unknown until drawn.
void Display::scroll_moved_rows() {
    if ((scroll_region_ == nullptr && delete_line_.empty()) ||
        std::popcount(changed_rows_) < MIN_SCROLLED_ROWS)
        return;
    std::array<uint64_t, SCREEN_ROWS> shown_hash = {}, next_hash = {};
    for (int row = 0; row < SCREEN_ROWS; ++row) {
        shown_hash[static_cast<size_t>(row)] = row_hash(cells_, row);
        if (changed_rows_ >> row & 1) next_hash[static_cast<size_t>(row)] = row_hash(next_, row);
    }
    // Most changes (a window drawn or moved sideways) show no row the terminal shows elsewhere.
    const auto shown_elsewhere = [&](int row) {
        for (int source = 0; source < SCREEN_ROWS; ++source)
            if (source != row &&
                shown_hash[static_cast<size_t>(source)] == next_hash[static_cast<size_t>(row)])
                return true;
        return false;
    };
    uint32_t candidates = 0;
    for (int row = 0; row < SCREEN_ROWS; ++row)
        if ((changed_rows_ >> row & 1) && shown_elsewhere(row)) candidates |= 1u << row;
    if (std::popcount(candidates) < MIN_SCROLLED_ROWS) return;
    // The best run: rows first .. first + length - 1 are to show the rows shift rows below them now.
    int best_length = 0, best_first = 0, best_shift = 0;
    for (int shift = 1 - SCREEN_ROWS; shift < SCREEN_ROWS; ++shift) {
        if (shift == 0) continue;
        int length = 0;
        for (int row = std::max(0, -shift); row < std::min(SCREEN_ROWS, SCREEN_ROWS - shift); ++row) {
            const int source = row + shift;
            const bool moved =
                (candidates >> row & 1) != 0 &&
                next_hash[static_cast<size_t>(row)] == shown_hash[static_cast<size_t>(source)] &&
                same_rows(next_, row, cells_, source);
            length = moved ? length + 1 : 0;
            if (length > best_length) {
                best_length = length;
                best_first = row - length + 1;
                best_shift = shift;
            }
        }
    }
    if (best_length < MIN_SCROLLED_ROWS) return;
    const int last = best_first + best_length - 1;
    scroll_region(std::min(best_first, best_first + best_shift), std::max(last, last + best_shift),
                  best_shift);
    changed_rows_ = 0;
    for (int row = 0; row < SCREEN_ROWS; ++row)
        if (!same_row(next_, cells_, row)) changed_rows_ |= 1u << row;
}

// Rows top to bottom of the terminal move up by shift rows (down, if negative), on the terminal and in what
// we know it shows: the scroll region is set, the cursor goes to its bottom row and indexes (to its top row
// and indexes in reverse); the region stays set while the rows are drawn, and is put back to the whole
// terminal after. A terminal without a scroll region deletes and inserts lines.
void Display::scroll_region(int top, int bottom, int shift) {
    const int count = std::abs(shift);
    if (scroll_region_ != nullptr) {
        put_parameters(scroll_region_, top, bottom);
        region_set_ = true;
        forget_cursor();
        move_to(shift > 0 ? bottom : top, 0);
        for (int step = 0; step < count; ++step)
            put(shift > 0 ? index_ : reverse_index_);
    } else {
        // Lines deleted at one end of the region and as many inserted at the other leave the rows below it
        // where they were.
        const int deleted_at = shift > 0 ? top : bottom - count + 1;
        const int inserted_at = shift > 0 ? bottom - count + 1 : top;
        move_to(deleted_at, 0);
        for (int step = 0; step < count; ++step)
            put(delete_line_);
        forget_cursor();
        move_to(inserted_at, 0);
        for (int step = 0; step < count; ++step)
            put(insert_line_);
        forget_cursor();
    }
    const auto row_cells = [](Cells& cells, int row) {
        return cells.begin() + static_cast<ptrdiff_t>(row) * SCREEN_COLS;
    };
    if (shift > 0) {
        std::copy(row_cells(cells_, top + shift), row_cells(cells_, bottom + 1), row_cells(cells_, top));
        for (int row = bottom - shift + 1; row <= bottom; ++row)
            unknown_rows_ |= 1u << row;
    } else {
        std::copy_backward(row_cells(cells_, top), row_cells(cells_, bottom + 1 - count),
                           row_cells(cells_, bottom + 1));
        for (int row = top; row < top + count; ++row)
            unknown_rows_ |= 1u << row;
    }
    if (last_cell_scrolls_) end_scroll_region();
}

void Display::end_scroll_region() {
    if (!region_set_) return;
    put_parameters(scroll_region_, 0, size_.rows - 1);
    region_set_ = false;
    forget_cursor();
}

// Every changed row, and every row the terminal lost, reaches the terminal; where every row from one on is
// blank in one look, they are erased at once. True if any cell was drawn.
bool Display::draw_rows() {
    const uint32_t rows = changed_rows_ | unknown_rows_;
    for (int row = 0; row < SCREEN_ROWS; ++row) {
        if ((rows >> row & 1) == 0) continue;
        if (erase_below(row)) break;
        draw_row(row, (unknown_rows_ >> row & 1) != 0);
    }
    unknown_rows_ = changed_rows_ = 0;
    end_scroll_region();
    return rows != 0;
}

// The cells from col to the end of row are blanks in one look that erasing shows as they are: the terminal
// is as wide as the screen, the look has no modes, and it is the terminal's own or the terminal erases in
// the background colour set (bce).
bool Display::blank_to_end(int row, int col) const {
    const size_t first = static_cast<size_t>(row * SCREEN_COLS);
    const uint8_t attribute = hi(next_[first + static_cast<size_t>(col)]);
    const Look& look = looks_[attribute];
    if (COLS != SCREEN_COLS || look.modes != 0 || (look.foreground >= 0 && !erases_in_colour_)) return false;
    for (size_t at = first + static_cast<size_t>(col); at < first + SCREEN_COLS; ++at)
        if (hi(next_[at]) != attribute || !blank(lo(next_[at]))) return false;
    return true;
}

// Rows row to the last are blank in one look (and the terminal ends with them): erased at once.
bool Display::erase_below(int row) {
    if (erase_below_.empty() || LINES != SCREEN_ROWS) return false;
    const uint16_t look = next_[static_cast<size_t>(row * SCREEN_COLS)];
    for (int below = row; below < SCREEN_ROWS; ++below)
        if (!blank_to_end(below, 0) || next_[static_cast<size_t>(below * SCREEN_COLS)] != look) return false;
    move_to(row, 0);
    use_look(hi(look));
    put(erase_below_);
    std::copy(next_.begin() + row * SCREEN_COLS, next_.end(), cells_.begin() + row * SCREEN_COLS);
    return true;
}

// The row's changed cells (all of them when whole). Unchanged cells between two changed ones are written
// again where that is shorter than moving the cursor past them.
void Display::draw_row(int row, bool whole) {
    const size_t first = static_cast<size_t>(row) * SCREEN_COLS;
    for (int col = 0; col < SCREEN_COLS; ++col) {
        const size_t at = first + static_cast<size_t>(col);
        if (!whole && next_[at] == cells_[at]) continue;
        cells_[at] = next_[at];
        if (last_cell_scrolls_ && row == size_.rows - 1 && col == size_.cols - 1) {
            put_last_cell(row, col);
            continue;
        }
        if (col + 1 < SCREEN_COLS && !erase_to_end_.empty() && blank_to_end(row, col)) {
            move_to(row, col);
            use_look(hi(next_[at]));
            put(erase_to_end_);
            std::copy(next_.begin() + static_cast<ptrdiff_t>(at),
                      next_.begin() + static_cast<ptrdiff_t>(first) + SCREEN_COLS,
                      cells_.begin() + static_cast<ptrdiff_t>(at));
            return;
        }
        if (gap_cheaper(row, col)) {
            for (int gap = cursor_col_; gap < col; ++gap)
                put_cell(next_[first + static_cast<size_t>(gap)]);
        } else {
            move_to(row, col);
        }
        put_cell(next_[at]);
    }
}

// The last cell of a terminal that scrolls when that cell is written: written one column to its left, then
// pushed into place by the cell of that column, inserted before it. A terminal that cannot insert a
// character leaves the cell empty.
void Display::put_last_cell(int row, int col) {
    if (insert_character_.empty()) return;
    const size_t at = static_cast<size_t>(row * SCREEN_COLS + col);
    move_to(row, col - 1);
    put_cell(next_[at]);
    move_to(row, col - 1);
    use_look(hi(next_[at - 1]));
    put(insert_character_);
    put_cell(next_[at - 1]);
}

// The cursor stands on row before col, and the cells up to col, in the look now set, take fewer bytes than
// moving the cursor.
bool Display::gap_cheaper(int row, int col) const {
    if (cursor_row_ != row || cursor_col_ >= col) return false;
    const int moving = ansi_cursor_address_ ? 4 + digits(row + 1) + digits(col + 1) : MOVE_BYTES;
    int writing = 0;
    for (int gap = cursor_col_; gap < col && writing < moving; ++gap) {
        const uint16_t cell = next_[static_cast<size_t>(row * SCREEN_COLS + gap)];
        if (hi(cell) != look_) return false;
        writing += looks_[hi(cell)].invisible ? 1 : glyph_sizes_[lo(cell)];
    }
    return writing < moving;
}

// The terminal's cursor stands where the displayed adapter's CRT controller puts it, unless the cursor
// type hides it or it lies off the screen.
void Display::place_cursor() {
    const int location = machine_.crtc_cursor;
    const bool on_screen = location < SCREEN_ROWS * SCREEN_COLS;
    const int wanted = machine_.cursor_hidden || !on_screen ? CURSOR_HIDDEN : location;
    if (wanted != CURSOR_HIDDEN) move_to(wanted / SCREEN_COLS, wanted % SCREEN_COLS);
    show_cursor(wanted);
}

void Display::show_cursor(int wanted) {
    const bool hide = wanted == CURSOR_HIDDEN;
    if (shown_cursor_ == CURSOR_UNKNOWN || hide != (shown_cursor_ == CURSOR_HIDDEN))
        put(hide ? hide_ : show_);
    shown_cursor_ = wanted;
}

// The terminal cleared in its normal look for a picture of our own (the note of the size needed, or what
// fits of the screen); the next update draws everything.
void Display::clear_for_picture(bool note) {
    note_shown_ = note;
    valid_ = false;
    forget_terminal_state();
    put(normal_);
    put(default_colours_);
    put(clear_);
}

// The note, on a screen cleared first, in the terminal's normal look, each line from the left edge. The
// terminal's last cell stays empty where writing it would scroll the terminal.
void Display::show_size_note() {
    clear_for_picture(true);
    show_cursor(CURSOR_HIDDEN);
    const std::string note[] = {
        "This program needs a terminal of",
        "at least " + std::to_string(SCREEN_COLS) + " columns and " + std::to_string(SCREEN_ROWS) + " rows.",
        "This one has " + std::to_string(size_.cols) + " columns and " + std::to_string(size_.rows) +
            " rows.",
    };
    int row = 0;
    for (const std::string& part : note)
        for (std::string line : wrap(part, static_cast<size_t>(std::max(size_.cols, 1)))) {
            if (row >= size_.rows) break;
            if (last_cell_scrolls_ && row == size_.rows - 1 &&
                std::cmp_greater_equal(line.size(), size_.cols))
                line.resize(static_cast<size_t>(size_.cols - 1));
            move_to(row++, 0);
            put(line);
            forget_cursor();
        }
    send();
}

void Display::show_what_fits(const uint8_t* video) {
    std::copy_n(video, PAGE_BYTES, video_.begin());
    clear_for_picture(false);
    const int rows = std::min(size_.rows, SCREEN_ROWS), cols = std::min(size_.cols, SCREEN_COLS);
    for (int row = 0; row < rows; ++row) {
        move_to(row, 0);
        for (int col = 0; col < cols; ++col) {
            if (last_cell_scrolls_ && row == size_.rows - 1 && col == size_.cols - 1) break;
            const size_t at = static_cast<size_t>(row * SCREEN_COLS + col) * 2;
            put_cell(make_word(video[at + 1], video[at]));
        }
    }
    send();
}

void Display::put(const std::string& bytes) {
    out_ += bytes;
}

// The ANSI form of two parameters, "\E[%i%p1%d;%p2%d" and a final byte (cup, csr), is formatted here;
// tparm formats every other.
void Display::put_parameters(const char* terminal_string, int first, int second) {
    constexpr size_t ANSI_PREFIX = sizeof ANSI_TWO_PARAMETERS - 1;
    if (std::strncmp(terminal_string, ANSI_TWO_PARAMETERS, ANSI_PREFIX) != 0 ||
        terminal_string[ANSI_PREFIX] == '\0' || terminal_string[ANSI_PREFIX + 1] != '\0') {
        out_ += rendered(tparm(terminal_string, first, second));
        return;
    }
    out_ += "\x1b[";
    put_number(first + 1);
    out_ += ';';
    put_number(second + 1);
    out_ += terminal_string[ANSI_PREFIX];
}

void Display::move_to(int row, int col) {
    if (cursor_row_ == row && cursor_col_ == col) return;
    put_parameters(cursor_address_, row, col);
    cursor_row_ = row;
    cursor_col_ = col;
}

void Display::put_number(int number) {
    std::array<char, 12> digits;
    const char* end = std::to_chars(digits.data(), digits.data() + digits.size(), number).ptr;
    out_.append(digits.data(), static_cast<size_t>(end - digits.data()));
}

// The look of attribute is set: from the terminal's normal look when the modes change (a mode is only
// ever turned off by going back to normal), else only the colour that differs.
void Display::use_look(uint8_t attribute) {
    const Look& next = looks_[attribute];
    if (look_ != LOOK_UNKNOWN && looks_[static_cast<size_t>(look_)].modes == next.modes) {
        const Look& now = looks_[static_cast<size_t>(look_)];
        if (next.foreground != now.foreground) put(set_foreground_[static_cast<size_t>(next.foreground)]);
        if (next.background != now.background) put(set_background_[static_cast<size_t>(next.background)]);
    } else {
        put(normal_);
        if (next.modes & MODE_BOLD) put(bold_);
        if (next.modes & MODE_BLINK) put(blink_);
        if (next.modes & MODE_UNDERLINE) put(underline_);
        if (next.modes & MODE_REVERSE) put(reverse_);
        if (next.foreground >= 0) {
            put(set_foreground_[static_cast<size_t>(next.foreground)]);
            put(set_background_[static_cast<size_t>(next.background)]);
        }
    }
    look_ = attribute;
}

// The cell's glyph in its look, where the cursor stands; the cursor moves on.
void Display::put_cell(uint16_t cell) {
    const uint8_t attribute = hi(cell), character = lo(cell);
    if (look_ != attribute) use_look(attribute);
    if (looks_[attribute].invisible)
        out_ += ' ';
    else
        out_.append(glyphs_[character].data(), glyph_sizes_[character]);
    if (++cursor_col_ >= size_.cols) forget_cursor();
}

void Display::forget_cursor() {
    cursor_row_ = cursor_col_ = -1;
}

void Display::forget_terminal_state() {
    forget_cursor();
    look_ = LOOK_UNKNOWN;
}

void Display::send() {
    write_all(STDOUT_FILENO, out_.data(), out_.size());
    out_.clear();
}

}  // namespace pc::term
