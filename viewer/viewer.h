/* qorwin viewer: pages through a text file of any length in a window, holding one page of lines. */
#ifndef QORWIN_VIEWER_H
#define QORWIN_VIEWER_H

#include <stdint.h>
#include <stdio.h>

#include "window.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Line 65535 never exists: a longer file is viewed up to line 65534 and treated as ending there, so that
   line numbers never wrap round. view_line(stream, VIEW_LINE_LIMIT, -1) indexes the whole file. */
enum { VIEW_LINE_LIMIT = 65535 };

extern char* view_slots[25];
extern FILE* view_index_file;
extern uint16_t view_indexed;
extern uint16_t view_end_line;

int16_t view_file(const char* path, int16_t top, int16_t left, int16_t height, int16_t width,
                  int16_t text_attr, int16_t frame_attr, int16_t style, const char* title);
int16_t view_stream(FILE* stream, int16_t top, int16_t left, int16_t height, int16_t width, int16_t text_attr,
                    int16_t frame_attr, int16_t style, const char* title);
void view_draw(Window* window, int16_t count, int16_t offset);
void view_page(FILE* stream, int16_t count, uint16_t first);
int16_t view_line(FILE* stream, uint16_t line, int16_t slot);
void view_empty_slots(int16_t count);
void expand_tabs(char* text, int16_t width);

#ifdef __cplusplus
}
#endif

#endif
