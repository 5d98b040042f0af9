// The headless machine: started by tests, fed with queued input, and looked at through these calls; and
// its front end, which shows nothing and brings no input but what the test queued.
#include <unistd.h>

#include <bit>
#include <cstring>

#include "cp437.h"
#include "machine.h"
#include "write_all.h"

namespace pc {
namespace {

// Key tests or mouse status reads in a row that find nothing queued before the headless machine gives up:
// a program that polls without end would otherwise never end a test that gave it too few keys.
constexpr unsigned EMPTY_POLL_LIMIT = 100000;

// "input exhausted" and the screen on standard error, then status 124 at once.
[[noreturn]] void input_exhausted() {
    const std::string report = "input exhausted\n" + screen_text();
    write_all(STDERR_FILENO, report.data(), report.size());
    _exit(124);
}

struct HeadlessFrontEnd final : FrontEnd {
    // The queue holds all the input there will be: waiting for more ends the run.
    void pump(bool wait) override {
        if (wait) input_exhausted();
    }
    void idle() override {
        if (machine().empty_polls >= EMPTY_POLL_LIMIT) input_exhausted();
    }
    [[noreturn]] void finish(int code) override { throw ProgramExit{code}; }
};

// The driver draws its software pointer over the cell that holds the pointer's pixel.
bool pointer_on(int row, int col) {
    const MouseDriver& mouse = machine().mouse;
    const int cell_width = mode_columns() == 40 ? 16 : 8;
    return pointer_visible() && !mouse.hardware_cursor && mouse.x / cell_width == col && mouse.y / 8 == row;
}

void queue(const InputEvent& event) {
    machine().input.push_back(event);
}

}  // namespace

std::unique_ptr<FrontEnd> headless_front_end() {
    return std::make_unique<HeadlessFrontEnd>();
}

void start_headless(const Config& config) {
    power_on(config);
}

uint16_t cell(int row, int col) {
    return peekw(displayed_seg(), cell_offset(row, col));
}

void copy_cells(uint16_t* cells) {
    const uint8_t* video = &machine().memory[linear(displayed_seg(), 0)];
    if constexpr (std::endian::native == std::endian::little) {
        std::memcpy(cells, video, SCREEN_ROWS * ROW_BYTES);
        return;
    }
    for (int i = 0; i < SCREEN_ROWS * SCREEN_COLS; ++i)
        cells[i] = make_word(video[2 * i + 1], video[2 * i]);
}

uint16_t shown_cell(int row, int col) {
    const MouseDriver& mouse = machine().mouse;
    const uint16_t stored = cell(row, col);
    if (!pointer_on(row, col)) return stored;
    return static_cast<uint16_t>((stored & mouse.screen_mask) ^ mouse.cursor_mask);
}

int bios_row() {
    return peekb(BIOS_DATA_SEG, BIOS_CURSOR_ROW);
}
int bios_col() {
    return peekb(BIOS_DATA_SEG, BIOS_CURSOR_COL);
}
uint16_t crtc_cursor() {
    return displayed_crtc().cursor();
}
uint8_t cursor_start() {
    return machine().cursor_start;
}
uint8_t cursor_end() {
    return machine().cursor_end;
}
// The CRT controller's cursor-disable bit, which the BIOS's 20h start line sets.
bool cursor_hidden() {
    return cursor_off(machine().cursor_start);
}

unsigned calls(uint8_t interrupt, uint8_t function) {
    const size_t known = interrupt_index(interrupt);
    return known < INTERRUPTS.size() ? machine().calls[known][function] : 0;
}

unsigned interrupts_disabled() {
    return machine().interrupts_disabled;
}

void key(uint8_t code) {
    queue({InputEvent::key, code, 0, 0, 0});
}

void extended_key(uint8_t scan) {
    key(0);
    key(scan);
}

void mouse_event(int x, int y, uint16_t buttons) {
    queue({InputEvent::mouse, 0, x, y, buttons});
}

bool pointer_visible() {
    const MouseDriver& mouse = machine().mouse;
    return mouse.loaded && !mouse.refusing && mouse.counter == 0;
}

int mouse_x() {
    return machine().mouse.x;
}
int mouse_y() {
    return machine().mouse.y;
}

std::string screen_text() {
    std::string text;
    for (int row = 0; row < SCREEN_ROWS; ++row) {
        for (int col = 0; col < SCREEN_COLS; ++col)
            text += cp437_to_utf8(lo(cell(row, col)));
        text += '\n';
    }
    return text;
}

}  // namespace pc
