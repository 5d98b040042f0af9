/*
 * Turns a key script's text into the console key codes a program will read, and the points among
 * those codes where pictures are taken. parse_key_script walks the text one character at a time
 * and counts lines for its error messages. Printable ASCII characters become their own codes, and
 * each <...> item goes to parse_item. parse_item either appends a named key's codes from
 * NAMED_KEYS or records a Snap at the current key count. Every fault throws ScriptError through
 * fail, so a caller gets a whole script or none.
 */
#include "key_script.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <sstream>

#include "keycodes.h"

namespace shot {
namespace {

struct NamedKey {
    const char* name;
    uint8_t code;
    bool extended;  // code is a scan code, sent after a 0
};

// Looked up by exact lower-case name in a linear scan; an extended entry yields two codes, 0 then
// its scan code.
constexpr std::array<NamedKey, 35> NAMED_KEYS = {{
    {"enter", ASCII_ENTER, false},
    {"esc", ASCII_ESCAPE, false},
    {"tab", ASCII_TAB, false},
    {"backspace", ASCII_BACKSPACE, false},
    {"space", ' ', false},
    {"lt", '<', false},
    {"hash", '#', false},
    {"up", SCAN_UP, true},
    {"down", SCAN_DOWN, true},
    {"left", SCAN_LEFT, true},
    {"right", SCAN_RIGHT, true},
    {"home", SCAN_HOME, true},
    {"end", SCAN_END, true},
    {"pgup", SCAN_PGUP, true},
    {"pgdn", SCAN_PGDN, true},
    {"ins", SCAN_INS, true},
    {"del", SCAN_DEL, true},
    {"ctrlleft", SCAN_CTRL_LEFT, true},
    {"ctrlright", SCAN_CTRL_RIGHT, true},
    {"ctrlhome", SCAN_CTRL_HOME, true},
    {"ctrlend", SCAN_CTRL_END, true},
    {"ctrlpgup", SCAN_CTRL_PGUP, true},
    {"ctrlpgdn", SCAN_CTRL_PGDN, true},
    {"f1", SCAN_F1, true},
    {"f2", SCAN_F2, true},
    {"f3", SCAN_F3, true},
    {"f4", SCAN_F4, true},
    {"f5", SCAN_F5, true},
    {"f6", SCAN_F6, true},
    {"f7", SCAN_F7, true},
    {"f8", SCAN_F8, true},
    {"f9", SCAN_F9, true},
    {"f10", SCAN_F10, true},
    {"f11", SCAN_F11, true},
    {"f12", SCAN_F12, true},
}};

std::string lower(std::string_view word) {
    std::string text(word);
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// Only letters, digits, '-', '_' and '.' pass, and "." and ".." alone are refused.
bool valid_snap_name(std::string_view name) {
    return !name.empty() && name != "." && name != ".." && std::all_of(name.begin(), name.end(), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_' || c == '.';
    });
}

[[noreturn]] void fail(int line, const std::string& message) {
    throw ScriptError("line " + std::to_string(line) + ": " + message);
}

// What stands between < and >: a key name, or snap and a picture's name.
void parse_item(std::string_view item, int line, KeyScript& script) {
    std::istringstream words{std::string(item)};
    std::string word, name, extra;
    words >> word;
    if (lower(word) == "snap") {
        // Exactly one word must follow snap; a successful read of `extra` means a second word was
        // given.
        if (!(words >> name) || words >> extra) fail(line, "<snap NAME> takes one name");
        if (!valid_snap_name(name)) fail(line, "bad picture name '" + name + "'");
        for (const Snap& snap : script.snaps)
            if (snap.name == name) fail(line, "picture '" + name + "' taken twice");
        // keys_before is the count of codes so far: "ab<snap x>" records x with keys_before 2, and
        // "<Up><snap y>" records y with 2.
        script.snaps.push_back({name, script.keys.size()});
        return;
    }
    // A key name is a single word, so "<page up>" fails here rather than as an unknown key.
    if (words >> extra) fail(line, "unknown item <" + std::string(item) + ">");
    const std::string key = lower(word);
    for (const NamedKey& named : NAMED_KEYS) {
        if (key != named.name) continue;
        if (named.extended) script.keys.push_back(0);
        script.keys.push_back(named.code);
        return;
    }
    fail(line, "unknown key <" + std::string(item) + ">");
}

}  // namespace

KeyScript parse_key_script(std::string_view text) {
    KeyScript script;
    int line = 1;
    bool line_start = true;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\n') {
            ++line;
            line_start = true;
            continue;
        }
        if (c == '\r') continue;
        // Only a # that starts a line opens a comment; a later # is typed, and <hash> types one at
        // a line's start. A '\r' leaves line_start as it was.
        if (line_start && c == '#') {
            // Stops one before the newline so that ++i lands on it and the line is counted. With
            // no newline, find gives npos, min turns it into size, and the loop ends.
            i = std::min(text.find('\n', i), text.size()) - 1;
            continue;
        }
        line_start = false;
        if (c == '<') {
            // An item may not cross a line, so a newline found before '>' is a fault.
            const size_t close = text.find_first_of(">\n", i);
            if (close == std::string_view::npos || text[close] != '>') fail(line, "< without > on its line");
            parse_item(text.substr(i + 1, close - i - 1), line, script);
            // The loop's ++i then steps past the '>'.
            i = close;
        } else if (c >= ' ' && c <= '~') {
            script.keys.push_back(static_cast<uint8_t>(c));
        } else {
            fail(line, "only printable ASCII characters are typed as themselves; use a <name>");
        }
    }
    return script;
}

}  // namespace shot
