// The key capabilities read from a terminfo entry: by their place in the entry, they are the ones a
// look-up by name finds, in the same order.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "term_curses.h"
#include "term_input.h"

#include <term.h>

namespace {

using pc::term::TerminfoKey;

std::string describe(const std::vector<TerminfoKey>& keys) {
    std::string text;
    for (const TerminfoKey& key : keys)
        text += key.name + "=" + key.bytes + "\n";
    return text;
}

// What tigetstr gives for each key name of the current entry: its standard names, then its extended ones.
std::vector<TerminfoKey> keys_by_name() {
    std::vector<TerminfoKey> keys;
    const auto add = [&keys](const char* name) {
        const char* bytes = terminal_string(name);
        if (name[0] == 'k' && bytes != nullptr) keys.push_back({name, bytes});
    };
    for (size_t index = 0; index < STRCOUNT; ++index)
        add(strnames[index]);
    const TERMTYPE& entry = cur_term->type;
    for (size_t index = 0; index < entry.ext_Strings; ++index)
        add(entry.ext_Names[entry.ext_Booleans + entry.ext_Numbers + index]);
    return keys;
}

class EntryKeys : public testing::TestWithParam<const char*> {};

TEST_P(EntryKeys, AreThoseTheirNamesFind) {
    const auto keys = pc::term::terminfo_keys(GetParam());
    ASSERT_TRUE(keys) << "no terminfo entry for " << GetParam();
    TERMINAL* const current = cur_term;
    int found = 0;
    ASSERT_EQ(setupterm(GetParam(), -1, &found), OK);
    const std::vector<TerminfoKey> named = keys_by_name();
    del_curterm(set_curterm(current));
    EXPECT_FALSE(named.empty());
    EXPECT_EQ(describe(*keys), describe(named));
}

// Entries with extended key names (xterm's and tmux's modifier forms, rxvt's), and ones without.
INSTANTIATE_TEST_SUITE_P(Entries, EntryKeys,
                         testing::Values("xterm-256color", "tmux-256color", "rxvt-unicode-256color", "screen",
                                         "linux", "vt220"),
                         [](const testing::TestParamInfo<const char*>& info) {
                             std::string name = info.param;
                             for (char& c : name)
                                 if (c == '-') c = '_';
                             return name;
                         });

}  // namespace
