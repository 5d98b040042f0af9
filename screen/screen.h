/* qorwin screen layer: direct video memory or BIOS output on an 80 x 25 text screen. */
#ifndef QORWIN_SCREEN_H
#define QORWIN_SCREEN_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* The text screen, and the video mode (scr_video_mode) of the monochrome adapter. */
enum { SCR_ROWS = 25, SCR_COLUMNS = 80, SCR_MONOCHROME_MODE = 7 };

/* scr_flags bits */
enum { SCR_DIRECT = 0x01, SCR_CURSOR_VISIBLE = 0x02, SCR_SNOW_WAIT = 0x04 };

typedef struct ScreenState {
    uint8_t saved_flags;
    uint8_t saved_attr;
    int16_t saved_row;
    int16_t saved_col;
} ScreenState;

/* The layer's state, in force from program start. */
extern uint16_t scr_crtc_port;
extern uint16_t scr_status_port;
extern uint8_t scr_cursor_lines[2]; /* start, end */
extern uint16_t scr_video_seg;
extern int16_t scr_row_bytes;
extern int16_t scr_offset;
extern uint8_t scr_attr;
extern uint8_t scr_flags;
extern uint8_t scr_scroll_fill;

/* Output path, adapter and attribute */
void scr_direct_mode(void);
void scr_bios_mode(void);
void scr_set_adapter(uint16_t segment, int16_t crtc_port);
void scr_snow_on(void);
void scr_snow_off(void);
int16_t scr_video_mode(void);
int16_t scr_columns(void);
int16_t scr_adapter_type(void);
int16_t scr_get_attr(void);
void scr_set_attr(int16_t attr);
void scr_normal(void);
void scr_bright(void);
void scr_blink(void);
void scr_reverse(void);
void scr_underline(void);
void scr_bright_blink(void);

/* Cursor */
void scr_goto(int16_t row, int16_t col);
int16_t scr_row(void);
int16_t scr_col(void);
void scr_newline(void);
void scr_left(void);
void scr_right(void);
void scr_up(void);
void scr_down(void);
void scr_cursor_off(void);
void scr_cursor_on(void);
void scr_cursor_shape(int16_t start, int16_t end);
void scr_save_state(ScreenState* state);
void scr_restore_state(const ScreenState* state);

/* Characters, strings, clearing and scrolling */
void scr_repc_at(int16_t row, int16_t col, int16_t ch, int16_t count);
void scr_repc_at_attr(int16_t row, int16_t col, int16_t ch, int16_t count, int16_t attr);
void scr_repc(int16_t ch, int16_t count);
void scr_repc_attr(int16_t ch, int16_t count, int16_t attr);
void scr_putc_at(int16_t row, int16_t col, int16_t ch);
void scr_putc_at_attr(int16_t row, int16_t col, int16_t ch, int16_t attr);
void scr_putc(int16_t ch);
void scr_putc_attr(int16_t ch, int16_t attr);
void scr_setc_at(int16_t row, int16_t col, int16_t ch);
void scr_setc(int16_t ch);
void scr_puts_at(int16_t row, int16_t col, const char* str);
void scr_puts(const char* str);
void scr_puts_at_attr(int16_t row, int16_t col, const char* str, int16_t attr);
void scr_puts_attr(const char* str, int16_t attr);
char* scr_gets_at(int16_t row, int16_t col, char* buf, int16_t count);
char* scr_gets(char* buf, int16_t count);
void scr_clear(void);
void scr_clear_attr(int16_t attr);
void scr_clear_eol(void);
void scr_clear_eol_attr(int16_t attr);
void scr_clear_rows(int16_t first, int16_t last);
void scr_clear_rows_attr(int16_t first, int16_t last, int16_t attr);
void scr_scroll_up(int16_t top, int16_t left, int16_t rows, int16_t cols);
void scr_scroll_up_attr(int16_t top, int16_t left, int16_t rows, int16_t cols, int16_t attr);
void scr_scroll_down(int16_t top, int16_t left, int16_t rows, int16_t cols);
void scr_scroll_down_attr(int16_t top, int16_t left, int16_t rows, int16_t cols, int16_t attr);

/* Rectangles of cells (character low byte, attribute high byte), row-major */
void scr_get_rect_at(int16_t row, int16_t col, uint16_t* buf, int16_t rows, int16_t cols);
void scr_get_rect(uint16_t* buf, int16_t rows, int16_t cols);
void scr_put_rect_at(int16_t row, int16_t col, const uint16_t* buf, int16_t rows, int16_t cols);
void scr_put_rect(const uint16_t* buf, int16_t rows, int16_t cols);

#ifdef __cplusplus
}
#endif

#endif
