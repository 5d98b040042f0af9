// The screen layer's state, its two output paths, the adapter, the current attribute, and saving and
// restoring the whole state.
#include "screen_internal.h"

// From program start: BIOS output, cursor shown, no retrace wait, the monochrome adapter, light grey on
// black.
uint16_t scr_crtc_port = 0x3B4;
uint16_t scr_status_port = 0x3BA;
uint8_t scr_cursor_lines[2] = {0x0B, 0x0C};
uint16_t scr_video_seg = 0xB000;
int16_t scr_row_bytes = 160;
int16_t scr_offset = 0;
uint8_t scr_attr = 0x07;
uint8_t scr_flags = SCR_CURSOR_VISIBLE;
uint8_t scr_scroll_fill = 0;

namespace {

constexpr uint8_t NO_EGA_ANSWER = 0x10;

bool monochrome_mode() {
    return scr_video_mode() == SCR_MONOCHROME_MODE;
}

// The cursor shape of the adapter the current video mode drives, stored but not applied.
void store_adapter_cursor_lines(bool monochrome) {
    scr_cursor_lines[0] = monochrome ? 0x0B : 0x06;
    scr_cursor_lines[1] = monochrome ? 0x0C : 0x07;
}

void set_ports(uint16_t crtc_port) {
    scr_crtc_port = crtc_port;
    scr_status_port = static_cast<uint16_t>(crtc_port + 6);
}

void set_flag(uint8_t flag) {
    scr_flags = static_cast<uint8_t>(scr_flags | flag);
}
void clear_flag(uint8_t flag) {
    scr_flags = static_cast<uint8_t>(scr_flags & ~flag);
}

}  // namespace

void scr_direct_mode(void) {
    if (scr_direct_active()) return;
    const bool monochrome = monochrome_mode();
    if (monochrome) {
        scr_video_seg = 0xB000;
        set_ports(0x3B4);
    } else {
        scr_video_seg = 0xB800;
        set_ports(0x3D4);
        set_flag(SCR_SNOW_WAIT);
    }
    store_adapter_cursor_lines(monochrome);
    const ScreenPos pos = scr_get_pos();
    set_flag(SCR_DIRECT);
    scr_set_pos(pos.row, pos.col);
}

void scr_bios_mode(void) {
    if (!scr_direct_active()) return;
    store_adapter_cursor_lines(monochrome_mode());
    const ScreenPos pos = scr_get_pos();
    clear_flag(SCR_DIRECT);
    scr_set_pos(pos.row, pos.col);
}

void scr_set_adapter(uint16_t segment, int16_t crtc_port) {
    if (segment != 0 && segment != 0xFFFF) scr_video_seg = segment;
    if (crtc_port > 0) set_ports(static_cast<uint16_t>(crtc_port));
}

void scr_snow_on(void) {
    set_flag(SCR_SNOW_WAIT);
}

void scr_snow_off(void) {
    clear_flag(SCR_SNOW_WAIT);
}

int16_t scr_video_mode(void) {
    return pc::lo(scr_video_bios({.ax = 0x0F00}).ax);
}

int16_t scr_columns(void) {
    return pc::hi(scr_video_bios({.ax = 0x0F00}).ax);
}

int16_t scr_adapter_type(void) {
    if (monochrome_mode()) return 1;
    const uint8_t memory_code = pc::lo(scr_video_bios({.ax = 0x1200, .bx = NO_EGA_ANSWER}).bx);
    if (memory_code == NO_EGA_ANSWER) return 2;
    return static_cast<uint8_t>(3 + memory_code);
}

int16_t scr_get_attr(void) {
    return scr_attr;
}

void scr_set_attr(int16_t attr) {
    scr_attr = pc::lo(attr);
}

void scr_normal(void) {
    scr_attr = 0x07;
}

void scr_bright(void) {
    scr_attr = 0x0F;
}

void scr_blink(void) {
    scr_attr = 0x87;
}

void scr_reverse(void) {
    scr_attr = 0x70;
}

void scr_underline(void) {
    scr_attr = 0x01;
}

void scr_bright_blink(void) {
    scr_attr = 0x8F;
}

void scr_save_state(ScreenState* state) {
    state->saved_flags = scr_flags;
    state->saved_attr = scr_attr;
    const ScreenPos pos = scr_get_pos();
    state->saved_row = pos.row;
    state->saved_col = pos.col;
}

void scr_restore_state(const ScreenState* state) {
    scr_flags = state->saved_flags;
    scr_attr = state->saved_attr;
    scr_set_pos(state->saved_row, state->saved_col);
    if (scr_flags & SCR_CURSOR_VISIBLE) {
        scr_cursor_on();
    } else {
        scr_cursor_off();
    }
}
