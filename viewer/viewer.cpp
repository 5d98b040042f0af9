// The viewer's window: one page of the file at a time from a horizontal offset, moved through with the
// cursor keys until F10.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <optional>

#include "keycodes.h"
#include "pc.h"
#include "screen.h"
#include "viewer.h"
#include "viewer_internal.h"

namespace {

// A page has at most as many rows as there are slots.
constexpr int16_t MAX_PAGE_ROWS = 25;

// "To view:(↑ ↓ → ← PgUp PgDn Home Ctrl→ Ctrl←) F10=done", the arrows being code page 437 bytes.
constexpr char LONG_FOOTER[] = "To view:(\x18 \x19 \x1A \x1B PgUp PgDn Home Ctrl\x1A Ctrl\x1B) F10=done";
static_assert(sizeof LONG_FOOTER - 1 == 53);
constexpr char MEDIUM_FOOTER[] = "Use cursor keys to view; F10=done";
constexpr char SHORT_FOOTER[] = "F10=done";

// Chosen by the outer width, border included.
const char* footer_for(int16_t width) {
    if (width >= 54) return LONG_FOOTER;
    if (width >= 34) return MEDIUM_FOOTER;
    return SHORT_FOOTER;
}

// Reads keys until an extended one; plain keys are thrown away. Returns its scan code.
uint8_t read_scan_code() {
    while (pc::read_key() != 0) {
    }
    return pc::read_key();
}

// The offset never goes below 0 and stops short of the top of its 16-bit range.
int16_t shifted(int16_t offset, int32_t by) {
    return static_cast<int16_t>(std::clamp<int32_t>(offset + by, 0, std::numeric_limits<int16_t>::max()));
}

// Down and PgDn stop at the last line number instead of wrapping around to line 0.
uint16_t lines_down(uint16_t first, int16_t count) {
    return static_cast<uint16_t>(std::min<uint32_t>(first + static_cast<uint32_t>(count), VIEW_LINE_LIMIT));
}

// Once the end is known, the page shows no row past it; a file shorter than the page is never clamped.
uint16_t clamped(uint16_t first, int16_t count) {
    if (view_end_line != 0) {
        const auto last_page = static_cast<uint16_t>(view_end_line - count);
        if (last_page < first) first = last_page;
    }
    return first == 0 ? 1 : first;
}

// The length of the longest line shown: slot 0, then the slots after it up to the first empty one.
int16_t longest_shown(int16_t count) {
    size_t longest = view_slots[0] != nullptr ? strlen(view_slots[0]) : 0;
    for (int16_t i = 1; i < count && view_slots[i] != nullptr; i++)
        longest = std::max(longest, strlen(view_slots[i]));
    return static_cast<int16_t>(longest);
}

// The horizontal keys change only the offset; every other key leaves it as it is.
int16_t moved_sideways(uint8_t scan, int16_t offset, int16_t count, int16_t page_width) {
    switch (scan) {
        case SCAN_HOME:
            return 0;
        case SCAN_LEFT:
            return shifted(offset, -1);
        case SCAN_RIGHT:
            return shifted(offset, 1);
        case SCAN_CTRL_LEFT:
            return shifted(offset, -10);
        case SCAN_CTRL_RIGHT:
            return shifted(offset, 10);
        case SCAN_END:
            // The end of the longest line shown stands in the rightmost column.
            return shifted(0, longest_shown(count) - page_width);
        default:
            return offset;
    }
}

// Up, PgUp, Down, PgDn, Ctrl-End and Ctrl-Home move through the file: the new first line, after which the
// page is loaded again. Nothing for any other key, and for Up on line 1. stand: where the stream is to be
// left (view_page_unmoved).
std::optional<uint16_t> moved_through_file(FILE* stream, uint8_t scan, uint16_t first, int16_t count,
                                           long* stand) {
    switch (scan) {
        case SCAN_UP:
            if (first > 1) return static_cast<uint16_t>(first - 1);
            return std::nullopt;
        case SCAN_PGUP:
            return static_cast<uint16_t>(std::max<int32_t>(first - count, 1));
        case SCAN_DOWN:
            return clamped(lines_down(first, 1), count);
        case SCAN_PGDN:
            return clamped(lines_down(first, count), count);
        case SCAN_CTRL_END:
            if (view_end_line == 0) view_line_unmoved(stream, VIEW_LINE_LIMIT, -1, stand);
            // A page down from line -1, whose step to 0 lands on the end less a page, ends on the last line.
            // The end stays unknown only when the index could not be written: the page stays.
            if (view_end_line == 0) return first;
            return clamped(static_cast<uint16_t>(view_end_line - 1), count);
        case SCAN_CTRL_HOME:
            return 1;
        default:
            return std::nullopt;
    }
}

// A fresh index for the stream from its start; the previous viewing freed its copies.
void start_index(FILE* stream) {
    rewind(stream);
    std::fill(std::begin(view_slots), std::end(view_slots), nullptr);
    view_indexed = 0;
    view_end_line = 0;
}

// The key loop, from line 1 and offset 0: draw the page, read an extended key, move, until F10. The stream
// is left where the last line read leaves it, as loading each page with view_page would.
void page_through(FILE* stream, Window* window, int16_t count, int16_t page_width) {
    uint16_t first = 1;
    int16_t offset = 0;
    long stand = -1;
    view_page_unmoved(stream, count, first, &stand);
    for (;;) {
        view_draw(window, count, offset);
        const uint8_t scan = read_scan_code();
        if (scan == SCAN_F10) {
            if (stand >= 0) fseek(stream, stand, SEEK_SET);
            return;
        }
        if (const std::optional<uint16_t> moved = moved_through_file(stream, scan, first, count, &stand)) {
            first = *moved;
            view_page_unmoved(stream, count, first, &stand);
        } else {
            offset = moved_sideways(scan, offset, count, page_width);
        }
    }
}

// The end of every viewing that opened its window: the screen under the window and the stream's mode come
// back.
void end_viewing(FILE* stream, int previous_mode, Window* window) {
    win_close(window);
    pc::dos_setmode(stream, previous_mode);
}

}  // namespace

