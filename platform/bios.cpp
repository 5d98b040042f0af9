// The video BIOS, INT 10h: cursor, cell output, scrolling and the mode queries, on display page 0 of the
// video memory the current mode displays.
#include <algorithm>

#include "machine.h"

namespace pc {
namespace {

constexpr uint8_t BLANK = 0x20;

struct Position {
    uint8_t row, col;
};

Position bios_cursor(const Machine& m) {
    return {byte_at(m, BIOS_DATA_SEG, BIOS_CURSOR_ROW), byte_at(m, BIOS_DATA_SEG, BIOS_CURSOR_COL)};
}

uint16_t cursor_offset(const Machine& m) {
    const Position at = bios_cursor(m);
    return cell_offset(at.row, at.col);
}

// 01h: CH start scan line, CL end scan line; the CRT controller's registers 10 and 11 take them too.
void set_cursor_type(Machine& m, Regs& regs) {
    if (m.cursor_start != hi(regs.cx) || m.cursor_end != lo(regs.cx)) m.worked = true;
    m.cursor_start = hi(regs.cx);
    m.cursor_end = lo(regs.cx);
    Crtc& crtc = displayed_crtc(m);
    crtc.regs[10] = m.cursor_start;
    crtc.regs[11] = m.cursor_end;
}

// 02h: DH row, DL column; recorded (the BIOS data area's word: column, then row) and programmed into the
// displayed adapter's cursor location. Not work in itself: the cursor's place counts by where it stands at
// the next key test (see cursor_places).
void set_cursor_position(Machine& m, Regs& regs) {
    static_assert(BIOS_CURSOR_ROW == BIOS_CURSOR_COL + 1);
    const uint16_t position = regs.dx;
    m.memory[linear(BIOS_DATA_SEG, BIOS_CURSOR_COL)] = lo(position);
    m.memory[linear(BIOS_DATA_SEG, BIOS_CURSOR_ROW)] = hi(position);
    const uint16_t location = static_cast<uint16_t>(hi(position) * SCREEN_COLS + lo(position));
    Crtc& crtc = displayed_crtc(m);
    crtc.regs[Crtc::CURSOR_HIGH] = hi(location);
    crtc.regs[Crtc::CURSOR_LOW] = lo(location);
}

// 03h: DH row, DL column, CX the cursor type.
void read_cursor_position(Machine& m, Regs& regs) {
    const Position at = bios_cursor(m);
    regs.dx = make_word(at.row, at.col);
    regs.cx = make_word(m.cursor_start, m.cursor_end);
}

// 06h up, 07h down: the region CH,CL to DH,DL moves by AL lines (0 or more than its height: cleared), the
// freed lines filled with blanks in attribute BH. The region is cut to the screen.
template <bool up>
void scroll(Machine& m, Regs& regs) {
    const int top = hi(regs.cx), left = lo(regs.cx);
    const int bottom = std::min<int>(hi(regs.dx), SCREEN_ROWS - 1);
    const int right = std::min<int>(lo(regs.dx), SCREEN_COLS - 1);
    if (top > bottom || left > right) return;
    const int height = bottom - top + 1;
    const int lines = lo(regs.ax) == 0 || lo(regs.ax) > height ? height : lo(regs.ax);
    const uint16_t seg = displayed_seg(m);
    const uint16_t width = static_cast<uint16_t>(right - left + 1);
    std::array<uint16_t, SCREEN_COLS> row_cells;
    for (int i = 0; i < height - lines; ++i) {
        const int to = up ? top + i : bottom - i;
        const int from = up ? to + lines : to - lines;
        read_words(seg, cell_offset(from, left), row_cells.data(), width);
        write_words(seg, cell_offset(to, left), row_cells.data(), width);
    }
    const int first_freed = up ? bottom - lines + 1 : top;
    for (int row = first_freed; row < first_freed + lines; ++row)
        fill_cells(m, seg, cell_offset(row, left), make_word(hi(regs.bx), BLANK), width);
}

// 08h: AL character, AH attribute at the cursor.
void read_cell(Machine& m, Regs& regs) {
    regs.ax = word_at(m, displayed_seg(m), cursor_offset(m));
}

// 09h: CX copies of AL in attribute BL from the cursor on, into the following rows; the cursor stays. Most
// calls write one cell (a rectangle or a string in BIOS output goes cell by cell): that one costs no loop.
void write_cells(Machine& m, Regs& regs) {
    const uint16_t seg = displayed_seg(m);
    const uint16_t cell = make_word(lo(regs.bx), lo(regs.ax));
    if (regs.cx == 1)
        store_word(m, seg, cursor_offset(m), cell);
    else
        fill_words(seg, cursor_offset(m), cell, regs.cx);
}

// 0Ah: CX copies of AL from the cursor on, each cell keeping its attribute.
void write_characters(Machine& m, Regs& regs) {
    const uint16_t seg = displayed_seg(m);
    const uint16_t start = cursor_offset(m);
    for (uint16_t i = 0; i < regs.cx; ++i)
        store_byte(m, linear(seg, static_cast<uint16_t>(start + 2 * i)), lo(regs.ax));
}

// 0Fh: AL mode, AH columns, BH page 0.
void get_video_mode(Machine& m, Regs& regs) {
    regs.ax = make_word(mode_columns(), m.config.video_mode);
    regs.bx = make_word(0, lo(regs.bx));
}

// 12h with BL = 10h: an EGA BIOS answers BH colour (0) or monochrome (1), BL its memory code, CH the
// feature bits and CL the switch settings (EGA on an enhanced colour display); without one BL stays 10h.
void ega_information(Machine& m, Regs& regs) {
    const Config& config = m.config;
    if (lo(regs.bx) != 0x10 || config.ega_memory < 0) return;
    regs.bx =
        make_word(config.video_mode == MONOCHROME_MODE ? 1 : 0, static_cast<uint8_t>(config.ega_memory));
    regs.cx = make_word(0x00, 0x09);
}

void no_service(Machine&, Regs&) {}

// A function that takes a display page in BH; only page 0 exists here.
template <VideoService service>
void on_page_zero(Machine& m, Regs& regs) {
    if (hi(regs.bx) == 0) service(m, regs);
}

}  // namespace

constexpr std::array<VideoService, 256> VIDEO_BIOS = [] {
    std::array<VideoService, 256> services;
    services.fill(no_service);
    services[0x01] = set_cursor_type;
    services[0x02] = on_page_zero<set_cursor_position>;
    services[0x03] = on_page_zero<read_cursor_position>;
    services[0x06] = scroll<true>;
    services[0x07] = scroll<false>;
    services[0x08] = on_page_zero<read_cell>;
    services[0x09] = on_page_zero<write_cells>;
    services[0x0A] = on_page_zero<write_characters>;
    services[0x0F] = get_video_mode;
    services[0x12] = ega_information;
    return services;
}();

}  // namespace pc
