#include "term_parser.h"

#include <algorithm>
#include <array>
#include <functional>
#include <map>
#include <unordered_map>
#include <utility>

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

// Where a key's sequence comes from: the terminal's terminfo entry, under a capability's name, or the bytes
// that terminals of a kind send whatever their entry says.
struct KeySource {
    enum Origin { entry, fixed } origin;
    const char* text;  // the capability's name, or the bytes
    PcKey key;
};
constexpr KeySource named(const char* capability, PcKey key) {
    return {KeySource::entry, capability, key};
}
constexpr KeySource sent(const char* bytes, PcKey key) {
    return {KeySource::fixed, bytes, key};
}

// Every way a terminal sends a key the PC has, key by key. The entry's names first: the plain key, its
// Shift form (kri and kind: scroll back and forward, Shift-Up and Shift-Down on xterm) and the keypad's in
// application mode (ka1, ka3, kc1, kc3: its corners). Then the fixed forms: both cursor-key modes, the
// VT220 editing pad, rxvt's, the Linux console's, and xterm's modifier forms (2 Shift, 5 Ctrl).
constexpr KeySource KEY_SOURCES[] = {
    // Cursor keys
    named("kcuu1", ext(SCAN_UP)),
    named("kri", ext(SCAN_UP)),
    named("kUP", ext(SCAN_UP)),
    sent("\x1b[A", ext(SCAN_UP)),
    sent("\x1bOA", ext(SCAN_UP)),
    sent("\x1b[1;2A", ext(SCAN_UP)),

    named("kcud1", ext(SCAN_DOWN)),
    named("kind", ext(SCAN_DOWN)),
    named("kDN", ext(SCAN_DOWN)),
    sent("\x1b[B", ext(SCAN_DOWN)),
    sent("\x1bOB", ext(SCAN_DOWN)),
    sent("\x1b[1;2B", ext(SCAN_DOWN)),

    named("kcub1", ext(SCAN_LEFT)),
    named("kLFT", ext(SCAN_LEFT)),
    sent("\x1b[D", ext(SCAN_LEFT)),
    sent("\x1bOD", ext(SCAN_LEFT)),
    sent("\x1b[1;2D", ext(SCAN_LEFT)),

    named("kcuf1", ext(SCAN_RIGHT)),
    named("kRIT", ext(SCAN_RIGHT)),
    sent("\x1b[C", ext(SCAN_RIGHT)),
    sent("\x1bOC", ext(SCAN_RIGHT)),
    sent("\x1b[1;2C", ext(SCAN_RIGHT)),

    // Editing keys. Find and Select (kfnd, kslt) are what the VT220 editing pad's top-left and bottom-left
    // keys send (ESC [1~ and ESC [4~), Home and End on most keyboards; rxvt sends ESC [7~ and ESC [8~.
    named("khome", ext(SCAN_HOME)),
    named("kHOM", ext(SCAN_HOME)),
    named("kfnd", ext(SCAN_HOME)),
    named("ka1", ext(SCAN_HOME)),
    sent("\x1b[H", ext(SCAN_HOME)),
    sent("\x1bOH", ext(SCAN_HOME)),
    sent("\x1b[1~", ext(SCAN_HOME)),
    sent("\x1b[7~", ext(SCAN_HOME)),
    sent("\x1b[1;2H", ext(SCAN_HOME)),

    named("kend", ext(SCAN_END)),
    named("kEND", ext(SCAN_END)),
    named("kslt", ext(SCAN_END)),
    named("kc1", ext(SCAN_END)),
    sent("\x1b[F", ext(SCAN_END)),
    sent("\x1bOF", ext(SCAN_END)),
    sent("\x1b[4~", ext(SCAN_END)),
    sent("\x1b[8~", ext(SCAN_END)),
    sent("\x1b[1;2F", ext(SCAN_END)),

    named("kpp", ext(SCAN_PGUP)),
    named("kPRV", ext(SCAN_PGUP)),
    named("ka3", ext(SCAN_PGUP)),
    sent("\x1b[5~", ext(SCAN_PGUP)),

    named("knp", ext(SCAN_PGDN)),
    named("kNXT", ext(SCAN_PGDN)),
    named("kc3", ext(SCAN_PGDN)),
    sent("\x1b[6~", ext(SCAN_PGDN)),

    named("kich1", ext(SCAN_INS)),
    named("kIC", ext(SCAN_INS)),
    sent("\x1b[2~", ext(SCAN_INS)),

    named("kdch1", ext(SCAN_DEL)),
    named("kDC", ext(SCAN_DEL)),
    sent("\x1b[3~", ext(SCAN_DEL)),

    // Ctrl with the cursor and editing keys: xterm's modifier forms, then rxvt's.
    named("kLFT5", ext(SCAN_CTRL_LEFT)),
    sent("\x1b[1;5D", ext(SCAN_CTRL_LEFT)),
    sent("\x1bOd", ext(SCAN_CTRL_LEFT)),

    named("kRIT5", ext(SCAN_CTRL_RIGHT)),
    sent("\x1b[1;5C", ext(SCAN_CTRL_RIGHT)),
    sent("\x1bOc", ext(SCAN_CTRL_RIGHT)),

    named("kHOM5", ext(SCAN_CTRL_HOME)),
    sent("\x1b[1;5H", ext(SCAN_CTRL_HOME)),
    sent("\x1b[7^", ext(SCAN_CTRL_HOME)),

    named("kEND5", ext(SCAN_CTRL_END)),
    sent("\x1b[1;5F", ext(SCAN_CTRL_END)),
    sent("\x1b[8^", ext(SCAN_CTRL_END)),

    named("kUP5", ext(SCAN_CTRL_UP)),
    sent("\x1b[1;5A", ext(SCAN_CTRL_UP)),
    sent("\x1bOa", ext(SCAN_CTRL_UP)),

    named("kDN5", ext(SCAN_CTRL_DOWN)),
    sent("\x1b[1;5B", ext(SCAN_CTRL_DOWN)),
    sent("\x1bOb", ext(SCAN_CTRL_DOWN)),

    named("kIC5", ext(SCAN_CTRL_INS)),
    sent("\x1b[2;5~", ext(SCAN_CTRL_INS)),
    sent("\x1b[2^", ext(SCAN_CTRL_INS)),

    named("kDC5", ext(SCAN_CTRL_DEL)),
    sent("\x1b[3;5~", ext(SCAN_CTRL_DEL)),
    sent("\x1b[3^", ext(SCAN_CTRL_DEL)),

    named("kPRV5", ext(SCAN_CTRL_PGUP)),
    sent("\x1b[5;5~", ext(SCAN_CTRL_PGUP)),
    sent("\x1b[5^", ext(SCAN_CTRL_PGUP)),

    named("kNXT5", ext(SCAN_CTRL_PGDN)),
    sent("\x1b[6;5~", ext(SCAN_CTRL_PGDN)),
    sent("\x1b[6^", ext(SCAN_CTRL_PGDN)),

    // The numeric keypad in application mode (SS3 and a letter, from p for 0 to y for 9), whatever the
    // entry names: each digit as the cursor-pad key printed on it, as the entry's corners (ka1, ka3, kc1,
    // kc3) are; the point as Del; the operators as their characters. The centre key (5) has no PC code.
    sent("\x1bOx", ext(SCAN_UP)),
    sent("\x1bOr", ext(SCAN_DOWN)),
    sent("\x1bOt", ext(SCAN_LEFT)),
    sent("\x1bOv", ext(SCAN_RIGHT)),
    sent("\x1bOw", ext(SCAN_HOME)),
    sent("\x1bOq", ext(SCAN_END)),
    sent("\x1bOy", ext(SCAN_PGUP)),
    sent("\x1bOs", ext(SCAN_PGDN)),
    sent("\x1bOp", ext(SCAN_INS)),
    sent("\x1bOn", ext(SCAN_DEL)),
    sent("\x1bOj", plain('*')),
    sent("\x1bOk", plain('+')),
    sent("\x1bOl", plain(',')),
    sent("\x1bOm", plain('-')),
    sent("\x1bOo", plain('/')),

    // Function keys: SS3 (xterm's F1-F4), the VT220's numbered forms, the Linux console's F1-F5.
    named("kf1", ext(SCAN_F1)),
    sent("\x1bOP", ext(SCAN_F1)),
    sent("\x1b[11~", ext(SCAN_F1)),
    sent("\x1b[[A", ext(SCAN_F1)),

    named("kf2", ext(SCAN_F2)),
    sent("\x1bOQ", ext(SCAN_F2)),
    sent("\x1b[12~", ext(SCAN_F2)),
    sent("\x1b[[B", ext(SCAN_F2)),

    named("kf3", ext(SCAN_F3)),
    sent("\x1bOR", ext(SCAN_F3)),
    sent("\x1b[13~", ext(SCAN_F3)),
    sent("\x1b[[C", ext(SCAN_F3)),

    named("kf4", ext(SCAN_F4)),
    sent("\x1bOS", ext(SCAN_F4)),
    sent("\x1b[14~", ext(SCAN_F4)),
    sent("\x1b[[D", ext(SCAN_F4)),

    named("kf5", ext(SCAN_F5)),
    sent("\x1b[15~", ext(SCAN_F5)),
    sent("\x1b[[E", ext(SCAN_F5)),

    named("kf6", ext(SCAN_F6)),
    sent("\x1b[17~", ext(SCAN_F6)),

    named("kf7", ext(SCAN_F7)),
    sent("\x1b[18~", ext(SCAN_F7)),

    named("kf8", ext(SCAN_F8)),
    sent("\x1b[19~", ext(SCAN_F8)),

    named("kf9", ext(SCAN_F9)),
    sent("\x1b[20~", ext(SCAN_F9)),

    named("kf10", ext(SCAN_F10)),
    sent("\x1b[21~", ext(SCAN_F10)),

    named("kf11", ext(SCAN_F11)),
    sent("\x1b[23~", ext(SCAN_F11)),

    named("kf12", ext(SCAN_F12)),
    sent("\x1b[24~", ext(SCAN_F12)),

    // Ctrl with F1-F10: xterm's modifier forms, then rxvt's. (Entries name them inconsistently, kf25 and on
    // in
    // xterm's, so only the forms themselves are known.)
    sent("\x1b[1;5P", ext(SCAN_CTRL_F1)),
    sent("\x1b[11^", ext(SCAN_CTRL_F1)),
    sent("\x1b[1;5Q", ext(SCAN_CTRL_F2)),
    sent("\x1b[12^", ext(SCAN_CTRL_F2)),
    sent("\x1b[1;5R", ext(SCAN_CTRL_F3)),
    sent("\x1b[13^", ext(SCAN_CTRL_F3)),
    sent("\x1b[1;5S", ext(SCAN_CTRL_F4)),
    sent("\x1b[14^", ext(SCAN_CTRL_F4)),
    sent("\x1b[15;5~", ext(SCAN_CTRL_F5)),
    sent("\x1b[15^", ext(SCAN_CTRL_F5)),
    sent("\x1b[17;5~", ext(SCAN_CTRL_F6)),
    sent("\x1b[17^", ext(SCAN_CTRL_F6)),
    sent("\x1b[18;5~", ext(SCAN_CTRL_F7)),
    sent("\x1b[18^", ext(SCAN_CTRL_F7)),
    sent("\x1b[19;5~", ext(SCAN_CTRL_F8)),
    sent("\x1b[19^", ext(SCAN_CTRL_F8)),
    sent("\x1b[20;5~", ext(SCAN_CTRL_F9)),
    sent("\x1b[20^", ext(SCAN_CTRL_F9)),
    sent("\x1b[21;5~", ext(SCAN_CTRL_F10)),
    sent("\x1b[21^", ext(SCAN_CTRL_F10)),

    // Tab, Enter and Backspace keys that send a sequence: Shift-Tab, the keypad's Enter, Backspace where the
    // entry names it (a DEL or a Ctrl-H, which are Backspace anyway).
    named("kcbt", ext(SCAN_SHIFT_TAB)),
    sent("\x1b[Z", ext(SCAN_SHIFT_TAB)),

    named("kent", plain(ASCII_ENTER)),
    sent("\x1bOM", plain(ASCII_ENTER)),

    named("kbs", plain(ASCII_BACKSPACE)),
};

