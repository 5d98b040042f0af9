/* Key codes as console input delivers them: a plain key is its character code; an extended key is a 0
   followed by the PC scan code named here. The menu hands an extended key on as the negative of its scan
   code (-SCAN_PGDN). C11 and C++. */
#ifndef QORWIN_KEYCODES_H
#define QORWIN_KEYCODES_H

/* Plain keys: the code itself. */
enum { ASCII_BACKSPACE = 8, ASCII_TAB = 9, ASCII_ENTER = 13, ASCII_ESCAPE = 27 };

/* Extended keys: the scan code that follows the 0. */
enum {
    SCAN_CTRL_AT = 3, /* Ctrl-@, a NUL typed at the keyboard */
    SCAN_SHIFT_TAB = 15,

    SCAN_F1 = 59,
    SCAN_F2 = 60,
    SCAN_F3 = 61,
    SCAN_F4 = 62,
    SCAN_F5 = 63,
    SCAN_F6 = 64,
    SCAN_F7 = 65,
    SCAN_F8 = 66,
    SCAN_F9 = 67,
    SCAN_F10 = 68,
    SCAN_F11 = 133,
    SCAN_F12 = 134,

    SCAN_HOME = 71,
    SCAN_UP = 72,
    SCAN_PGUP = 73,
    SCAN_LEFT = 75,
    SCAN_RIGHT = 77,
    SCAN_END = 79,
    SCAN_DOWN = 80,
    SCAN_PGDN = 81,
    SCAN_INS = 82,
    SCAN_DEL = 83,

    SCAN_CTRL_F1 = 94,
    SCAN_CTRL_F2 = 95,
    SCAN_CTRL_F3 = 96,
    SCAN_CTRL_F4 = 97,
    SCAN_CTRL_F5 = 98,
    SCAN_CTRL_F6 = 99,
    SCAN_CTRL_F7 = 100,
    SCAN_CTRL_F8 = 101,
    SCAN_CTRL_F9 = 102,
    SCAN_CTRL_F10 = 103,

    SCAN_CTRL_LEFT = 115,
    SCAN_CTRL_RIGHT = 116,
    SCAN_CTRL_END = 117,
    SCAN_CTRL_PGDN = 118,
    SCAN_CTRL_HOME = 119,
    SCAN_CTRL_PGUP = 132,
    SCAN_CTRL_UP = 141,
    SCAN_CTRL_DOWN = 145,
    SCAN_CTRL_INS = 146,
    SCAN_CTRL_DEL = 147
};

#endif
