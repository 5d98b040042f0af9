// The machine from C: a C program (c_program.c) starts it headless with a configuration, feeds it keys,
// reads them, looks at the screen and ends through the machine's exit.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "pc.h"
#include "pcmachine.h"

extern "C" {
int c_program_window_and_key(void);
int c_program_configured_machine(void);
int c_program_read_at(const char* path);
void c_program_exit(int code);
}

namespace {

TEST(CMachine, WindowShownWhileAKeyIsReadAndGoneAfter) {
    EXPECT_EQ(c_program_window_and_key(), 0) << pc::screen_text();
}

TEST(CMachine, ConfigurationReachesTheMachine) {
    EXPECT_EQ(c_program_configured_machine(), 0) << pc::screen_text();
}

TEST(CMachine, BlockReadAtAnOffsetFromADosStream) {
    const std::string path = testing::TempDir() + "c_read_at_" + std::to_string(getpid());
    std::ofstream(path, std::ios::binary) << "ab\r\ncd";
    EXPECT_EQ(c_program_read_at(path.c_str()), 0);
    std::remove(path.c_str());
}

// What C++ would catch as ProgramExit ends the C program's process with the code.
TEST(CMachine, ExitOnTheHeadlessMachineEndsTheProcessWithTheCode) {
    EXPECT_EXIT(c_program_exit(5), testing::ExitedWithCode(5), "");
    EXPECT_EXIT(c_program_exit(0), testing::ExitedWithCode(0), "");
}

// Cut like snprintf: the length of the whole text, as much as fits and a NUL.
TEST(CMachine, ScreenTextIntoABufferOfAnySize) {
    pc::start_headless();
    pc::pokew(0xB800, 0, 0x07C9);  // ╔, three bytes in UTF-8
    const std::string whole = pc::screen_text();
    for (size_t size : {size_t{0}, size_t{1}, size_t{3}, size_t{4}, whole.size(), whole.size() + 1}) {
        std::string buffer(size + 1, 'x');
        EXPECT_EQ(pc_screen_text(size == 0 ? nullptr : buffer.data(), size), whole.size()) << size;
        if (size == 0) continue;
        const size_t copied = std::min(size - 1, whole.size());
        EXPECT_EQ(buffer.substr(0, copied), whole.substr(0, copied)) << size;
        EXPECT_EQ(buffer[copied], '\0') << size;
        EXPECT_EQ(buffer[size], 'x') << size << ": written past the buffer";
    }
}

}  // namespace
