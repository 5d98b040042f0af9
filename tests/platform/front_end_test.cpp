// What the machine asks of the front end that shows it: input pumping, change notices and the end.
#include <gtest/gtest.h>

#include <deque>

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
    int polls = 0, waits = 0, changes = 0, idles = 0;

    void pump(bool wait) override {
        ++(wait ? waits : polls);
        if (!wait || batches.empty()) return;
        for (const pc::InputEvent& event : batches.front())
            pc::machine().input.push_back(event);
        batches.pop_front();
    }
    void changed() override { ++changes; }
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

// A store of what is there already changes nothing on the screen and is not noticed.
TEST_F(WithFrontEnd, EveryVisibleChangeIsNoticed) {
    struct Change {
        const char* what;
        std::function<void()> make;
        bool noticed;
    };
    auto interrupt = [](uint8_t vector, uint16_t ax, uint16_t bx, uint16_t cx, uint16_t dx) {
        return [=] { platform_test::interrupt(vector, ax, bx, cx, dx); };
    };
    const Change changes[] = {
        {"cell word", [] { pc::pokew(0xB800, 10, 0x0741); }, true},
        {"the same cell word", [] { pc::pokew(0xB800, 10, 0x0741); }, false},
        {"character byte", [] { pc::pokeb(0xB000, 11, 0x70); }, true},
        {"the same character byte", [] { pc::pokeb(0xB000, 11, 0x70); }, false},
        {"block store", [] { pc::fill_words(0xB800, 0, 0x0741, 80); }, true},
        {"block store of what is there", [] { pc::fill_words(0xB800, 0, 0x0741, 80); }, false},
        {"block copy", [] { pc::write_words(0xB800, 0, std::array<uint16_t, 1>{1}.data(), 1); }, true},
        {"memory elsewhere", [] { pc::pokew(0x2000, 0, 1); }, false},
        {"cursor register", [] { pc::outw(0x3D4, 0x010F); }, true},
        {"cursor register unchanged", [] { pc::outw(0x3D4, 0x010F); }, false},
        {"index register only", [] { pc::outb(0x3D4, 0x0E); }, false},
        {"BIOS cursor position", interrupt(0x10, 0x0200, 0, 0, 0x0101), true},
        {"BIOS cursor type", interrupt(0x10, 0x0100, 0, 0x2020, 0), true},
        {"BIOS write", interrupt(0x10, 0x0941, 7, 1, 0), true},
        {"BIOS scroll", interrupt(0x10, 0x0601, 7, 0, 0x1010), true},
        {"BIOS mode query", interrupt(0x10, 0x0F00, 0, 0, 0), false},
        {"pointer shown", interrupt(0x33, 0x0001, 0, 0, 0), true},
        {"pointer moved", interrupt(0x33, 0x0004, 0, 8, 8), true},
        {"pointer shape", interrupt(0x33, 0x000A, 0, 0x00FF, 0xF000), true},
        {"status read", interrupt(0x33, 0x0003, 0, 0, 0), false},
    };
    for (const Change& change : changes) {
        front->changes = 0;
        change.make();
        EXPECT_EQ(front->changes > 0, change.noticed) << change.what;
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

}  // namespace
