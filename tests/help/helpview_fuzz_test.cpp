// helpview on help files of arbitrary bytes and with arbitrary keys and clicks: every run ends with exit
// code 0 or 77, never with a crash or a hang. Each run is a child process with a time limit.
#include <sys/wait.h>
#include <unistd.h>

#include <random>
#include <string>

#include "help_fixture.h"

namespace {

using help_test::HelpView;

const std::string VALID =
    "alpha\nbeta\ngamma\n\f\n"
    "\falpha\nAlpha title\nalpha one\nalpha two\n"
    "\fbeta gamma\nBeta title\nbeta one\n"
    "\f\n";

// Mostly line structure (newlines, form feeds, NUL, CR) and printable text, with any byte now and then.
std::string random_bytes(std::mt19937& rng, size_t length) {
    static const char structure[] = {'\n', '\n', '\n', '\f', '\0', '\r', 'a', 'b', 'e', 't'};
    std::string s;
    for (size_t i = 0; i < length; ++i) {
        const unsigned pick = rng() % 10;
        if (pick < 4)
            s += structure[rng() % sizeof structure];
        else if (pick < 9)
            s += static_cast<char>(' ' + rng() % 95);
        else
            s += static_cast<char>(rng() % 256);
    }
    return s;
}

std::string random_file(std::mt19937& rng) {
    switch (rng() % 4) {
        case 0:
            return random_bytes(rng, rng() % 4000);
        case 1:
            return VALID.substr(0, rng() % (VALID.size() + 1));
        case 2: {
            std::string s = VALID;
            for (int i = 0; i < 5; ++i)
                s[rng() % s.size()] = static_cast<char>(rng() % 256);
            return s;
        }
        default: {
            // Long lines and a long topic list.
            std::string s;
            for (unsigned i = rng() % 200; i > 0; --i)
                s += random_bytes(rng, rng() % 400) + "\n";
            return s;
        }
    }
}

void queue_random_input(std::mt19937& rng, bool mouse) {
    static const uint8_t scans[] = {SCAN_UP, SCAN_DOWN, SCAN_LEFT, SCAN_RIGHT, SCAN_PGUP, SCAN_PGDN, 68};
    static const char plain[] = {'\r', '\r', '\r', ' ', 0x1B, 'x'};
    for (unsigned i = rng() % 40; i > 0; --i) {
        const unsigned pick = rng() % 3;
        if (pick == 0) {
            pc::extended_key(scans[rng() % sizeof scans]);
        } else if (pick == 1 || !mouse) {
            pc::key(static_cast<uint8_t>(plain[rng() % sizeof plain]));
        } else {
            const int row = static_cast<int>(rng() % 25), col = static_cast<int>(rng() % 80);
            if (rng() % 2) {
                probe::click(row, col);
            } else {
                probe::press_cell(row, col);
                probe::release(row, col);
            }
        }
    }
    // Enough to end any topic and then quit the menu.
    for (int i = 0; i < 60; ++i)
        pc::key('q');
}

TEST_F(HelpView, AnyFileAndAnyInputEndCleanly) {
    std::mt19937 rng(20240611);
    int endings[2] = {0, 0};
    for (int round = 0; round < 300; ++round) {
        const std::string file = random_file(rng);
        const bool mouse = rng() % 2;
        const unsigned seed = static_cast<unsigned>(rng());
        write_help(file);

        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            alarm(20);
            pc::Config config;
            config.mouse = mouse ? pc::Mouse::driver : pc::Mouse::none;
            start(config);
            std::mt19937 input_rng(seed);
            queue_random_input(input_rng, mouse);
            _exit(run());
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status)) << "round " << round << " ended by signal " << WTERMSIG(status);
        const int code = WEXITSTATUS(status);
        ASSERT_TRUE(code == 0 || code == 77) << "round " << round << " exit code " << code;
        ++endings[code == 0 ? 0 : 1];
    }
    // Both endings are reached, so the rounds exercise the whole cycle.
    EXPECT_GT(endings[0], 10);
    EXPECT_GT(endings[1], 10);
}

}  // namespace
