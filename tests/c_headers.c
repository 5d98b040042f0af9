/* The library's headers compile as C11 with warnings as errors, so C programs can use them. */
#include "keycodes.h"
#include "menu.h"
#include "mouse.h"
#include "pcmachine.h"
#include "qorwin_version.h"
#include "screen.h"
#include "viewer.h"
#include "window.h"

int qorwin_c_headers_compile(void) {
    return JUST_CENTRE + SCR_DIRECT + SCAN_F10 + ASCII_ENTER + PC_DOS_TEXT + (int)sizeof(PcConfig) +
           (int)sizeof(ScreenState) + (int)sizeof(MenuPage);
}
