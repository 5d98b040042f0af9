// Key scripts: keys, names, comments and pictures, and the faults they are refused for.
#include "key_script.h"

#include "keycodes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// One script text, the key codes it must give, and each picture's name with the number of codes
// that come before it.
struct ScriptCase {
    const char* name;
    const char* text;
    std::vector<uint8_t> keys;
    std::vector<std::pair<std::string, size_t>> snaps;
};

void PrintTo(const ScriptCase& c, std::ostream* os) {
    *os << c.name;
}

// Key names ignore case (Enter, esc, TAB) and each extended key gives two codes, 0 and the scan
// code. So "x<Down>" already counts three codes, which puts after-down at 3 and last_one.v2 at 5.
const ScriptCase script_cases[] = {
    {"plain_characters", "ab 1>", {'a', 'b', ' ', '1', '>'}, {}},
    {"named_plain_keys",
     "<Enter><esc><TAB><Backspace><space><Lt><Hash>",
     {ASCII_ENTER, ASCII_ESCAPE, ASCII_TAB, ASCII_BACKSPACE, ' ', '<', '#'},
     {}},
    {"extended_keys_are_a_zero_and_the_scan_code",
     "<Up><Down><Left><Right><PgUp><PgDn><Home><End><Ins><Del>",
     {0, SCAN_UP,   0, SCAN_DOWN, 0, SCAN_LEFT, 0, SCAN_RIGHT, 0, SCAN_PGUP,
      0, SCAN_PGDN, 0, SCAN_HOME, 0, SCAN_END,  0, SCAN_INS,   0, SCAN_DEL},
     {}},
    {"control_and_function_keys",
     "<CtrlLeft><CtrlRight><CtrlHome><CtrlEnd><CtrlPgUp><CtrlPgDn><F1><F10><F11><F12>",
     {0, SCAN_CTRL_LEFT, 0, SCAN_CTRL_RIGHT, 0, SCAN_CTRL_HOME, 0, SCAN_CTRL_END, 0, SCAN_CTRL_PGUP,
      0, SCAN_CTRL_PGDN, 0, SCAN_F1,         0, SCAN_F10,       0, SCAN_F11,      0, SCAN_F12},
     {}},
    {"line_breaks_are_ignored", "a\nb\r\nc\n", {'a', 'b', 'c'}, {}},
    {"comment_lines", "# a comment <Enter>\nx\n#\n# another\ny", {'x', 'y'}, {}},
    {"hash_after_line_start_is_a_key", "x#y\n<Hash>", {'x', '#', 'y', '#'}, {}},
    {"snaps_count_the_codes_before_them",
     "<snap first>x<Down><snap after-down>\n<F10><snap last_one.v2>",
     {'x', 0, SCAN_DOWN, 0, SCAN_F10},
     {{"first", 0}, {"after-down", 3}, {"last_one.v2", 5}}},
    {"snap_names_keep_their_case", "<SNAP  Menu-1 >", {}, {{"Menu-1", 0}}},
    {"empty_script", "", {}, {}},
};

class ParseScript : public ::testing::TestWithParam<ScriptCase> {};

TEST_P(ParseScript, GivesKeysAndPictures) {
    const ScriptCase& c = GetParam();
    const shot::KeyScript script = shot::parse_key_script(c.text);
    EXPECT_EQ(script.keys, c.keys);
    std::vector<std::pair<std::string, size_t>> snaps;
    // Pictures are compared as name and count pairs, in the order the script takes them.
    for (const shot::Snap& s : script.snaps)
        snaps.emplace_back(s.name, s.keys_before);
    EXPECT_EQ(snaps, c.snaps);
}

INSTANTIATE_TEST_SUITE_P(Scripts, ParseScript, ::testing::ValuesIn(script_cases),
                         [](const auto& info) { return std::string(info.param.name); });

struct FaultCase {
    const char* name;
    const char* text;
    const char* message;
};

void PrintTo(const FaultCase& c, std::ostream* os) {
    *os << c.name;
}

const FaultCase fault_cases[] = {
    {"unknown_key", "ab<Foo>", "line 1: unknown key <Foo>"},
    {"fault_on_a_later_line", "x\n# c\n<PgDown>", "line 3: unknown key <PgDown>"},
    {"key_name_with_a_word_after_it", "<Enter now>", "line 1: unknown item <Enter now>"},
    {"empty_item", "<>", "line 1: unknown key <>"},
    {"unclosed_item", "<Enter", "line 1: < without > on its line"},
    {"item_across_lines", "<snap\nname>", "line 1: < without > on its line"},
    {"snap_without_name", "\n<snap>", "line 2: <snap NAME> takes one name"},
    {"snap_with_two_names", "<snap a b>", "line 1: <snap NAME> takes one name"},
    {"snap_name_with_a_slash", "<snap ../x>", "line 1: bad picture name '../x'"},
    {"snap_name_dot_dot", "<snap ..>", "line 1: bad picture name '..'"},
    {"snap_taken_twice", "<snap a>x<snap a>", "line 1: picture 'a' taken twice"},
    {"tab_character", "a\tb", "line 1: only printable ASCII"},
    {"non_ascii_character", "caf\xC3\xA9", "line 1: only printable ASCII"},
};

class ScriptFault : public ::testing::TestWithParam<FaultCase> {};

TEST_P(ScriptFault, IsRefusedNamingItsLine) {
    const FaultCase& c = GetParam();
    try {
        shot::parse_key_script(c.text);
        // If parsing returns, the case fails. An exception other than ScriptError is not caught
        // here and fails the test through gtest.
        FAIL() << "accepted";
    } catch (const shot::ScriptError& e) {
        // rfind from position 0 only looks at the start, so it returns 0 exactly when what()
        // begins with the message; anything after it may vary.
        EXPECT_EQ(std::string(e.what()).rfind(c.message, 0), 0u) << e.what();
    }
}

INSTANTIATE_TEST_SUITE_P(Faults, ScriptFault, ::testing::ValuesIn(fault_cases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
