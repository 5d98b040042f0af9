// The window routines on any arguments, in any order: an interpreter over the fuzzer's bytes.
//
// Input: one byte of set-up (start), then operations, each a byte (Op, modulo their number) and its
// arguments. Up to 8 windows are open at a time; an operation on a window names it by a byte.
//
// Argument ranges. The window layer's own arithmetic is fuzzed over its whole range: widths, column widths,
// styles, attributes, justifications and window-cursor positions take any value, extremes included, and a
// left column anywhere from -1 (the cursor's) to past the screen's right edge, since fitting, clipping at
// column 80 and refusing are the window layer's work. The screen layer does not check coordinates and the
// window layer clips no rows, so callers keep windows on the screen: an opened window's outer rows lie in
// rows 0 to 24 (its height from -2, refused, to what fits below its top), a move keeps the outer rectangle
// on the screen, and rows given to the positioning routines lie within 4 of the interior (every row
// further out is one more scroll of the same kind).
//
// Checks after every operation: cells change only inside the rectangle the operation may write (the new
// window, the closed window, old and new place of a move, the interior for text, the border line for a
// label); the current attribute and the mouse pointer's hide depth are as before; results keep their
// bounds; an opened window lies between columns 0 and 79 with whole columns. While the windows are closed
// topmost first and only the topmost moves, every cell outside the open windows (and outside windows
// opened without saving) holds the background; at the end every window is closed and the background is
// whole again.
#include <algorithm>
#include <array>
#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "mouse.h"
#include "pc.h"
#include "screen.h"
#include "screen_probe.h"
#include "window.h"

namespace {

constexpr int ROWS = 25, COLS = 80;
constexpr size_t MAX_WINDOWS = 8;

enum Op : uint8_t {
    OPEN,
    OPEN_NOSAVE,
    CLOSE_TOP,
    CLOSE_ANY,
    MOVE_TOP,
    MOVE_ANY,
    PUTS,
    PUTS_ATTR,
    PUTS_AT,
    PUTS_AT_ATTR,
    PUT_CELL,
    TITLE,
    FOOTER,
    BORDER,
    CLEAR,
    SCROLL_UP,
    SCROLL_DOWN,
    CLEAR_EOL,
    NEWLINE,
    SET_CURSOR,
    SYNC_CURSOR,
    LOCATE,
    DEFINE_STYLE,
    RESTORE_UNDER,
    OUTPUT_PATH,
    SCREEN_GOTO,
    OP_COUNT
};

struct Rect {
    int top, left, height, width;
    bool contains(int row, int col) const {
        return row >= top && row < top + height && col >= left && col < left + width;
    }
};

bool bordered(const Window* w) {
    return w->style != -1;
}
Rect interior(const Window* w) {
    return {w->top, w->left, w->height, w->width};
}
Rect outer(const Window* w) {
    if (!bordered(w)) return interior(w);
    return {w->top - 1, w->left - 1, w->height + 2, w->width + 2};
}

// A number from low to high out of one byte; bytes F0h and up pick one of the extremes instead.
int16_t pick(fuzz::Bytes& in, int low, int high, std::initializer_list<int16_t> extremes = {}) {
    const uint8_t b = in.byte();
    if (b >= 0xF0 && extremes.size() > 0) return extremes.begin()[(b - 0xF0) % extremes.size()];
    return static_cast<int16_t>(low + b % (high - low + 1));
}

const std::initializer_list<int16_t> ANY_EXTREME = {INT16_MIN, INT16_MIN + 1, -1000,
                                                    1000,      INT16_MAX - 1, INT16_MAX};
const std::initializer_list<int16_t> NEGATIVE_EXTREME = {INT16_MIN, INT16_MIN + 1, -1000};

struct Slot {
    Window* w = nullptr;
    std::array<char, 257> title{}, footer{};  // the window keeps the pointers while it is open
};

class Session {
  public:
    explicit Session(fuzz::Bytes& in) : in_(in) {}

    void start() {
        const uint8_t bits = in_.byte();
        pc::Config config;
        config.video_mode = bits & 1 ? 7 : 3;
        config.mouse = bits & 2 ? pc::Mouse::driver : pc::Mouse::none;
        config.cursor_row = static_cast<uint8_t>(in_.byte() % ROWS);
        config.cursor_col = static_cast<uint8_t>(in_.byte() % COLS);
        fuzz::reset_library_state();
        pc::start_headless(config);
        if (bits & 4) scr_direct_mode();
        if (bits & 8) scr_snow_off();
        if (bits & 16) mouse_init();
        fuzz::fill_screen_pattern(config.video_mode);
        background_ = probe::screen();
        screen_ = background_;
    }

