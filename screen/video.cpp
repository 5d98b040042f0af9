// BIOS video calls and video memory accesses of the screen layer.
#include <algorithm>

#include "screen_internal.h"

namespace {

constexpr uint8_t RETRACE_BIT = 0x01;
// The longest block one store or copy moves: a longer block wraps round the whole segment.
constexpr size_t MAX_BLOCK_CELLS = 0x8000;

bool snow_wait_active() {
    return (scr_flags & SCR_SNOW_WAIT) != 0;
}

uint16_t cell_offset(uint16_t offset, size_t index) {
    return static_cast<uint16_t>(offset + 2 * index);
}

// One access to video memory inside a horizontal retrace, with interrupts disabled for that access only.
template <class Access>
void retrace_synced(Access access) {
    scr_wait_retrace();
    access();
    pc::sti();
}

// Walks a block of cells in pieces that one block operation can move.
template <class Move>
void in_blocks(uint16_t offset, size_t count, Move move) {
    for (size_t done = 0; done < count;) {
        const auto piece = static_cast<uint16_t>(std::min(count - done, MAX_BLOCK_CELLS));
        move(cell_offset(offset, done), done, piece);
        done += piece;
    }
}

}  // namespace

void scr_wait_retrace() {
    while (pc::inb(scr_status_port) & RETRACE_BIT) {
    }
    pc::cli();
    while (!(pc::inb(scr_status_port) & RETRACE_BIT)) {
    }
}

void scr_video_fill(uint16_t offset, uint16_t cell, uint16_t count) {
    if (!snow_wait_active()) {
        pc::fill_words(scr_video_seg, offset, cell, count);
        return;
    }
    for (size_t i = 0; i < count; ++i) {
        retrace_synced([&] { pc::pokew(scr_video_seg, cell_offset(offset, i), cell); });
    }
}

void scr_video_write(uint16_t offset, const uint16_t* cells, size_t count) {
    if (!snow_wait_active()) {
        in_blocks(offset, count, [&](uint16_t at, size_t done, uint16_t piece) {
            pc::write_words(scr_video_seg, at, cells + done, piece);
        });
        return;
    }
    for (size_t i = 0; i < count; ++i) {
        retrace_synced([&] { pc::pokew(scr_video_seg, cell_offset(offset, i), cells[i]); });
    }
}

void scr_video_read(uint16_t offset, uint16_t* cells, size_t count) {
    if (!snow_wait_active()) {
        in_blocks(offset, count, [&](uint16_t at, size_t done, uint16_t piece) {
            pc::read_words(scr_video_seg, at, cells + done, piece);
        });
        return;
    }
    for (size_t i = 0; i < count; ++i) {
        retrace_synced([&] { cells[i] = pc::peekw(scr_video_seg, cell_offset(offset, i)); });
    }
}

void scr_video_put_char(uint16_t offset, uint8_t ch) {
    const auto store = [&] { pc::pokeb(scr_video_seg, offset, ch); };
    if (snow_wait_active()) {
        retrace_synced(store);
    } else {
        store();
    }
}
