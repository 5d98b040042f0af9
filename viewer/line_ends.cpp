// The LF bytes of a block of the viewed file as bit maps, with the widest vector instructions the processor
// has: the index finds every line of a file this way, and the search is most of its work after the file's
// own reading.
#ifdef __SSE2__
#include <emmintrin.h>
#endif
#ifdef __x86_64__
#include <immintrin.h>
#endif

#include "line_ends.h"

namespace {

constexpr char LF = '\n';

void lf_bits_portable(const char* block, size_t chunks, uint64_t* bits) {
    for (size_t chunk = 0; chunk < chunks; chunk++) {
        const char* bytes = block + chunk * LF_CHUNK_BYTES;
        uint64_t word = 0;
        for (size_t i = 0; i < LF_CHUNK_BYTES; i++)
            word |= static_cast<uint64_t>(bytes[i] == LF) << i;
        bits[chunk] = word;
    }
}

#ifdef __SSE2__
void lf_bits_sse2(const char* block, size_t chunks, uint64_t* bits) {
    const __m128i lf = _mm_set1_epi8(LF);
    for (size_t chunk = 0; chunk < chunks; chunk++) {
        const char* bytes = block + chunk * LF_CHUNK_BYTES;
        uint64_t word = 0;
        for (size_t i = 0; i < LF_CHUNK_BYTES; i += 16) {
            const __m128i part = _mm_load_si128(reinterpret_cast<const __m128i*>(bytes + i));
            word |= static_cast<uint64_t>(static_cast<uint16_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(part, lf))))
                    << i;
        }
        bits[chunk] = word;
    }
}
#endif

#ifdef __x86_64__
__attribute__((target("avx2"))) void lf_bits_avx2(const char* block, size_t chunks, uint64_t* bits) {
    const __m256i lf = _mm256_set1_epi8(LF);
    for (size_t chunk = 0; chunk < chunks; chunk++) {
        const char* bytes = block + chunk * LF_CHUNK_BYTES;
        const __m256i low = _mm256_load_si256(reinterpret_cast<const __m256i*>(bytes));
        const __m256i high = _mm256_load_si256(reinterpret_cast<const __m256i*>(bytes + 32));
        bits[chunk] =
            static_cast<uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(low, lf))) |
            static_cast<uint64_t>(static_cast<uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(high, lf))))
                << 32;
    }
}
#endif

}  // namespace

LfBitsVariants lf_bits_variants() {
    LfBitsVariants variants{};
    variants.list[variants.count++] = {"portable", lf_bits_portable};
#ifdef __SSE2__
    variants.list[variants.count++] = {"sse2", lf_bits_sse2};
#endif
#ifdef __x86_64__
    if (qorwin_avx2_active()) variants.list[variants.count++] = {"avx2", lf_bits_avx2};
#endif
    return variants;
}

// The last variant is the widest.
void find_lf_bits(const char* block, size_t chunks, uint64_t* bits) {
    static const LfBitsRoutine chosen = [] {
        const LfBitsVariants variants = lf_bits_variants();
        return variants.list[variants.count - 1].routine;
    }();
    chosen(block, chunks, bits);
}
