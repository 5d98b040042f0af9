// Steps shared by the screen layer's routines: the cursor in the active output path, the hardware cursor,
// the optional position of the _at routines, BIOS video calls and video memory accesses (retrace-synchronised
// when direct output waits for the retrace). Not part of the library's interface.
#pragma once

#include <cstddef>
#include <cstdint>

#include "hw.h"
#include "screen.h"

struct ScreenPos {
    int16_t row;
    int16_t col;
};

inline bool scr_direct_active() {
    return (scr_flags & SCR_DIRECT) != 0;
}

// BIOS and video memory (video.cpp)

// INT 10h with these registers (BH 0: display page 0); returns the registers as the BIOS left them. Inline:
// BIOS output makes one or two of these calls for every cell.
inline pc::Regs scr_video_bios(pc::Regs regs) {
    pc::int86(0x10, regs);
    return regs;
}

// Cursor (cursor.cpp)
ScreenPos scr_get_pos();
void scr_sync_hw_cursor();
void scr_opt_pos(int16_t row, int16_t col);

// Moves the cursor in the active path. Inline: BIOS output moves it to every cell of a rectangle.
inline void scr_set_pos(int16_t row, int16_t col) {
    if (scr_direct_active()) {
        scr_offset = static_cast<int16_t>(row * scr_row_bytes + 2 * col);
        scr_sync_hw_cursor();
        return;
    }
    scr_video_bios({.ax = 0x0200, .dx = pc::make_word(pc::lo(row), pc::lo(col))});
}

// Waits for the start of a horizontal retrace; returns with interrupts disabled.
void scr_wait_retrace();

// Video memory at scr_video_seg, from a byte offset on; the offset wraps within the segment. In direct output
// with SCR_SNOW_WAIT each cell is one retrace-synchronised access, otherwise the whole run is one block store
// or copy.
void scr_video_fill(uint16_t offset, uint16_t cell, uint16_t count);
void scr_video_write(uint16_t offset, const uint16_t* cells, size_t count);
void scr_video_read(uint16_t offset, uint16_t* cells, size_t count);
void scr_video_put_char(uint16_t offset, uint8_t ch);