// What a terminal's Backspace key sends.
constexpr char32_t DEL_CHAR = 127;
// Stands for bytes that are not UTF-8: no key.
constexpr char32_t NOT_UTF8 = 0xFFFD;

// Alt+letter and Alt+digit: the PC scan code of the key.
constexpr std::array<uint8_t, 26> ALT_LETTER_SCAN = {30, 48, 46, 32, 18, 33, 34, 35, 23, 36, 37, 38, 50,
                                                     49, 24, 25, 16, 19, 31, 20, 22, 47, 17, 45, 21, 44};
constexpr std::array<uint8_t, 10> ALT_DIGIT_SCAN = {129, 120, 121, 122, 123, 124, 125, 126, 127, 128};

// Longest control sequence taken apart; a longer one is dropped.
constexpr size_t MAX_SEQUENCE = 32;

// The entry's names with their keys, in the order of the names: an entry lists some 150 key names and each
// is looked up here once, when the key table is made. A search through KEY_SOURCES comparing every name
// made half the table's cost (xterm-256color's table took 60 us with it, 31 us with this one).
constexpr auto name_of = [](const KeySource& source) { return std::string_view(source.text); };
constexpr size_t NAMED_COUNT =
    static_cast<size_t>(std::ranges::count(KEY_SOURCES, KeySource::entry, &KeySource::origin));
