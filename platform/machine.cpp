// The machine itself: power-on state, real-mode memory, I/O ports, maskable interrupts, the interrupt
// dispatch and program termination.
#include "machine.h"

#include <sys/mman.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>

namespace pc {
namespace {

constexpr uint16_t BLANK_CELL = 0x0720;
constexpr uint16_t VIDEO_WORDS = 0x4000;  // each adapter's 32 KiB window

// Where the INT 33h vector points for each kind of mouse: a bare IRET in the system BIOS, or the entry of
// a resident driver (whose first byte is a jump).
constexpr uint16_t IRET_STUB_SEG = 0xF000, IRET_STUB_OFF = 0xFF53;
constexpr uint16_t DRIVER_SEG = 0xC800, DRIVER_OFF = 0x0010;
constexpr uint8_t IRET = 0xCF, JMP = 0xE9;

constexpr uint32_t VIDEO_START = linear(MONO_SEG, 0);

constexpr uint16_t MONO_INDEX = 0x3B4, MONO_DATA = 0x3B5, MONO_STATUS = 0x3BA;
constexpr uint16_t COLOUR_INDEX = 0x3D4, COLOUR_DATA = 0x3D5, COLOUR_STATUS = 0x3DA;

void set_vector(Machine& m, uint8_t interrupt, uint16_t seg, uint16_t off) {
    const uint16_t entry = static_cast<uint16_t>(interrupt * 4);
    m.memory[linear(0, entry)] = lo(off);
    m.memory[linear(0, entry + 1)] = hi(off);
    m.memory[linear(0, entry + 2)] = lo(seg);
    m.memory[linear(0, entry + 3)] = hi(seg);
}

void install_mouse(Machine& m) {
    switch (m.config.mouse) {
        case Mouse::none:
            break;
        case Mouse::iret_stub:
            set_vector(m, 0x33, IRET_STUB_SEG, IRET_STUB_OFF);
            m.memory[linear(IRET_STUB_SEG, IRET_STUB_OFF)] = IRET;
            break;
        case Mouse::refusing:
        case Mouse::driver:
            set_vector(m, 0x33, DRIVER_SEG, DRIVER_OFF);
            m.memory[linear(DRIVER_SEG, DRIVER_OFF)] = JMP;
            m.mouse.loaded = true;
            m.mouse.refusing = m.config.mouse == Mouse::refusing;
            m.mouse.buttons = m.config.mouse_buttons;
            break;
    }
}

// INT 21h: only function 35h, get interrupt vector.
void dos(Regs& regs) {
    if (hi(regs.ax) != 0x35) return;
    const uint16_t entry = static_cast<uint16_t>(lo(regs.ax) * 4);
    regs.bx = peekw(0, entry);
    regs.es = peekw(0, static_cast<uint16_t>(entry + 2));
}

Crtc* crtc_of(Machine& m, uint16_t port) {
    if (port == MONO_INDEX || port == MONO_DATA) return &m.mono_crtc;
    if (port == COLOUR_INDEX || port == COLOUR_DATA) return &m.colour_crtc;
    return nullptr;
}

// A write to a CRT controller's data register: the register its index selects takes it. A change is work,
// except to the cursor's location, which counts by where it stands at the next key test (see
// cursor_places): a program that reads and rewrites the same cells between its tests moves the cursor and
// brings it back each time, and has done nothing.
void write_register(Machine& m, Crtc& crtc, uint8_t value) {
    const size_t index = crtc.index % crtc.regs.size();
    uint8_t& reg = crtc.regs[index];
    if (reg == value) return;
    reg = value;
    if (index != Crtc::CURSOR_HIGH && index != Crtc::CURSOR_LOW) m.worked = true;
}

// A write to port: the CRT controllers' index and data registers take it; no other port answers.
void write_port(Machine& m, uint16_t port, uint8_t value) {
    Crtc* crtc = crtc_of(m, port);
    if (crtc == nullptr) return;
    if (port == MONO_INDEX || port == COLOUR_INDEX) {
        crtc->index = value;
        return;
    }
    write_register(m, *crtc, value);
}

// A program that started no machine has the default one powered on by its first port, memory or interrupt
// access, which is then made: PoweringOn<access>::call, with access's own parameters. Cold and apart from
// the accesses, so that they save no registers for a call they never make.
template <auto access>
struct PoweringOn;
template <class Result, class... Params, Result (*access)(Params...)>
struct PoweringOn<access> {
    [[gnu::noinline, gnu::cold]] static Result call(Params... params) {
        power_on_default();
        return access(params...);
    }
};

}  // namespace

Memory::Memory() {
    void* mapped = mmap(nullptr, BYTES, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped == MAP_FAILED) throw std::bad_alloc();
    bytes_ = static_cast<uint8_t*>(mapped);
}

void Memory::clear_except(uint32_t keep, size_t count) {
    madvise(bytes_, keep, MADV_DONTNEED);
    madvise(bytes_ + keep + count, BYTES - keep - count, MADV_DONTNEED);
}

// Made once and never given back, so that no machine, front end or exit handler outlives it.
Memory& machine_memory() {
    static Memory& memory = *new Memory;
    return memory;
}

std::unique_ptr<Machine> powered_machine;

void power_on_default() {
    power_on(Config{});
}

// A machine powered on again is rebuilt where it stands, on the same memory cleared: tests and fuzz runs
// power on thousands of machines.
Machine& power_on(const Config& config) {
    if (powered_machine) {
        std::destroy_at(powered_machine.get());
        std::construct_at(powered_machine.get());
    } else {
        powered_machine = std::make_unique<Machine>();
    }
    Machine& m = *powered_machine;
    m.config = config;
    m.shown_start = linear(config.video_mode == 7 ? MONO_SEG : COLOUR_SEG, 0);
    // Memory all zero but both adapters' video memory, which is blanked: one cell, then copies of what is
    // filled, doubling each time.
    constexpr size_t video_bytes = 2 * 2 * size_t{VIDEO_WORDS};
    m.memory.clear_except(VIDEO_START, video_bytes);
    uint8_t* video = &m.memory[VIDEO_START];
    video[0] = lo(BLANK_CELL);
    video[1] = hi(BLANK_CELL);
    for (size_t filled = 2; filled < video_bytes; filled *= 2)
        std::memcpy(video + filled, video, std::min(filled, video_bytes - filled));
    m.memory[linear(BIOS_DATA_SEG, BIOS_CURSOR_COL)] = config.cursor_col;
    m.memory[linear(BIOS_DATA_SEG, BIOS_CURSOR_ROW)] = config.cursor_row;
    const uint16_t cursor = static_cast<uint16_t>(config.cursor_row * 80 + config.cursor_col);
    for (Crtc* crtc : {&m.mono_crtc, &m.colour_crtc}) {
        crtc->regs[Crtc::CURSOR_HIGH] = hi(cursor);
        crtc->regs[Crtc::CURSOR_LOW] = lo(cursor);
    }
    if (config.video_mode == MONOCHROME_MODE) {
        m.cursor_start = 0x0B;
        m.cursor_end = 0x0C;
    }
    install_mouse(m);
    return m;
}

void note_work() {
    machine().worked = true;
}

// ---- Interrupts -----------------------------------------------------------------------------------------

void int86(uint8_t vector, Regs& regs) {
    if (!powered_machine) [[unlikely]]
        return PoweringOn<int86>::call(vector, regs);
    Machine& m = *powered_machine;
    const uint8_t function = vector == 0x33 ? lo(regs.ax) : hi(regs.ax);
    if (const size_t known = interrupt_index(vector); known < INTERRUPTS.size()) ++m.calls[known][function];
    // Every driver call but a status read changes the driver's state; the BIOS's calls are work where they
    // change memory or the cursor type.
    if (vector == 0x33 && !is_status_read(function)) m.worked = true;
    switch (vector) {
        case 0x10:
            VIDEO_BIOS[function](m, regs);
            break;
        case 0x21:
            dos(regs);
            break;
        case 0x33:
            if (m.mouse.loaded) mouse_driver(regs);
            break;
        default:
            break;
    }
}

void cli() {
    ++machine().interrupts_disabled;
}

// Nothing on this machine interrupts the program, so enabling interrupts again changes nothing.
void sti() {}

// ---- Ports ----------------------------------------------------------------------------------------------

uint8_t inb(uint16_t port) {
    if (!powered_machine) [[unlikely]]
        return PoweringOn<inb>::call(port);
    Machine& m = *powered_machine;
    if (port == MONO_STATUS || port == COLOUR_STATUS) {
        // Retrace comes and goes with every poll, so each wait for either edge ends within two polls.
        ++m.status_polls;
        return static_cast<uint8_t>(m.status_polls & 1);
    }
    Crtc* crtc = crtc_of(m, port);
    if (crtc == nullptr) return 0xFF;  // nothing answers on this port
    if (port == MONO_INDEX || port == COLOUR_INDEX) return crtc->index;
    return crtc->regs[crtc->index % crtc->regs.size()];
}

void outb(uint16_t port, uint8_t value) {
    if (!powered_machine) [[unlikely]]
        return PoweringOn<outb>::call(port, value);
    write_port(*powered_machine, port, value);
}

void outw(uint16_t port, uint16_t value) {
    if (!powered_machine) [[unlikely]]
        return PoweringOn<outw>::call(port, value);
    Machine& m = *powered_machine;
    // A word to a CRT controller's index port sets the index and the register it selects, as the screen
    // layer moves the cursor: two port writes after every output routine.
    if (port == COLOUR_INDEX || port == MONO_INDEX) {
        Crtc& crtc = port == COLOUR_INDEX ? m.colour_crtc : m.mono_crtc;
        crtc.index = lo(value);
        write_register(m, crtc, hi(value));
        return;
    }
    write_port(m, port, lo(value));
    write_port(m, static_cast<uint16_t>(port + 1), hi(value));
}

// ---- Memory ---------------------------------------------------------------------------------------------

uint8_t peekb(uint16_t seg, uint16_t off) {
    return byte_at(machine(), seg, off);
}

uint16_t peekw(uint16_t seg, uint16_t off) {
    return word_at(machine(), seg, off);
}

void pokeb(uint16_t seg, uint16_t off, uint8_t value) {
    store_byte(machine(), linear(seg, off), value);
}

void pokew(uint16_t seg, uint16_t off, uint16_t value) {
    if (!powered_machine) [[unlikely]]
        return PoweringOn<pokew>::call(seg, off, value);
    store_word(*powered_machine, seg, off, value);
}

void fill_words(uint16_t seg, uint16_t off, uint16_t value, uint16_t count) {
    fill_cells(machine(), seg, off, value, count);
}

void read_words(uint16_t seg, uint16_t off, uint16_t* dest, uint16_t count) {
    const Machine& m = machine();
    for (uint16_t i = 0; i < count; ++i)
        dest[i] = word_at(m, seg, static_cast<uint16_t>(off + 2 * i));
}

void write_words(uint16_t seg, uint16_t off, const uint16_t* src, uint16_t count) {
    Machine& m = machine();
    for (uint16_t i = 0; i < count; ++i)
        store_word(m, seg, static_cast<uint16_t>(off + 2 * i), src[i]);
}

// ---- Termination ----------------------------------------------------------------------------------------

void exit_program(int code) {
    machine().front_end->finish(code);
    __builtin_unreachable();  // finish never returns; the compiler does not see it through the virtual call
}

}  // namespace pc
