// A small program of the platform layer for end-to-end tests and measurements: starts the terminal
// machine and drives it through the video BIOS, the mouse driver and console input. Row 0 always shows
// "mode XX mouse Y": the video mode, and whether INT 33h has a driver.
//
//   bios_probe glyphs         bytes 00h-FFh, 16 a row: byte b at row 1 + b / 16, column b % 16; waits for a
//   key bios_probe colours        attribute a as 'X' at row 1 + a / 16, column 2 * (a % 16); waits for a key
//   bios_probe cursor R C [hide]   the cursor to (R, C), hidden by its type if asked; waits for a key
//   bios_probe keys           each key code read, in hex, on row 2 (the latest 26); 'q' ends
//   bios_probe mouse          resets the driver and shows its pointer; row 1 the reset's AX and BX, row 2 the
//                             last left press, row 3 the last left release, row 4 the last right press,
//                             row 5 the position and buttons; 'q' ends
//   bios_probe hwpointer R C  the cursor to (2, 0); the driver's hardware pointer (scan lines 6-7) shown
//                             on (R, C); after a key the pointer hidden; waits for a key
//   bios_probe poll [cursor]  tests for a key and reads the mouse status without pause; with cursor, also
//                             moves the cursor away and back between tests, through the BIOS and the CRT
//                             controller, as a program that reads and rewrites a cell does; 'q' ends
//   bios_probe message        "Help file not found." on row 10; waits for a key, ends with status 77
//   bios_probe exit N         waits for a key, then ends through exit_program with code N
//   bios_probe busy           after a key, "Searching..." on row 3, then 2 s of computing without input,
//                             then "Found." on row 4; waits for a key
//   bios_probe work [rested]  rounds of work items of about 50 us, in turns without and with a key test
//                             after each item; row 1 "work ratio R": the best round with tests over the
//                             best without; waits for a key. Rested: first 300 ms of key tests alone, as
//                             a program that polled before its work
//   bios_probe scroll N       rows 2-24 numbered, then N times: rows 2-24 scrolled up a line by the BIOS, a
//                             new numbered row written on row 24, a key test; row 1 "up", and after a key
//                             N times the same scrolled down, the row before the first written on row 2,
//                             which leaves the rows as they started; row 1 "down"; waits for a key
//   bios_probe move N         a 20 x 40 box of cells moved one column a step, N steps, with a key test
//                             at each; row 1 "steps/s S" once done; waits for a key
//   bios_probe corner         'A' in 1Eh and 'Z' in 4Fh in the screen's last two cells; after a key the last
//                             cell alone 'Y' in 2Fh; waits for a key
//   bios_probe random SEED STEPS  the starting screen of random_screen.h's generator of this seed, then
//                             STEPS times its next step's changes; waits for a key after the screen and
//                             after each step
// Not on a terminal, it says so and ends with status 3.
#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "hw.h"
#include "pc.h"
#include "random_screen.h"