constexpr auto NAMED_KEYS = [] {
    std::array<KeySource, NAMED_COUNT> named{};
    std::ranges::copy_if(KEY_SOURCES, named.begin(),
                         [](const KeySource& source) { return source.origin == KeySource::entry; });
    std::ranges::sort(named, {}, name_of);
    return named;
}();
static_assert(std::ranges::adjacent_find(NAMED_KEYS, {}, name_of) == NAMED_KEYS.end(),
              "a capability is named twice");

std::optional<PcKey> capability_key(std::string_view name) {
    const auto found = std::ranges::lower_bound(NAMED_KEYS, name, {}, name_of);
    if (found == NAMED_KEYS.end() || found->text != name) return std::nullopt;
    return found->key;
}

// The table while it is made: sequences looked up by their bytes.
using KeyMap = std::map<std::string, std::optional<PcKey>, std::less<>>;

// The bytes begin a longer sequence of the table, or a shorter one begins them: the table's first match
// would take one for the other.
bool clashes(const KeyMap& table, std::string_view bytes) {
    const auto next = table.lower_bound(bytes);
    if (next != table.end() && next->first.starts_with(bytes)) return true;
    for (size_t length = 1; length < bytes.size(); ++length)
        if (table.contains(bytes.substr(0, length))) return true;
    return false;
}

