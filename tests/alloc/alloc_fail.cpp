// The wrapped allocation and stream functions. The blocks and streams still come from the C library; the
// wrappers only count, choose the refusal and keep tables of what is live. The tables are fixed arrays,
// since nothing here may allocate.
#include "alloc_fail.h"

#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>

extern "C" {
void* __real_malloc(size_t bytes);
void* __real_calloc(size_t count, size_t size);
void* __real_realloc(void* block, size_t bytes);
void __real_free(void* block);
FILE* __real_fopen(const char* path, const char* mode);
FILE* __real__ZN2pc11dos_tmpfileEv();  // pc::dos_tmpfile
int __real_fclose(FILE* stream);
}

namespace {

struct LiveBlock {
    void* block;
    unsigned point;  // the point that allocated it
};

unsigned counted = 0;
std::array<alloc_fail::Point, 4096> recent = {};

unsigned countdown = 0;  // 0: no refusal chosen; n: the n-th matching point from now is refused
std::optional<alloc_fail::Kind> refused_kind;
std::function<void()> failure_hook;

std::array<LiveBlock, 4096> blocks = {};
std::array<FILE*, 64> streams = {};

unsigned live_block_count() {
    unsigned live = 0;
    for (const LiveBlock& b : blocks)
        live += b.block != nullptr;
    return live;
}

// Counts a point; true when it is the one to refuse.
bool refuse(alloc_fail::Kind kind, size_t bytes) {
    ++counted;
    recent[counted % recent.size()] = {kind, bytes, live_block_count()};
    if (countdown == 0 || (refused_kind && *refused_kind != kind)) return false;
    if (--countdown != 0) return false;
    refused_kind.reset();
    if (failure_hook) failure_hook();
    return true;
}

// A full table would miscount every later check: better to stop the test program at once.
[[noreturn]] void table_full() {
    std::fputs("alloc_fail: table full\n", stderr);
    std::abort();
}

void* remember(void* block) {
    if (!block) return block;
    for (LiveBlock& b : blocks) {
        if (!b.block) {
            b = {block, counted};
            return block;
        }
    }
    table_full();
}

void forget(void* block) {
    for (LiveBlock& b : blocks) {
        if (b.block == block) {
            b = {};
            return;
        }
    }
}

FILE* remember_stream(FILE* stream) {
    if (!stream) return stream;
    for (FILE*& s : streams) {
        if (!s) {
            s = stream;
            return stream;
        }
    }
    table_full();
}

}  // namespace

namespace alloc_fail {

unsigned points() {
    return counted;
}

Point point(unsigned n) {
    return recent[n % recent.size()];
}

void fail_at(unsigned n) {
    countdown = n;
    refused_kind.reset();
}

void fail_at(unsigned n, Kind kind) {
    countdown = n;
    refused_kind = kind;
}

bool failure_pending() {
    return countdown != 0;
}

void on_failure(std::function<void()> hook) {
    failure_hook = std::move(hook);
}

unsigned live_blocks() {
    return live_block_count();
}

unsigned open_streams() {
    unsigned open = 0;
    for (FILE* s : streams)
        open += s != nullptr;
    return open;
}

void release_blocks_after(unsigned n) {
    for (LiveBlock& b : blocks) {
        if (b.block && b.point > n) {
            __real_free(b.block);
            b = {};
        }
    }
}

}  // namespace alloc_fail

using alloc_fail::Kind;

extern "C" void* __wrap_malloc(size_t bytes) {
    if (refuse(Kind::malloc, bytes)) return nullptr;
    return remember(__real_malloc(bytes));
}

extern "C" void* __wrap_calloc(size_t count, size_t size) {
    if (refuse(Kind::calloc, count * size)) return nullptr;
    return remember(__real_calloc(count, size));
}

// A refused realloc leaves the old block as it was, still the caller's.
extern "C" void* __wrap_realloc(void* block, size_t bytes) {
    if (refuse(Kind::realloc, bytes)) return nullptr;
    void* moved = __real_realloc(block, bytes);
    if (moved || bytes == 0) forget(block);
    return remember(moved);
}

extern "C" char* __wrap_strdup(const char* text) {
    const size_t bytes = std::strlen(text) + 1;
    if (refuse(Kind::strdup, bytes)) return nullptr;
    void* copy = remember(__real_malloc(bytes));
    return copy ? static_cast<char*>(std::memcpy(copy, text, bytes)) : nullptr;
}

extern "C" void __wrap_free(void* block) {
    if (block) forget(block);
    __real_free(block);
}

extern "C" FILE* __wrap_fopen(const char* path, const char* mode) {
    if (refuse(Kind::fopen, 0)) return nullptr;
    return remember_stream(__real_fopen(path, mode));
}

// The virtual PC's temporary file (pc::dos_tmpfile), refused where the library asks for it.
extern "C" FILE* __wrap__ZN2pc11dos_tmpfileEv() {
    if (refuse(Kind::tmpfile, 0)) return nullptr;
    return remember_stream(__real__ZN2pc11dos_tmpfileEv());
}

extern "C" int __wrap_fclose(FILE* stream) {
    for (FILE*& s : streams) {
        if (s == stream) s = nullptr;
    }
    return __real_fclose(stream);
}