    void run() {
        while (!in_.empty())
            step(static_cast<Op>(in_.byte() % OP_COUNT));
        while (!stack_.empty())
            close(stack_.back());
        check_background(probe::screen());
    }

  private:
    void step(Op op) {
        const int16_t attr = scr_get_attr();
        const int8_t hide_depth = mouse_hide_depth;
        allowed_.clear();
        run_op(op);
        const probe::Screen after = probe::screen();
        check_changes(after);
        check_background(after);
        screen_ = after;
        if (scr_get_attr() != attr) fuzz::finding("the current attribute changed");
        if (mouse_hide_depth != hide_depth) fuzz::finding("the mouse pointer's hide depth changed");
    }

    void run_op(Op op) {
        switch (op) {
            case OPEN:
            case OPEN_NOSAVE:
                open(op == OPEN);
                return;
            case CLOSE_TOP:
                if (!stack_.empty()) close(stack_.back());
                return;
            case CLOSE_ANY:
                if (Slot* s = any()) close(static_cast<size_t>(s - slots_.data()));
                return;
            case MOVE_TOP:
                if (!stack_.empty()) move(slots_[stack_.back()]);
                return;
            case MOVE_ANY:
                if (Slot* s = any()) move(*s);
                return;
            case OUTPUT_PATH:
                output_path(in_.byte());
                return;
            case SCREEN_GOTO:
                scr_goto(pick(in_, 0, ROWS - 1), pick(in_, 0, COLS - 1));
                return;
            case DEFINE_STYLE: {
                std::array<int16_t, 10> c;
                for (int16_t& ch : c)
                    ch = static_cast<int16_t>(in_.word());
                win_define_style(c[0], c[1], c[2], c[3], c[4], c[5], c[6], c[7], c[8], c[9]);
                return;
            }
            default:
                if (Slot* s = any()) on_window(op, *s);
                return;
        }
    }

    // Operations on one open window, which may write only inside it.
    void on_window(Op op, Slot& s) {
        Window* w = s.w;
        switch (op) {
            case PUTS:
            case PUTS_ATTR: {
                const std::string text = in_.text();
                allowed_.push_back(interior(w));
                const int16_t col = w->col;
                const int16_t n = op == PUTS
                                      ? win_puts(w, text.c_str())
                                      : win_puts_attr(w, text.c_str(), static_cast<int16_t>(in_.word()));
                if (n < 0 || n > w->width || n > static_cast<int16_t>(std::strlen(text.c_str())))
                    fuzz::finding("win_puts wrote " + std::to_string(n) + " characters");
                if (n > 0 && w->col != col + n) fuzz::finding("win_puts left the window cursor astray");
                return;
            }
            case PUTS_AT:
            case PUTS_AT_ATTR: {
                const int16_t row = row_arg(w), col = col_arg(w);
                const std::string text = in_.text();
                allowed_.push_back(interior(w));
                const int16_t n = op == PUTS_AT ? win_puts_at(w, row, col, text.c_str())
                                                : win_puts_at_attr(w, row, col, text.c_str(),
                                                                   static_cast<int16_t>(in_.word()));
                if (n < 0 || n > w->width)
                    fuzz::finding("win_puts_at wrote " + std::to_string(n) + " characters");
                return;
            }
            case LOCATE: {
                const int16_t row = row_arg(w), col = col_arg(w);
                const std::string text = in_.text();
                allowed_.push_back(interior(w));
                const char* rest = win_locate(w, row, col, text.c_str());
                if ((rest == nullptr) != (col >= w->width)) fuzz::finding("win_locate refused wrongly");
                if (rest != nullptr &&
                    (rest < text.c_str() || rest > text.c_str() + std::strlen(text.c_str())))
                    fuzz::finding("win_locate points outside the text");
                return;
            }
            case PUT_CELL: {
                const std::string text = in_.text();
                allowed_.push_back(interior(w));
                const int16_t full = win_put_cell(w, text.c_str());
                if (full != (w->row >= w->height ? 1 : 0)) fuzz::finding("win_put_cell's result is wrong");
                return;
            }
            case TITLE:
            case FOOTER: {
                auto& buffer = op == TITLE ? s.title : s.footer;
                const std::string text = in_.text();
                std::memcpy(buffer.data(), text.c_str(), text.size() + 1);
                if (bordered(w)) {
                    const int row = op == TITLE ? w->top - 1 : w->top + w->height;
                    allowed_.push_back({row, w->left, 1, w->width});
                }
                const int16_t just = pick(in_, -1, 3, ANY_EXTREME);
                if (op == TITLE)
                    win_title(w, buffer.data(), just);
                else
                    win_footer(w, buffer.data(), just);
                return;
            }
            case BORDER:
                // Called for bordered windows only.
                allowed_.push_back(outer(w));
                if (bordered(w)) win_border(w);
                return;
            case CLEAR:
                allowed_.push_back(interior(w));
                win_clear(w);
                return;
            case SCROLL_UP:
            case SCROLL_DOWN:
                allowed_.push_back(interior(w));
                op == SCROLL_UP ? win_scroll_up(w) : win_scroll_down(w);
                return;
            case CLEAR_EOL:
                allowed_.push_back(interior(w));
                win_clear_eol(w);
                return;
            case NEWLINE:
                win_newline(w);
                return;
            case SET_CURSOR:
                w->row = pick(in_, -2, w->height + 1, ANY_EXTREME);
                w->col = pick(in_, -2, w->width + 1, ANY_EXTREME);
                return;
            case SYNC_CURSOR:
                win_sync_cursor(w);
                return;
            case RESTORE_UNDER:
                allowed_.push_back(outer(w));
                win_restore_under(w, w->under);
                return;
            default:
                return;
        }
    }

