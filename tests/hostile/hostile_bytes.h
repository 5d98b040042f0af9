// Files that try to drive the terminal or to trip the readers: escape sequences, control bytes, very long
// lines, binaries. Shared by the headless and the end-to-end tests of hostile files.
#pragma once

#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <functional>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace hostile {

// Sequences a terminal would obey: the window title and icon name (OSC 0 and 2, ended by BEL or by ST),
// clear screen and cursor home, the alternate screen, mouse reports, bracketed paste, the whole screen
// reversed, a colour, a full reset, the bell, and CSI as one C1 byte (9Bh).
inline const std::string TITLE_BEL = "\x1b]0;pwned\x07";
inline const std::string TITLE_ST = "\x1b]2;owned\x1b\\";
inline const std::string CLEAR = "\x1b[2J\x1b[H";
inline const std::string ALTERNATE = "\x1b[?1049h";
inline const std::string MOUSE = "\x1b[?1000h\x1b[?1003h";
inline const std::string PASTE = "\x1b[?2004h";
inline const std::string REVERSE = "\x1b[?5h";
inline const std::string RED = "\x1b[31;41m";
inline const std::string RESET =
    "\x1b"
    "c";
inline const std::string BELL = "\x07\x07";
inline const std::string C1_CLEAR =
    "\x9b"
    "2J";

// One line of each, then all of them on one line.
inline std::string escape_lines() {
    const std::string all =
        TITLE_BEL + TITLE_ST + CLEAR + ALTERNATE + MOUSE + PASTE + REVERSE + RED + RESET + BELL + C1_CLEAR;
    return TITLE_BEL + " title\n" + TITLE_ST + " title\n" + CLEAR + " cleared\n" + ALTERNATE +
           " alternate\n" + MOUSE + " mouse\n" + PASTE + " paste\n" + REVERSE + " reverse\n" + RED + "red\n" +
           RESET + " reset\n" + BELL + " bell\n" + C1_CLEAR + " c1\n" + all + "\n";
}

// A help file with escape sequences for topics, a title and text lines: three topics, of which the first
// two have sections.
inline const std::string SECOND_TOPIC_SHOWN = (ALTERNATE + MOUSE).substr(0, 15);  // a cell's 15 characters
inline const std::string RED_TITLE = RED + "Red title" + RESET;
inline const std::string FIRST_TOPIC_TEXT[] = {CLEAR + "cleared?", BELL + C1_CLEAR};
inline const std::string SECOND_TOPIC_TEXT = PASTE + REVERSE + TITLE_ST;

inline std::string escape_help_file() {
    return TITLE_BEL + "\n" + ALTERNATE + MOUSE + "\nplain\n\f\n" +  //
           "\f" + TITLE_BEL + "\n" + RED_TITLE + "\n" + FIRST_TOPIC_TEXT[0] + "\n" + FIRST_TOPIC_TEXT[1] +
           "\n" +  //
           "\f" + SECOND_TOPIC_SHOWN + "\nAlt title\n" + SECOND_TOPIC_TEXT + "\n\f\n";
}

// The lines of a text file, tabs expanded to stops of 4 as the viewer shows them.
inline std::vector<std::string> text_lines(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) {
        std::string expanded;
        for (const char c : line)
            expanded += c == '\t' ? std::string(4 - expanded.size() % 4, ' ') : std::string(1, c);
        lines.push_back(expanded);
    }
    return lines;
}

// The bytes of a file, or empty if it cannot be read.
inline std::string file_bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// An executable of the system, as bytes; it starts with the magic of its format.
inline const std::string ELF_MAGIC =
    "\x7f"
    "ELF";
inline std::string binary_executable() {
    return file_bytes("/bin/true");
}

// count bytes of digits and letters in turn, with a marker every 1,000 bytes, and no newline.
inline std::string long_line(size_t count) {
    std::string line;
    for (size_t i = 0; i < count; ++i)
        line += i % 1000 == 0 ? '#' : "0123456789abcdefghijklmnopqrstuvwxyz"[i % 36];
    return line;
}

// What run_unprivileged returns when root cannot give up its privileges here (a test then has nothing to
// test and is skipped).
inline const std::string CANNOT_DROP_ROOT = "root cannot become nobody here";

// Runs body in a child process that may not read what only its owner may read: as root (tests run as root
// in CI, where permissions stop nothing) the child gives up root for nobody. Returns what body returned,
// or a note of what went wrong.
inline std::string run_unprivileged(const std::function<std::string()>& body) {
    constexpr int NO_DROP = 2;
    int out[2];
    if (pipe(out) != 0) return "no pipe";
    const pid_t child = fork();
    if (child < 0) return "no fork";
    if (child == 0) {
        close(out[0]);
        constexpr uid_t NOBODY = 65534;
        if (geteuid() == 0 && (setgroups(0, nullptr) != 0 || setgid(NOBODY) != 0 || setuid(NOBODY) != 0))
            _exit(NO_DROP);
        const std::string result = body();
        const ssize_t written = write(out[1], result.data(), result.size());
        _exit(written == static_cast<ssize_t>(result.size()) ? 0 : 3);
    }
    close(out[1]);
    std::string result;
    char buffer[512];
    for (ssize_t n; (n = read(out[0], buffer, sizeof buffer)) > 0;)
        result.append(buffer, static_cast<size_t>(n));
    close(out[0]);
    int status = 0;
    waitpid(child, &status, 0);
    if (WIFEXITED(status) && WEXITSTATUS(status) == NO_DROP) return CANNOT_DROP_ROOT;
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::ostringstream note;
        note << "child failed, status " << status;
        return note.str();
    }
    return result;
}

}  // namespace hostile
