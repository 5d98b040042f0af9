// Replaces the C library's calloc in a test program. Everything else about allocation stays the C
// library's: the blocks handed out here come from its own calloc and are freed by its free.
#include "failing_calloc.h"

#include <cstddef>

extern "C" void* __libc_calloc(size_t count, size_t size);

namespace {

int successes_left = -1;  // -1: no failure pending
unsigned made = 0;

}  // namespace

namespace failing_calloc {

void fail_after(int successes) {
    successes_left = successes;
}
unsigned count() {
    return made;
}

}  // namespace failing_calloc

extern "C" void* calloc(size_t count, size_t size) noexcept {
    ++made;
    if (successes_left == 0) {
        successes_left = -1;
        return nullptr;
    }
    if (successes_left > 0) --successes_left;
    return __libc_calloc(count, size);
}
