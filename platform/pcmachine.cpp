// The machine's C interface: each call is the C++ one of pc.h.
#include "pcmachine.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

#include "pc.h"

namespace {

// Copies the C configuration field by field; the mouse kind is cast by its integer value, which
// maps to the right kind only because of the static_assert below.
pc::Config to_config(const PcConfig& config) {
    pc::Config converted;
    converted.video_mode = config.video_mode;
    converted.ega_memory = config.ega_memory;
    converted.mouse = static_cast<pc::Mouse>(config.mouse);
    converted.mouse_buttons = config.mouse_buttons;
    converted.cursor_row = config.cursor_row;
    converted.cursor_col = config.cursor_col;
    return converted;
}

// Both enums must number the mouse kinds alike for the casts in to_config and pc_default_config;
// reordering either one fails the build here instead of quietly picking another mouse.
static_assert(static_cast<int>(pc::Mouse::none) == PC_MOUSE_NONE &&
              static_cast<int>(pc::Mouse::iret_stub) == PC_MOUSE_IRET_STUB &&
              static_cast<int>(pc::Mouse::refusing) == PC_MOUSE_REFUSING &&
              static_cast<int>(pc::Mouse::driver) == PC_MOUSE_DRIVER);

}  // namespace

extern "C" {

// The values come from a default-constructed pc::Config, so the C defaults always follow the C++
// member initialisers rather than repeating them.
void pc_default_config(PcConfig* config) {
    const pc::Config defaults;
    config->video_mode = defaults.video_mode;
    config->ega_memory = defaults.ega_memory;
    config->mouse = static_cast<PcMouse>(defaults.mouse);
    config->mouse_buttons = defaults.mouse_buttons;
    config->cursor_row = defaults.cursor_row;
    config->cursor_col = defaults.cursor_col;
}

// A null config stands for the default machine, the same as pc::Config{}.
void pc_start_headless(const PcConfig* config) {
    pc::start_headless(config != nullptr ? to_config(*config) : pc::Config{});
}

void pc_start_terminal(int failure_code) {
    pc::start_terminal(failure_code);
}

// A C program cannot catch the headless machine's ProgramExit: the process ends with its code instead.
void pc_exit_program(int code) {
    // Only the headless machine's ProgramExit is caught here; turning it into std::exit keeps the
    // C declaration's no-return promise, since a C caller has no way to catch it.
    try {
        pc::exit_program(code);
    } catch (const pc::ProgramExit& exit) {
        std::exit(exit.code);
    }
}

bool pc_key_waiting(void) {
    return pc::key_waiting();
}
uint8_t pc_read_key(void) {
    return pc::read_key();
}

FILE* pc_dos_fopen(const char* path, const char* mode) {
    return pc::dos_fopen(path, mode);
}
int pc_dos_setmode(FILE* stream, int mode) {
    return pc::dos_setmode(stream, mode);
}
size_t pc_dos_read_at(FILE* stream, long offset, void* buffer, size_t size) {
    return pc::dos_read_at(stream, offset, buffer, size);
}
FILE* pc_dos_tmpfile(void) {
    return pc::dos_tmpfile();
}

uint16_t pc_cell(int row, int col) {
    return pc::cell(row, col);
}
uint16_t pc_shown_cell(int row, int col) {
    return pc::shown_cell(row, col);
}
uint8_t pc_peekb(uint16_t seg, uint16_t off) {
    return pc::peekb(seg, off);
}
uint16_t pc_peekw(uint16_t seg, uint16_t off) {
    return pc::peekw(seg, off);
}
void pc_pokew(uint16_t seg, uint16_t off, uint16_t value) {
    pc::pokew(seg, off, value);
}
int pc_bios_row(void) {
    return pc::bios_row();
}
int pc_bios_col(void) {
    return pc::bios_col();
}
uint16_t pc_crtc_cursor(void) {
    return pc::crtc_cursor();
}
uint8_t pc_cursor_start(void) {
    return pc::cursor_start();
}
uint8_t pc_cursor_end(void) {
    return pc::cursor_end();
}
bool pc_cursor_hidden(void) {
    return pc::cursor_hidden();
}
unsigned pc_calls(uint8_t interrupt, uint8_t function) {
    return pc::calls(interrupt, function);
}
unsigned pc_interrupts_disabled(void) {
    return pc::interrupts_disabled();
}
void pc_key(uint8_t code) {
    pc::key(code);
}
void pc_extended_key(uint8_t scan) {
    pc::extended_key(scan);
}
void pc_mouse_event(int x, int y, uint16_t buttons) {
    pc::mouse_event(x, y, buttons);
}
bool pc_pointer_visible(void) {
    return pc::pointer_visible();
}
int pc_mouse_x(void) {
    return pc::mouse_x();
}
int pc_mouse_y(void) {
    return pc::mouse_y();
}

// The copy is cut to size - 1 bytes plus a NUL, but the return is always the whole length. For
// example, with 80 one-byte glyphs and a newline per row the text is 2025 bytes; size 100 copies
// 99 bytes and returns 2025. Size 0 leaves buffer untouched.
size_t pc_screen_text(char* buffer, size_t size) {
    const std::string text = pc::screen_text();
    if (size > 0) {
        const size_t copied = std::min(text.size(), size - 1);
        std::memcpy(buffer, text.data(), copied);
        buffer[copied] = '\0';
    }
    return text.size();
}

// The function pointer and data are captured by value and passed on each key read, so data must
// stay valid while the hook is installed; a null hook is forwarded as an empty std::function.
void pc_on_key_read(void (*hook)(void* data), void* data) {
    if (hook == nullptr)
        pc::on_key_read(nullptr);
    else
        pc::on_key_read([hook, data] { hook(data); });
}

}  // extern "C"
