// DOS console input. Keys and mouse events wait in one queue and reach the program in order: a mouse
// event standing first goes to the driver when the program tests for a key or calls the driver.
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

// A program waiting in a key read polls nothing: it takes every mouse event ahead of the key.
bool take_mouse_event(Machine& m, bool hold_changes) {
    if (m.input.empty() || m.input.front().kind != InputEvent::mouse) return false;
    const InputEvent event = m.input.front();
    if (hold_changes && change_waits(m.mouse, event)) return false;
    m.input.pop_front();
    m.empty_polls = 0;
    apply_mouse_event(event);
    return true;
}

}  // namespace

bool poll_input() {
    Machine& m = machine();
    m.front_end->pump(false);
    return take_mouse_event(m, true);
}

void count_empty_poll() {
    Machine& m = machine();
    ++m.empty_polls;
    m.front_end->idle();
    // A mouse event that came during the wait reaches the driver before the call answers, as the driver's
    // interrupt would have brought it: a status read must not report the state from before.
    take_mouse_event(m, true);
}

bool key_waiting() {
    const bool took = poll_input();
    const Machine& m = machine();
    if (!took && m.input.empty()) count_empty_poll();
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
