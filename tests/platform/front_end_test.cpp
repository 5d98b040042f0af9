// What the machine asks of the front end that shows it (input pumping, idling and the end), and what it
// keeps for it: the rows stores changed, and whether the program did more than poll.
#include <gtest/gtest.h>

#include <cstdlib>
#include <deque>
#include <functional>

#include "hw.h"
#include "interrupt.h"
#include "machine.h"

namespace {

struct Finished {
    int code;
};

// Hands over one scripted batch of events per waiting pump, and counts what it is told.
struct RecordingFrontEnd : pc::FrontEnd {
    std::deque<std::vector<pc::InputEvent>> batches;
    int polls = 0, waits = 0, idles = 0;

    void pump(bool wait) override {
        ++(wait ? waits : polls);
        if (!wait || batches.empty()) return;
        for (const pc::InputEvent& event : batches.front())
            pc::machine().input.push_back(event);
        batches.pop_front();
    }
    void idle() override { ++idles; }
    [[noreturn]] void finish(int code) override { throw Finished{code}; }
};

pc::InputEvent key_event(uint8_t code) {
    return {pc::InputEvent::key, code, 0, 0, 0};
}
pc::InputEvent mouse_at(int x, int y) {
    return {pc::InputEvent::mouse, 0, x, y, 0};
}

class WithFrontEnd : public testing::Test {
  protected:
    RecordingFrontEnd* front = nullptr;

