// Key and mouse decoding from the bytes real terminals send: each case writes them to a pseudo-terminal
// whose other side ncurses reads with the terminal machine's decoder.
#include <poll.h>
#include <pty.h>
#include <unistd.h>

#include <clocale>
#include <cstdio>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "keycodes.h"
#include "term_curses.h"
#include "term_input.h"

namespace {

struct Case {
    const char* name;
    const char* term;
    std::string bytes;
    std::string events;  // key codes in hex; a mouse event as m(x,y,buttons)
    int cell_width = 8;
};

void PrintTo(const Case& c, std::ostream* os) {
    *os << c.name;
}

// How describe() shows one key.
std::string plain(uint8_t code) {
    char text[8];
    std::snprintf(text, sizeof text, "%02X", code);
    return text;
}
std::string extended(uint8_t scan) {
    return "00 " + plain(scan);
}

std::string describe(const std::deque<pc::InputEvent>& events) {
    std::string text;
    for (const pc::InputEvent& event : events) {
        char item[40];
        if (event.kind == pc::InputEvent::key)
            std::snprintf(item, sizeof item, "%02X ", event.code);
        else
            std::snprintf(item, sizeof item, "m(%d,%d,%d) ", event.x, event.y, event.buttons);
        text += item;
    }
    if (!text.empty()) text.pop_back();
    return text;
}

// ncurses on one side of a pseudo-terminal, set up as the terminal machine sets it up.
class PtyTerminal : public testing::Test {
  protected:
    void open(const char* term) {
        std::setlocale(LC_CTYPE, "C.UTF-8");  // as the terminal machine runs
        ASSERT_EQ(openpty(&master_, &slave_, nullptr, nullptr, nullptr), 0);
        out_ = fdopen(dup(slave_), "w");
        in_ = fdopen(dup(slave_), "r");
        screen_ = newterm(term, out_, in_);
        ASSERT_NE(screen_, nullptr) << term;
        pc::term::configure_input(25);
        decoder_.emplace();
    }
    void TearDown() override {
        decoder_.reset();
        if (screen_ != nullptr) {
            endwin();
            delscreen(screen_);
        }
        for (FILE* file : {out_, in_})
            if (file != nullptr) fclose(file);
        close(slave_);
        close(master_);
    }