namespace {

using pc::hi;
using pc::lo;
using pc::make_word;
using pc::Regs;

constexpr int FAILURE = 3;
constexpr uint8_t NORMAL = 0x07;

void set_cursor(int row, int col) {
    Regs regs;
    regs.ax = 0x0200;
    regs.dx = make_word(static_cast<uint8_t>(row), static_cast<uint8_t>(col));
    pc::int86(0x10, regs);
}

void write_cells(int row, int col, uint8_t ch, uint8_t attribute, uint16_t count) {
    set_cursor(row, col);
    Regs regs;
    regs.ax = make_word(0x09, ch);
    regs.bx = attribute;
    regs.cx = count;
    pc::int86(0x10, regs);
}

// Text on a row, the rest of the row cleared.
void write_line(int row, std::string_view text) {
    write_cells(row, 0, ' ', NORMAL, 80);
    for (size_t i = 0; i < text.size() && i < 80; ++i)
        write_cells(row, static_cast<int>(i), static_cast<uint8_t>(text[i]), NORMAL, 1);
}

std::string hex(unsigned value, int digits) {
    char text[8];
    std::snprintf(text, sizeof text, "%0*X", digits, value);
    return text;
}

Regs mouse(uint16_t function, uint16_t bx = 0) {
    Regs regs;
    regs.ax = function;
    regs.bx = bx;
    pc::int86(0x33, regs);
    return regs;
}

void show_status() {
    Regs mode;
    mode.ax = 0x0F00;
    pc::int86(0x10, mode);
    Regs vector;
    vector.ax = 0x3533;
    pc::int86(0x21, vector);
    const bool driver = vector.es != 0 || vector.bx != 0;
    write_line(0, "mode " + hex(lo(mode.ax), 2) + " mouse " + (driver ? "Y" : "N"));
}

void glyphs() {
    for (unsigned byte = 0; byte < 256; ++byte)
        write_cells(1 + static_cast<int>(byte / 16), static_cast<int>(byte % 16), static_cast<uint8_t>(byte),
                    NORMAL, 1);
    pc::read_key();
}

void colours() {
    for (unsigned attribute = 0; attribute < 256; ++attribute)
        write_cells(1 + static_cast<int>(attribute / 16), 2 * static_cast<int>(attribute % 16), 'X',
                    static_cast<uint8_t>(attribute), 1);
    pc::read_key();
}

void cursor(int row, int col, bool hide) {
    set_cursor(row, col);
    if (hide) {
        Regs regs;
        regs.ax = 0x0100;
        regs.cx = 0x2000;
        pc::int86(0x10, regs);
    }
    pc::read_key();
}

void keys() {
    std::string log;
    for (;;) {
        const uint8_t code = pc::read_key();
        if (code == 'q') return;
        log += hex(code, 2) + " ";
        if (log.size() > 78) log.erase(0, log.size() - 78);
        write_line(2, log);
    }
}

std::string position(const Regs& regs) {
    return std::to_string(regs.cx) + " " + std::to_string(regs.dx);
}

void mouse_report() {
    const Regs reset = mouse(0x0000);
    write_line(1, "reset " + hex(reset.ax, 4) + " " + hex(reset.bx, 4));
    mouse(0x0001);
    for (;;) {
        if (pc::key_waiting() && pc::read_key() == 'q') return;
        const Regs left_press = mouse(0x0005, 0);
        if (left_press.bx != 0) write_line(2, "left press " + position(left_press));
        const Regs left_release = mouse(0x0006, 0);
        if (left_release.bx != 0) write_line(3, "left release " + position(left_release));
        const Regs right_press = mouse(0x0005, 1);
        if (right_press.bx != 0) write_line(4, "right press " + position(right_press));
        const Regs status = mouse(0x0003);
        write_line(5, "at " + position(status) + " buttons " + std::to_string(status.bx));
    }
}

void hardware_pointer(int row, int col) {
    set_cursor(2, 0);
    mouse(0x0000);
    Regs shape;
    shape.ax = 0x000A;
    shape.bx = 1;
    shape.cx = 6;
    shape.dx = 7;
    pc::int86(0x33, shape);
    mouse(0x0001);
    Regs move;
    move.ax = 0x0004;
    move.cx = static_cast<uint16_t>(col * 8);
    move.dx = static_cast<uint16_t>(row * 8);
    pc::int86(0x33, move);
    pc::read_key();
    mouse(0x0002);
    pc::read_key();
}

void set_crtc_cursor(int row, int col) {
    const auto location = static_cast<uint16_t>(row * 80 + col);
    pc::outw(0x3D4, make_word(hi(location), 14));
    pc::outw(0x3D4, make_word(lo(location), 15));
}

void poll_loop(bool moving_cursor) {
    mouse(0x0000);
    set_cursor(5, 10);
    for (;;) {
        if (pc::key_waiting() && pc::read_key() == 'q') return;
        mouse(0x0003);
        if (moving_cursor) {
            set_cursor(5, 20);
            set_cursor(5, 10);
            set_crtc_cursor(5, 30);
            set_crtc_cursor(5, 10);
        }
    }
}

void busy() {
    pc::read_key();
    write_line(3, "Searching...");
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    while (std::chrono::steady_clock::now() < until) {
    }
    write_line(4, "Found.");
    pc::read_key();
}

using Clock = std::chrono::steady_clock;
using Seconds = std::chrono::duration<double>;

// A piece of computing that touches nothing of the machine.
volatile uint32_t work_sink = 0;
void compute(unsigned iterations) {
    uint32_t value = work_sink;
    for (unsigned i = 0; i < iterations; ++i)
        value = value * 1664525u + 1013904223u;
    work_sink = value;
}

// Iterations of compute that take about this long: the most of a few estimates, since being preempted
// only makes an estimate smaller.
unsigned iterations_for(Seconds wanted) {
    unsigned most = 0;
    for (int estimate = 0; estimate < 5; ++estimate) {
        unsigned iterations = 1000;
        for (;;) {
            const auto start = Clock::now();
            compute(iterations);
            const Seconds took = Clock::now() - start;
            if (took > wanted / 4) {
                most = std::max(most, static_cast<unsigned>(iterations * (wanted / took)));
                break;
            }
            iterations *= 2;
        }
    }
    return most;
}

// The fastest of many short rounds of each kind, the kinds in turns, so that the load of the machine falls
// on both alike and some rounds of each run without being preempted.
void work_ratio(bool rested) {
    constexpr int ROUNDS = 60, ITEMS = 20;
    const auto rest_until = Clock::now() + std::chrono::milliseconds(300);
    while (rested && Clock::now() < rest_until)
        pc::key_waiting();
    const unsigned iterations = iterations_for(std::chrono::microseconds(50));
    Seconds best_plain(1e9), best_tested(1e9);
    for (int round = 0; round < ROUNDS; ++round) {
        for (const bool tested : {false, true}) {
            const auto start = Clock::now();
            for (int item = 0; item < ITEMS; ++item) {
                compute(iterations);
                if (tested) pc::key_waiting();
            }
            Seconds& best = tested ? best_tested : best_plain;
            best = std::min(best, Seconds(Clock::now() - start));
        }
    }
    char ratio[16];
    std::snprintf(ratio, sizeof ratio, "%.3f", best_tested / best_plain);
    write_line(1, std::string("work ratio ") + ratio);
    pc::read_key();
}

// A 20 x 40 box over a background of dots: each step writes the box's rows one column further right
// (wrapping at column 40), then tests for a key, which brings the terminal up to date.
void move_box(int steps) {
    constexpr int TOP = 3, HEIGHT = 20, WIDTH = 40;
    constexpr uint16_t BACKGROUND = 0x07FA, BOX = 0x1F20;
    const uint16_t seg = 0xB800;
    std::array<uint16_t, 80> row;
    const auto start = Clock::now();
    for (int step = 0; step < steps; ++step) {
        const int left = step % WIDTH;
        row.fill(BACKGROUND);
        std::fill(row.begin() + left, row.begin() + left + WIDTH, BOX);
        for (int r = TOP; r < TOP + HEIGHT; ++r)
            pc::write_words(seg, static_cast<uint16_t>(r * 160), row.data(), 80);
        pc::key_waiting();
    }
    const Seconds took = Clock::now() - start;
    write_line(1, "steps/s " + std::to_string(static_cast<long>(steps / took.count())));
    pc::read_key();
}

// Row text: "line n" and a few more characters, so that the rows differ all along.
std::string numbered(int n) {
    return "line " + std::to_string(n) + " " +
           std::string(static_cast<size_t>(20 + n % 40), static_cast<char>('a' + n % 26));
}

// Rows 2-24 scrolled a line by the BIOS (function 06h up, 07h down), the row scrolled in written anew.
void scroll_once(uint8_t function, int new_row, int line) {
    Regs regs;
    regs.ax = make_word(function, 1);
    regs.bx = make_word(NORMAL, 0);
    regs.cx = make_word(2, 0);
    regs.dx = make_word(24, 79);
    pc::int86(0x10, regs);
    write_line(new_row, numbered(line));
    pc::key_waiting();
}

void scroll_rows(int times) {
    for (int row = 2; row < 25; ++row)
        write_line(row, numbered(row));
    pc::key_waiting();
    for (int i = 0; i < times; ++i)
        scroll_once(0x06, 24, 25 + i);
    write_line(1, "up");
    pc::read_key();
    for (int i = times - 1; i >= 0; --i)
        scroll_once(0x07, 2, 2 + i);
    write_line(1, "down");
    pc::read_key();
}

void corner() {
    write_cells(24, 78, 'A', 0x1E, 1);
    write_cells(24, 79, 'Z', 0x4F, 1);
    pc::read_key();
    write_cells(24, 79, 'Y', 0x2F, 1);
    pc::read_key();
}

// ---- Random changes (random_screen.h), each made as its comment there says

uint16_t displayed_segment() {
    Regs mode;
    mode.ax = 0x0F00;
    pc::int86(0x10, mode);
    return lo(mode.ax) == pc::MONOCHROME_MODE ? 0xB000 : 0xB800;
}

uint16_t offset(int row, int col) {
    return static_cast<uint16_t>(2 * (row * random_screen::COLS + col));
}

void write_row(uint16_t seg, int row, const random_screen::Row& cells) {
    pc::write_words(seg, offset(row, 0), cells.data(), random_screen::COLS);
}

// Rows top to bottom up by shift (down, if negative), a cell at a time, each read where it stands now: the
// rows in the order that reads every cell before it is written over.
void move_rows(uint16_t seg, const random_screen::Change& c) {
    const int count = std::abs(c.shift);
    const int first = c.shift > 0 ? c.top : c.bottom, last = c.shift > 0 ? c.bottom - count : c.top + count;
    const int direction = c.shift > 0 ? 1 : -1;
    for (int row = first; row != last + direction; row += direction)
        for (int col = 0; col < random_screen::COLS; ++col)
            pc::pokew(seg, offset(row, col), pc::peekw(seg, offset(row + c.shift, col)));
    const int freed = c.shift > 0 ? c.bottom - count + 1 : c.top;
    for (int i = 0; i < count; ++i)
        for (int col = 0; col < random_screen::COLS; ++col)
            pc::pokew(seg, offset(freed + i, col), c.rows[static_cast<size_t>(i)][static_cast<size_t>(col)]);
}

void make_change(uint16_t seg, const random_screen::Change& c) {
    using Kind = random_screen::Change::Kind;
    switch (c.kind) {
        case Kind::cells:
            write_cells(c.row, c.col, lo(c.cell), hi(c.cell), static_cast<uint16_t>(c.count));
            break;
        case Kind::row:
            write_row(seg, c.row, c.rows[0]);
            break;
        case Kind::bios_scroll: {
            Regs regs;
            regs.ax = make_word(c.up ? 0x06 : 0x07, static_cast<uint8_t>(c.lines));
            regs.bx = make_word(hi(c.cell), 0);
            regs.cx = make_word(static_cast<uint8_t>(c.top), static_cast<uint8_t>(c.left));
            regs.dx = make_word(static_cast<uint8_t>(c.bottom), static_cast<uint8_t>(c.right));
            pc::int86(0x10, regs);
            break;
        }
        case Kind::moved_rows:
            move_rows(seg, c);
            break;
        case Kind::copied_row: {
            random_screen::Row cells;
            pc::read_words(seg, offset(c.top, 0), cells.data(), random_screen::COLS);
            write_row(seg, c.row, cells);
            break;
        }
        case Kind::attributes:
            for (int i = 0; i < c.count; ++i)
                pc::pokeb(seg, static_cast<uint16_t>(offset(c.row, c.col) + 2 * i + 1), hi(c.cell));
            break;
        case Kind::characters: {
            set_cursor(c.row, c.col);
            Regs regs;
            regs.ax = make_word(0x0A, lo(c.cell));
            regs.cx = static_cast<uint16_t>(c.count);
            pc::int86(0x10, regs);
            break;
        }
        case Kind::rewritten:
            if (c.count == 1) {
                set_cursor(c.row, c.col);
                Regs cell;
                cell.ax = 0x0800;
                pc::int86(0x10, cell);
                write_cells(c.row, c.col, lo(cell.ax), hi(cell.ax), 1);
            } else {
                std::array<uint16_t, random_screen::ROWS * random_screen::COLS> cells;
                const uint16_t count = static_cast<uint16_t>(c.count);
                pc::read_words(seg, offset(c.row, c.col), cells.data(), count);
                pc::write_words(seg, offset(c.row, c.col), cells.data(), count);
            }
            break;
    }
}

void random_changes(uint64_t seed, int steps) {
    const uint16_t seg = displayed_segment();
    random_screen::Generator generator(seed);
    set_cursor(0, 0);
    const std::vector<random_screen::Row> screen = generator.start();
    for (int row = 0; row < random_screen::ROWS; ++row)
        write_row(seg, row, screen[static_cast<size_t>(row)]);
    pc::read_key();
    for (int step = 0; step < steps; ++step) {
        for (const random_screen::Change& change : generator.step())
            make_change(seg, change);
        pc::read_key();
    }
}

}  // namespace