    void SetUp() override {
        pc::start_headless({.mouse = pc::Mouse::driver});
        auto owned = std::make_unique<RecordingFrontEnd>();
        front = owned.get();
        pc::machine().front_end = std::move(owned);
    }
};

TEST_F(WithFrontEnd, ReadingWaitsThroughMouseOnlyBatchesForAKey) {
    front->batches = {{mouse_at(8, 16)}, {mouse_at(24, 32), key_event('z'), key_event('y')}};
    EXPECT_EQ(pc::read_key(), 'z');
    EXPECT_EQ(front->waits, 2);
    EXPECT_EQ(pc::mouse_x(), 24);
    EXPECT_EQ(pc::read_key(), 'y');
    EXPECT_EQ(front->waits, 2) << "a queued key needs no wait";
}

TEST_F(WithFrontEnd, KeyTestsAndDriverCallsPollAndNeverEndTheRun) {
    for (int i = 0; i < 150000; ++i)
        EXPECT_FALSE(pc::key_waiting());
    pc::Regs regs;
    regs.ax = 0x0003;
    for (int i = 0; i < 150000; ++i)
        pc::int86(0x33, regs);
    EXPECT_EQ(front->polls, 300000);
    EXPECT_EQ(front->idles, 300000);
    EXPECT_EQ(front->waits, 0);
}

// Only a poll that finds nothing to take lets the front end rest.
TEST_F(WithFrontEnd, PollsThatFindInputDoNotIdle) {
    pc::machine().input = {mouse_at(8, 8), key_event('a')};
    EXPECT_TRUE(pc::key_waiting());
    EXPECT_EQ(pc::mouse_x(), 8);
    EXPECT_TRUE(pc::key_waiting());
    EXPECT_EQ(front->idles, 0);
    pc::read_key();
    pc::key_waiting();
    EXPECT_EQ(front->idles, 1);
}

constexpr uint32_t row_bit(int row) {
    return 1u << row;
}

std::function<void()> call(uint8_t vector, uint16_t ax, uint16_t bx, uint16_t cx, uint16_t dx) {
    return [=] { platform_test::interrupt(vector, ax, bx, cx, dx); };
}

// A store marks the rows of the displayed page it changed; a store of what is there already, or one
// outside the page, marks none. Whatever changes the machine is work; tests, status reads and queries are
// not.
TEST_F(WithFrontEnd, StoresMarkTheRowsTheyChangeAndCallsCountAsWork) {
    struct Step {
        const char* what;
        std::function<void()> make;
        uint32_t rows;
        bool work;
    };
    const Step steps[] = {
        {"cell word", [] { pc::pokew(0xB800, 10, 0x0741); }, row_bit(0), true},
        {"the same cell word", [] { pc::pokew(0xB800, 10, 0x0741); }, 0, false},
        {"attribute byte of row 24", [] { pc::pokeb(0xB800, 24 * 160 + 159, 0x70); }, row_bit(24), true},
        {"cell word over two rows", [] { pc::pokew(0xB800, 2 * 160 - 1, 0x4242); }, row_bit(1) | row_bit(2),
         true},
        {"block store from row 0 into row 1", [] { pc::fill_words(0xB800, 150, 0x0741, 10); },
         row_bit(0) | row_bit(1), true},
        {"block store of what is there", [] { pc::fill_words(0xB800, 150, 0x0741, 10); }, 0, false},
        {"block copy into row 3",
         [] { pc::write_words(0xB800, 3 * 160, std::array<uint16_t, 1>{1}.data(), 1); }, row_bit(3), true},
        {"below the page", [] { pc::pokew(0xB800, 25 * 160, 0x0741); }, 0, true},
        {"the monochrome adapter's memory", [] { pc::pokew(0xB000, 0, 0x0741); }, 0, true},
        {"memory elsewhere", [] { pc::pokew(0x2000, 0, 1); }, 0, true},
        {"memory elsewhere unchanged", [] { pc::pokew(0x2000, 0, 1); }, 0, false},
        // The cursor's place counts by where it stands at the next key test, not as it moves.
        {"cursor location register", [] { pc::outw(0x3D4, 0x010F); }, 0, false},
        {"cursor start register", [] { pc::outw(0x3D4, 0x060A); }, 0, true},
        {"cursor start register unchanged", [] { pc::outw(0x3D4, 0x060A); }, 0, false},
        {"BIOS cursor to row 5", call(0x10, 0x0200, 0, 0, 0x0500), 0, false},
        {"BIOS cursor read", call(0x10, 0x0300, 0, 0, 0), 0, false},
        {"BIOS cursor type", call(0x10, 0x0100, 0, 0x2000, 0), 0, true},
        {"BIOS cursor type unchanged", call(0x10, 0x0100, 0, 0x2000, 0), 0, false},
        {"BIOS write at row 5", call(0x10, 0x0941, 7, 1, 0), row_bit(5), true},
        {"BIOS scroll of rows 4 to 6", call(0x10, 0x0601, 0x0700, 0x0400, 0x0610), row_bit(4) | row_bit(5),
         true},
        {"BIOS mode query", call(0x10, 0x0F00, 0, 0, 0), 0, false},
        {"pointer shown", call(0x33, 0x0001, 0, 0, 0), 0, true},
        {"status read", call(0x33, 0x0003, 0, 0, 0), 0, false},
        {"press count", call(0x33, 0x0005, 0, 0, 0), 0, false},
        {"release count", call(0x33, 0x0006, 0, 0, 0), 0, false},
        {"key test", [] { pc::key_waiting(); }, 0, false},
        {"DOS vector read", call(0x21, 0x3533, 0, 0, 0), 0, false},
        {"work noted by a stream call", [] { pc::note_work(); }, 0, true},
    };
    for (const Step& step : steps) {
        pc::Machine& m = pc::machine();
        m.damaged_rows = 0;
        m.worked = false;
        step.make();
        EXPECT_EQ(m.damaged_rows, step.rows) << step.what;
        EXPECT_EQ(m.worked, step.work) << step.what;
    }
}

// A program that started no machine gets the default one at its first access, and the access is made on
// it: each in a child process that has no machine at all.
TEST(DefaultMachine, TheFirstAccessPowersItOnAndIsMade) {
    struct Access {
        const char* what;
        std::function<void()> make;
        std::function<bool()> made;
    };
    const Access accesses[] = {
        {"BIOS cursor position", [] { platform_test::interrupt(0x10, 0x0200, 0, 0, 0x0503); },
         [] { return pc::bios_row() == 5 && pc::bios_col() == 3; }},
        {"status port read", [] { pc::inb(0x3DA); }, [] { return pc::machine().status_polls == 1; }},
        {"CRT controller index", [] { pc::outb(0x3D4, 0x0F); }, [] { return pc::inb(0x3D4) == 0x0F; }},
        {"CRT controller register", [] { pc::outw(0x3D4, 0x070E); },
         [] { return pc::crtc_cursor() == 0x0700; }},
        {"cell word", [] { pc::pokew(0xB800, 2, 0x1E41); }, [] { return pc::cell(0, 1) == 0x1E41; }},
    };
    for (const Access& access : accesses) {
        EXPECT_EXIT(
            {
                pc::powered_machine.reset();
                access.make();
                const bool powered = pc::powered_machine != nullptr;
                std::exit(powered && pc::machine().config.video_mode == pc::COLOUR_MODE && access.made() ? 0
                                                                                                         : 1);
            },
            testing::ExitedWithCode(0), "")
            << access.what;
    }
}

TEST_F(WithFrontEnd, ExitGoesToTheFrontEnd) {
    try {
        pc::exit_program(77);
        FAIL() << "exit_program returned";
    } catch (const Finished& finished) {
        EXPECT_EQ(finished.code, 77);
    }
}

// A machine powered on again answers through the headless front end, not through the one it had.
TEST_F(WithFrontEnd, PoweringOnAgainBringsBackTheHeadlessFrontEnd) {
    pc::start_headless();
    EXPECT_THROW(pc::exit_program(3), pc::ProgramExit);
    EXPECT_EXIT(pc::read_key(), testing::ExitedWithCode(124), "^input exhausted\n");
}

}  // namespace