    // Rows within 4 of the interior, columns anywhere.
    int16_t row_arg(const Window* w) { return pick(in_, -4, w->height + 3); }
    int16_t col_arg(const Window* w) { return pick(in_, -10, w->width + 10, ANY_EXTREME); }

    void open(bool save) {
        auto free_slot =
            std::find_if(slots_.begin(), slots_.end(), [](const Slot& s) { return s.w == nullptr; });
        int16_t row = pick(in_, -1, ROWS - 1);
        int16_t col = pick(in_, -1, 98, {INT16_MIN, -1000, 1000, INT16_MAX});
        // The cursor row may stand below the screen (after win_newline on a window at the bottom), and its
        // column left of it (the cursor put at a negative column): a window opened at the cursor there
        // would lie off the screen.
        if (row < 0 && (scr_row() < 0 || scr_row() >= ROWS)) row = 0;
        if (col < 0 && scr_col() < 0) col = 0;
        const int top = row < 0 ? scr_row() : row;
        const int16_t height = pick(in_, -2, ROWS - top, NEGATIVE_EXTREME);
        const int16_t width = pick(in_, -2, 100, ANY_EXTREME);
        const auto text_attr = static_cast<int16_t>(in_.word());
        const auto frame_attr = static_cast<int16_t>(in_.word());
        const int16_t style = pick(in_, -3, 7, ANY_EXTREME);
        const int16_t col_width = pick(in_, -2, 40, ANY_EXTREME);
        if (free_slot == slots_.end()) return;

        const int16_t cursor_col = scr_col();
        Window* w = save ? win_open(row, col, height, width, text_attr, frame_attr, style, col_width)
                         : win_open_nosave(row, col, height, width, text_attr, frame_attr, style, col_width);
        if (w == nullptr) return;
        const Rect o = outer(w);
        allowed_.push_back(o);
        if (w->height < 1 || w->width < 1 || o.left < 0 || o.left + o.width > COLS || o.top != top ||
            o.left != (col < 0 ? cursor_col : col))
            fuzz::finding("a window opened off its place or size");
        if (w->style < -1 || w->style > 5)
            fuzz::finding("a window opened with style " + std::to_string(w->style));
        if (w->pitch < 0 || (w->pitch > 0 && (w->width + 1) % w->pitch != 0))
            fuzz::finding("a columned window's width is not whole columns");
        if ((w->under != nullptr) != save) fuzz::finding("saved cells wrongly kept or missing");
        free_slot->w = w;
        stack_.push_back(static_cast<size_t>(free_slot - slots_.begin()));
        if (!save) mark_loose(o);
    }