std::optional<uint8_t> alt_scan(char32_t ch) {
    if (ch >= 'a' && ch <= 'z') return ALT_LETTER_SCAN[ch - 'a'];
    if (ch >= 'A' && ch <= 'Z') return ALT_LETTER_SCAN[ch - 'A'];
    if (ch >= '0' && ch <= '9') return ALT_DIGIT_SCAN[ch - '0'];
    return std::nullopt;
}

// The code page 437 byte of a character above ASCII.
std::optional<uint8_t> cp437_byte(char32_t ch) {
    static const std::unordered_map<char32_t, uint8_t> bytes = [] {
        std::unordered_map<char32_t, uint8_t> map;
        for (unsigned byte = 0x80; byte <= 0xFF; ++byte)
            map[cp437_to_unicode(static_cast<uint8_t>(byte))] = static_cast<uint8_t>(byte);
        return map;
    }();
    const auto found = bytes.find(ch);
    if (found == bytes.end()) return std::nullopt;
    return found->second;
}

// The UTF-8 character the bytes begin with, or NOT_UTF8 standing for the bytes up to where they stop being
// UTF-8 (an overlong form, a surrogate or a code past U+10FFFF too). Nothing while its rest may still come.
std::optional<std::pair<char32_t, size_t>> utf8_character(std::string_view bytes, bool ended) {
    const auto lead = static_cast<uint8_t>(bytes[0]);
    if (lead < 0x80) return std::pair{char32_t{lead}, size_t{1}};
    const size_t size = lead >= 0xC2 && lead <= 0xDF   ? 2
                        : lead >= 0xE0 && lead <= 0xEF ? 3
                        : lead >= 0xF0 && lead <= 0xF4 ? 4
                                                       : 0;
    if (size == 0) return std::pair{NOT_UTF8, size_t{1}};
    char32_t ch = lead & (0x7F >> size);
    for (size_t at = 1; at < size; ++at) {
        if (at == bytes.size()) {
            if (!ended) return std::nullopt;
            return std::pair{NOT_UTF8, at};
        }
        const auto next = static_cast<uint8_t>(bytes[at]);
        if ((next & 0xC0) != 0x80) return std::pair{NOT_UTF8, at};
        ch = ch << 6 | (next & 0x3F);
    }
    constexpr std::array<char32_t, 5> LEAST = {0, 0, 0x80, 0x800, 0x10000};
    if (ch < LEAST[size] || ch > 0x10FFFF || (ch >= 0xD800 && ch <= 0xDFFF)) return std::pair{NOT_UTF8, size};
    return std::pair{ch, size};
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

// The first sequence of the table not ordered before these bytes.
KeyTable::const_iterator lower_bound(const KeyTable& table, std::string_view bytes) {
    return std::lower_bound(table.begin(), table.end(), bytes,
                            [](const KeySequence& entry, std::string_view key) { return entry.bytes < key; });
}

}  // namespace

