// The terminal machine's input reader on a pseudo-terminal, set up by ncurses as the machine sets it up:
// it reads what the terminal sends, waits for the rest of a sequence begun, and knows the keys of the
// terminal's own terminfo entry. The decoding itself is tested on bytes alone in term_parser_test.
#include <poll.h>
#include <pty.h>
#include <unistd.h>

#include <chrono>
#include <clocale>
#include <cstdio>
#include <optional>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "keycodes.h"
#include "term_curses.h"
#include "term_input.h"

namespace {

std::string describe(const std::deque<pc::InputEvent>& events) {
    std::string text;
    for (const pc::InputEvent& event : events) {
        char item[8];
        std::snprintf(item, sizeof item, "%02X ", event.code);
        text += item;
    }
    if (!text.empty()) text.pop_back();
    return text;
}

class Reader : public testing::Test {
  protected:
    void open(const char* term, int escape_delay_ms) {
        std::setlocale(LC_CTYPE, "C.UTF-8");  // as the terminal machine runs
        ASSERT_EQ(openpty(&master_, &slave_, nullptr, nullptr, nullptr), 0);
        out_ = fdopen(dup(slave_), "w");
        in_ = fdopen(dup(slave_), "r");
        screen_ = newterm(term, out_, in_);
        ASSERT_NE(screen_, nullptr) << term;
        pc::term::configure_input();
        reader_.emplace(slave_, escape_delay_ms);
    }
    void TearDown() override {
        reader_.reset();
        if (screen_ != nullptr) {
            endwin();
            delscreen(screen_);
        }
        for (FILE* file : {out_, in_})
            if (file != nullptr) fclose(file);
        close(slave_);
        close(master_);
    }

    void send(const std::string& bytes) {
        EXPECT_EQ(write(master_, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    }
    // Reads what the reader makes of the terminal's input, whenever there is some, until it has made this
    // many events (the pseudo-terminal may pass a write on in parts).
    std::string read_keys(size_t events) {
        std::deque<pc::InputEvent> queue;
        while (queue.size() < events) {
            pollfd terminal = {slave_, POLLIN, 0};
            if (poll(&terminal, 1, 5000) != 1) break;
            reader_->read_available(queue, 8, true);
        }
        return describe(queue);
    }

    int master_ = -1, slave_ = -1;
    FILE *out_ = nullptr, *in_ = nullptr;
    SCREEN* screen_ = nullptr;
    std::optional<pc::term::InputReader> reader_;
};

// The rest of a sequence that comes in a later write, within the escape delay, completes it.
TEST_F(Reader, SequenceInTwoWritesIsOneKey) {
    open("xterm-256color", 5000);
    send("\x1b[1;5");
    std::thread rest([this] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        send("D");
    });
    EXPECT_EQ(read_keys(2), "00 73");
    rest.join();
}

// Escape is a key of its own once the escape delay has passed; what comes later is a key of its own too.
TEST_F(Reader, EscapeAloneThenALetter) {
    open("xterm-256color", 25);
    send("\x1b");
    EXPECT_EQ(read_keys(1), "1B");
    send("x");
    EXPECT_EQ(read_keys(1), "78");
}

// Everything the terminal has sent is read, however many reads it takes.
TEST_F(Reader, EverythingSentIsRead) {
    open("xterm-256color", 25);
    const std::string letters(1000, 'a');
    send(letters + "\x1bOP");
    std::string expected;
    for (size_t i = 0; i < letters.size(); ++i)
        expected += "61 ";
    EXPECT_EQ(read_keys(letters.size() + 2), expected + "00 3B");
}

// The keys come from the terminal's own entry: rxvt's Shift-Del and Shift-Home, which no other sends.
TEST_F(Reader, KeysOfTheTerminalsEntry) {
    open("rxvt-unicode-256color", 25);
    send("\x1b[3$\x1b[7$");
    EXPECT_EQ(read_keys(4), "00 53 00 47");
}

}  // namespace