    // Sends the bytes as the terminal would and reads what the decoder makes of them.
    std::string decode(const std::string& bytes, int cell_width = 8) {
        EXPECT_EQ(write(master_, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
        pollfd terminal = {slave_, POLLIN, 0};
        EXPECT_EQ(poll(&terminal, 1, 2000), 1);
        std::deque<pc::InputEvent> queue;
        decoder_->read_available(queue, cell_width);
        return describe(queue);
    }

    int master_ = -1, slave_ = -1;
    FILE *out_ = nullptr, *in_ = nullptr;
    SCREEN* screen_ = nullptr;
    std::optional<pc::term::InputDecoder> decoder_;
};

class Decoding : public PtyTerminal, public testing::WithParamInterface<Case> {
  protected:
    void SetUp() override { open(GetParam().term); }
};

TEST_P(Decoding, BytesBecomeThePcCodes) {
    EXPECT_EQ(decode(GetParam().bytes, GetParam().cell_width), GetParam().events);
}

// Escape is a key of its own once the escape delay has passed; what comes later is a key of its own too.
TEST_F(PtyTerminal, EscapeAloneThenALetter) {
    open("xterm-256color");
    EXPECT_EQ(decode("\x1b"), plain(ASCII_ESCAPE));
    EXPECT_EQ(decode("x"), "78");
}

std::string name(const testing::TestParamInfo<Case>& info) {
    return info.param.name;
}

// xterm and the terminals that send what it sends.
INSTANTIATE_TEST_SUITE_P(
    Xterm, Decoding,
    testing::Values(Case{"Letter", "xterm-256color", "a", "61"}, Case{"Capital", "xterm-256color", "A", "41"},
                    Case{"Enter", "xterm-256color", "\r", plain(ASCII_ENTER)},
                    Case{"Tab", "xterm-256color", "\t", plain(ASCII_TAB)},
                    Case{"BackspaceDel", "xterm-256color", "\x7f", plain(ASCII_BACKSPACE)},
                    Case{"BackspaceCtrlH", "xterm-256color", "\b", plain(ASCII_BACKSPACE)},
                    Case{"CtrlA", "xterm-256color", "\x01", "01"},
                    Case{"CtrlAt", "xterm-256color", std::string(1, '\0'), extended(SCAN_CTRL_AT)},
                    Case{"EscapeAlone", "xterm-256color", "\x1b", plain(ASCII_ESCAPE)},
                    Case{"AltEscapeDropped", "xterm-256color", "\x1b\x1b", ""},
                    Case{"F1", "xterm-256color", "\x1bOP", extended(SCAN_F1)},
                    Case{"F4", "xterm-256color", "\x1bOS", extended(SCAN_F4)},
                    Case{"F5", "xterm-256color", "\x1b[15~", extended(SCAN_F5)},
                    Case{"F10", "xterm-256color", "\x1b[21~", extended(SCAN_F10)},
                    Case{"F11", "xterm-256color", "\x1b[23~", extended(SCAN_F11)},
                    Case{"F12", "xterm-256color", "\x1b[24~", extended(SCAN_F12)},
                    Case{"UpApplication", "xterm-256color", "\x1bOA", extended(SCAN_UP)},
                    Case{"UpNormal", "xterm-256color", "\x1b[A", extended(SCAN_UP)},
                    Case{"Down", "xterm-256color", "\x1bOB", extended(SCAN_DOWN)},
                    Case{"Left", "xterm-256color", "\x1bOD", extended(SCAN_LEFT)},
                    Case{"Right", "xterm-256color", "\x1bOC", extended(SCAN_RIGHT)},
                    Case{"HomeApplication", "xterm-256color", "\x1bOH", extended(SCAN_HOME)},
                    Case{"HomeNormal", "xterm-256color", "\x1b[H", extended(SCAN_HOME)},
                    Case{"EndApplication", "xterm-256color", "\x1bOF", extended(SCAN_END)},
                    Case{"EndNormal", "xterm-256color", "\x1b[F", extended(SCAN_END)},
                    Case{"PgUp", "xterm-256color", "\x1b[5~", extended(SCAN_PGUP)},
                    Case{"PgDn", "xterm-256color", "\x1b[6~", extended(SCAN_PGDN)},
                    Case{"Ins", "xterm-256color", "\x1b[2~", extended(SCAN_INS)},
                    Case{"Del", "xterm-256color", "\x1b[3~", extended(SCAN_DEL)},
                    Case{"CtrlLeft", "xterm-256color", "\x1b[1;5D", extended(SCAN_CTRL_LEFT)},
                    Case{"CtrlRight", "xterm-256color", "\x1b[1;5C", extended(SCAN_CTRL_RIGHT)},
                    Case{"CtrlEnd", "xterm-256color", "\x1b[1;5F", extended(SCAN_CTRL_END)},
                    Case{"CtrlPgDn", "xterm-256color", "\x1b[6;5~", extended(SCAN_CTRL_PGDN)},
                    Case{"CtrlHome", "xterm-256color", "\x1b[1;5H", extended(SCAN_CTRL_HOME)},
                    Case{"CtrlPgUp", "xterm-256color", "\x1b[5;5~", extended(SCAN_CTRL_PGUP)},
                    Case{"ShiftTab", "xterm-256color", "\x1b[Z", extended(SCAN_SHIFT_TAB)},
                    Case{"ShiftLeft", "xterm-256color", "\x1b[1;2D", extended(SCAN_LEFT)},
                    Case{"ShiftUp", "xterm-256color", "\x1b[1;2A", extended(SCAN_UP)},
                    Case{"KeypadEnter", "xterm-256color", "\x1bOM", plain(ASCII_ENTER)},
                    Case{"AltX", "xterm-256color", "\x1bx", "00 2D"},
                    Case{"AltShiftQ", "xterm-256color", "\x1bQ", "00 10"},
                    Case{"Alt1", "xterm-256color",
                         "\x1b"
                         "1",
                         "00 78"},
                    Case{"Alt0", "xterm-256color",
                         "\x1b"
                         "0",
                         "00 81"},
                    Case{"AltM", "xterm-256color", "\x1bm", "00 32"},
                    Case{"AltSpaceDropped", "xterm-256color", "\x1b ", ""},
                    Case{"AltEnterDropped", "xterm-256color", "\x1b\r", ""},
                    Case{"Utf8EAcute", "xterm-256color", "é", "82"},
                    Case{"Utf8Pound", "xterm-256color", "£", "9C"},
                    Case{"Utf8Omega", "xterm-256color", "Ω", "EA"},
                    Case{"Utf8Shade", "xterm-256color", "░", "B0"},
                    Case{"InARow", "xterm-256color", "a\x1b[Ab\x1bOPc", "61 00 48 62 00 3B 63"},
                    // Keys without a PC code are dropped whole, the keys around them kept.
                    Case{"CtrlUpDropped", "xterm-256color", "\x1b[1;5A", ""},
                    Case{"AltLeftDropped", "xterm-256color", "\x1b[1;3D", ""},
                    Case{"F13Dropped", "xterm-256color", "\x1b[1;2P", ""},
                    Case{"UnknownCsiDropped", "xterm-256color", "x\x1b[99~y", "78 79"},
                    Case{"UnknownSs3Dropped", "xterm-256color", "\x1bOz", ""},
                    Case{"EuroDropped", "xterm-256color", "€", ""},
                    Case{"KeypadCentreDropped", "xterm-256color", "\x1b[E", ""}),
    name);

// SGR mouse reports: press, release, motion, drag (consecutive motions merge), the wheel dropped. A button
// that goes down or up away from where the pointer was last put moves it there first.
INSTANTIATE_TEST_SUITE_P(
    Mouse, Decoding,
    testing::Values(
        Case{"LeftPress", "xterm-256color", "\x1b[<0;11;6M", "m(80,40,0) m(80,40,1)"},
        Case{"LeftClick", "xterm-256color", "\x1b[<0;11;6M\x1b[<0;11;6m", "m(80,40,0) m(80,40,1) m(80,40,0)"},
        Case{"RightPress", "xterm-256color", "\x1b[<2;1;1M", "m(0,0,0) m(0,0,2)"},
        Case{"MiddlePress", "xterm-256color", "\x1b[<1;80;25M", "m(632,192,0) m(632,192,4)"},
        Case{"Motion", "xterm-256color", "\x1b[<35;3;4M", "m(16,24,0)"},
        Case{"Drag", "xterm-256color", "\x1b[<0;1;1M\x1b[<32;2;1M\x1b[<32;3;1M\x1b[<0;3;1m",
             "m(0,0,0) m(0,0,1) m(16,0,1) m(16,0,0)"},
        Case{"TwoButtons", "xterm-256color", "\x1b[<0;1;1M\x1b[<2;1;1M\x1b[<0;1;1m",
             "m(0,0,0) m(0,0,1) m(0,0,3) m(0,0,2)"},
        Case{"ShiftedPress", "xterm-256color", "\x1b[<4;2;2M", "m(8,8,0) m(8,8,1)"},
        Case{"WheelDropped", "xterm-256color", "\x1b[<64;5;5M\x1b[<65;5;5M", ""},
        Case{"KeyAfterReport", "xterm-256color", "\x1b[<0;1;1Mx", "m(0,0,0) m(0,0,1) 78"},
        Case{"FortyColumns", "xterm-256color", "\x1b[<0;11;6M", "m(160,40,0) m(160,40,1)", 16},
        Case{"ThroughTmux", "tmux-256color", "\x1b[<0;11;6M", "m(80,40,0) m(80,40,1)"},
        Case{"ThroughScreen", "screen", "\x1b[<0;11;6m", "m(80,40,0)"},
        Case{"OldReportDropped", "screen", "\x1b[M !!x", "78"},
        Case{"PressWhereMotionLeftThePointer", "xterm-256color", "\x1b[<35;3;4M\x1b[<0;3;4M",
             "m(16,24,0) m(16,24,1)"},
        Case{"PressElsewhereMovesFirst", "xterm-256color", "\x1b[<0;1;1M\x1b[<0;1;1m\x1b[<0;11;6M",
             "m(0,0,0) m(0,0,1) m(0,0,0) m(80,40,0) m(80,40,1)"}),
    name);

// tmux and screen: the VT220 editing pad, and xterm's modifier forms their entries lack.
INSTANTIATE_TEST_SUITE_P(
    TmuxScreen, Decoding,
    testing::Values(Case{"TmuxHome", "tmux-256color", "\x1b[1~", extended(SCAN_HOME)},
                    Case{"TmuxEnd", "tmux-256color", "\x1b[4~", extended(SCAN_END)},
                    Case{"TmuxF1", "tmux-256color", "\x1bOP", extended(SCAN_F1)},
                    Case{"TmuxUp", "tmux-256color", "\x1bOA", extended(SCAN_UP)},
                    Case{"TmuxCtrlLeft", "tmux-256color", "\x1b[1;5D", extended(SCAN_CTRL_LEFT)},
                    Case{"TmuxCtrlPgUp", "tmux-256color", "\x1b[5;5~", extended(SCAN_CTRL_PGUP)},
                    Case{"TmuxBackspace", "tmux-256color", "\x7f", plain(ASCII_BACKSPACE)},
                    Case{"ScreenHome", "screen", "\x1b[1~", extended(SCAN_HOME)},
                    Case{"ScreenEnd", "screen", "\x1b[4~", extended(SCAN_END)},
                    Case{"ScreenF12", "screen", "\x1b[24~", extended(SCAN_F12)},
                    Case{"ScreenCtrlLeft", "screen", "\x1b[1;5D", extended(SCAN_CTRL_LEFT)},
                    Case{"ScreenCtrlRight", "screen", "\x1b[1;5C", extended(SCAN_CTRL_RIGHT)},
                    Case{"ScreenCtrlHome", "screen", "\x1b[1;5H", extended(SCAN_CTRL_HOME)},
                    Case{"ScreenCtrlEnd", "screen", "\x1b[1;5F", extended(SCAN_CTRL_END)},
                    Case{"ScreenCtrlPgDn", "screen", "\x1b[6;5~", extended(SCAN_CTRL_PGDN)},
                    Case{"ScreenAltA", "screen",
                         "\x1b"
                         "a",
                         "00 1E"}),
    name);

// The Linux console, and rxvt's own forms.
INSTANTIATE_TEST_SUITE_P(
    LinuxRxvt, Decoding,
    testing::Values(Case{"LinuxF1", "linux", "\x1b[[A", extended(SCAN_F1)},
                    Case{"LinuxF5", "linux", "\x1b[[E", extended(SCAN_F5)},
                    Case{"LinuxF6", "linux", "\x1b[17~", extended(SCAN_F6)},
                    Case{"LinuxHome", "linux", "\x1b[1~", extended(SCAN_HOME)},
                    Case{"LinuxEnd", "linux", "\x1b[4~", extended(SCAN_END)},
                    Case{"LinuxUp", "linux", "\x1b[A", extended(SCAN_UP)},
                    Case{"LinuxDel", "linux", "\x1b[3~", extended(SCAN_DEL)},
                    Case{"LinuxBackspace", "linux", "\x7f", plain(ASCII_BACKSPACE)},
                    Case{"LinuxAltZ", "linux", "\x1bz", "00 2C"},
                    Case{"LinuxShiftTab", "linux", "\x1b[Z", extended(SCAN_SHIFT_TAB)},
                    Case{"RxvtCtrlLeft", "rxvt-unicode-256color", "\x1bOd", extended(SCAN_CTRL_LEFT)},
                    Case{"RxvtCtrlRight", "rxvt-unicode-256color", "\x1bOc", extended(SCAN_CTRL_RIGHT)},
                    Case{"RxvtHome", "rxvt-unicode-256color", "\x1b[7~", extended(SCAN_HOME)},
                    Case{"RxvtCtrlHome", "rxvt-unicode-256color", "\x1b[7^", extended(SCAN_CTRL_HOME)},
                    Case{"RxvtF1", "rxvt-unicode-256color", "\x1b[11~", extended(SCAN_F1)}),
    name);

}  // namespace
