// What the end-to-end tests of hostile files and terminals look for in the emulator: the terminal back in
// the modes the shell had, and nothing in the program's output that a file could have put there.
#pragma once

#include <pty.h>
#include <unistd.h>

#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "glyph_oracle.h"
#include "harness.h"
#include "hostile_bytes.h"

namespace hostile {

using namespace std::chrono_literals;

inline const std::string DATA = std::string(QORWIN_SOURCE_DIR) + "/data";

// The modes of a pseudo-terminal nobody has touched: those the harness's terminal had before the program
// started.
inline termios fresh_modes() {
    int master = -1, slave = -1;
    termios modes = {};
    if (openpty(&master, &slave, nullptr, nullptr, nullptr) == 0) {
        tcgetattr(slave, &modes);
        close(slave);
        close(master);
    }
    return modes;
}

// The terminal as the shell wants it back: its line discipline as before, no mouse reports, keypad and
// cursor keys as normal, the cursor shown, the normal screen.
inline void expect_normal_modes(const e2e::Terminal& term) {
    const termios now = term.modes(), before = fresh_modes();
    EXPECT_EQ(now.c_iflag, before.c_iflag);
    EXPECT_EQ(now.c_oflag, before.c_oflag);
    EXPECT_EQ(now.c_cflag, before.c_cflag);
    EXPECT_EQ(now.c_lflag, before.c_lflag);
    for (size_t i = 0; i < NCCS; ++i)
        EXPECT_EQ(now.c_cc[i], before.c_cc[i]) << "control character " << i;
    EXPECT_FALSE(term.mouse_tracking());
    EXPECT_NE(term.dec_mode(1006), true);
    EXPECT_NE(term.dec_mode(1), true) << "application cursor keys left on";
    EXPECT_TRUE(term.cursor_visible());
    EXPECT_FALSE(term.alternate_screen());
}

inline std::vector<std::string> screen_rows(const e2e::Terminal& term) {
    std::vector<std::string> rows;
    for (int row = 0; row < term.rows(); ++row)
        rows.push_back(term.row_text(row));
    return rows;
}

// The program's last screen is still there above the prompt, which stands on the 25th row: on its own if
// that row was blank, else the screen has moved up a line into the terminal's scrollback to make room.
inline void expect_last_screen_kept(const e2e::Terminal& term, const std::vector<std::string>& last) {
    const std::vector<std::string> now = screen_rows(term);
    ASSERT_EQ(now.size(), 25u);
    const bool moved_up = last[24] != std::string(80, ' ');
    for (size_t row = 0; row < 24; ++row)
        EXPECT_EQ(now[row], last[row + moved_up]) << "row " << row << "\n" << term.screen_text();
    EXPECT_EQ(term.cursor_row(), 24);
    EXPECT_EQ(term.cursor_col(), 0);
}

// Nothing of the file reached the terminal as a control: no title, icon name or bell, no reversed screen,
// no alternate screen or bracketed paste, and none of the file's sequences in what the program wrote after
// the mark (a position in its output).
inline void expect_file_obeyed_nowhere(const e2e::Terminal& term, size_t mark) {
    EXPECT_EQ(term.title(), "");
    EXPECT_EQ(term.icon_name(), "");
    EXPECT_EQ(term.bells(), 0);
    EXPECT_FALSE(term.reverse_video());
    EXPECT_FALSE(term.alternate_screen());
    EXPECT_NE(term.dec_mode(2004), true);
    const std::string written = term.output().substr(mark);
    for (const std::string& sequence :
         {TITLE_BEL, TITLE_ST, CLEAR, ALTERNATE, MOUSE, PASTE, REVERSE, RED, RESET, BELL, C1_CLEAR})
        EXPECT_EQ(written.find(sequence), std::string::npos) << "the program wrote the file's sequence";
    EXPECT_EQ(written.find("\x1b]"), std::string::npos) << "an operating system command";
}

// The bytes as the terminal shows them: one glyph each, in UTF-8.
inline std::string glyphs(const std::string& bytes) {
    std::string text;
    for (const char byte : bytes)
        text += glyph_oracle::utf8(glyph_oracle::glyph(static_cast<uint8_t>(byte)));
    return text;
}

// A row of a full-screen window of border style 1 holding text: cut at the 78th column, blanks after it.
inline std::string framed_row(const std::string& text) {
    const std::string cut = text.substr(0, 78);
    return "║" + glyphs(cut + std::string(78 - cut.size(), ' ')) + "║";
}

// Waits until the row shows what it should; a failing test shows the screen.
inline ::testing::AssertionResult row_shows(e2e::Terminal& term, int row, const std::string& utf8) {
    if (term.wait_for([&] { return term.row_text(row) == utf8; })) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "row " << row << " shows\n"
                                         << term.row_text(row) << "\nnot\n"
                                         << utf8 << "\n"
                                         << term.screen_text();
}

// The full-screen viewer shows the lines from number first on, each from its offset-th character.
inline bool page_shown(const e2e::Terminal& term, const std::vector<std::string>& lines, size_t first,
                       size_t offset = 0) {
    for (int row = 1; row <= 23; ++row) {
        const size_t line = first - 1 + static_cast<size_t>(row - 1);
        const std::string text =
            line < lines.size() && lines[line].size() > offset ? lines[line].substr(offset) : "";
        if (term.row_text(row) != framed_row(text)) return false;
    }
    return term.row_text(24).find("F10=done") != std::string::npos;
}

inline ::testing::AssertionResult shows_page(e2e::Terminal& term, const std::vector<std::string>& lines,
                                             size_t first, size_t offset = 0) {
    if (term.wait_for([&] { return page_shown(term, lines, first, offset); }))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "not the page from line " << first << " at offset " << offset << "\n"
           << term.screen_text();
}

}  // namespace hostile
