// The cursor: its position in the active output path, the hardware cursor, one-step moves, shape and
// visibility.
#include "screen_internal.h"

namespace {

constexpr uint8_t CRTC_CURSOR_HIGH = 14;
constexpr uint8_t CRTC_CURSOR_LOW = 15;
constexpr uint16_t HIDDEN_CURSOR_LINES = 0x2020;

void set_cursor_type(uint16_t lines) {
    scr_video_bios({.ax = 0x0100, .cx = lines});
}

// Reads the position, lets change_pos alter it and writes it back, in the active path.
template <class ChangePos>
void move_cursor(ChangePos change_pos) {
    ScreenPos pos = scr_get_pos();
    change_pos(pos);
    scr_set_pos(pos.row, pos.col);
}

// One less, in 16 bits, but 0 if that is negative.
int16_t step_back(int16_t value) {
    const auto less = static_cast<int16_t>(value - 1);
    return less < 0 ? int16_t{0} : less;
}

}  // namespace

ScreenPos scr_get_pos() {
    if (scr_direct_active()) {
        return {static_cast<int16_t>(scr_offset / scr_row_bytes),
                static_cast<int16_t>(scr_offset % scr_row_bytes / 2)};
    }
    const pc::Regs regs = scr_video_bios({.ax = 0x0300});
    return {pc::hi(regs.dx), pc::lo(regs.dx)};
}

void scr_sync_hw_cursor() {
    const auto cell = static_cast<uint16_t>(scr_offset >> 1);
    pc::outw(scr_crtc_port, pc::make_word(pc::hi(cell), CRTC_CURSOR_HIGH));
    pc::outw(scr_crtc_port, pc::make_word(pc::lo(cell), CRTC_CURSOR_LOW));
}

void scr_opt_pos(int16_t row, int16_t col) {
    if (row >= 0) scr_set_pos(row, col);
}

void scr_goto(int16_t row, int16_t col) {
    scr_opt_pos(row, col);
}

int16_t scr_row(void) {
    return scr_get_pos().row;
}

int16_t scr_col(void) {
    return scr_get_pos().col;
}

void scr_newline(void) {
    move_cursor([](ScreenPos& pos) {
        pos.row = static_cast<int16_t>(pos.row + 1);
        pos.col = 0;
    });
}

void scr_left(void) {
    move_cursor([](ScreenPos& pos) { pos.col = step_back(pos.col); });
}

void scr_right(void) {
    move_cursor([](ScreenPos& pos) { pos.col = static_cast<int16_t>(pos.col + 1); });
}

void scr_up(void) {
    move_cursor([](ScreenPos& pos) { pos.row = step_back(pos.row); });
}

void scr_down(void) {
    move_cursor([](ScreenPos& pos) { pos.row = static_cast<int16_t>(pos.row + 1); });
}

void scr_cursor_off(void) {
    scr_flags = static_cast<uint8_t>(scr_flags & ~SCR_CURSOR_VISIBLE);
    set_cursor_type(HIDDEN_CURSOR_LINES);
}

void scr_cursor_on(void) {
    scr_flags = static_cast<uint8_t>(scr_flags | SCR_CURSOR_VISIBLE);
    set_cursor_type(pc::make_word(scr_cursor_lines[0], scr_cursor_lines[1]));
}

void scr_cursor_shape(int16_t start, int16_t end) {
    scr_cursor_lines[0] = pc::lo(start);
    scr_cursor_lines[1] = pc::lo(end);
    if (scr_flags & SCR_CURSOR_VISIBLE) scr_cursor_on();
}
