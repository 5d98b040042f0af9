// Register-level interrupt calls for the platform's tests.
#pragma once

#include <cstdint>

#include "hw.h"

namespace platform_test {

// Loads only AX to DX from the arguments and leaves every other register as a default pc::Regs has
// it, then returns regs as pc::int86 left them.
inline pc::Regs interrupt(uint8_t vector, uint16_t ax, uint16_t bx = 0, uint16_t cx = 0, uint16_t dx = 0) {
    pc::Regs regs;
    regs.ax = ax;
    regs.bx = bx;
    regs.cx = cx;
    regs.dx = dx;
    pc::int86(vector, regs);
    return regs;
}

// Vector 33h reaches the mouse driver; AX selects its function and BX to DX default to zero.
inline pc::Regs mouse(uint16_t ax, uint16_t bx = 0, uint16_t cx = 0, uint16_t dx = 0) {
    return interrupt(0x33, ax, bx, cx, dx);
}

}  // namespace platform_test
