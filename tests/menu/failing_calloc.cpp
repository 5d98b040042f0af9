// Replaces the C library's calloc and free in a test program. The blocks still come from the C library's
// own allocator; the replacements only choose a failure and keep a table of the calloc blocks alive.
#include "failing_calloc.h"

#include <array>
#include <cstddef>

extern "C" void* __libc_calloc(size_t count, size_t size);
extern "C" void __libc_free(void* block);

namespace {

int successes_left = -1;  // -1: no failure pending
unsigned made = 0;
// A fixed table, since free must not allocate; more live calloc blocks than this are not tracked.
std::array<void*, 4096> live = {};

void remember(void* block) {
    for (void*& slot : live) {
        if (!slot) {
            slot = block;
            return;
        }
    }
}

void forget(void* block) {
    for (void*& slot : live) {
        if (slot == block) {
            slot = nullptr;
            return;
        }
    }
}

}  // namespace

namespace failing_calloc {

void fail_after(int successes) {
    successes_left = successes;
}
unsigned count() {
    return made;
}
unsigned outstanding() {
    unsigned n = 0;
    for (void* slot : live)
        n += slot != nullptr;
    return n;
}

}  // namespace failing_calloc

extern "C" void* calloc(size_t count, size_t size) noexcept {
    ++made;
    if (successes_left == 0) {
        successes_left = -1;
        return nullptr;
    }
    if (successes_left > 0) --successes_left;
    void* block = __libc_calloc(count, size);
    if (block) remember(block);
    return block;
}

extern "C" void free(void* block) noexcept {
    if (block) forget(block);
    __libc_free(block);
}
