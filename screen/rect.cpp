// Rectangles of screen cells copied to and from a caller's row-major buffer, in both output paths. The cursor
// ends where the copy began.
#include "screen_internal.h"

namespace {

// Visits the rectangle row by row from the cursor: in direct output visit_row(row offset, row index) for each
// row (only the low byte of rows counts there), in BIOS output visit_cell(cell index) for each cell with the
// BIOS cursor moved onto it. The cursor ends where the walk began.
template <class VisitRow, class VisitCell>
void walk_rect(int16_t rows, int16_t cols, VisitRow visit_row, VisitCell visit_cell) {
    if (scr_direct_active()) {
        auto row_offset = static_cast<uint16_t>(scr_offset);
        for (int row = 0; row < pc::lo(rows); ++row) {
            visit_row(row_offset, row);
            row_offset = static_cast<uint16_t>(row_offset + scr_row_bytes);
        }
        scr_sync_hw_cursor();
        return;
    }
    const ScreenPos start = scr_get_pos();
    size_t index = 0;
    for (int row = 0; row < rows; ++row) {
        for (int col = 0; col < cols; ++col) {
            scr_set_pos(static_cast<int16_t>(start.row + row), static_cast<int16_t>(start.col + col));
            visit_cell(index++);
        }
    }
    scr_set_pos(start.row, start.col);
}

// cols of 1 or more: a negative count would walk the caller's buffer backwards.
size_t row_cells(int16_t cols) {
    return cols > 0 ? static_cast<size_t>(cols) : 0;
}

}  // namespace

void scr_get_rect_at(int16_t row, int16_t col, uint16_t* buf, int16_t rows, int16_t cols) {
    scr_opt_pos(row, col);
    scr_get_rect(buf, rows, cols);
}

void scr_get_rect(uint16_t* buf, int16_t rows, int16_t cols) {
    const size_t width = row_cells(cols);
    walk_rect(
        rows, cols,
        [&](uint16_t row_offset, int row) { scr_video_read(row_offset, buf + row * width, width); },
        [&](size_t index) { buf[index] = scr_video_bios({.ax = 0x0800}).ax; });
}

void scr_put_rect_at(int16_t row, int16_t col, const uint16_t* buf, int16_t rows, int16_t cols) {
    scr_opt_pos(row, col);
    scr_put_rect(buf, rows, cols);
}

void scr_put_rect(const uint16_t* buf, int16_t rows, int16_t cols) {
    const size_t width = row_cells(cols);
    walk_rect(
        rows, cols,
        [&](uint16_t row_offset, int row) { scr_video_write(row_offset, buf + row * width, width); },
        [&](size_t index) {
            scr_video_bios(
                {.ax = pc::make_word(0x09, pc::lo(buf[index])), .bx = pc::hi(buf[index]), .cx = 1});
        });
}
