// ncursesw with its wide-character interface, whatever the feature macros of the including file.
#pragma once

#ifndef NCURSES_WIDECHAR
#define NCURSES_WIDECHAR 1
#endif
#include <curses.h>
