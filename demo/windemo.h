// windemo: walks the user through the window library one key at a time.
#pragma once

#include <cstdint>

#include "window.h"

// The whole program; returns its exit code (or ends through pc::exit_program).
int windemo_main(int argc, char** argv);
// Writes the fixed sample text into the window at a column offset.
void demo_text(Window* window, int16_t offset);