int16_t view_file(const char* path, int16_t top, int16_t left, int16_t height, int16_t width,
                  int16_t text_attr, int16_t frame_attr, int16_t style, const char* title) {
    FILE* stream = pc::dos_fopen(path, "rb");
    if (stream == nullptr) return 1;
    const int16_t result = view_stream(stream, top, left, height, width, text_attr, frame_attr, style, title);
    fclose(stream);
    return result;
}

int16_t view_stream(FILE* stream, int16_t top, int16_t left, int16_t height, int16_t width, int16_t text_attr,
                    int16_t frame_attr, int16_t style, const char* title) {
    // The page's size comes from the arguments, not from the window, which may have been narrowed.
    const WinRect page = win_interior_of({top, left, height, width}, style);
    if (page.height > MAX_PAGE_ROWS) return 1;
    // Every page is read at the offsets the index holds: a stream that cannot be positioned (a pipe) would
    // show blank rows, and the viewing seem to succeed.
    if (fseek(stream, 0, SEEK_CUR) != 0) return 1;

    Window* window = win_open(top, left, height, width, text_attr, frame_attr, style, 0);
    if (window == nullptr) return 1;
    const int previous_mode = pc::dos_setmode(stream, pc::DOS_BINARY);
    view_index_file = pc::dos_tmpfile();
    if (view_index_file == nullptr) {
        end_viewing(stream, previous_mode, window);
        return 1;
    }

    ScreenState screen;
    scr_save_state(&screen);
    scr_cursor_off();
    if (title != nullptr) win_title(window, title, JUST_CENTRE);
    win_footer(window, footer_for(width), JUST_CENTRE);

    start_index(stream);
    page_through(stream, window, page.height, page.width);

    scr_restore_state(&screen);
    view_empty_slots(page.height);
    fclose(view_index_file);
    view_index_file = nullptr;
    end_viewing(stream, previous_mode, window);
    return 0;
}

void view_draw(Window* window, int16_t count, int16_t offset) {
    for (int16_t i = 0; i < count; i++) {
        const char* line = view_slots[i] != nullptr ? view_slots[i] : "";
        const size_t length = strlen(line);
        win_puts_at(window, i, 0, line + std::min(length, static_cast<size_t>(std::max<int16_t>(offset, 0))));
        win_clear_eol(window);
    }
}
