// Character, string, fill, clear and scroll output, in both output paths.
#include <algorithm>
#include <array>

#include "screen_internal.h"

namespace {

constexpr uint8_t BLANK = 0x20;
constexpr uint8_t SCROLL_UP = 0x06;
constexpr uint8_t SCROLL_DOWN = 0x07;
constexpr uint16_t SCREEN_CELLS = SCR_ROWS * SCR_COLUMNS;
// Strings and read-backs of any length pass to and from video memory through a buffer of this many cells:
// the screen layer takes nothing from the heap.
constexpr size_t PIECE_CELLS = SCR_COLUMNS;

uint16_t make_cell(uint8_t ch, uint8_t attr) {
    return pc::make_word(attr, ch);
}

int16_t cells_per_row() {
    return static_cast<int16_t>(scr_row_bytes / 2);
}

void advance_offset(size_t cells) {
    scr_offset = static_cast<int16_t>(scr_offset + 2 * cells);
    scr_sync_hw_cursor();
}

// The cursor, in BIOS output, count columns to the right on the same row (the column in 8 bits).
void bios_advance(ScreenPos& pos, uint8_t count) {
    pos.col = pc::lo(pos.col + count);
    scr_set_pos(pos.row, pos.col);
}

// A run of count (0-255) cells of ch in attr from the cursor on; the cursor ends after the run.
void scr_fill_run(uint8_t ch, uint8_t attr, uint8_t count) {
    if (count == 0) return;
    if (!scr_direct_active()) {
        ScreenPos pos = scr_get_pos();
        scr_video_bios({.ax = pc::make_word(0x09, ch), .bx = attr, .cx = count});
        bios_advance(pos, count);
        return;
    }
    scr_video_fill(static_cast<uint16_t>(scr_offset), make_cell(ch, attr), count);
    advance_offset(count);
}

// The bytes of str before its NUL, each in attr, from the cursor on; the cursor ends after the string.
void scr_write_str(const char* str, uint8_t attr) {
    if (!scr_direct_active()) {
        ScreenPos pos = scr_get_pos();
        for (const char* p = str; *p != '\0'; ++p) {
            scr_video_bios({.ax = pc::make_word(0x09, static_cast<uint8_t>(*p)), .bx = attr, .cx = 1});
            bios_advance(pos, 1);
        }
        return;
    }
    std::array<uint16_t, PIECE_CELLS> cells;
    auto at = static_cast<uint16_t>(scr_offset);
    size_t written = 0;
    for (const char* p = str; *p != '\0';) {
        size_t piece = 0;
        for (; piece < cells.size() && *p != '\0'; ++piece, ++p)
            cells[piece] = make_cell(static_cast<uint8_t>(*p), attr);
        scr_video_write(at, cells.data(), piece);
        at = static_cast<uint16_t>(at + 2 * piece);
        written += piece;
    }
    advance_offset(written);
}

// count blanks in attr from the cursor on; the cursor does not move.
void scr_blank_run(uint8_t attr, uint16_t count) {
    if (scr_direct_active()) {
        scr_video_fill(static_cast<uint16_t>(scr_offset), make_cell(BLANK, attr), count);
        return;
    }
    scr_video_bios({.ax = pc::make_word(0x09, BLANK), .bx = attr, .cx = count});
}

// Reads count characters from the cursor on into buf, ending them with a NUL. scr_offset then goes back to
// entry_offset, so that direct output leaves the cursor where the call found it. The count is a full 16-bit
// number: 8000h and up read that many, not none.
char* read_back(int16_t entry_offset, char* buf, int16_t count) {
    const size_t length = static_cast<uint16_t>(count);
    if (!scr_direct_active()) {
        ScreenPos pos = scr_get_pos();
        for (size_t i = 0; i < length; ++i) {
            buf[i] = static_cast<char>(pc::lo(scr_video_bios({.ax = 0x0800}).ax));
            bios_advance(pos, 1);
        }
    } else {
        std::array<uint16_t, PIECE_CELLS> cells;
        auto at = static_cast<uint16_t>(scr_offset);
        for (size_t done = 0; done < length;) {
            const size_t piece = std::min(length - done, cells.size());
            scr_video_read(at, cells.data(), piece);
            for (size_t i = 0; i < piece; ++i)
                buf[done + i] = static_cast<char>(pc::lo(cells[i]));
            at = static_cast<uint16_t>(at + 2 * piece);
            done += piece;
        }
    }
    buf[length] = '\0';
    scr_offset = entry_offset;
    const ScreenPos pos = scr_get_pos();
    scr_set_pos(pos.row, pos.col);
    return buf;
}

void scroll_region(uint8_t function, int16_t top, int16_t left, int16_t rows, int16_t cols) {
    if (top < 0) {
        const ScreenPos pos = scr_get_pos();
        top = pos.row;
        left = pos.col;
    }
    const auto bottom = static_cast<int16_t>(top + rows - 1);
    const auto right = static_cast<int16_t>(left + cols - 1);
    scr_video_bios({.ax = pc::make_word(function, 1),
                    .bx = pc::make_word(scr_scroll_fill, 0),
                    .cx = pc::make_word(pc::lo(top), pc::lo(left)),
                    .dx = pc::make_word(pc::lo(bottom), pc::lo(right))});
}

}  // namespace

