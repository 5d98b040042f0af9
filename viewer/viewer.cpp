// The viewer's window: one page of the file at a time from a horizontal offset, moved through with the
// cursor keys until F10.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <limits>

#include "keycodes.h"
#include "pc.h"
#include "screen.h"
#include "viewer.h"

namespace {

// A page has at most as many rows as there are slots.
constexpr int16_t MAX_PAGE_ROWS = 25;
constexpr uint16_t TO_THE_END = 65535;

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
    return static_cast<uint16_t>(std::min<uint32_t>(first + static_cast<uint32_t>(count), TO_THE_END));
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
    const auto frame = static_cast<int16_t>(style != -1 ? 2 : 0);
    const auto count = static_cast<int16_t>(height - frame);
    const auto page_width = static_cast<int16_t>(width - frame);
    if (count > MAX_PAGE_ROWS) return 1;

    // 1.
    Window* window = win_open(top, left, height, width, text_attr, frame_attr, style, 0);
    if (window == nullptr) return 1;
    // 2.
    const int previous_mode = pc::dos_setmode(stream, pc::DOS_BINARY);
    // 3.
    view_index_file = pc::dos_tmpfile();
    if (view_index_file == nullptr) {
        pc::dos_setmode(stream, previous_mode);
        win_close(window);
        return 1;
    }
    // 4.
    ScreenState screen;
    scr_save_state(&screen);
    scr_cursor_off();
    // 5. and 6.
    if (title != nullptr) win_title(window, title, JUST_CENTRE);
    win_footer(window, footer_for(width), JUST_CENTRE);
    // 7.
    rewind(stream);
    // 8. The previous viewing freed its copies.
    std::fill(std::begin(view_slots), std::end(view_slots), nullptr);
    view_indexed = 0;
    view_end_line = 0;
    // 9.
    uint16_t first = 1;
    int16_t offset = 0;
    view_page(stream, count, first);
    // 10.
    for (;;) {
        view_draw(window, count, offset);
        bool reload = true;
        const uint8_t scan = read_scan_code();
        switch (scan) {
            case SCAN_F10:
                // 11.
                scr_restore_state(&screen);
                for (int16_t i = 0; i < count; i++) {
                    free(view_slots[i]);
                    view_slots[i] = nullptr;
                }
                fclose(view_index_file);
                view_index_file = nullptr;
                win_close(window);
                pc::dos_setmode(stream, previous_mode);
                return 0;
            case SCAN_UP:
                reload = first > 1;
                if (reload) first--;
                break;
            case SCAN_PGUP:
                first = static_cast<uint16_t>(std::max<int32_t>(first - count, 1));
                break;
            case SCAN_DOWN:
                first = clamped(lines_down(first, 1), count);
                break;
            case SCAN_PGDN:
                first = clamped(lines_down(first, count), count);
                break;
            case SCAN_CTRL_END:
                if (view_end_line == 0) view_line(stream, TO_THE_END, -1);
                // A page down from line -1, whose step to 0 lands on the end less a page, ends on the last
                // line. The end stays unknown only when the index could not be written: the page stays.
                if (view_end_line != 0) first = clamped(static_cast<uint16_t>(view_end_line - 1), count);
                break;
            case SCAN_CTRL_HOME:
                first = 1;
                break;
            default:
                reload = false;
                offset = moved_sideways(scan, offset, count, page_width);
                break;
        }
        if (reload) view_page(stream, count, first);
    }
}

void view_draw(Window* window, int16_t count, int16_t offset) {
    for (int16_t i = 0; i < count; i++) {
        const char* line = view_slots[i] != nullptr ? view_slots[i] : "";
        const size_t length = strlen(line);
        win_puts_at(window, i, 0, line + std::min(length, static_cast<size_t>(std::max<int16_t>(offset, 0))));
        win_clear_eol(window);
    }
}
