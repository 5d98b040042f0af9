// Inside the virtual PC: the machine's state, shared by the core (BIOS, ports, mouse driver, console) and
// the front end that shows it (the terminal, or the headless one of the tests). Not part of the library's
// interface: only platform/ and the platform's own tests include it.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>

#include "hw.h"
#include "pc.h"

namespace pc {

// Real-mode address space: segment * 16 + offset, large enough for FFFF:FFFF.
constexpr uint32_t MEMORY_SIZE = 0x110000;
constexpr uint16_t MONO_SEG = 0xB000;
constexpr uint16_t COLOUR_SEG = 0xB800;
// The BIOS data area's record of page 0's cursor: column, then row.
constexpr uint16_t BIOS_DATA_SEG = 0x0040;
constexpr uint16_t BIOS_CURSOR_COL = 0x0050;
constexpr uint16_t BIOS_CURSOR_ROW = 0x0051;
// Bit 5 of a cursor's start line turns the cursor off, as the BIOS's start line 20h does.
constexpr bool cursor_off(uint8_t start_line) {
    return (start_line & 0x20) != 0;
}

// Text video memory: 80 cells of 2 bytes a row, in both adapters and every mode.
constexpr int SCREEN_ROWS = 25;
constexpr int SCREEN_COLS = 80;
constexpr uint16_t ROW_BYTES = 2 * SCREEN_COLS;
constexpr uint16_t PAGE_BYTES = SCREEN_ROWS * ROW_BYTES;
constexpr uint32_t EVERY_ROW = (1u << SCREEN_ROWS) - 1;
// Byte offset of the cell at (row, col) of page 0; a column past the last runs on into the next row.
constexpr uint16_t cell_offset(int row, int col) {
    return static_cast<uint16_t>(row * ROW_BYTES + 2 * col);
}

struct Crtc {
    static constexpr size_t CURSOR_HIGH = 14, CURSOR_LOW = 15;  // the cursor's location
    uint8_t index = 0;                                          // last value written to the index register
    std::array<uint8_t, 32> regs = {};
    uint16_t cursor() const { return static_cast<uint16_t>(regs[CURSOR_HIGH] << 8 | regs[CURSOR_LOW]); }
};

struct MouseDriver {
    bool loaded = false;      // an INT 33h handler is installed
    bool refusing = false;    // its reset does not answer FFFFh
    uint16_t buttons = 2;     // the button count the reset reports
    bool reset_done = false;  // from the first reset on, the terminal's mouse drives it
    int counter = -1;         // pointer shown only at 0
    int x = 0, y = 0;         // virtual pixels
    int min_x = 0, max_x = 639, min_y = 0, max_y = 199;
    uint16_t button_state = 0;     // bit 0 left, 1 right, 2 middle
    uint16_t ignored_buttons = 0;  // pressed outside the limits, and not yet released
    // Buttons whose last change (press or release) status reads have not yet reported often enough to
    // count as seen, the state reads since the last change, and the calls for which an event that changes
    // one of them again has been kept waiting.
    uint16_t unseen_changes = 0;
    unsigned reads_since_change = 0;
    unsigned change_held_calls = 0;
    std::array<uint16_t, 3> presses = {}, releases = {};
    std::array<int, 3> press_x = {}, press_y = {}, release_x = {}, release_y = {};
    bool hardware_cursor = false;
    uint16_t screen_mask = 0x77FF, cursor_mask = 0x7700;  // software pointer (driver defaults)
    uint8_t hardware_start = 0, hardware_end = 0;         // hardware cursor scan lines
    uint16_t mickeys_x = 8, mickeys_y = 16;               // mickeys per 8 pixels
};

// One input event, in the order it reaches the program.
struct InputEvent {
    enum Kind { key, mouse } kind = key;
    uint8_t code = 0;  // key: one key code (an extended key is two events, 0 then the scan code)
    int x = 0, y = 0;  // mouse: pointer position in pixels
    uint16_t buttons = 0;
};

// Real-mode memory, all zero at power-on: an anonymous mapping, whose pages read as zeros until first
// written, so that powering on costs no pass over the whole megabyte. One for the process, kept from one
// machine to the next: mapping it afresh for each cost a page fault for every page written again.
class Memory {
  public:
    Memory();
    Memory(const Memory&) = delete;
    Memory& operator=(const Memory&) = delete;
    uint8_t& operator[](uint32_t address) { return bytes_[address]; }
    const uint8_t& operator[](uint32_t address) const { return bytes_[address]; }
    // All zero again but for count bytes from keep on (whole pages), left for the caller to rewrite: the
    // other pages go back to the kernel and read as zeros; the kept ones cost no page fault when rewritten.
    void clear_except(uint32_t keep, size_t count);

