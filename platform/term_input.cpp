#include "term_input.h"

#include "term_curses.h"

#include <array>
#include <string>

#include "cp437.h"
#include "keycodes.h"

namespace pc::term {
namespace {

constexpr PcKey plain(uint8_t code) {
    return {false, code};
}
constexpr PcKey ext(uint8_t scan) {
    return {true, scan};
}

// What a terminal's Backspace key sends.
constexpr uint8_t DEL_CHAR = 127;

struct CursesKey {
    int code;
    PcKey key;
};

// ncurses' own key codes. Find/Select are what the VT220 editing pad's top-left and bottom-left keys send
// (ESC [1~ and ESC [4~), Home and End on most keyboards.
constexpr CursesKey CURSES_KEYS[] = {
    {KEY_F(1), ext(SCAN_F1)},
    {KEY_F(2), ext(SCAN_F2)},
    {KEY_F(3), ext(SCAN_F3)},
    {KEY_F(4), ext(SCAN_F4)},
    {KEY_F(5), ext(SCAN_F5)},
    {KEY_F(6), ext(SCAN_F6)},
    {KEY_F(7), ext(SCAN_F7)},
    {KEY_F(8), ext(SCAN_F8)},
    {KEY_F(9), ext(SCAN_F9)},
    {KEY_F(10), ext(SCAN_F10)},
    {KEY_F(11), ext(SCAN_F11)},
    {KEY_F(12), ext(SCAN_F12)},
    {KEY_HOME, ext(SCAN_HOME)},
    {KEY_SHOME, ext(SCAN_HOME)},
    {KEY_FIND, ext(SCAN_HOME)},
    {KEY_A1, ext(SCAN_HOME)},
    {KEY_UP, ext(SCAN_UP)},
    {KEY_SR, ext(SCAN_UP)},
    {KEY_PPAGE, ext(SCAN_PGUP)},
    {KEY_SPREVIOUS, ext(SCAN_PGUP)},
    {KEY_A3, ext(SCAN_PGUP)},
    {KEY_LEFT, ext(SCAN_LEFT)},
    {KEY_SLEFT, ext(SCAN_LEFT)},
    {KEY_RIGHT, ext(SCAN_RIGHT)},
    {KEY_SRIGHT, ext(SCAN_RIGHT)},
    {KEY_END, ext(SCAN_END)},
    {KEY_SEND, ext(SCAN_END)},
    {KEY_SELECT, ext(SCAN_END)},
    {KEY_C1, ext(SCAN_END)},
    {KEY_DOWN, ext(SCAN_DOWN)},
    {KEY_SF, ext(SCAN_DOWN)},
    {KEY_NPAGE, ext(SCAN_PGDN)},
    {KEY_SNEXT, ext(SCAN_PGDN)},
    {KEY_C3, ext(SCAN_PGDN)},
    {KEY_IC, ext(SCAN_INS)},
    {KEY_SIC, ext(SCAN_INS)},
    {KEY_DC, ext(SCAN_DEL)},
    {KEY_SDC, ext(SCAN_DEL)},
    {KEY_BTAB, ext(SCAN_SHIFT_TAB)},
    {KEY_ENTER, plain(ASCII_ENTER)},
    {KEY_BACKSPACE, plain(ASCII_BACKSPACE)},
};

struct NamedKey {
    const char* name;
    PcKey key;
};

// Extended terminfo names (xterm's modifier keys: 2 Shift, 5 Ctrl), which ncurses numbers at run time.
constexpr NamedKey NAMED_KEYS[] = {
    {"kLFT5", ext(SCAN_CTRL_LEFT)}, {"kRIT5", ext(SCAN_CTRL_RIGHT)}, {"kEND5", ext(SCAN_CTRL_END)},
    {"kNXT5", ext(SCAN_CTRL_PGDN)}, {"kHOM5", ext(SCAN_CTRL_HOME)},  {"kPRV5", ext(SCAN_CTRL_PGUP)},
    {"kUP", ext(SCAN_UP)},          {"kDN", ext(SCAN_DOWN)},
};

struct SequenceKey {
    const char* bytes;
    PcKey key;
};

// What xterm, rxvt, tmux, screen and the Linux console send, taught to ncurses where the terminal's entry
// lacks it: both cursor-key modes, the VT220 editing pad, both function-key styles, the modifier forms.
constexpr SequenceKey SEQUENCE_KEYS[] = {
    {"\x1b[A", ext(SCAN_UP)},
    {"\x1b[B", ext(SCAN_DOWN)},
    {"\x1b[C", ext(SCAN_RIGHT)},
    {"\x1b[D", ext(SCAN_LEFT)},
    {"\x1bOA", ext(SCAN_UP)},
    {"\x1bOB", ext(SCAN_DOWN)},
    {"\x1bOC", ext(SCAN_RIGHT)},
    {"\x1bOD", ext(SCAN_LEFT)},
    {"\x1b[H", ext(SCAN_HOME)},
    {"\x1b[F", ext(SCAN_END)},
    {"\x1bOH", ext(SCAN_HOME)},
    {"\x1bOF", ext(SCAN_END)},
    {"\x1b[1~", ext(SCAN_HOME)},
    {"\x1b[4~", ext(SCAN_END)},
    {"\x1b[7~", ext(SCAN_HOME)},
    {"\x1b[8~", ext(SCAN_END)},
    {"\x1b[2~", ext(SCAN_INS)},
    {"\x1b[3~", ext(SCAN_DEL)},
    {"\x1b[5~", ext(SCAN_PGUP)},
    {"\x1b[6~", ext(SCAN_PGDN)},
    {"\x1bOP", ext(SCAN_F1)},
    {"\x1bOQ", ext(SCAN_F2)},
    {"\x1bOR", ext(SCAN_F3)},
    {"\x1bOS", ext(SCAN_F4)},
    {"\x1b[11~", ext(SCAN_F1)},
    {"\x1b[12~", ext(SCAN_F2)},
    {"\x1b[13~", ext(SCAN_F3)},
    {"\x1b[14~", ext(SCAN_F4)},
    {"\x1b[15~", ext(SCAN_F5)},
    {"\x1b[17~", ext(SCAN_F6)},
    {"\x1b[18~", ext(SCAN_F7)},
    {"\x1b[19~", ext(SCAN_F8)},
    {"\x1b[20~", ext(SCAN_F9)},
    {"\x1b[21~", ext(SCAN_F10)},
    {"\x1b[23~", ext(SCAN_F11)},
    {"\x1b[24~", ext(SCAN_F12)},
    {"\x1b[[A", ext(SCAN_F1)},
    {"\x1b[[B", ext(SCAN_F2)},
    {"\x1b[[C", ext(SCAN_F3)},
    {"\x1b[[D", ext(SCAN_F4)},
    {"\x1b[[E", ext(SCAN_F5)},
    {"\x1b[Z", ext(SCAN_SHIFT_TAB)},
    {"\x1bOM", plain(ASCII_ENTER)},
    {"\x1b[1;2A", ext(SCAN_UP)},
    {"\x1b[1;2B", ext(SCAN_DOWN)},
    {"\x1b[1;2C", ext(SCAN_RIGHT)},
    {"\x1b[1;2D", ext(SCAN_LEFT)},
    {"\x1b[1;2H", ext(SCAN_HOME)},
    {"\x1b[1;2F", ext(SCAN_END)},
    {"\x1b[1;5D", ext(SCAN_CTRL_LEFT)},
    {"\x1b[1;5C", ext(SCAN_CTRL_RIGHT)},
    {"\x1b[1;5F", ext(SCAN_CTRL_END)},
    {"\x1b[6;5~", ext(SCAN_CTRL_PGDN)},
    {"\x1b[1;5H", ext(SCAN_CTRL_HOME)},
    {"\x1b[5;5~", ext(SCAN_CTRL_PGUP)},
    {"\x1bOd", ext(SCAN_CTRL_LEFT)},
    {"\x1bOc", ext(SCAN_CTRL_RIGHT)},
    {"\x1b[8^", ext(SCAN_CTRL_END)},
    {"\x1b[6^", ext(SCAN_CTRL_PGDN)},
    {"\x1b[7^", ext(SCAN_CTRL_HOME)},
    {"\x1b[5^", ext(SCAN_CTRL_PGUP)},
};

// Alt+letter and Alt+digit: the PC scan code of the key.
constexpr std::array<uint8_t, 26> ALT_LETTER_SCAN = {30, 48, 46, 32, 18, 33, 34, 35, 23, 36, 37, 38, 50,
                                                     49, 24, 25, 16, 19, 31, 20, 22, 47, 17, 45, 21, 44};
constexpr std::array<uint8_t, 10> ALT_DIGIT_SCAN = {129, 120, 121, 122, 123, 124, 125, 126, 127, 128};

// How far above KEY_MAX ncurses numbers the extended names of a terminfo entry; the sequences taught here
// take codes above those.
constexpr int EXTENDED_CODES = 1024;
// The rest of a sequence already begun arrives within this time.
constexpr int SEQUENCE_WAIT_MS = 25;
// Longest control sequence taken apart; a longer one is dropped.
constexpr size_t MAX_SEQUENCE = 32;

std::optional<uint8_t> alt_scan(wint_t ch) {
    if (ch >= 'a' && ch <= 'z') return ALT_LETTER_SCAN[ch - 'a'];
    if (ch >= 'A' && ch <= 'Z') return ALT_LETTER_SCAN[ch - 'A'];
    if (ch >= '0' && ch <= '9') return ALT_DIGIT_SCAN[ch - '0'];
    return std::nullopt;
}

// The code ncurses gave the key of this extended terminfo name, or 0. ncurses numbers only the names whose
// sequence no other key has taken; a sequence bound to a standard key keeps that key's meaning.
int extended_code(const char* name) {
    const char* sequence = terminal_string(name);
    if (sequence == nullptr) return 0;
    const int code = key_defined(sequence);
    return code > KEY_MAX ? code : 0;
}

void queue_key(std::deque<InputEvent>& queue, PcKey key) {
    if (key.extended) queue.push_back({InputEvent::key, 0, 0, 0, 0});
    queue.push_back({InputEvent::key, key.code, 0, 0, 0});
}

// Terminal button number (0 left, 1 middle, 2 right) as the PC driver's button bit.
uint16_t pc_button_bit(int button) {
    constexpr std::array<uint16_t, 3> BITS = {1, 4, 2};
    return BITS[static_cast<size_t>(button)];
}

}  // namespace

void configure_input(int escape_delay_ms) {
    cbreak();
    noecho();
    nonl();
    intrflush(stdscr, FALSE);
    keypad(stdscr, TRUE);
    set_escdelay(escape_delay_ms);
}

InputDecoder::InputDecoder() {
    for (const CursesKey& entry : CURSES_KEYS)
        keys_[entry.code] = entry.key;
    for (const NamedKey& entry : NAMED_KEYS) {
        const int code = extended_code(entry.name);
        if (code > 0) keys_[code] = entry.key;
    }
    int next_free = KEY_MAX + EXTENDED_CODES + 1;
    // The mouse reports are taken apart here, whatever the entry says the terminal sends.
    define_key(nullptr, KEY_MOUSE);
    // A sequence the entry defines under a name of no PC key takes its common meaning too.
    for (const SequenceKey& entry : SEQUENCE_KEYS) {
        const int code = key_defined(entry.bytes);
        if (code == 0) {
            define_key(entry.bytes, next_free);
            keys_[next_free++] = entry.key;
        } else if (code > 0) {
            keys_.try_emplace(code, entry.key);
        }
    }
    for (unsigned byte = 0x80; byte <= 0xFF; ++byte)
        cp437_[cp437_to_unicode(static_cast<uint8_t>(byte))] = static_cast<uint8_t>(byte);
}

InputDecoder::Input InputDecoder::next(int timeout_ms) {
    if (pending_) {
        const Input input = *pending_;
        pending_.reset();
        return input;
    }
    wtimeout(stdscr, timeout_ms);
    Input input{ERR, 0};
    input.status = wget_wch(stdscr, &input.value);
    return input;
}

void InputDecoder::read_available(std::deque<InputEvent>& queue, int cell_width) {
    for (;;) {
        const Input input = next(0);
        if (input.status == ERR) return;
        if (input.status == OK && input.value == ASCII_ESCAPE)
            escape(queue, cell_width);
        else
            key_input(input, queue);
    }
}

// ncurses has waited its escape delay after the Escape: what follows at once came with it, an unknown
// sequence or Alt with a key.
void InputDecoder::escape(std::deque<InputEvent>& queue, int cell_width) {
    const Input after = next(0);
    if (after.status == ERR) {
        queue_key(queue, plain(ASCII_ESCAPE));
        return;
    }
    if (after.status == KEY_CODE_YES) return;  // Alt with a function key: no PC code
    if (after.value == '[') {
        control_sequence(queue, cell_width);
        return;
    }
    if (after.value == 'O') {  // an SS3 sequence ncurses does not know: drop its final byte too
        next(SEQUENCE_WAIT_MS);
        return;
    }
    if (const auto scan = alt_scan(after.value)) queue_key(queue, ext(*scan));
}

// A control sequence ncurses does not know (ECMA-48: parameter bytes, intermediate bytes, a final byte):
// an SGR mouse report, or else a key with no PC code, dropped whole.
void InputDecoder::control_sequence(std::deque<InputEvent>& queue, int cell_width) {
    std::string body;
    for (;;) {
        const Input input = next(SEQUENCE_WAIT_MS);
        if (input.status == ERR) return;
        if (input.status == KEY_CODE_YES || input.value < 0x20 || input.value > 0x7E) {
            pending_ = input;  // not part of the sequence: a key of its own
            return;
        }
        if (input.value >= 0x40) {
            if (body.empty() && input.value == 'M') {  // an old-style mouse report: its three bytes go too
                for (int i = 0; i < 3; ++i)
                    next(SEQUENCE_WAIT_MS);
                return;
            }
            if (body.size() > 1 && body[0] == '<')
                mouse_report(std::string_view(body).substr(1), static_cast<char>(input.value), queue,
                             cell_width);
            return;
        }
        if (body.size() < MAX_SEQUENCE) body += static_cast<char>(input.value);
    }
}

// SGR report: ESC [ < button ; column ; row, then M for a press or motion, m for a release. The button
// number's low two bits name the button (3: none), 32 marks motion, 64 the wheel; 4, 8, 16 are modifiers.
void InputDecoder::mouse_report(std::string_view parameters, char final, std::deque<InputEvent>& queue,
                                int cell_width) {
    std::array<int, 3> values = {};
    size_t index = 0;
    for (const char c : parameters) {
        if (c == ';') {
            if (++index == values.size()) return;
        } else if (c >= '0' && c <= '9') {
            values[index] = values[index] * 10 + (c - '0');
            if (values[index] > 0xFFFF) return;
        } else {
            return;
        }
    }
    if (index != 2 || (final != 'M' && final != 'm')) return;
    const int code = values[0], column = values[1], row = values[2];
    if (code & 64 || column < 1 || row < 1) return;
    const int button = code & 3;
    const bool motion = (code & 32) != 0;
    const uint16_t held = buttons_;
    if (motion) {
        if (button == 3) buttons_ = 0;
    } else if (button != 3) {
        if (final == 'M')
            buttons_ |= pc_button_bit(button);
        else
            buttons_ &= static_cast<uint16_t>(~pc_button_bit(button));
    }
    const int x = (column - 1) * cell_width, y = (row - 1) * 8;
    // A mouse stands where its button goes down or up before it does: a button that changes elsewhere
    // (after a jump the terminal did not report as motion) first moves the pointer there. So a program that
    // reads the position and then the buttons, in two driver calls, never sees the new buttons at the old
    // place (a press on a menu cell taken for one on the status line).
    if (buttons_ != held && (x != last_x_ || y != last_y_)) queue_mouse_event(queue, x, y, held, true);
    queue_mouse_event(queue, x, y, buttons_, motion || buttons_ == held);
}

// Motion that has not reached the program yet is replaced by the next motion, not queued behind it.
void InputDecoder::queue_mouse_event(std::deque<InputEvent>& queue, int x, int y, uint16_t buttons,
                                     bool motion) {
    const bool replace =
        motion && last_was_motion_ && !queue.empty() && queue.back().kind == InputEvent::mouse;
    last_was_motion_ = motion;
    last_x_ = x;
    last_y_ = y;
    if (replace) {
        queue.back() = {InputEvent::mouse, 0, x, y, buttons};
        return;
    }
    queue.push_back({InputEvent::mouse, 0, x, y, buttons});
}

void InputDecoder::key_input(const Input& input, std::deque<InputEvent>& queue) {
    if (input.status == KEY_CODE_YES) {
        const auto found = keys_.find(static_cast<int>(input.value));
        if (found != keys_.end()) queue_key(queue, found->second);
        return;
    }
    const wint_t ch = input.value;
    if (ch == 0) {
        queue_key(queue, ext(SCAN_CTRL_AT));
    } else if (ch == DEL_CHAR) {
        queue_key(queue, plain(ASCII_BACKSPACE));
    } else if (ch < 0x80) {
        queue_key(queue, plain(static_cast<uint8_t>(ch)));
    } else {
        const auto found = cp437_.find(static_cast<char32_t>(ch));
        if (found != cp437_.end()) queue_key(queue, plain(found->second));
    }
}

bool terminal_reports_mouse() {
    const char* report = terminal_string("kmous");
    return report != nullptr && *report != '\0';
}

}  // namespace pc::term
