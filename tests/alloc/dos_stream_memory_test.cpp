// dos_fopen when operator new finds no memory: like DOS's fopen it gives no stream, leaves no file open and
// throws nothing at the program. Linked with operator new wrapped, so that a test can refuse it.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <new>
#include <string>

#include "../viewer/scratch_dir.h"
#include "alloc_fail.h"
#include "pc.h"

extern "C" void* __real__Znwm(size_t bytes);
extern "C" void* __real__ZnwmRKSt9nothrow_t(size_t bytes, const std::nothrow_t& tag);

namespace {

bool counting = false;
unsigned news = 0;         // operator new calls while counting
unsigned refused_new = 0;  // 0: none refused; n: the n-th while counting is refused

bool refuse_new() {
    return counting && ++news == refused_new;
}

}  // namespace

extern "C" void* __wrap__Znwm(size_t bytes) {
    if (refuse_new()) throw std::bad_alloc();
    return __real__Znwm(bytes);
}

extern "C" void* __wrap__ZnwmRKSt9nothrow_t(size_t bytes, const std::nothrow_t& tag) noexcept {
    if (refuse_new()) return nullptr;
    return __real__ZnwmRKSt9nothrow_t(bytes, tag);
}

namespace {

// dos_fopen with the n-th operator new of the call refused (0: none).
FILE* open_refusing(const std::string& path, unsigned n) {
    news = 0;
    refused_new = n;
    counting = true;
    FILE* stream = nullptr;
    try {
        stream = pc::dos_fopen(path.c_str(), "rb");
    } catch (...) {
        ADD_FAILURE() << "dos_fopen threw";
    }
    counting = false;
    return stream;
}

TEST(DosStreamMemory, NoMemoryIsNoStream) {
    ScratchDir dir;
    const std::string path = dir.write("file.txt", "text\r\n");
    // The first open also sets up the table of streams; the ones after it allocate the same each time.
    fclose(open_refusing(path, 0));
    FILE* clean = open_refusing(path, 0);
    ASSERT_NE(clean, nullptr);
    const unsigned allocations = news;
    ASSERT_GE(allocations, 2u);  // the stream's record and its entry in the table
    fclose(clean);

    for (unsigned n = 1; n <= allocations; ++n) {
        SCOPED_TRACE("refused operator new " + std::to_string(n));
        const unsigned streams = alloc_fail::open_streams();
        errno = 0;
        EXPECT_EQ(open_refusing(path, n), nullptr);
        EXPECT_EQ(errno, ENOMEM);
        EXPECT_EQ(alloc_fail::open_streams(), streams);
    }
    // Memory again: the file opens and reads.
    FILE* again = open_refusing(path, 0);
    ASSERT_NE(again, nullptr);
    char line[8] = "";
    EXPECT_NE(fgets(line, sizeof line, again), nullptr);
    EXPECT_STREQ(line, "text\r\n");
    fclose(again);
}

}  // namespace