KeyTable make_key_table(const std::vector<TerminfoKey>& terminfo) {
    KeyMap table;
    for (const TerminfoKey& key : terminfo)
        if (key.name != "kmous" && !key.bytes.empty()) table.try_emplace(key.bytes, capability_key(key.name));
    for (const KeySource& source : KEY_SOURCES) {
        if (source.origin != KeySource::fixed) continue;
        const std::string_view bytes = source.text;
        const auto same = table.find(bytes);
        if (same != table.end()) {
            if (!same->second) same->second = source.key;
        } else if (!clashes(table, bytes)) {
            table.emplace(bytes, source.key);
        }
    }
    KeyTable sorted;
    for (auto& [bytes, key] : table)
        sorted.push_back({bytes, key});
    return sorted;
}

InputParser::InputParser(KeyTable keys) : keys_(std::move(keys)) {
    for (const KeySequence& sequence : keys_)
        first_bytes_.set(static_cast<uint8_t>(sequence.bytes[0]));
}

void InputParser::feed(std::string_view bytes, std::deque<InputEvent>& queue, int cell_width) {
    held_ += bytes;
    decode(false, queue, cell_width);
}

void InputParser::time_out(std::deque<InputEvent>& queue, int cell_width) {
    decode(true, queue, cell_width);
}

// Everything held that is complete becomes events; once the input has ended, everything held.
void InputParser::decode(bool ended, std::deque<InputEvent>& queue, int cell_width) {
    size_t at = 0;
    while (at < held_.size()) {
        const Taken taken =
            skipping_ ? skip_control_sequence(at, ended) : next_event(at, ended, queue, cell_width);
        if (!taken) break;
        at += *taken;
    }
    held_.erase(0, at);
    if (ended) skipping_ = false;
}

// The first match in the key table wins (as a terminal's keys never begin one another, the only one);
// bytes that begin no sequence of it, or begin one that has not come whole by the end, are a character.
std::optional<InputParser::Token> InputParser::token_at(size_t at, bool ended) const {
    if (at >= held_.size()) return std::nullopt;
    const std::string_view rest = std::string_view(held_).substr(at);
    size_t size = 1;
    for (; size <= rest.size() && first_bytes_[static_cast<uint8_t>(rest[0])]; ++size) {
        const std::string_view begun = rest.substr(0, size);
        const auto next = lower_bound(keys_, begun);
        if (next == keys_.end() || !next->bytes.starts_with(begun)) break;
        if (next->bytes.size() == size) return Token{size, true, next->key, 0};
    }
    if (size > rest.size() && !ended) return std::nullopt;
    const auto character = utf8_character(rest, ended);
    if (!character) return std::nullopt;
    return Token{character->second, false, std::nullopt, character->first};
}

InputParser::Taken InputParser::next_event(size_t at, bool ended, std::deque<InputEvent>& queue,
                                           int cell_width) {
    const auto token = token_at(at, ended);
    if (!token) return std::nullopt;
    if (!token->is_key && token->ch == ASCII_ESCAPE) return escape(at, ended, queue, cell_width);
    key_input(*token, queue);
    return token->size;
}

// An Escape that no key sequence of the table follows: alone once the escape delay has passed; else an
// unknown sequence, or Alt with a key.
InputParser::Taken InputParser::escape(size_t at, bool ended, std::deque<InputEvent>& queue, int cell_width) {
    const auto after = token_at(at + 1, ended);
    if (!after) {
        if (!ended) return std::nullopt;
        queue_key(queue, plain(ASCII_ESCAPE));
        return 1;
    }
    if (after->is_key) return 1 + after->size;  // Alt with a function key: no PC code
    if (after->ch == '[') {
        const Taken sequence = control_sequence(at + 2, ended, queue, cell_width);
        if (!sequence) return std::nullopt;
        return 2 + *sequence;
    }
    if (after->ch == 'O') {  // an SS3 sequence the table does not know: its final byte goes too
        const auto final = token_at(at + 2, ended);
        if (!final) return ended ? Taken(2) : std::nullopt;
        return 2 + final->size;
    }
    if (const auto scan = alt_scan(after->ch)) queue_key(queue, ext(*scan));
    return 1 + after->size;
}

