// The virtual PC that qorwin runs on: the machines (a real terminal, or headless for tests), DOS console
// input, DOS streams and program termination. The register-level side (BIOS calls, ports, video memory)
// that only the screen layer uses is in hw.h. C programs use the same machine through pcmachine.h.
#pragma once

#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>

#include "pcmachine.h"

namespace pc {

// ---- Machines -------------------------------------------------------------------------------------------

enum class Mouse { none, iret_stub, refusing, driver };
// none: vector 0000:0000; iret_stub: vector points at a CFh byte;
// refusing: a driver whose reset answers AX other than FFFFh; driver: a working driver

// The video modes of the two adapters: 80x25 colour text and monochrome text.
constexpr uint8_t COLOUR_MODE = 3;
constexpr uint8_t MONOCHROME_MODE = 7;

struct Config {
    uint8_t video_mode =
        COLOUR_MODE;     // what INT 10h 0Fh reports: 3 colour 80x25, 7 monochrome, 0 or 1 40-column
    int ega_memory = 3;  // memory code 0..3 answered by INT 10h 12h/BL=10h; -1: no EGA BIOS answers
    Mouse mouse = Mouse::none;
    uint16_t mouse_buttons = 2;  // the button count the driver's reset reports
    uint8_t cursor_row = 0;      // the BIOS cursor of page 0 at power-on (the CRT controller's cursor agrees)
    uint8_t cursor_col = 0;
};

// A fresh machine without a terminal, counters at 0; call before any library routine. Calling it again
// gives a fresh machine (the library's own state stays).
void start_headless(const Config& config = {});

// Shows the machine in the terminal on standard input and output (colour or monochrome by what the
// terminal offers and NO_COLOR). When either is not a terminal, says so in one line on standard error and
// ends the process with failure_code. Once started, a further call changes nothing.
void start_terminal(int failure_code);

// Ends the program with an exit code through the same path as a normal end, so that the terminal is
// always restored. On the headless machine it throws ProgramExit instead, for the test to catch.
struct ProgramExit {
    int code;
};
[[noreturn]] void exit_program(int code);

// ---- DOS console input ----------------------------------------------------------------------------------
// A plain key is its code; an extended key is 0 followed by its PC scan code.

bool key_waiting();  // is a key waiting (brings the screen up to date first)
uint8_t read_key();  // read one key code without echo, waiting for it

// ---- DOS streams ----------------------------------------------------------------------------------------

constexpr int DOS_BINARY = PC_DOS_BINARY;
constexpr int DOS_TEXT = PC_DOS_TEXT;

// fopen with DOS translation: a stream opened for reading in text mode ("r", "rt") reads CR LF as LF; in
// binary mode ("rb") the bytes come untranslated.
FILE* dos_fopen(const char* path, const char* mode);
// Switches the stream's handle between DOS_TEXT and DOS_BINARY for the reads after it; returns the
// previous mode. A stream not opened by dos_fopen makes no such distinction: it answers DOS_BINARY and
// nothing changes.
int dos_setmode(FILE* stream, int mode);
// Reads up to size bytes from the stored offset, as a seek there and fread would in the stream's mode, but
// leaves the stream's position where it was. Returns the bytes read, short at the end of the file or on an
// error. A dos_fopen stream in binary mode is read with large reads straight from the file as it is now,
// through neither stream's buffer; any other stream seeks, reads and seeks back.
size_t dos_read_at(FILE* stream, long offset, void* buffer, size_t size);
// A temporary file opened "w+b", removed when closed; nothing is left behind, even when the process is
// killed. It is kept in memory, so that no file system can refuse it or fill up under it (a file in
// $TMPDIR, unlinked at once, where the kernel offers no memory file). Null when no file can be made.
FILE* dos_tmpfile();

// ---- What the machine shows: read by the terminal's display, and by tests -------------------------------

uint16_t cell(int row, int col);   // attribute << 8 | character at (row, col) of page 0 in the memory the
                                   // video mode displays (B000h for mode 7, else B800h)
void copy_cells(uint16_t* cells);  // all 25 x 80 cells as cell() gives them, row by row, at one go
uint16_t shown_cell(int row, int col);  // the same cell as the screen shows it, mouse pointer drawn over it
// Registers 14 (high) and 15 (low) of the CRT controller of the adapter the video mode displays (3B4h for
// mode 7, else 3D4h), as last written, by the BIOS or directly.
uint16_t crtc_cursor();
bool cursor_hidden();    // the cursor type hides the cursor
bool pointer_visible();  // the driver's pointer is shown

// ---- Real-mode memory: the screen layer's reads and stores (the rest are in hw.h), and tests' -----------

uint8_t peekb(uint16_t seg, uint16_t off);
uint16_t peekw(uint16_t seg, uint16_t off);
void pokew(uint16_t seg, uint16_t off, uint16_t value);

// ---- Inspection and input for tests ---------------------------------------------------------------------

int bios_row();  // the BIOS's record of the page-0 cursor
int bios_col();
uint8_t cursor_start();  // CH and CL of the last INT 10h 01h; at power-on 06h/07h, in mode 7 0Bh/0Ch
uint8_t cursor_end();
unsigned calls(uint8_t interrupt, uint8_t function);  // calls since start: calls(0x10, 0x09) counts INT 10h
                                                      // AH=09h; calls(0x33, 0x03) INT 33h AX=0003h
unsigned interrupts_disabled();                       // times maskable interrupts were disabled since start
void key(uint8_t code);                               // queue a plain key
void extended_key(uint8_t scan);                      // queue an extended key: 0, then scan
void mouse_event(int x, int y, uint16_t buttons);  // queue: pointer to pixel (x, y) with these buttons down
                                                   // (bit 0 left, 1 right, 2 middle)
int mouse_x();                                     // the driver's pointer position, pixels
int mouse_y();
std::string screen_text();  // the 25 rows as UTF-8 text: each row its 80 glyphs (code page 437), trailing
                            // blanks kept, each ending in a newline; for messages of failing tests

// Called each time the program reads a key, before the key is taken: lets a test look at the screen at
// every pause of a program.
void on_key_read(std::function<void()> hook);

}  // namespace pc
