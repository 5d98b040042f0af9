// Inside the viewer: where the LF bytes of a block of the viewed file lie.
#pragma once

#include <cstddef>
#include <cstdint>

constexpr size_t LF_CHUNK_BYTES = 64;

// Sets bits[c] to the map of chunk c of the block (bytes c * 64 to c * 64 + 63): bit i set where byte i of
// the chunk is LF. The block is aligned to 64 bytes and holds `chunks` whole chunks.
using LfBitsRoutine = void (*)(const char* block, size_t chunks, uint64_t* bits);
void find_lf_bits(const char* block, size_t chunks, uint64_t* bits);

// Every way of finding them that this processor can run, from the plain one to the widest: each must give
// the same maps. find_lf_bits uses the widest.
struct LfBitsVariant {
    const char* name;
    LfBitsRoutine routine;
};
struct LfBitsVariants {
    LfBitsVariant list[3];
    size_t count;
};
LfBitsVariants lf_bits_variants();

// Nonzero where the processor has AVX2 and the system keeps its registers, as the C library found at start.
extern "C" int qorwin_avx2_active(void);