// A control sequence the table does not know (ECMA-48: parameter bytes, intermediate bytes, a final byte),
// from its first byte after ESC [: an SGR mouse report, or else a key with no PC code, dropped whole. What
// cannot be part of it (a control code, a key sequence, a character above ASCII) ends it, dropped, and is
// an input of its own.
InputParser::Taken InputParser::control_sequence(size_t at, bool ended, std::deque<InputEvent>& queue,
                                                 int cell_width) {
    std::string body;
    for (size_t next = at;; ++next) {
        const auto token = token_at(next, ended);
        if (!token) {
            if (ended) return next - at;
            if (body.size() <= MAX_SEQUENCE) return std::nullopt;
            skipping_ = true;  // to be dropped anyway: what has come goes now
            return next - at;
        }
        if (token->is_key || token->ch < 0x20 || token->ch > 0x7E) return next - at;
        if (token->ch >= 0x40) {
            if (body.empty() && token->ch == 'M') {  // an old-style mouse report: its three bytes go too
                size_t end = next + 1;
                for (int i = 0; i < 3; ++i) {
                    const auto byte = token_at(end, ended);
                    if (!byte) {
                        if (!ended) return std::nullopt;
                        break;
                    }
                    end += byte->size;
                }
                return end - at;
            }
            if (body.size() > 1 && body.size() <= MAX_SEQUENCE && body[0] == '<')
                mouse_report(std::string_view(body).substr(1), static_cast<char>(token->ch), queue,
                             cell_width);
            return next + 1 - at;
        }
        if (body.size() <= MAX_SEQUENCE) body += static_cast<char>(token->ch);
    }
}

// The rest of a control sequence too long to take apart, as it comes.
InputParser::Taken InputParser::skip_control_sequence(size_t at, bool ended) {
    size_t next = at;
    for (;; ++next) {
        const auto token = token_at(next, ended);
        if (!token) break;
        if (token->is_key || token->ch < 0x20 || token->ch > 0x7E) {
            skipping_ = false;
            break;
        }
        if (token->ch >= 0x40) {
            skipping_ = false;
            ++next;
            break;
        }
    }
    if (skipping_ && next == at) return std::nullopt;
    return next - at;
}

// SGR report: ESC [ < button ; column ; row, then M for a press or motion, m for a release. The button
// number's low two bits name the button (3: none), 32 marks motion, 64 the wheel, 128 buttons 8 to 11 (a
// mouse's extra buttons, such as back and forward); 4, 8, 16 are modifiers. The PC mouse has neither wheel
// nor extra buttons: their reports are dropped, but for motion with an extra button down, which moves the
// pointer and leaves the buttons as they are.
void InputParser::mouse_report(std::string_view parameters, char final, std::deque<InputEvent>& queue,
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
    const int button = code & 3;
    const bool motion = (code & 32) != 0;
    const bool extra_button = (code & 128) != 0;
    if (code & 64 || (extra_button && !motion) || column < 1 || row < 1) return;
    const uint16_t held = buttons_;
    if (motion) {
        // Motion with none of the three buttons down lets go of them all; motion with an extra button down
        // (button 11 has the low bits of none) tells nothing of them.
        if (button == 3 && !extra_button) buttons_ = 0;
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
void InputParser::queue_mouse_event(std::deque<InputEvent>& queue, int x, int y, uint16_t buttons,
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

void InputParser::key_input(const Token& token, std::deque<InputEvent>& queue) {
    if (token.is_key) {
        if (token.key) queue_key(queue, *token.key);
        return;
    }
    const char32_t ch = token.ch;
    if (ch == 0) {
        queue_key(queue, ext(SCAN_CTRL_AT));
    } else if (ch == DEL_CHAR) {
        queue_key(queue, plain(ASCII_BACKSPACE));
    } else if (ch < 0x80) {
        queue_key(queue, plain(static_cast<uint8_t>(ch)));
    } else if (const auto byte = cp437_byte(ch)) {
        queue_key(queue, plain(*byte));
    }
}

}  // namespace pc::term
