// ncursesw with its wide-character interface, whatever the feature macros of the including file.
#pragma once

#ifndef NCURSES_WIDECHAR
#define NCURSES_WIDECHAR 1
#endif
#include <curses.h>

// The terminal entry's string capability of this name, or null where the entry has none (or the name is
// not a string capability).
inline char* terminal_string(const char* name) {
    char* value = tigetstr(name);
    return value == reinterpret_cast<char*>(-1) ? nullptr : value;
}

// A terminal string as terminfo's output routine sends it, byte by byte to out, its delays ("$<5>") made
// pad characters where the line's speed needs them. A terminal that keeps pace by XON/XOFF gets only the
// delays marked mandatory ("$<5/>"): it holds the line itself while it catches up.
void put_terminal_string(const char* capability, int (*out)(int));
