// DOS console input. Keys and mouse events wait in one queue and reach the program in order: a mouse
// event standing first goes to the driver when the program tests for a key or calls the driver. A mouse
// status read alone takes the first mouse event behind keys not read yet, as the driver's interrupt
// brought it on a PC while the keys waited in the keyboard's buffer: a program that waits for a button's
// release without reading keys would otherwise wait for ever behind a key typed while the button was held.
#include <algorithm>

#include "machine.h"

namespace pc {
namespace {

bool key_first(const Machine& m) {
    return !m.input.empty() && m.input.front().kind == InputEvent::key;
}

// An event that changes a button again waits until status reads (INT 33h 03h, 05h, 06h) have seen its
// last change: a press and its release that arrive together (one terminal read, or queued back to back)
// would otherwise both pass before a program that polls the buttons' state looks, and the click would be
// lost; so would the moment between a release and the next press. A program that never reads the state
// gets the event after this many calls.
constexpr unsigned CHANGE_HOLD_CALLS = 100;

bool change_waits(MouseDriver& mouse, const InputEvent& event) {
    if ((mouse.unseen_changes & (mouse.button_state ^ event.buttons)) == 0) return false;
    return ++mouse.change_held_calls <= CHANGE_HOLD_CALLS;
}

// The mouse event that may go to the driver now: the first in the queue, or the first behind keys too.
std::deque<InputEvent>::iterator next_mouse_event(Machine& m, bool past_keys) {
    const auto is_mouse = [](const InputEvent& event) { return event.kind == InputEvent::mouse; };
    if (past_keys) return std::find_if(m.input.begin(), m.input.end(), is_mouse);
    return !m.input.empty() && is_mouse(m.input.front()) ? m.input.begin() : m.input.end();
}

// A program waiting in a key read polls nothing: it takes every mouse event ahead of the key.
bool take_mouse_event(Machine& m, bool hold_changes, bool past_keys = false) {
    const auto next = next_mouse_event(m, past_keys);
    if (next == m.input.end()) return false;
    const InputEvent event = *next;
    if (hold_changes && change_waits(m.mouse, event)) return false;
    m.input.erase(next);
    m.empty_polls = 0;
    apply_mouse_event(event);
    return true;
}

// A key test or mouse status read found nothing to take: counted, and the front end told.
void count_empty_poll(Machine& m, bool past_keys) {
    ++m.empty_polls;
    m.front_end->idle();
    // A mouse event that came during the wait reaches the driver before the call answers, as the driver's
    // interrupt would have brought it: a status read must not report the state from before.
    take_mouse_event(m, true, past_keys);
}

}  // namespace

bool poll_input(bool past_keys) {
    Machine& m = machine();
    m.front_end->pump(false);
    return take_mouse_event(m, true, past_keys);
}

void poll_for_status_read() {
    Machine& m = machine();
    if (!poll_input(true) && next_mouse_event(m, true) == m.input.end()) count_empty_poll(m, true);
}

bool key_waiting() {
    const bool took = poll_input();
    Machine& m = machine();
    if (!took && m.input.empty()) count_empty_poll(m, false);
    return key_first(m);
}

// The program waits in the read: mouse events ahead of the key reach the driver meanwhile.
uint8_t read_key() {
    if (machine().key_read_hook) machine().key_read_hook();
    Machine& m = machine();
    for (;;) {
        while (take_mouse_event(m, false)) {
        }
        if (key_first(m)) break;
        m.front_end->pump(true);
    }
    const uint8_t code = m.input.front().code;
    m.input.pop_front();
    m.empty_polls = 0;
    return code;
}

void on_key_read(std::function<void()> hook) {
    machine().key_read_hook = std::move(hook);
}

}  // namespace pc
