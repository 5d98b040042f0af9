/* qorwin mouse interface: the resident mouse driver in text cells; every call is a no-op returning 0 until
   mouse_init has found a driver. */
#ifndef QORWIN_MOUSE_H
#define QORWIN_MOUSE_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

extern uint16_t mouse_button_count;
extern int8_t mouse_hide_depth;
extern uint8_t mouse_not_reset;

int16_t mouse_init(void);
int16_t mouse_present(void);
int16_t mouse_show(void);
int16_t mouse_hide(void);
int16_t mouse_buttons(void);
int16_t mouse_set_ratio(int16_t horizontal, int16_t vertical);
int16_t mouse_move_to(int16_t row, int16_t col);
int16_t mouse_position(int16_t* row, int16_t* col);
int16_t mouse_presses(int16_t* row, int16_t* col, int16_t button);
int16_t mouse_releases(int16_t* row, int16_t* col, int16_t button);
int16_t mouse_limit(int16_t top, int16_t left, int16_t bottom, int16_t right);
int16_t mouse_hw_cursor(int16_t start, int16_t stop);
int16_t mouse_sw_cursor(int16_t screen_mask, int16_t cursor_mask);

#ifdef __cplusplus
}
#endif

#endif