    void close(size_t index) {
        Window* w = slots_[index].w;
        if (index != stack_.back()) exact_ = false;  // not the topmost: it paints over later windows
        allowed_.push_back(outer(w));
        const int16_t prev_row = w->prev_row, prev_col = w->prev_col;
        if (win_close(w) != 0) fuzz::finding("win_close did not return 0");
        // A cursor off the screen (BIOS output leaves it in column 80 after the last column) may read back
        // as another place once the output path has changed; on the screen it comes back exactly.
        const bool on_screen = prev_row >= 0 && prev_row < ROWS && prev_col >= 0 && prev_col < COLS;
        if (on_screen && (scr_row() != prev_row || scr_col() != prev_col))
            fuzz::finding("closing did not put the cursor back");
        slots_[index].w = nullptr;
        stack_.erase(std::find(stack_.begin(), stack_.end(), index));
    }

    void move(Slot& s) {
        Window* w = s.w;
        const Rect old = outer(w);
        // The new outer rectangle lies on the screen.
        int16_t row = pick(in_, -1, ROWS - old.height);
        int16_t col = pick(in_, -1, COLS - old.width);
        if (row < 0 && scr_row() > ROWS - old.height) row = 0;
        if (col < 0 && scr_col() > COLS - old.width) col = 0;
        const int top = row < 0 ? scr_row() : row, left = col < 0 ? scr_col() : col;
        if (top < 0 || left < 0) return;
        if (&s - slots_.data() != static_cast<ptrdiff_t>(stack_.back())) exact_ = false;

        const Rect moved = {top, left, old.height, old.width};
        allowed_.push_back(old);
        allowed_.push_back(moved);
        win_move(w, row, col);
        const Rect now = outer(w);
        if (now.top != moved.top || now.left != moved.left || now.height != moved.height ||
            now.width != moved.width)
            fuzz::finding("a window moved off its place or changed size");
        if (w->under == nullptr) mark_loose(moved);
    }

    void output_path(uint8_t choice) {
        switch (choice % 4) {
            case 0:
                scr_direct_mode();
                break;
            case 1:
                scr_bios_mode();
                break;
            case 2:
                scr_snow_on();
                break;
            default:
                scr_snow_off();
                break;
        }
    }

    Slot* any() {
        const uint8_t b = in_.byte();
        if (stack_.empty()) return nullptr;
        return &slots_[stack_[b % stack_.size()]];
    }

    void mark_loose(const Rect& r) {
        for (int row = std::max(r.top, 0); row < std::min(r.top + r.height, ROWS); ++row)
            for (int col = std::max(r.left, 0); col < std::min(r.left + r.width, COLS); ++col)
                loose_[static_cast<size_t>(row * COLS + col)] = true;
    }

    // Against the screen before the operation.
    void check_changes(const probe::Screen& after) const {
        if (after == screen_) return;
        for (int i = 0; i < ROWS * COLS; ++i) {
            if (after[static_cast<size_t>(i)] == screen_[static_cast<size_t>(i)]) continue;
            const int row = i / COLS, col = i % COLS;
            if (std::none_of(allowed_.begin(), allowed_.end(),
                             [&](const Rect& r) { return r.contains(row, col); }))
                fuzz::finding("cell (" + std::to_string(row) + ", " + std::to_string(col) +
                              ") changed outside the window written");
        }
    }

    // Outside the open windows every cell holds the background, unless a window opened without saving
    // lay there or the windows were not closed and moved topmost first.
    void check_background(const probe::Screen& now) const {
        if (!exact_ || now == background_) return;
        for (int i = 0; i < ROWS * COLS; ++i) {
            const int row = i / COLS, col = i % COLS;
            if (loose_[static_cast<size_t>(i)] ||
                now[static_cast<size_t>(i)] == background_[static_cast<size_t>(i)])
                continue;
            const bool covered = std::any_of(stack_.begin(), stack_.end(),
                                             [&](size_t k) { return outer(slots_[k].w).contains(row, col); });
            if (!covered)
                fuzz::finding("cell (" + std::to_string(row) + ", " + std::to_string(col) +
                              ") lost its background");
        }
    }

    fuzz::Bytes& in_;
    std::array<Slot, MAX_WINDOWS> slots_{};
    std::vector<size_t> stack_;  // open windows, the first opened first
    std::vector<Rect> allowed_;  // where the operation in progress may write
    probe::Screen background_{};
    probe::Screen screen_{};  // as the last operation left it
    std::array<bool, ROWS * COLS> loose_{};
    bool exact_ = true;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Bytes in(data, size);
    Session session(in);
    session.start();
    session.run();
    fuzz::end_machine();
    return 0;
}
