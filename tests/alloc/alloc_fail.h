// Refuses one chosen heap allocation or stream open of the code under test, and counts the blocks and
// streams not given back, to reach and check the paths taken when memory or files run out.
//
// A test program links the target alloc_fail, which wraps malloc, calloc, realloc, strdup, free, fopen,
// fclose and the virtual PC's temporary file (pc::dos_tmpfile, Kind::tmpfile) at link time: every such call
// made by the library, the programs and the test goes through here. Calls made inside the C and C++
// runtimes (operator new among them) do not; the library makes none of its allocations that way
// (library_allocations_test).
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>

namespace alloc_fail {

enum class Kind : uint8_t { malloc, calloc, realloc, strdup, fopen, tmpfile };

// One allocation or stream open: a point at which the code under test may be refused.
struct Point {
    Kind kind;
    size_t bytes;          // asked for; 0 for a stream
    unsigned live_blocks;  // blocks live just before it
};

// Points so far, counted from the start of the program; point n is the n-th.
unsigned points();
// Point n; only the latest few thousand are kept.
Point point(unsigned n);

// The n-th point from now (1: the next one) is refused, the ones after it succeed again; 0 refuses none.
void fail_at(unsigned n);
// The same, counting only the points of one kind.
void fail_at(unsigned n, Kind kind);
// A refusal is chosen and has not come yet.
bool failure_pending();
// Called at the refusal, before the code under test gets its null.
void on_failure(std::function<void()> hook);

// Blocks from the wrapped allocators not freed yet.
unsigned live_blocks();
// Streams from fopen and pc::dos_tmpfile not closed yet.
unsigned open_streams();
// Frees the blocks allocated after point n that are still live: what a program legitimately leaves
// behind when it ends, so that a test can run it again in the same process.
void release_blocks_after(unsigned n);

}  // namespace alloc_fail
