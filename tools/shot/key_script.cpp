#include "key_script.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <sstream>

namespace shot {
namespace {

struct NamedKey {
    const char* name;
    uint8_t code;
    bool extended;  // code is a scan code, sent after a 0
};

constexpr std::array<NamedKey, 35> NAMED_KEYS = {{
    {"enter", 13, false},   {"esc", 27, false},      {"tab", 9, false},        {"backspace", 8, false},
    {"space", ' ', false},  {"lt", '<', false},      {"hash", '#', false},     {"up", 72, true},
    {"down", 80, true},     {"left", 75, true},      {"right", 77, true},      {"home", 71, true},
    {"end", 79, true},      {"pgup", 73, true},      {"pgdn", 81, true},       {"ins", 82, true},
    {"del", 83, true},      {"ctrlleft", 115, true}, {"ctrlright", 116, true}, {"ctrlhome", 119, true},
    {"ctrlend", 117, true}, {"ctrlpgup", 132, true}, {"ctrlpgdn", 118, true},  {"f1", 59, true},
    {"f2", 60, true},       {"f3", 61, true},        {"f4", 62, true},         {"f5", 63, true},
    {"f6", 64, true},       {"f7", 65, true},        {"f8", 66, true},         {"f9", 67, true},
    {"f10", 68, true},      {"f11", 133, true},      {"f12", 134, true},
}};

std::string lower(std::string_view word) {
    std::string text(word);
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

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
        if (!(words >> name) || words >> extra) fail(line, "<snap NAME> takes one name");
        if (!valid_snap_name(name)) fail(line, "bad picture name '" + name + "'");
        for (const Snap& snap : script.snaps)
            if (snap.name == name) fail(line, "picture '" + name + "' taken twice");
        script.snaps.push_back({name, script.keys.size()});
        return;
    }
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
        if (line_start && c == '#') {
            i = std::min(text.find('\n', i), text.size()) - 1;
            continue;
        }
        line_start = false;
        if (c == '<') {
            const size_t close = text.find_first_of(">\n", i);
            if (close == std::string_view::npos || text[close] != '>') fail(line, "< without > on its line");
            parse_item(text.substr(i + 1, close - i - 1), line, script);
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
