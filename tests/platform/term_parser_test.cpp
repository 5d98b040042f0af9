// The terminal decoder on the bytes real terminals send, without a terminal: each case's bytes go to a
// decoder that knows the keys of a terminfo entry, whole, split in two at every position, and a byte at a
// time, as a terminal's writes may deliver them; all three must give the same events.
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "keycodes.h"
#include "term_input.h"
#include "term_parser.h"

namespace {

// One decoding scenario: the bytes terminal `term` sends, grouped in bursts, and the text
// describe() should give for them. BytesBecomeThePcCodesHoweverSplit runs each case three ways:
// whole, cut once at every position of one burst, and a byte at a time.
struct Case {
    // Also the gtest name of the case through name(), so it must be unique within its
    // instantiation and use only letters, digits and underscores.
    const char* name;
    // A terminfo entry name, resolved once per process by table_for; an entry missing from the
    // database records a failure, but the case still runs on an empty key list.
    const char* term;
    // Bursts of bytes; between two bursts, and after the last, nothing comes within the escape delay.
    std::vector<std::string> bursts;
    // Each key byte is two hex digits and events are separated by one space, so an extended key
    // reads "00 48". An empty string expects no event at all.
    std::string events;  // key codes in hex; a mouse event as m(x,y,buttons)
    // Pixels per text column, passed to every feed and time_out. With the default of 8, the SGR
    // report ESC[<0;11;6M lands at x = (11-1)*8 = 80, y = (6-1)*8 = 40. FortyColumns uses 16 and
    // gets x = 160, with y still 40.
    int cell_width = 8;
};

// gtest prints a failing parameter with this, so only the name is shown, not the raw bytes with
// their control characters.
void PrintTo(const Case& c, std::ostream* os) {
    *os << c.name;
}

// How describe() shows one key.
std::string plain(uint8_t code) {
    // The code is a uint8_t, so %02X writes exactly two digits plus the terminator, well inside
    // eight bytes.
    char text[8];
    std::snprintf(text, sizeof text, "%02X", code);
    return text;
}
// A key with no ASCII code, written as a zero byte and then its scan code. InARow shows ESC[A
// coming out as "00 48" and ESC OP as "00 3B".
std::string extended(uint8_t scan) {
    return "00 " + plain(scan);
}

// Turns the queue into one string, so a whole expected sequence compares with EXPECT_EQ and prints
// readably on failure.
std::string describe(const std::deque<pc::InputEvent>& events) {
    std::string text;
    for (const pc::InputEvent& event : events) {
        // snprintf never writes past sizeof item; a longer text would be truncated, not overrun.
        char item[40];
        // Key events print one byte each, so an extended key shows as two key events, 00 and then
        // the scan code, matching extended(). Mouse events print the pixel position and button
        // mask in decimal.
        if (event.kind == pc::InputEvent::key)
            std::snprintf(item, sizeof item, "%02X ", event.code);
        else
            std::snprintf(item, sizeof item, "m(%d,%d,%d) ", event.x, event.y, event.buttons);
        text += item;
    }
    // Removes the space left after the last item; an empty queue stays "", which is what the
    // Dropped cases expect.
    if (!text.empty()) text.pop_back();
    return text;
}

// The key table for a terminfo entry of the database, made once.
const pc::term::KeyTable& table_for(const char* term) {
    // A cache shared by every Decoding test in the process, keyed by entry name. std::map keeps
    // references to its elements valid when others are inserted, which is why returning a
    // reference into it works.
    static std::map<std::string, pc::term::KeyTable> tables;
    const auto found = tables.find(term);
    if (found != tables.end()) return found->second;
    // value_or below shows this is optional-like; it is empty when the database has no such entry.
    const auto keys = pc::term::terminfo_keys(term);
    // A non-fatal failure: the test keeps going, and the table is built from no entry keys,
    // leaving only the built-in forms.
    if (!keys) ADD_FAILURE() << "no terminfo entry for " << term;
    // The table is cached even after a failed lookup, so a missing entry is reported once per
    // name, not once per case.
    return tables.emplace(term, pc::term::make_key_table(keys.value_or(std::vector<pc::term::TerminfoKey>{})))
        .first->second;
}

// The events of the bursts, each burst fed in the pieces its cut positions make, a time-out after each.
std::string decode(const pc::term::KeyTable& table, const std::vector<std::string>& bursts,
                   const std::vector<std::vector<size_t>>& cuts, int cell_width) {
    // A new parser for each feeding pattern, so state left from one split cannot leak into the
    // next.
    pc::term::InputParser parser(table);
    // Gathers the events of all bursts in order; describe() renders it at the end.
    std::deque<pc::InputEvent> queue;
    for (size_t burst = 0; burst < bursts.size(); ++burst) {
        // Start of the next piece in this burst. The cut positions must rise and stay below the
        // burst's size. For "\x1bOP" with cuts {1, 2}, the pieces are "\x1b", "O" and "P".
        size_t from = 0;
        for (const size_t cut : cuts[burst]) {
            // Length cut - from gives the bytes between the previous cut and this one.
            parser.feed(std::string_view(bursts[burst]).substr(from, cut - from), queue, cell_width);
            from = cut;
        }
        // Everything after the last cut, which is the whole burst when the burst has no cuts.
        parser.feed(std::string_view(bursts[burst]).substr(from), queue, cell_width);
        // Stands for the escape delay running out after each burst: a lone ESC becomes the Escape
        // key (EscapeAlone), and an unfinished sequence is dropped, with later bytes read afresh
        // (TruncatedCsiDropped gives "44" for the D that follows).
        parser.time_out(queue, cell_width);
        // After a time-out nothing may stay pending, or the next burst would be read as the
        // continuation of this one.
        EXPECT_FALSE(parser.waiting());
    }
    return describe(queue);
}

// Parameterised over Case; each instantiation below supplies a group of terminals.
class Decoding : public testing::TestWithParam<Case> {};

// A burst of n bytes adds n-1 single-cut runs. The case "\x1b[A" alone gives five decodes: whole,
// two cuts, one byte-at-a-time run, each needing the same events.
TEST_P(Decoding, BytesBecomeThePcCodesHoweverSplit) {
    const Case& c = GetParam();
    // Looked up before any decode, so a missing entry fails once and every run uses the same
    // table.
    const pc::term::KeyTable& table = table_for(c.term);
    // One empty cut list per burst, so every burst goes to the parser in a single piece.
    const std::vector<std::vector<size_t>> whole(c.bursts.size());
    EXPECT_EQ(decode(table, c.bursts, whole, c.cell_width), c.events) << "fed whole";
    for (size_t burst = 0; burst < c.bursts.size(); ++burst) {
        // Only interior positions: a cut at 0 or at the size would just feed an empty piece.
        for (size_t cut = 1; cut < c.bursts[burst].size(); ++cut) {
            // All other bursts stay whole, so a mismatch points at the one burst and position
            // named in the message.
            std::vector<std::vector<size_t>> cuts = whole;
            cuts[burst] = {cut};
            EXPECT_EQ(decode(table, c.bursts, cuts, c.cell_width), c.events)
                << "burst " << burst << " cut after byte " << cut;
        }
    }
    // Every interior position of every burst at once, so each byte arrives alone; one-byte bursts
    // get no cuts.
    std::vector<std::vector<size_t>> every_byte(c.bursts.size());
    for (size_t burst = 0; burst < c.bursts.size(); ++burst)
        for (size_t cut = 1; cut < c.bursts[burst].size(); ++cut)
            every_byte[burst].push_back(cut);
    // Catches decoder states that survive a single split but fail when every byte is a separate
    // feed.
    EXPECT_EQ(decode(table, c.bursts, every_byte, c.cell_width), c.events) << "a byte at a time";
}

// gtest's name generator for the Decoding suites: the case's own name becomes the test name.
std::string name(const testing::TestParamInfo<Case>& info) {
    return info.param.name;
}

// xterm and the terminals that send what it sends.
INSTANTIATE_TEST_SUITE_P(
    Xterm, Decoding,
    testing::Values(
        Case{"Letter", "xterm-256color", {"a"}, "61"}, Case{"Capital", "xterm-256color", {"A"}, "41"},
        Case{"Enter", "xterm-256color", {"\r"}, plain(ASCII_ENTER)},
        Case{"Tab", "xterm-256color", {"\t"}, plain(ASCII_TAB)},
        Case{"BackspaceDel", "xterm-256color", {"\x7f"}, plain(ASCII_BACKSPACE)},
        Case{"BackspaceCtrlH", "xterm-256color", {"\b"}, plain(ASCII_BACKSPACE)},
        Case{"CtrlA", "xterm-256color", {"\x01"}, "01"},
        Case{"CtrlAt", "xterm-256color", {std::string(1, '\0')}, extended(SCAN_CTRL_AT)},
        Case{"F1", "xterm-256color", {"\x1bOP"}, extended(SCAN_F1)},
        Case{"F4", "xterm-256color", {"\x1bOS"}, extended(SCAN_F4)},
        Case{"F5", "xterm-256color", {"\x1b[15~"}, extended(SCAN_F5)},
        Case{"F10", "xterm-256color", {"\x1b[21~"}, extended(SCAN_F10)},
        Case{"F11", "xterm-256color", {"\x1b[23~"}, extended(SCAN_F11)},
        Case{"F12", "xterm-256color", {"\x1b[24~"}, extended(SCAN_F12)},
        Case{"UpApplication", "xterm-256color", {"\x1bOA"}, extended(SCAN_UP)},
        Case{"UpNormal", "xterm-256color", {"\x1b[A"}, extended(SCAN_UP)},
        Case{"Down", "xterm-256color", {"\x1bOB"}, extended(SCAN_DOWN)},
        Case{"Left", "xterm-256color", {"\x1bOD"}, extended(SCAN_LEFT)},
        Case{"Right", "xterm-256color", {"\x1bOC"}, extended(SCAN_RIGHT)},
        Case{"HomeApplication", "xterm-256color", {"\x1bOH"}, extended(SCAN_HOME)},
        Case{"HomeNormal", "xterm-256color", {"\x1b[H"}, extended(SCAN_HOME)},
        Case{"EndApplication", "xterm-256color", {"\x1bOF"}, extended(SCAN_END)},
        Case{"EndNormal", "xterm-256color", {"\x1b[F"}, extended(SCAN_END)},
        Case{"PgUp", "xterm-256color", {"\x1b[5~"}, extended(SCAN_PGUP)},
        Case{"PgDn", "xterm-256color", {"\x1b[6~"}, extended(SCAN_PGDN)},
        Case{"Ins", "xterm-256color", {"\x1b[2~"}, extended(SCAN_INS)},
        Case{"Del", "xterm-256color", {"\x1b[3~"}, extended(SCAN_DEL)},
        Case{"CtrlLeft", "xterm-256color", {"\x1b[1;5D"}, extended(SCAN_CTRL_LEFT)},
        Case{"CtrlRight", "xterm-256color", {"\x1b[1;5C"}, extended(SCAN_CTRL_RIGHT)},
        Case{"CtrlEnd", "xterm-256color", {"\x1b[1;5F"}, extended(SCAN_CTRL_END)},
        Case{"CtrlPgDn", "xterm-256color", {"\x1b[6;5~"}, extended(SCAN_CTRL_PGDN)},
        Case{"CtrlHome", "xterm-256color", {"\x1b[1;5H"}, extended(SCAN_CTRL_HOME)},
        Case{"CtrlPgUp", "xterm-256color", {"\x1b[5;5~"}, extended(SCAN_CTRL_PGUP)},
        Case{"ShiftTab", "xterm-256color", {"\x1b[Z"}, extended(SCAN_SHIFT_TAB)},
        Case{"ShiftLeft", "xterm-256color", {"\x1b[1;2D"}, extended(SCAN_LEFT)},
        Case{"ShiftUp", "xterm-256color", {"\x1b[1;2A"}, extended(SCAN_UP)},
        Case{"KeypadEnter", "xterm-256color", {"\x1bOM"}, plain(ASCII_ENTER)},
        Case{"KeypadApplicationDigits",
             "xterm-256color",
             {"\x1bOp\x1bOq\x1bOr\x1bOs\x1bOt\x1bOu\x1bOv\x1bOw\x1bOx\x1bOy\x1bOn"},
             extended(SCAN_INS) + " " + extended(SCAN_END) + " " + extended(SCAN_DOWN) + " " +
                 extended(SCAN_PGDN) + " " + extended(SCAN_LEFT) + " " + extended(SCAN_RIGHT) + " " +
                 extended(SCAN_HOME) + " " + extended(SCAN_UP) + " " + extended(SCAN_PGUP) + " " +
                 extended(SCAN_DEL)},
        Case{"KeypadApplicationOperators",
             "xterm-256color",
             {"\x1bOj\x1bOk\x1bOl\x1bOm\x1bOo"},
             "2A 2B 2C 2D 2F"},
        Case{"KeypadApplicationArrowsThroughRxvt",
             "rxvt-unicode",
             {"\x1bOx\x1bOr"},
             extended(SCAN_UP) + " " + extended(SCAN_DOWN)},
        Case{"Utf8EAcute", "xterm-256color", {"é"}, "82"}, Case{"Utf8Pound", "xterm-256color", {"£"}, "9C"},
        Case{"Utf8Omega", "xterm-256color", {"Ω"}, "EA"}, Case{"Utf8Shade", "xterm-256color", {"░"}, "B0"},
        Case{"InARow", "xterm-256color", {"a\x1b[Ab\x1bOPc"}, "61 00 48 62 00 3B 63"},
        // xterm's modifier forms of the keys that have a PC code with Ctrl.
        Case{"CtrlUp", "xterm-256color", {"\x1b[1;5A"}, extended(SCAN_CTRL_UP)},
        Case{"CtrlDown", "xterm-256color", {"\x1b[1;5B"}, extended(SCAN_CTRL_DOWN)},
        Case{"CtrlIns", "xterm-256color", {"\x1b[2;5~"}, extended(SCAN_CTRL_INS)},
        Case{"CtrlDel", "xterm-256color", {"\x1b[3;5~"}, extended(SCAN_CTRL_DEL)},
        Case{"CtrlF1", "xterm-256color", {"\x1b[1;5P"}, extended(SCAN_CTRL_F1)},
        Case{"CtrlF4", "xterm-256color", {"\x1b[1;5S"}, extended(SCAN_CTRL_F4)},
        Case{"CtrlF5", "xterm-256color", {"\x1b[15;5~"}, extended(SCAN_CTRL_F5)},
        Case{"CtrlF10", "xterm-256color", {"\x1b[21;5~"}, extended(SCAN_CTRL_F10)},
        // Keys without a PC code are dropped whole, the keys around them kept.
        Case{"CtrlShiftUpDropped", "xterm-256color", {"\x1b[1;6A"}, ""},
        Case{"CtrlF11Dropped", "xterm-256color", {"\x1b[23;5~"}, ""},
        Case{"AltLeftDropped", "xterm-256color", {"\x1b[1;3D"}, ""},
        Case{"F13Dropped", "xterm-256color", {"\x1b[1;2P"}, ""},
        Case{"UnknownCsiDropped", "xterm-256color", {"x\x1b[99~y"}, "78 79"},
        Case{"UnknownSs3Dropped", "xterm-256color", {"x\x1bOzy"}, "78 79"},
        Case{"KeypadCentreDropped", "xterm-256color", {"\x1b[E"}, ""},
        Case{"EuroDropped", "xterm-256color", {"a€b"}, "61 62"},
        Case{"SmileyDropped", "xterm-256color", {"☺"}, ""},
        // Bytes that are not UTF-8 are dropped, the keys after them kept.
        Case{"StrayByteDropped",
             "xterm-256color",
             {"\xff"
              "a"},
             "61"},
        Case{"BrokenCharacterDropped",
             "xterm-256color",
             {"\xc3"
              "a"},
             "61"},
        Case{"OverlongDropped",
             "xterm-256color",
             {"\xe0\x81\x81"
              "a"},
             "61"},
        Case{"SurrogateDropped",
             "xterm-256color",
             {"\xed\xa0\x80"
              "a"},
             "61"},
        // A control sequence ends where a byte cannot be part of it; that byte is a key.
        Case{"SequenceEndedByAKey", "xterm-256color", {"\x1b[1;\r"}, plain(ASCII_ENTER)},
        Case{"SequenceEndedByEscape", "xterm-256color", {"\x1b[1\x1bOP"}, extended(SCAN_F1)},
        Case{
            "SequenceTooLongDropped", "xterm-256color", {"\x1b[<0;1;" + std::string(40, '0') + "1Mx"}, "78"}),
    name);

// Escape alone, Alt with a key, and sequences cut short by the escape delay.
INSTANTIATE_TEST_SUITE_P(
    Escape, Decoding,
    testing::Values(
        Case{"EscapeAlone", "xterm-256color", {"\x1b"}, plain(ASCII_ESCAPE)},
        Case{"EscapeThenLetterLater", "xterm-256color", {"\x1b", "x"}, "1B 78"},
        Case{"TwoEscapesApart", "xterm-256color", {"\x1b", "\x1b"}, "1B 1B"},
        Case{"AltEscapeDropped", "xterm-256color", {"\x1b\x1b"}, ""},
        Case{"AltX", "xterm-256color", {"\x1bx"}, "00 2D"},
        Case{"AltShiftQ", "xterm-256color", {"\x1bQ"}, "00 10"},
        Case{"Alt1",
             "xterm-256color",
             {"\x1b"
              "1"},
             "00 78"},
        Case{"Alt0",
             "xterm-256color",
             {"\x1b"
              "0"},
             "00 81"},
        Case{"AltM", "xterm-256color", {"\x1bm"}, "00 32"},
        Case{"AltSpaceDropped", "xterm-256color", {"\x1b "}, ""},
        Case{"AltEnterDropped", "xterm-256color", {"\x1b\r"}, ""},
        Case{"AltEAcuteDropped",
             "xterm-256color",
             {"\x1b\xc3\xa9"
              "a"},
             "61"},
        Case{"AltF1Dropped", "xterm-256color", {"\x1b\x1bOPa"}, "61"},
        Case{"AltODropped", "xterm-256color", {"\x1bO", "a"}, "61"},
        Case{"AltBracketDropped", "xterm-256color", {"\x1b[", "a"}, "61"},
        Case{"TruncatedCsiDropped", "xterm-256color", {"\x1b[1;5", "D"}, "44"},
        Case{"TruncatedMouseDropped", "xterm-256color", {"\x1b[<0;11", ";6M"}, "3B 36 4D"},
        Case{"TruncatedUtf8Dropped", "xterm-256color", {"\xe2\x96", "a"}, "61"},
        Case{"TruncatedLongSequenceDropped", "xterm-256color", {"\x1b[" + std::string(40, '1'), "a"}, "61"}),
    name);

// SGR mouse reports: press, release, motion, drag (consecutive motions merge), the wheel and the extra
// buttons (8 to 11) dropped, though motion with an extra button down moves the pointer. A button that goes
// down or up away from where the pointer was last put moves it there first.
INSTANTIATE_TEST_SUITE_P(
    Mouse, Decoding,
    testing::Values(
        Case{"LeftPress", "xterm-256color", {"\x1b[<0;11;6M"}, "m(80,40,0) m(80,40,1)"},
        Case{"LeftClick",
             "xterm-256color",
             {"\x1b[<0;11;6M\x1b[<0;11;6m"},
             "m(80,40,0) m(80,40,1) m(80,40,0)"},
        Case{"RightPress", "xterm-256color", {"\x1b[<2;1;1M"}, "m(0,0,0) m(0,0,2)"},
        Case{"MiddlePress", "xterm-256color", {"\x1b[<1;80;25M"}, "m(632,192,0) m(632,192,4)"},
        Case{"Motion", "xterm-256color", {"\x1b[<35;3;4M"}, "m(16,24,0)"},
        Case{"MotionsMerge", "xterm-256color", {"\x1b[<35;3;4M\x1b[<35;4;4M\x1b[<35;5;4M"}, "m(32,24,0)"},
        Case{"Drag",
             "xterm-256color",
             {"\x1b[<0;1;1M\x1b[<32;2;1M\x1b[<32;3;1M\x1b[<0;3;1m"},
             "m(0,0,0) m(0,0,1) m(16,0,1) m(16,0,0)"},
        Case{"TwoButtons",
             "xterm-256color",
             {"\x1b[<0;1;1M\x1b[<2;1;1M\x1b[<0;1;1m"},
             "m(0,0,0) m(0,0,1) m(0,0,3) m(0,0,2)"},
        Case{"ShiftedPress", "xterm-256color", {"\x1b[<4;2;2M"}, "m(8,8,0) m(8,8,1)"},
        Case{"WheelDropped", "xterm-256color", {"\x1b[<64;5;5M\x1b[<65;5;5Mx"}, "78"},
        Case{"ExtraButtonsDropped",
             "xterm-256color",
             {"\x1b[<128;11;6M\x1b[<128;11;6m\x1b[<129;12;6M\x1b[<131;12;6m\x1b[<130;1;1Mx"},
             "78"},
        Case{"MotionWithAnExtraButtonDownMovesThePointerOnly",
             "xterm-256color",
             {"\x1b[<0;1;1M\x1b[<163;3;4M\x1b[<160;5;4M"},
             "m(0,0,0) m(0,0,1) m(32,24,1)"},
        Case{"OffTheScreenDropped", "xterm-256color", {"\x1b[<0;0;5M\x1b[<0;5;0M"}, ""},
        Case{"HugeCoordinateDropped", "xterm-256color", {"\x1b[<0;65536;5M"}, ""},
        Case{"MissingParameterDropped", "xterm-256color", {"\x1b[<0;5M"}, ""},
        Case{"KeyAfterReport", "xterm-256color", {"\x1b[<0;1;1Mx"}, "m(0,0,0) m(0,0,1) 78"},
        Case{"FortyColumns", "xterm-256color", {"\x1b[<0;11;6M"}, "m(160,40,0) m(160,40,1)", 16},
        Case{"ThroughTmux", "tmux-256color", {"\x1b[<0;11;6M"}, "m(80,40,0) m(80,40,1)"},
        Case{"ThroughScreen", "screen", {"\x1b[<0;11;6m"}, "m(80,40,0)"},
        Case{"OldReportDropped", "screen", {"\x1b[M !!x"}, "78"},
        Case{"PressWhereMotionLeftThePointer",
             "xterm-256color",
             {"\x1b[<35;3;4M\x1b[<0;3;4M"},
             "m(16,24,0) m(16,24,1)"},
        Case{"PressElsewhereMovesFirst",
             "xterm-256color",
             {"\x1b[<0;1;1M\x1b[<0;1;1m\x1b[<0;11;6M"},
             "m(0,0,0) m(0,0,1) m(0,0,0) m(80,40,0) m(80,40,1)"}),
    name);

// tmux and screen: the VT220 editing pad, and xterm's modifier forms their entries lack.
INSTANTIATE_TEST_SUITE_P(
    TmuxScreen, Decoding,
    testing::Values(Case{"TmuxHome", "tmux-256color", {"\x1b[1~"}, extended(SCAN_HOME)},
                    Case{"TmuxEnd", "tmux-256color", {"\x1b[4~"}, extended(SCAN_END)},
                    Case{"TmuxF1", "tmux-256color", {"\x1bOP"}, extended(SCAN_F1)},
                    Case{"TmuxUp", "tmux-256color", {"\x1bOA"}, extended(SCAN_UP)},
                    Case{"TmuxCtrlLeft", "tmux-256color", {"\x1b[1;5D"}, extended(SCAN_CTRL_LEFT)},
                    Case{"TmuxCtrlPgUp", "tmux-256color", {"\x1b[5;5~"}, extended(SCAN_CTRL_PGUP)},
                    Case{"TmuxBackspace", "tmux-256color", {"\x7f"}, plain(ASCII_BACKSPACE)},
                    Case{"ScreenHome", "screen", {"\x1b[1~"}, extended(SCAN_HOME)},
                    Case{"ScreenEnd", "screen", {"\x1b[4~"}, extended(SCAN_END)},
                    Case{"ScreenF12", "screen", {"\x1b[24~"}, extended(SCAN_F12)},
                    Case{"ScreenCtrlLeft", "screen", {"\x1b[1;5D"}, extended(SCAN_CTRL_LEFT)},
                    Case{"ScreenCtrlRight", "screen", {"\x1b[1;5C"}, extended(SCAN_CTRL_RIGHT)},
                    Case{"ScreenCtrlHome", "screen", {"\x1b[1;5H"}, extended(SCAN_CTRL_HOME)},
                    Case{"ScreenCtrlEnd", "screen", {"\x1b[1;5F"}, extended(SCAN_CTRL_END)},
                    Case{"ScreenCtrlPgDn", "screen", {"\x1b[6;5~"}, extended(SCAN_CTRL_PGDN)},
                    Case{"ScreenAltA",
                         "screen",
                         {"\x1b"
                          "a"},
                         "00 1E"}),
    name);

// The Linux console, and rxvt's own forms.
INSTANTIATE_TEST_SUITE_P(
    LinuxRxvt, Decoding,
    testing::Values(Case{"LinuxF1", "linux", {"\x1b[[A"}, extended(SCAN_F1)},
                    Case{"LinuxF5", "linux", {"\x1b[[E"}, extended(SCAN_F5)},
                    Case{"LinuxF6", "linux", {"\x1b[17~"}, extended(SCAN_F6)},
                    Case{"LinuxHome", "linux", {"\x1b[1~"}, extended(SCAN_HOME)},
                    Case{"LinuxEnd", "linux", {"\x1b[4~"}, extended(SCAN_END)},
                    Case{"LinuxUp", "linux", {"\x1b[A"}, extended(SCAN_UP)},
                    Case{"LinuxDel", "linux", {"\x1b[3~"}, extended(SCAN_DEL)},
                    Case{"LinuxBackspace", "linux", {"\x7f"}, plain(ASCII_BACKSPACE)},
                    Case{"LinuxAltZ", "linux", {"\x1bz"}, "00 2C"},
                    Case{"LinuxShiftTab", "linux", {"\x1b[Z"}, extended(SCAN_SHIFT_TAB)},
                    Case{"RxvtCtrlLeft", "rxvt-unicode-256color", {"\x1bOd"}, extended(SCAN_CTRL_LEFT)},
                    Case{"RxvtCtrlRight", "rxvt-unicode-256color", {"\x1bOc"}, extended(SCAN_CTRL_RIGHT)},
                    Case{"RxvtHome", "rxvt-unicode-256color", {"\x1b[7~"}, extended(SCAN_HOME)},
                    Case{"RxvtCtrlHome", "rxvt-unicode-256color", {"\x1b[7^"}, extended(SCAN_CTRL_HOME)},
                    // The entry names ESC [8^ a key of no PC code (clear to end of line): Ctrl-End here.
                    Case{"RxvtCtrlEnd", "rxvt-unicode-256color", {"\x1b[8^"}, extended(SCAN_CTRL_END)},
                    Case{"RxvtShiftDel", "rxvt-unicode-256color", {"\x1b[3$"}, extended(SCAN_DEL)},
                    // Shift with the editing pad's Find ends in an intermediate byte: known whole from the
                    // entry, it leaves the key after it alone.
                    Case{"RxvtShiftFindDropped", "rxvt-unicode-256color", {"\x1b[1$x"}, "78"},
                    Case{"RxvtF1", "rxvt-unicode-256color", {"\x1b[11~"}, extended(SCAN_F1)},
                    Case{"RxvtCtrlUp", "rxvt-unicode-256color", {"\x1bOa"}, extended(SCAN_CTRL_UP)},
                    Case{"RxvtCtrlDown", "rxvt-unicode-256color", {"\x1bOb"}, extended(SCAN_CTRL_DOWN)},
                    Case{"RxvtCtrlDel", "rxvt-unicode-256color", {"\x1b[3^"}, extended(SCAN_CTRL_DEL)},
                    Case{"RxvtCtrlF1", "rxvt-unicode-256color", {"\x1b[11^"}, extended(SCAN_CTRL_F1)},
                    Case{"RxvtCtrlF10", "rxvt-unicode-256color", {"\x1b[21^"}, extended(SCAN_CTRL_F10)}),
    name);

// How the table is made from an entry, on made-up entries.
struct TableCase {
    // Test name, printed by PrintTo and used by the instantiation's name lambda.
    const char* name;
    // A made-up entry as (capability name, bytes) pairs, given straight to make_key_table, so no
    // terminfo database is involved.
    std::vector<pc::term::TerminfoKey> entry;
    // Fed in one piece and then timed out, with no splitting, because these cases test what goes
    // into the table, not how input arrives.
    std::string bytes;
    // Expected describe() text, in the same format as Case::events.
    std::string events;
};

// Prints only the name, as for Case.
void PrintTo(const TableCase& c, std::ostream* os) {
    *os << c.name;
}

// Parameterised over TableCase; each case builds its own table from its own entry.
class KeyTable : public testing::TestWithParam<TableCase> {};

// The entry's keys and the built-in forms decoded together. FixedFormsWithoutAnEntry shows the
// built-in forms work with an empty entry: ESC[A, ESC OP and ESC[[E give Up, F1 and 00 3F.
TEST_P(KeyTable, EntryAndFixedFormsTogether) {
    // Each case gets a fresh parser and table, so keys from one made-up entry never reach another
    // case.
    pc::term::InputParser parser(pc::term::make_key_table(GetParam().entry));
    std::deque<pc::InputEvent> queue;
    // Cell width 8 throughout; only EntryMouseReportLeftOut produces a mouse event, at column 1
    // row 1, which is pixel (0,0).
    parser.feed(GetParam().bytes, queue, 8);
    // Ends any pending sequence, so a key left unfinished by the table shows up as dropped, not as
    // missing.
    parser.time_out(queue, 8);
    EXPECT_EQ(describe(queue), GetParam().events);
}

// Examples: EntryMeaningWins binds kf5 to ESC[A, so those bytes give F5, not Up.
// FixedFormBeginningAnEntryKeyLeftOut binds kf1 to ESC[Ax, and the expected F1 alone shows the
// built-in Up form, being a prefix of it, is left out, so x is not read as a key of its own.
// NamePastTheLastHasNoPcKey drops its sequence whole, so only x (78) comes out.
INSTANTIATE_TEST_SUITE_P(
    Rules, KeyTable,
    testing::Values(
        TableCase{"FixedFormsWithoutAnEntry", {}, "\x1b[A\x1bOP\x1b[[E", "00 48 00 3B 00 3F"},
        TableCase{"EntryNameTakesItsPcKey", {{"kf1", "\x1b[99z"}}, "\x1b[99z", extended(SCAN_F1)},
        TableCase{"ExtendedNameTakesItsPcKey", {{"kLFT5", "\x1b[99z"}}, "\x1b[99z", extended(SCAN_CTRL_LEFT)},
        // The first and the last of the names in byte order.
        TableCase{"NameFirstInOrderTakesItsPcKey", {{"kDC", "\x1b[99z"}}, "\x1b[99z", extended(SCAN_DEL)},
        TableCase{"NameLastInOrderTakesItsPcKey", {{"kslt", "\x1b[99z"}}, "\x1b[99z", extended(SCAN_END)},
        TableCase{"NamePastTheLastHasNoPcKey", {{"kz", "\x1b[99z"}}, "\x1b[99zx", "78"},
        TableCase{"EntryMeaningWins", {{"kf5", "\x1b[A"}}, "\x1b[A", extended(SCAN_F5)},
        TableCase{"EntryKeyWithoutPcCodeTakesTheFixedMeaning",
                  {{"kel", "\x1b[8^"}},
                  "\x1b[8^",
                  extended(SCAN_CTRL_END)},
        TableCase{"EntryKeyWithoutPcCodeDroppedWhole", {{"kf21", "\x1bq$"}}, "\x1bq$x", "78"},
        TableCase{"FirstNameOfASequenceKept",
                  {{"kf1", "\x1b[99z"}, {"kf2", "\x1b[99z"}},
                  "\x1b[99z",
                  extended(SCAN_F1)},
        TableCase{"FixedFormBeginningAnEntryKeyLeftOut", {{"kf1", "\x1b[Ax"}}, "\x1b[Ax", extended(SCAN_F1)},
        TableCase{"EntryMouseReportLeftOut", {{"kmous", "\x1b[<"}}, "\x1b[<0;1;1M", "m(0,0,0) m(0,0,1)"},
        TableCase{"SingleByteKey", {{"kcub1", "\b"}}, "\b", extended(SCAN_LEFT)}),
    [](const testing::TestParamInfo<TableCase>& info) { return std::string(info.param.name); });

}  // namespace
