/* The virtual PC that qorwin runs on, for C programs (C11 and C++): starting the machine in the terminal
   or headless, DOS console input, DOS streams, the end of the program, and the headless machine's input
   and inspection calls for tests. C++ programs may use pc.h instead; both reach the same machine. */
#ifndef QORWIN_PCMACHINE_H
#define QORWIN_PCMACHINE_H

#include <stdbool.h>
#include <stddef.h>
#include <stdint.h>
#include <stdio.h>

#ifdef __cplusplus
#define PC_NORETURN [[noreturn]]
extern "C" {
#else
#define PC_NORETURN _Noreturn
#endif

/* ---- Machines ------------------------------------------------------------------------------------------ */

typedef enum PcMouse {
    PC_MOUSE_NONE,      /* vector 0000:0000 */
    PC_MOUSE_IRET_STUB, /* the vector points at a CFh byte */
    PC_MOUSE_REFUSING,  /* a driver whose reset answers AX other than FFFFh */
    PC_MOUSE_DRIVER     /* a working driver */
} PcMouse;

typedef struct PcConfig {
    uint8_t video_mode; /* what INT 10h 0Fh reports: 3 colour 80x25, 7 monochrome, 0 or 1 40-column */
    int ega_memory;     /* memory code 0..3 answered by INT 10h 12h/BL=10h; -1: no EGA BIOS answers */
    PcMouse mouse;
    uint16_t mouse_buttons; /* the button count the driver's reset reports */
    uint8_t cursor_row;     /* the BIOS cursor of page 0 at power-on */
    uint8_t cursor_col;
} PcConfig;

/* Fills config with the default machine: colour mode 3, EGA memory code 3, no mouse (2 buttons when one
   is chosen), cursor at (0, 0). */
void pc_default_config(PcConfig* config);

/* A fresh machine without a terminal, counters at 0; config null for the default machine. Call before any
   library routine; calling it again gives a fresh machine (the library's own state stays). */
void pc_start_headless(const PcConfig* config);

/* Shows the machine in the terminal on standard input and output (colour or monochrome by what the
   terminal offers and NO_COLOR). When either is not a terminal, says so in one line on standard error and
   ends the process with failure_code. Once started, a further call changes nothing. */
void pc_start_terminal(int failure_code);

/* Ends the program with an exit code through the same path as a normal end, so that the terminal is
   always restored and the program's signal handlers are back. On the headless machine the process ends
   with the code too (through exit: atexit handlers run, streams are flushed), so a test runs the program
   in a child process and reads its status. */
PC_NORETURN void pc_exit_program(int code);

/* ---- DOS console input ----------------------------------------------------------------------------------
   A plain key is its code; an extended key is 0 followed by its PC scan code (keycodes.h names them). */

bool pc_key_waiting(void); /* is a key waiting (brings the screen up to date first) */
uint8_t pc_read_key(void); /* read one key code without echo, waiting for it */

/* ---- DOS streams --------------------------------------------------------------------------------------- */

enum { PC_DOS_BINARY = 0x8000, PC_DOS_TEXT = 0x4000 };

/* fopen with DOS translation: a stream opened for reading in text mode ("r", "rt") reads CR LF as LF; in
   binary mode ("rb") the bytes come untranslated. */
FILE* pc_dos_fopen(const char* path, const char* mode);
/* Switches the stream's handle between PC_DOS_TEXT and PC_DOS_BINARY for the reads after it; returns the
   previous mode. A stream not opened by pc_dos_fopen answers PC_DOS_BINARY and nothing changes. */
int pc_dos_setmode(FILE* stream, int mode);
/* Reads up to size bytes from the stored offset, as a seek there and fread would in the stream's mode, but
   leaves the stream's position where it was; returns the bytes read. */
size_t pc_dos_read_at(FILE* stream, long offset, void* buffer, size_t size);
/* A temporary file opened "w+b", removed when closed; nothing is left behind, even when the process is
   killed. */
FILE* pc_dos_tmpfile(void);

/* ---- Headless machine: input and inspection for tests -------------------------------------------------- */

/* attribute << 8 | character at (row, col) of page 0 in the memory the video mode displays */
uint16_t pc_cell(int row, int col);
/* the same cell as the screen shows it, mouse pointer drawn over it */
uint16_t pc_shown_cell(int row, int col);
uint8_t pc_peekb(uint16_t seg, uint16_t off);
uint16_t pc_peekw(uint16_t seg, uint16_t off);
void pc_pokew(uint16_t seg, uint16_t off, uint16_t value);
int pc_bios_row(void); /* the BIOS's record of the page-0 cursor */
int pc_bios_col(void);
/* registers 14 (high) and 15 (low) of the CRT controller of the adapter the video mode displays */
uint16_t pc_crtc_cursor(void);
uint8_t pc_cursor_start(void); /* CH and CL of the last INT 10h 01h */
uint8_t pc_cursor_end(void);
bool pc_cursor_hidden(void); /* the cursor type hides the cursor */
/* calls since start: pc_calls(0x10, 0x09) counts INT 10h AH=09h; pc_calls(0x33, 0x03) INT 33h AX=0003h */
unsigned pc_calls(uint8_t interrupt, uint8_t function);
unsigned pc_interrupts_disabled(void); /* times maskable interrupts were disabled since start */
void pc_key(uint8_t code);             /* queue a plain key */
void pc_extended_key(uint8_t scan);    /* queue an extended key: 0, then scan */
/* queue: pointer to pixel (x, y) with these buttons down (bit 0 left, 1 right, 2 middle) */
void pc_mouse_event(int x, int y, uint16_t buttons);
bool pc_pointer_visible(void); /* the driver's pointer is shown */
int pc_mouse_x(void);          /* the driver's pointer position, pixels */
int pc_mouse_y(void);
/* The 25 rows as UTF-8 text (each row its 80 glyphs, trailing blanks kept, each ending in a newline) into
   buffer, cut to size - 1 bytes and ended with a NUL when size is not 0. Returns the whole text's length,
   as snprintf does: a buffer of at least that plus one holds it all. */
size_t pc_screen_text(char* buffer, size_t size);
/* Calls hook(data) each time the program reads a key, before the key is taken: lets a test look at the
   screen at every pause of a program. A null hook removes it. */
void pc_on_key_read(void (*hook)(void* data), void* data);

#ifdef __cplusplus
}
#endif

#endif