void scr_repc_at(int16_t row, int16_t col, int16_t ch, int16_t count) {
    scr_opt_pos(row, col);
    scr_repc(ch, count);
}

void scr_repc_at_attr(int16_t row, int16_t col, int16_t ch, int16_t count, int16_t attr) {
    scr_opt_pos(row, col);
    scr_repc_attr(ch, count, attr);
}

void scr_repc(int16_t ch, int16_t count) {
    scr_repc_attr(ch, count, scr_attr);
}

void scr_repc_attr(int16_t ch, int16_t count, int16_t attr) {
    scr_fill_run(pc::lo(ch), pc::lo(attr), pc::lo(count));
}

void scr_putc_at(int16_t row, int16_t col, int16_t ch) {
    scr_opt_pos(row, col);
    scr_putc(ch);
}

void scr_putc_at_attr(int16_t row, int16_t col, int16_t ch, int16_t attr) {
    scr_opt_pos(row, col);
    scr_putc_attr(ch, attr);
}

void scr_putc(int16_t ch) {
    scr_putc_attr(ch, scr_attr);
}

void scr_putc_attr(int16_t ch, int16_t attr) {
    scr_fill_run(pc::lo(ch), pc::lo(attr), 1);
}

void scr_setc_at(int16_t row, int16_t col, int16_t ch) {
    scr_opt_pos(row, col);
    scr_setc(ch);
}

void scr_setc(int16_t ch) {
    if (!scr_direct_active()) {
        ScreenPos pos = scr_get_pos();
        scr_video_bios({.ax = pc::make_word(0x0A, pc::lo(ch)), .cx = 1});
        bios_advance(pos, 1);
        return;
    }
    scr_video_put_char(static_cast<uint16_t>(scr_offset), pc::lo(ch));
    advance_offset(1);
}

void scr_puts_at(int16_t row, int16_t col, const char* str) {
    scr_opt_pos(row, col);
    scr_puts(str);
}

void scr_puts(const char* str) {
    scr_write_str(str, scr_attr);
}

void scr_puts_at_attr(int16_t row, int16_t col, const char* str, int16_t attr) {
    scr_opt_pos(row, col);
    scr_puts_attr(str, attr);
}

void scr_puts_attr(const char* str, int16_t attr) {
    scr_write_str(str, pc::lo(attr));
}

char* scr_gets_at(int16_t row, int16_t col, char* buf, int16_t count) {
    const int16_t entry_offset = scr_offset;
    scr_opt_pos(row, col);
    return read_back(entry_offset, buf, count);
}

char* scr_gets(char* buf, int16_t count) {
    return read_back(scr_offset, buf, count);
}

void scr_clear(void) {
    scr_clear_attr(scr_attr);
}

void scr_clear_attr(int16_t attr) {
    scr_set_pos(0, 0);
    scr_blank_run(pc::lo(attr), SCREEN_CELLS);
}

void scr_clear_eol(void) {
    scr_clear_eol_attr(scr_attr);
}

// A cursor past the end of its row (BIOS output only) leaves nothing of the row to clear.
void scr_clear_eol_attr(int16_t attr) {
    const ScreenPos pos = scr_get_pos();
    const auto count = static_cast<int16_t>(cells_per_row() - pos.col);
    if (count > 0) scr_blank_run(pc::lo(attr), static_cast<uint16_t>(count));
}

void scr_clear_rows(int16_t first, int16_t last) {
    scr_clear_rows_attr(first, last, scr_attr);
}

void scr_clear_rows_attr(int16_t first, int16_t last, int16_t attr) {
    if (last < 0) last = scr_get_pos().row;
    if (first < 0) first = scr_get_pos().row;
    if (first > last) last = first;
    const auto count = static_cast<uint16_t>(static_cast<uint16_t>((last - first + 1) * scr_row_bytes) / 2);
    scr_set_pos(first, 0);
    scr_blank_run(pc::lo(attr), count);
}

void scr_scroll_up(int16_t top, int16_t left, int16_t rows, int16_t cols) {
    scr_scroll_up_attr(top, left, rows, cols, scr_attr);
}

void scr_scroll_up_attr(int16_t top, int16_t left, int16_t rows, int16_t cols, int16_t attr) {
    scr_scroll_fill = pc::lo(attr);
    scroll_region(SCROLL_UP, top, left, rows, cols);
}

void scr_scroll_down(int16_t top, int16_t left, int16_t rows, int16_t cols) {
    scr_scroll_down_attr(top, left, rows, cols, scr_attr);
}

void scr_scroll_down_attr(int16_t top, int16_t left, int16_t rows, int16_t cols, int16_t attr) {
    scr_scroll_fill = pc::lo(attr);
    scroll_region(SCROLL_DOWN, top, left, rows, cols);
}
