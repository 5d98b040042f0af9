// Key scripts: the keys to type into a program and the moments to take a picture of its screen.
//
// A script is text. Every printable ASCII character is the key that types it; line breaks are ignored,
// and a line whose first character is # is a comment. Between < and > stands one of:
//   a key name (any case): Enter Esc Tab Backspace Space Lt (the < key) Hash (the # key)
//     Up Down Left Right Home End PgUp PgDn Ins Del CtrlLeft CtrlRight CtrlHome CtrlEnd CtrlPgUp CtrlPgDn
//     F1 ... F12 (the cursor, page and function keys are extended keys: a 0 followed by the scan code);
//   snap NAME: a picture NAME.svg of the screen as it is when the program next reads a key, all the keys
//     before it having been taken, or as the program leaves it when it ends there. NAME is made of letters,
//     digits, '-', '_' and '.'.
#pragma once

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace shot {

struct Snap {
    std::string name;
    size_t keys_before;  // key codes the program takes before the picture
};

struct KeyScript {
    std::vector<uint8_t> keys;  // console key codes in order, both codes of an extended key
    std::vector<Snap> snaps;    // in script order
};

struct ScriptError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Throws ScriptError naming the line of the first fault.
KeyScript parse_key_script(std::string_view text);

}  // namespace shot