int main(int argc, char** argv) {
    pc::start_terminal(FAILURE);
    show_status();
    const std::string_view command = argc > 1 ? argv[1] : "";
    if (command == "glyphs") {
        glyphs();
    } else if (command == "colours") {
        colours();
    } else if (command == "cursor" && argc >= 4) {
        cursor(std::atoi(argv[2]), std::atoi(argv[3]), argc > 4 && std::string_view(argv[4]) == "hide");
    } else if (command == "keys") {
        keys();
    } else if (command == "mouse") {
        mouse_report();
    } else if (command == "hwpointer" && argc >= 4) {
        hardware_pointer(std::atoi(argv[2]), std::atoi(argv[3]));
    } else if (command == "poll") {
        poll_loop(argc > 2 && std::string_view(argv[2]) == "cursor");
    } else if (command == "message") {
        write_line(10, "Help file not found.");
        pc::read_key();
        return 77;
    } else if (command == "exit" && argc >= 3) {
        pc::read_key();
        pc::exit_program(std::atoi(argv[2]));
    } else if (command == "busy") {
        busy();
    } else if (command == "work") {
        work_ratio(argc > 2 && std::string_view(argv[2]) == "rested");
    } else if (command == "scroll" && argc >= 3) {
        scroll_rows(std::atoi(argv[2]));
    } else if (command == "move" && argc >= 3) {
        move_box(std::atoi(argv[2]));
    } else if (command == "corner") {
        corner();
    } else if (command == "random" && argc >= 4) {
        random_changes(std::strtoull(argv[2], nullptr, 10), std::atoi(argv[3]));
    } else {
        write_line(1, "unknown command");
        return FAILURE;
    }
    return 0;
}
