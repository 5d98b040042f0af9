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

Position bios_cursor() {
    return {peekb(BIOS_DATA_SEG, BIOS_CURSOR_ROW), peekb(BIOS_DATA_SEG, BIOS_CURSOR_COL)};
}

uint16_t cursor_offset() {
    const Position at = bios_cursor();
    return cell_offset(at.row, at.col);
}

// 01h: CH start scan line, CL end scan line; the CRT controller's registers 10 and 11 take them too.
void set_cursor_type(const Regs& regs) {
    Machine& m = machine();
    if (m.cursor_start != hi(regs.cx) || m.cursor_end != lo(regs.cx)) m.worked = true;
    m.cursor_start = hi(regs.cx);
    m.cursor_end = lo(regs.cx);
    displayed_crtc().regs[10] = m.cursor_start;
    displayed_crtc().regs[11] = m.cursor_end;
}

// 02h: DH row, DL column; recorded and programmed into the displayed adapter's cursor location.
void set_cursor_position(const Regs& regs) {
    pokeb(BIOS_DATA_SEG, BIOS_CURSOR_ROW, hi(regs.dx));
    pokeb(BIOS_DATA_SEG, BIOS_CURSOR_COL, lo(regs.dx));
    const uint16_t location = static_cast<uint16_t>(hi(regs.dx) * SCREEN_COLS + lo(regs.dx));
    displayed_crtc().regs[14] = hi(location);
    displayed_crtc().regs[15] = lo(location);
}

// 03h: DH row, DL column, CX the cursor type.
void read_cursor_position(Regs& regs) {
    const Machine& m = machine();
    const Position at = bios_cursor();
    regs.dx = make_word(at.row, at.col);
    regs.cx = make_word(m.cursor_start, m.cursor_end);
}

// 06h up, 07h down: the region CH,CL to DH,DL moves by AL lines (0 or more than its height: cleared), the
// freed lines filled with blanks in attribute BH. The region is cut to the screen.
void scroll(Regs& regs, bool up) {
    const int top = hi(regs.cx), left = lo(regs.cx);
    const int bottom = std::min<int>(hi(regs.dx), SCREEN_ROWS - 1);
    const int right = std::min<int>(lo(regs.dx), SCREEN_COLS - 1);
    if (top > bottom || left > right) return;
    const int height = bottom - top + 1;
    const int lines = lo(regs.ax) == 0 || lo(regs.ax) > height ? height : lo(regs.ax);
    const uint16_t seg = displayed_seg();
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
        fill_words(seg, cell_offset(row, left), make_word(hi(regs.bx), BLANK), width);
}

// 08h: AL character, AH attribute at the cursor.
void read_cell(Regs& regs) {
    regs.ax = peekw(displayed_seg(), cursor_offset());
}

// 09h: CX copies of AL in attribute BL from the cursor on, into the following rows; the cursor stays.
void write_cells(const Regs& regs) {
    fill_words(displayed_seg(), cursor_offset(), make_word(lo(regs.bx), lo(regs.ax)), regs.cx);
}

// 0Ah: CX copies of AL from the cursor on, each cell keeping its attribute.
void write_characters(const Regs& regs) {
    const uint16_t seg = displayed_seg();
    const uint16_t start = cursor_offset();
    for (uint16_t i = 0; i < regs.cx; ++i)
        pokeb(seg, static_cast<uint16_t>(start + 2 * i), lo(regs.ax));
}

// 0Fh: AL mode, AH columns, BH page 0.
void get_video_mode(Regs& regs) {
    regs.ax = make_word(mode_columns(), machine().config.video_mode);
    regs.bx = make_word(0, lo(regs.bx));
}

// 12h with BL = 10h: an EGA BIOS answers BH colour (0) or monochrome (1), BL its memory code, CH the
// feature bits and CL the switch settings (EGA on an enhanced colour display); without one BL stays 10h.
void ega_information(Regs& regs) {
    const Config& config = machine().config;
    if (lo(regs.bx) != 0x10 || config.ega_memory < 0) return;
    regs.bx =
        make_word(config.video_mode == MONOCHROME_MODE ? 1 : 0, static_cast<uint8_t>(config.ega_memory));
    regs.cx = make_word(0x00, 0x09);
}

// Functions that take a display page in BH; only page 0 exists here.
bool on_page_zero(uint8_t function, const Regs& regs) {
    switch (function) {
        case 0x02:
        case 0x03:
        case 0x08:
        case 0x09:
        case 0x0A:
            return hi(regs.bx) == 0;
        default:
            return true;
    }
}

}  // namespace

void video_bios(Regs& regs) {
    const uint8_t function = hi(regs.ax);
    if (!on_page_zero(function, regs)) return;
    switch (function) {
        case 0x01:
            set_cursor_type(regs);
            break;
        case 0x02:
            set_cursor_position(regs);
            break;
        case 0x03:
            read_cursor_position(regs);
            break;
        case 0x06:
        case 0x07:
            scroll(regs, function == 0x06);
            break;
        case 0x08:
            read_cell(regs);
            break;
        case 0x09:
            write_cells(regs);
            break;
        case 0x0A:
            write_characters(regs);
            break;
        case 0x0F:
            get_video_mode(regs);
            break;
        case 0x12:
            ega_information(regs);
            break;
        default:
            break;
    }
}

}  // namespace pc
