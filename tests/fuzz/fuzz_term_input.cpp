// The terminal machine's key and mouse decoding on any bytes a terminal could send, in any pieces.
//
// Input: one byte choosing the terminal type (the keys of its terminfo entry), the pointer's cell width
// (bit 7) and whether the escape delay passes after every piece (bit 6), then the bytes the terminal sends.
// The pieces' sizes follow from the bytes themselves, so that every change of the input cuts it elsewhere.
// A crash, a sanitizer report or a hang is a finding, and so is a queue of events that breaks the
// machine's rules: an extended key is a 0 and a known scan code, a mouse event has its pointer on a cell and
// no buttons but left, right and middle, and printable ASCII sent alone comes out as itself. Without the
// escape delay in between, the bytes give the same events whole, a byte at a time and in the pieces.
#include <algorithm>
#include <array>
#include <deque>
#include <string>
#include <string_view>

#include "fuzz_support.h"
#include "keycodes.h"
#include "term_input.h"
#include "term_parser.h"

namespace {

constexpr std::array<const char*, 6> TERMINALS = {"xterm-256color",        "screen", "tmux-256color", "linux",
                                                  "rxvt-unicode-256color", "dumb"};

// Scan codes of the named keys the decoder's tables hand out: Ctrl-@, Shift-Tab, F1 to F12, the cursor and
// editing keys, and their Ctrl forms, Ctrl-F1 to Ctrl-F10.
constexpr std::array<uint8_t, 44> NAMED_SCANS = {
    SCAN_CTRL_AT,   SCAN_SHIFT_TAB,  SCAN_F1,       SCAN_F2,        SCAN_F3,        SCAN_F4,
    SCAN_F5,        SCAN_F6,         SCAN_F7,       SCAN_F8,        SCAN_F9,        SCAN_F10,
    SCAN_F11,       SCAN_F12,        SCAN_HOME,     SCAN_UP,        SCAN_PGUP,      SCAN_LEFT,
    SCAN_RIGHT,     SCAN_END,        SCAN_DOWN,     SCAN_PGDN,      SCAN_INS,       SCAN_DEL,
    SCAN_CTRL_LEFT, SCAN_CTRL_RIGHT, SCAN_CTRL_END, SCAN_CTRL_PGDN, SCAN_CTRL_HOME, SCAN_CTRL_PGUP,
    SCAN_CTRL_UP,   SCAN_CTRL_DOWN,  SCAN_CTRL_INS, SCAN_CTRL_DEL,  SCAN_CTRL_F1,   SCAN_CTRL_F2,
    SCAN_CTRL_F3,   SCAN_CTRL_F4,    SCAN_CTRL_F5,  SCAN_CTRL_F6,   SCAN_CTRL_F7,   SCAN_CTRL_F8,
    SCAN_CTRL_F9,   SCAN_CTRL_F10};

// Alt with a letter: the scan codes of the keyboard's three letter rows; Alt with a digit: 120 to 129.
bool alt_scan(uint8_t scan) {
    return (scan >= 16 && scan <= 25) || (scan >= 30 && scan <= 38) || (scan >= 44 && scan <= 50) ||
           (scan >= 120 && scan <= 129);
}

bool known_scan(uint8_t scan) {
    return alt_scan(scan) || std::find(NAMED_SCANS.begin(), NAMED_SCANS.end(), scan) != NAMED_SCANS.end();
}

std::array<pc::term::KeyTable, TERMINALS.size()> tables;

void load_tables() {
    for (size_t i = 0; i < TERMINALS.size(); ++i) {
        const auto keys = pc::term::terminfo_keys(TERMINALS[i]);
        if (!keys) fuzz::finding(std::string("no terminfo entry for ") + TERMINALS[i]);
        tables[i] = pc::term::make_key_table(*keys);
    }
}

// Where the bytes are cut: after each piece of 1 to 8 bytes, its size drawn from a hash of all the bytes.
std::deque<size_t> piece_sizes(std::string_view bytes) {
    uint32_t state = 2166136261u;
    for (const char c : bytes)
        state = (state ^ static_cast<uint8_t>(c)) * 16777619u;
    std::deque<size_t> sizes;
    for (size_t total = 0; total < bytes.size();) {
        state = state * 1103515245u + 12345u;
        sizes.push_back(1 + (state >> 16) % 8);
        total += sizes.back();
    }
    return sizes;
}

// The events of the bytes fed in pieces of these sizes (whole when there are none), the escape delay passing
// after each piece or only at the end.
std::deque<pc::InputEvent> decode(const pc::term::KeyTable& table, std::string_view bytes,
                                  std::deque<size_t> sizes, bool delay_between, int cell_width) {
    pc::term::InputParser parser(table);
    std::deque<pc::InputEvent> events;
    while (!bytes.empty()) {
        const size_t size = sizes.empty() ? bytes.size() : std::min(sizes.front(), bytes.size());
        if (!sizes.empty()) sizes.pop_front();
        parser.feed(bytes.substr(0, size), events, cell_width);
        bytes.remove_prefix(size);
        if (delay_between) parser.time_out(events, cell_width);
    }
    parser.time_out(events, cell_width);
    if (parser.waiting()) fuzz::finding("bytes kept after the escape delay");
    return events;
}

bool same(const std::deque<pc::InputEvent>& a, const std::deque<pc::InputEvent>& b) {
    return std::equal(
        a.begin(), a.end(), b.begin(), b.end(), [](const pc::InputEvent& x, const pc::InputEvent& y) {
            return x.kind == y.kind && x.code == y.code && x.x == y.x && x.y == y.y && x.buttons == y.buttons;
        });
}

void check_events(const std::deque<pc::InputEvent>& events, const std::string& bytes, int cell_width) {
    if (events.size() > 2 * bytes.size()) fuzz::finding("more events than the bytes can make");
    for (size_t i = 0; i < events.size(); ++i) {
        const pc::InputEvent& e = events[i];
        if (e.kind == pc::InputEvent::key) {
            if (e.code != 0) continue;
            if (i + 1 == events.size() || events[i + 1].kind != pc::InputEvent::key ||
                !known_scan(events[i + 1].code))
                fuzz::finding("a 0 not followed by a known scan code");
            ++i;
        } else {
            if (e.x < 0 || e.y < 0 || e.x % cell_width != 0 || e.y % 8 != 0)
                fuzz::finding("a mouse event off a cell");
            if (e.buttons & ~7) fuzz::finding("a mouse event with unknown buttons");
        }
    }
    bool printable = true;
    for (const char c : bytes)
        printable = printable && c >= 0x20 && c <= 0x7E;
    if (!printable) return;
    std::string keys;
    for (const pc::InputEvent& e : events)
        keys += static_cast<char>(e.code);
    if (keys != bytes) fuzz::finding("printable ASCII did not come out as itself");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    load_tables();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Bytes in(data, size);
    const uint8_t choice = in.byte();
    const pc::term::KeyTable& table = tables[choice % TERMINALS.size()];
    const int cell_width = choice & 0x80 ? 16 : 8;
    const bool delay_between = (choice & 0x40) != 0;
    const std::string bytes = in.take(size);

    const std::deque<pc::InputEvent> events =
        decode(table, bytes, piece_sizes(bytes), delay_between, cell_width);
    check_events(events, bytes, cell_width);
    if (delay_between) return 0;
    if (!same(decode(table, bytes, {}, false, cell_width), events))
        fuzz::finding("the pieces gave other events than the bytes whole");
    if (!same(decode(table, bytes, std::deque<size_t>(bytes.size(), 1), false, cell_width), events))
        fuzz::finding("a byte at a time gave other events than the bytes whole");
    return 0;
}
