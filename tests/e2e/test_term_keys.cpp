// The terminal machine's input reader on a pseudo-terminal, set up as the machine sets it up:
// it reads what the terminal sends, waits for the rest of a sequence begun, and knows the keys of the
// terminal's own terminfo entry. The decoding itself is tested on bytes alone in term_parser_test.
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <optional>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "keycodes.h"
#include "term_curses.h"
#include "term_input.h"
#include "term_modes.h"

#include <term.h>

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
        ASSERT_EQ(openpty(&master_, &slave_, nullptr, nullptr, nullptr), 0);
        int setup_error = 0;
        ASSERT_EQ(setupterm(term, slave_, &setup_error), OK) << term;
        entry_ = cur_term;
        termios shell;
        ASSERT_EQ(tcgetattr(slave_, &shell), 0);
        const termios program = pc::term::program_modes(shell);
        ASSERT_EQ(tcsetattr(slave_, TCSANOW, &program), 0);
        reader_.emplace(slave_, escape_delay_ms);
    }
    void TearDown() override {
        reader_.reset();
        if (entry_ != nullptr) del_curterm(entry_);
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
            EXPECT_TRUE(reader_->read_available(queue, 8, true));
        }
        return describe(queue);
    }

    int master_ = -1, slave_ = -1;
    TERMINAL* entry_ = nullptr;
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

// The terminal's input ends only where it hung up: a read that finds nothing, or a non-blocking read told
// there was input that another reader took, leaves it going on.
struct EndCase {
    const char* name;
    bool hung_up;        // the other side closed
    bool pipe;           // a non-blocking pipe instead of a pseudo-terminal
    bool ready;          // as if poll had found the descriptor readable
    bool input_goes_on;  // what read_available answers
};

void PrintTo(const EndCase& c, std::ostream* os) {
    *os << c.name;
}

class InputEnd : public testing::TestWithParam<EndCase> {};

TEST_P(InputEnd, OnlyWhereTheTerminalHungUp) {
    const EndCase& c = GetParam();
    int ours = -1, theirs = -1;  // the reader's side and the other
    if (c.pipe) {
        int ends[2];
        ASSERT_EQ(pipe2(ends, O_NONBLOCK), 0);
        ours = ends[0];
        theirs = ends[1];
    } else {
        ASSERT_EQ(openpty(&theirs, &ours, nullptr, nullptr, nullptr), 0);
    }
    if (c.hung_up) close(theirs);
    pc::term::InputReader reader(ours, 25);
    std::deque<pc::InputEvent> queue;
    EXPECT_EQ(reader.read_available(queue, 8, c.ready), c.input_goes_on);
    EXPECT_TRUE(queue.empty());
    close(ours);
    if (!c.hung_up) close(theirs);
}

INSTANTIATE_TEST_SUITE_P(Reader, InputEnd,
                         testing::Values(EndCase{"NothingSent", false, false, false, true},
                                         EndCase{"HungUp", true, false, false, false},
                                         EndCase{"HungUpWhenPollFoundIt", true, false, true, false},
                                         EndCase{"NothingLeftForANonBlockingRead", false, true, true, true},
                                         EndCase{"PipeWriterGone", true, true, true, false}),
                         [](const testing::TestParamInfo<EndCase>& info) { return info.param.name; });

// Keys sent before the terminal hung up are read; the end shows at the next read.
TEST_F(Reader, KeysBeforeAHangUpThenTheEnd) {
    open("xterm-256color", 25);
    send("ab");
    EXPECT_EQ(read_keys(2), "61 62");
    close(master_);
    master_ = -1;
    std::deque<pc::InputEvent> queue;
    EXPECT_FALSE(reader_->read_available(queue, 8, false));
    EXPECT_TRUE(queue.empty());
}

}  // namespace
