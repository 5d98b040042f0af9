// The resident mouse driver (INT 33h) in text cells. Until mouse_init has found a driver every routine
// returns 0 without calling it.
#include <optional>

#include "hw.h"
#include "mouse.h"
#include "screen.h"

uint16_t mouse_button_count = 0;
int8_t mouse_hide_depth = 0;
uint8_t mouse_not_reset = 1;

namespace {

constexpr uint8_t MOUSE_VECTOR = 0x33;
constexpr uint8_t IRET_OPCODE = 0xCF;
constexpr uint16_t RESET_ANSWER = 0xFFFF;

pc::Regs mouse_driver(pc::Regs regs) {
    pc::int86(MOUSE_VECTOR, regs);
    return regs;
}

bool driver_present() {
    return mouse_button_count != 0;
}

// A driver call whose answer the caller does not need: the result is the button count.
int16_t driver_call(pc::Regs regs) {
    mouse_driver(regs);
    return static_cast<int16_t>(mouse_button_count);
}

// The interrupt vector as DOS reports it (INT 21h function 35h): segment in ES, offset in BX.
pc::Regs dos_vector(uint8_t vector) {
    pc::Regs regs{.ax = pc::make_word(0x35, vector)};
    pc::int86(0x21, regs);
    return regs;
}

// The driver's virtual screen has 8 x 8 pixels per cell, cells 16 pixels wide in the 40-column modes (mode
// bytes 0 and 1, and any with bit 7 set). Asked afresh on every conversion: the mode may have changed.
struct CellGeometry {
    int shift;  // pixels per cell column as a power of two

    CellGeometry() : shift(static_cast<int8_t>(scr_video_mode()) <= 1 ? 4 : 3) {}

    uint16_t x_of(int16_t col) const { return static_cast<uint16_t>(col * (1 << shift)); }
    static uint16_t y_of(int16_t row) { return static_cast<uint16_t>(row * 8); }
    int16_t col_of(uint16_t x) const { return static_cast<int16_t>(x >> shift); }
    static int16_t row_of(uint16_t y) { return static_cast<int16_t>(y >> 3); }
};

// Calls the driver with AX = function and BX = button; stores the cell of the position it answers in CX and
// DX. Returns the driver's BX.
uint16_t query_position(uint16_t function, int16_t button, int16_t* row, int16_t* col) {
    const CellGeometry cells;
    const pc::Regs regs = mouse_driver({.ax = function, .bx = static_cast<uint16_t>(button)});
    *row = CellGeometry::row_of(regs.dx);
    *col = cells.col_of(regs.cx);
    return regs.bx;
}

// Resets the driver after making sure one is there: a vector with segment 0 or pointing at an interrupt
// return is no driver, nor is one whose reset does not answer FFFFh. Gives the button count of the reset.
std::optional<uint16_t> reset_driver() {
    const pc::Regs vector = dos_vector(MOUSE_VECTOR);
    if (vector.es == 0) return std::nullopt;
    if (pc::peekb(vector.es, vector.bx) == IRET_OPCODE) return std::nullopt;
    const pc::Regs reset = mouse_driver({.ax = 0x0000});
    if (reset.ax != RESET_ANSWER) return std::nullopt;
    return reset.bx;
}

}  // namespace

int16_t mouse_init(void) {
    if (const std::optional<uint16_t> buttons = reset_driver()) {
        mouse_not_reset = 0;
        mouse_hide_depth = 0;
        mouse_button_count = *buttons;
    }
    return static_cast<int16_t>(mouse_button_count);
}

int16_t mouse_present(void) {
    return static_cast<int16_t>(mouse_button_count);
}

int16_t mouse_show(void) {
    if (!driver_present()) return 0;
    mouse_hide_depth = static_cast<int8_t>(mouse_hide_depth - 1);
    return driver_call({.ax = 0x0001});
}

int16_t mouse_hide(void) {
    if (!driver_present()) return 0;
    mouse_hide_depth = static_cast<int8_t>(mouse_hide_depth + 1);
    return driver_call({.ax = 0x0002});
}

int16_t mouse_buttons(void) {
    if (!driver_present()) return 0;
    return static_cast<int16_t>(mouse_driver({.ax = 0x0003}).bx);
}

int16_t mouse_set_ratio(int16_t horizontal, int16_t vertical) {
    if (!driver_present()) return 0;
    return driver_call(
        {.ax = 0x000F, .cx = static_cast<uint16_t>(horizontal), .dx = static_cast<uint16_t>(vertical)});
}

int16_t mouse_move_to(int16_t row, int16_t col) {
    if (!driver_present()) return 0;
    const CellGeometry cells;
    return driver_call({.ax = 0x0004, .cx = cells.x_of(col), .dx = CellGeometry::y_of(row)});
}

int16_t mouse_position(int16_t* row, int16_t* col) {
    if (!driver_present()) return 0;
    query_position(0x0003, 0, row, col);
    return static_cast<int16_t>(mouse_button_count);
}

int16_t mouse_presses(int16_t* row, int16_t* col, int16_t button) {
    if (!driver_present()) return 0;
    return static_cast<int16_t>(query_position(0x0005, button, row, col));
}

int16_t mouse_releases(int16_t* row, int16_t* col, int16_t button) {
    if (!driver_present()) return 0;
    return static_cast<int16_t>(query_position(0x0006, button, row, col));
}

int16_t mouse_limit(int16_t top, int16_t left, int16_t bottom, int16_t right) {
    if (!driver_present()) return 0;
    const CellGeometry cells;
    driver_call({.ax = 0x0008, .cx = CellGeometry::y_of(top), .dx = CellGeometry::y_of(bottom)});
    return driver_call({.ax = 0x0007, .cx = cells.x_of(left), .dx = cells.x_of(right)});
}

int16_t mouse_hw_cursor(int16_t start, int16_t stop) {
    if (!driver_present()) return 0;
    return driver_call(
        {.ax = 0x000A, .bx = 1, .cx = static_cast<uint16_t>(start), .dx = static_cast<uint16_t>(stop)});
}

int16_t mouse_sw_cursor(int16_t screen_mask, int16_t cursor_mask) {
    if (!driver_present()) return 0;
    return driver_call({.ax = 0x000A,
                        .bx = 0,
                        .cx = static_cast<uint16_t>(screen_mask),
                        .dx = static_cast<uint16_t>(cursor_mask)});
}
