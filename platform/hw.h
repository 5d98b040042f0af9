// The PC at register level: BIOS and DOS interrupts, I/O ports, maskable interrupts and real-mode memory.
// Only the screen layer calls these. Offsets are 16-bit and wrap within their segment, as on an 8086.
#pragma once

#include <cstdint>

#include "pc.h"

namespace pc {

struct Regs {
    uint16_t ax = 0, bx = 0, cx = 0, dx = 0, es = 0;
};

constexpr uint8_t hi(uint16_t word) {
    return static_cast<uint8_t>(word >> 8);
}
constexpr uint8_t lo(uint16_t word) {
    return static_cast<uint8_t>(word & 0xFF);
}
constexpr uint16_t make_word(uint8_t high, uint8_t low) {
    return static_cast<uint16_t>(high << 8 | low);
}

// INT vector with the registers in and out: 10h video BIOS, 21h DOS (function 35h), 33h mouse driver.
void int86(uint8_t vector, Regs& regs);

uint8_t inb(uint16_t port);
void outb(uint16_t port, uint8_t value);
void outw(uint16_t port, uint16_t value);  // low byte to port, high byte to port + 1

void cli();  // disable maskable interrupts
void sti();  // enable them

void pokeb(uint16_t seg, uint16_t off, uint8_t value);
// Block stores and copies of 16-bit cells (rep stosw / rep movsw): count words from seg:off on.
void fill_words(uint16_t seg, uint16_t off, uint16_t value, uint16_t count);
void read_words(uint16_t seg, uint16_t off, uint16_t* dest, uint16_t count);
void write_words(uint16_t seg, uint16_t off, const uint16_t* src, uint16_t count);

}  // namespace pc
