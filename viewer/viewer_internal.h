// Inside the viewer: the line index's loads without moving the stream, for the viewer's key loop.
#pragma once

#include <cstdint>
#include <cstdio>

// view_page and view_line, but the stream is not moved: *stand receives the position a seek to the lines
// and reads of them would leave it at, and is left alone where the stream would not move. The stream's
// bytes are read past its position, so nothing else depends on it; a viewing moves it once, at its end,
// where a seek at every key would refill the stream's buffer from the file for nothing.
void view_page_unmoved(FILE* stream, int16_t count, uint16_t first, long* stand);
int16_t view_line_unmoved(FILE* stream, uint16_t line, int16_t slot, long* stand);
