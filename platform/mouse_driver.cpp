// The resident mouse driver, INT 33h: a pointer in virtual pixels (8 x 8 a text cell, 16 wide in the
// 40-column modes), show/hide nesting, buttons with press and release counts, limits and the text pointer.
#include <algorithm>

#include "machine.h"

namespace pc {
namespace {

constexpr int SCREEN_WIDTH = 640, SCREEN_HEIGHT = 200;
constexpr uint16_t BUTTON_SLOTS = 3;  // left, right, middle
constexpr uint16_t RESET_OK = 0xFFFF;
// A program commonly reads the pointer's position and then its buttons, each a state read (03h) of its
// own (the library's mouse_position and mouse_buttons), so a change of the buttons counts as seen after
// two of them; a press or release count (05h, 06h) keeps every click, so one read of those is enough.
constexpr unsigned STATE_READS_TO_SEE_A_CHANGE = 2;

bool change_seen(MouseDriver& mouse, uint8_t function) {
    if (function != 0x03) return true;
    return ++mouse.reads_since_change >= STATE_READS_TO_SEE_A_CHANGE;
}

void keep_inside_limits(MouseDriver& mouse) {
    mouse.x = std::clamp(mouse.x, mouse.min_x, mouse.max_x);
    mouse.y = std::clamp(mouse.y, mouse.min_y, mouse.max_y);
}

// 00h: AX FFFFh and BX the button count; the pointer hidden in the middle of the screen, full-screen
// limits, counts cleared, the default software pointer. The buttons held stay held.
void reset(MouseDriver& mouse, Regs& regs) {
    if (mouse.refusing) {
        regs.ax = 0x0000;
        return;
    }
    MouseDriver fresh;
    fresh.loaded = true;
    fresh.buttons = mouse.buttons;
    fresh.reset_done = true;
    fresh.button_state = mouse.button_state;
    fresh.ignored_buttons = mouse.ignored_buttons;
    fresh.x = SCREEN_WIDTH / 2;
    fresh.y = SCREEN_HEIGHT / 2;
    mouse = fresh;
    regs.ax = RESET_OK;
    regs.bx = mouse.buttons;
}

// 05h presses, 06h releases of button BX since the last such call (then cleared): BX the count, CX and
// DX where it last happened; AX the buttons held.
void button_history(MouseDriver& mouse, Regs& regs, bool presses) {
    const uint16_t button = regs.bx;
    regs.ax = mouse.button_state;
    if (button >= BUTTON_SLOTS) {
        regs.bx = 0;
        regs.cx = static_cast<uint16_t>(mouse.x);
        regs.dx = static_cast<uint16_t>(mouse.y);
        return;
    }
    auto& counts = presses ? mouse.presses : mouse.releases;
    regs.bx = counts[button];
    regs.cx = static_cast<uint16_t>(presses ? mouse.press_x[button] : mouse.release_x[button]);
    regs.dx = static_cast<uint16_t>(presses ? mouse.press_y[button] : mouse.release_y[button]);
    counts[button] = 0;
}

// 07h and 08h: the range CX..DX (either order), the pointer moved into it.
void set_range(MouseDriver& mouse, const Regs& regs, int& low, int& high) {
    const int16_t from = static_cast<int16_t>(regs.cx), to = static_cast<int16_t>(regs.dx);
    low = std::min(from, to);
    high = std::max(from, to);
    keep_inside_limits(mouse);
}

// 0Ah: BX 0 the software pointer with CX screen mask and DX cursor mask; BX 1 the hardware cursor with
// scan lines CX to DX.
void set_text_pointer(MouseDriver& mouse, const Regs& regs) {
    if (regs.bx == 0) {
        mouse.hardware_cursor = false;
        mouse.screen_mask = regs.cx;
        mouse.cursor_mask = regs.dx;
    } else {
        mouse.hardware_cursor = true;
        mouse.hardware_start = lo(regs.cx);
        mouse.hardware_end = lo(regs.dx);
    }
}

}  // namespace

// A PC's pointer stops at the limits, while a terminal's can be clicked anywhere: a button pressed outside
// them (beside a menu that holds the pointer, right of the PC's screen) is not the program's, and stays
// unseen until it is released. The pointer itself goes to the nearest place inside.
void apply_mouse_event(const InputEvent& event) {
    MouseDriver& mouse = machine().mouse;
    const bool outside =
        event.x < mouse.min_x || event.x > mouse.max_x || event.y < mouse.min_y || event.y > mouse.max_y;
    if (outside) mouse.ignored_buttons |= event.buttons & ~mouse.button_state;
    mouse.ignored_buttons &= event.buttons;
    const auto buttons = static_cast<uint16_t>(event.buttons & ~mouse.ignored_buttons);
    mouse.x = event.x;
    mouse.y = event.y;
    keep_inside_limits(mouse);
    for (uint16_t button = 0; button < BUTTON_SLOTS; ++button) {
        const bool was_down = mouse.button_state >> button & 1;
        const bool is_down = buttons >> button & 1;
        if (is_down && !was_down) {
            ++mouse.presses[button];
            mouse.press_x[button] = mouse.x;
            mouse.press_y[button] = mouse.y;
        } else if (was_down && !is_down) {
            ++mouse.releases[button];
            mouse.release_x[button] = mouse.x;
            mouse.release_y[button] = mouse.y;
        }
    }
    const auto changed = static_cast<uint16_t>(mouse.button_state ^ buttons);
    if (changed != 0) {
        mouse.unseen_changes |= changed;
        mouse.reads_since_change = 0;
    }
    mouse.button_state = buttons;
    mouse.change_held_calls = 0;
}

void mouse_driver(Regs& regs) {
    Machine& m = machine();
    const uint8_t function = lo(regs.ax);
    if (is_status_read(function))
        poll_for_status_read();
    else
        poll_input();
    MouseDriver& mouse = m.mouse;
    if (mouse.refusing && function != 0x00) return;
    switch (function) {
        case 0x00:
            reset(mouse, regs);
            break;
        case 0x01:
            mouse.counter = std::min(mouse.counter + 1, 0);
            break;
        case 0x02:
            --mouse.counter;
            break;
        case 0x03:
            regs.bx = mouse.button_state;
            regs.cx = static_cast<uint16_t>(mouse.x);
            regs.dx = static_cast<uint16_t>(mouse.y);
            break;
        case 0x04:
            mouse.x = static_cast<int16_t>(regs.cx);
            mouse.y = static_cast<int16_t>(regs.dx);
            keep_inside_limits(mouse);
            break;
        case 0x05:
        case 0x06:
            button_history(mouse, regs, function == 0x05);
            break;
        case 0x07:
            set_range(mouse, regs, mouse.min_x, mouse.max_x);
            break;
        case 0x08:
            set_range(mouse, regs, mouse.min_y, mouse.max_y);
            break;
        case 0x0A:
            set_text_pointer(mouse, regs);
            break;
        case 0x0F:
            mouse.mickeys_x = regs.cx;
            mouse.mickeys_y = regs.dx;
            break;
        default:
            break;
    }
    // Every status read reports the buttons held.
    if (is_status_read(function) && mouse.unseen_changes != 0 && change_seen(mouse, function))
        mouse.unseen_changes = 0;
}

}  // namespace pc