  private:
    static constexpr size_t BYTES = MEMORY_SIZE + 1;
    uint8_t* bytes_;
};

// The process's one machine memory.
Memory& machine_memory();

// What shows the machine and brings it input: the terminal, or the headless front end, whose input is
// what the test queued. The core calls it; it never calls the library.
struct FrontEnd {
    virtual ~FrontEnd() = default;
    // The program tests for a key or calls the driver (wait false), or reads a key (wait true): bring the
    // screen up to date and move what the user did into the machine's input queue; with wait, block
    // until at least one event is queued.
    virtual void pump(bool wait) = 0;
    // A key test or mouse status read found nothing queued. It answers at once; only a program that has
    // done nothing else since its last few such tests may be made to wait a little for input, so that
    // polling without pause costs next to nothing.
    virtual void idle() = 0;
    // The program ends with this exit code: the terminal is put back and the process ends; the headless
    // front end throws ProgramExit for the test to catch.
    [[noreturn]] virtual void finish(int code) = 0;
};

// The front end of every machine powered on, until a terminal takes its place. Nothing more comes than the
// test queued: a key read that finds the queue empty, or too many key tests and mouse status reads in a
// row that find nothing, end the run with "input exhausted" and the screen on standard error and status
// 124.
std::unique_ptr<FrontEnd> headless_front_end();

// The interrupt vectors the machine answers, and a count of calls for each function of each.
constexpr std::array<uint8_t, 3> INTERRUPTS = {0x10, 0x21, 0x33};
// The place of vector in INTERRUPTS, or INTERRUPTS.size() for a vector the machine does not answer.
constexpr size_t interrupt_index(uint8_t vector) {
    size_t i = 0;
    while (i < INTERRUPTS.size() && INTERRUPTS[i] != vector)
        ++i;
    return i;
}

struct Machine {
    Config config;
    // Video memory is stored with relaxed atomic stores: the terminal's painter thread may read it while
    // the program writes. Everything else here belongs to the program's thread alone.
    Memory& memory = machine_memory();
    uint32_t shown_start = 0;  // linear address of the page the video mode displays
    // Rows of that page stored to since the front end last looked (bit n: row n).
    uint32_t damaged_rows = EVERY_ROW;
    // The program changed something in the machine (memory, a register, the driver's state) or reached a
    // file since the front end last looked; key tests, status reads and queries change nothing.
    bool worked = false;
    Crtc mono_crtc, colour_crtc;
    uint8_t cursor_start = 0x06, cursor_end = 0x07;
    unsigned status_polls = 0;  // the status port's bit 0 follows this counter
    MouseDriver mouse;
    std::deque<InputEvent> input;
    std::array<std::array<unsigned, 256>, INTERRUPTS.size()> calls = {};  // by vector, then function
    unsigned interrupts_disabled = 0;
    unsigned empty_polls = 0;  // key tests and mouse status reads in a row with nothing queued
    std::function<void()> key_read_hook;
    std::unique_ptr<FrontEnd> front_end = headless_front_end();
};

// The machine powered on last; null before the first.
extern std::unique_ptr<Machine> powered_machine;
// Powers on the machine of the default configuration. Out of line: machine() is inlined into every memory
// access and port read, and the power-on's temporaries there gave each of them a guarded stack frame under
// AddressSanitizer.
[[gnu::noinline]] void power_on_default();

// The machine in use; powered on with the default configuration if nothing started one. Inline: every BIOS
// call, store and port access of the program asks for it.
inline Machine& machine() {
    if (!powered_machine) [[unlikely]]
        power_on_default();
    return *powered_machine;
}
// Replaces the machine by a fresh one in the power-on state of this configuration, with the headless front
// end and no key-read hook.
Machine& power_on(const Config& config);

// Linear address of seg:off.
constexpr uint32_t linear(uint16_t seg, uint16_t off) {
    return static_cast<uint32_t>(seg) * 16 + off;
}

// A change of the displayed page at address marks its row damaged.
inline void mark_damaged(Machine& m, uint32_t address) {
    const uint32_t shown_at = address - m.shown_start;
    if (shown_at < PAGE_BYTES) m.damaged_rows |= 1u << shown_at / ROW_BYTES;
}

// Stores one byte. A change is work of the program's and damages its row: a store of what is there already
// shows nothing new.
inline void store_byte(Machine& m, uint32_t address, uint8_t value) {
    uint8_t& stored = m.memory[address];
    if (stored == value) return;
    std::atomic_ref<uint8_t>(stored).store(value, std::memory_order_relaxed);
    m.worked = true;
    mark_damaged(m, address);
}

// Stores a 16-bit word at seg:off, low byte first; its high byte wraps to the segment's start from FFFFh.
// At an even offset (every cell of video memory) the two bytes are neighbours in one row, so that one
// comparison and one damage mark serve both; the stores stay byte by byte, as the painter reads them.
inline void store_word(Machine& m, uint16_t seg, uint16_t off, uint16_t value) {
    if (off % 2 != 0) [[unlikely]] {
        store_byte(m, linear(seg, off), lo(value));
        store_byte(m, linear(seg, static_cast<uint16_t>(off + 1)), hi(value));
        return;
    }
    const uint32_t address = linear(seg, off);
    uint8_t* stored = &m.memory[address];
    if (stored[0] == lo(value) && stored[1] == hi(value)) return;
    std::atomic_ref<uint8_t>(stored[0]).store(lo(value), std::memory_order_relaxed);
    std::atomic_ref<uint8_t>(stored[1]).store(hi(value), std::memory_order_relaxed);
    m.worked = true;
    mark_damaged(m, address);
}
// count words of value from seg:off on (rep stosw).
inline void fill_cells(Machine& m, uint16_t seg, uint16_t off, uint16_t value, uint16_t count) {
    for (uint16_t i = 0; i < count; ++i)
        store_word(m, seg, static_cast<uint16_t>(off + 2 * i), value);
}
inline uint8_t byte_at(const Machine& m, uint16_t seg, uint16_t off) {
    return m.memory[linear(seg, off)];
}
inline uint16_t word_at(const Machine& m, uint16_t seg, uint16_t off) {
    return make_word(byte_at(m, seg, static_cast<uint16_t>(off + 1)), byte_at(m, seg, off));
}

// The segment of the video memory the current video mode displays.
inline uint16_t displayed_seg(const Machine& m) {
    return m.config.video_mode == MONOCHROME_MODE ? MONO_SEG : COLOUR_SEG;
}
inline uint16_t displayed_seg() {
    return displayed_seg(machine());
}
inline Crtc& displayed_crtc(Machine& m) {
    return m.config.video_mode == MONOCHROME_MODE ? m.mono_crtc : m.colour_crtc;
}
inline Crtc& displayed_crtc() {
    return displayed_crtc(machine());
}

// Where the cursor stands: both adapters' cursor locations and the BIOS's record of it. Moving the cursor is
// not work in itself; a change of these from one key test to the next is.
struct CursorPlaces {
    uint16_t colour, mono, bios;
    bool operator==(const CursorPlaces&) const = default;
};
inline CursorPlaces cursor_places(const Machine& m) {
    return {m.colour_crtc.cursor(), m.mono_crtc.cursor(), word_at(m, BIOS_DATA_SEG, BIOS_CURSOR_COL)};
}

// Applies a mouse event to the driver: position (kept inside the limits), buttons, press and release counts.
void apply_mouse_event(const InputEvent& event);
// Text columns of the current video mode: 40 in modes 0 and 1, else 80.
inline uint8_t mode_columns() {
    return machine().config.video_mode <= 1 ? 40 : 80;
}
// The program did some work through the machine (a stream call, say): a front end does not make it wait.
void note_work();

// INT 33h functions that read the driver's state (03h status, 05h presses, 06h releases): polls, like a
// key test.
constexpr bool is_status_read(uint8_t function) {
    return function == 0x03 || function == 0x05 || function == 0x06;
}

// The interrupt handlers behind int86.
// INT 10h: the video BIOS's services by function number (AH), each one indexed jump away.
using VideoService = void (*)(Machine& m, Regs& regs);
extern const std::array<VideoService, 256> VIDEO_BIOS;
void mouse_driver(Regs& regs);  // INT 33h

// A key test or a driver call: the front end queues what the user did; then a mouse event standing first
// in the queue (past_keys: the first behind keys too) goes to the driver. Returns true if an event was
// taken from the queue.
bool poll_input(bool past_keys = false);
// A mouse status read: poll_input past keys; one that finds no mouse event in the queue is counted as an
// empty poll, and the front end told.
void poll_for_status_read();

}  // namespace pc
