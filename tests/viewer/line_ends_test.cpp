// Finding the LF bytes of a block: every vector routine the processor runs gives the plain routine's maps.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "line_ends.h"

namespace {

struct Block {
    const char* name;
    std::vector<size_t> lf_at;  // the LF bytes; every other byte is filler
    char filler;
};

constexpr size_t CHUNKS = 1025;  // a full 64 KiB block and one chunk more
constexpr uint64_t UNTOUCHED = 0x5A5A5A5A5A5A5A5AULL;

std::vector<size_t> every_byte() {
    std::vector<size_t> all(CHUNKS * LF_CHUNK_BYTES);
    for (size_t i = 0; i < all.size(); i++)
        all[i] = i;
    return all;
}

std::vector<size_t> scattered() {
    std::mt19937 random(7);
    std::vector<size_t> at;
    for (size_t i = 0; i < CHUNKS * LF_CHUNK_BYTES; i += 1 + random() % 97)
        at.push_back(i);
    return at;
}

TEST(LineEnds, EveryRoutineMapsTheLfBytesOfEachChunk) {
    const std::vector<Block> blocks = {
        {"no LF, bytes with the high bit set", {}, static_cast<char>(0x8A)},
        {"every byte an LF", every_byte(), ' '},
        {"LF at both edges of chunks", {0, 63, 64, 127, 128, 191, 65535, 65536, 65599}, 'x'},
        {"LF beside its neighbours 09h and 0Bh", {31, 32, 33, 1000}, '\x0B'},
        {"scattered LF among 8Ah bytes", scattered(), static_cast<char>(0x8A)},
    };
    std::vector<char> storage(CHUNKS * LF_CHUNK_BYTES + LF_CHUNK_BYTES);
    const auto address = reinterpret_cast<uintptr_t>(storage.data());
    char* block = storage.data() + (LF_CHUNK_BYTES - address % LF_CHUNK_BYTES) % LF_CHUNK_BYTES;
    for (const Block& b : blocks) {
        std::memset(block, b.filler, CHUNKS * LF_CHUNK_BYTES);
        std::vector<uint64_t> expected(CHUNKS, 0);
        for (const size_t at : b.lf_at) {
            block[at] = '\n';
            expected[at / LF_CHUNK_BYTES] |= uint64_t{1} << (at % LF_CHUNK_BYTES);
        }
        const LfBitsVariants variants = lf_bits_variants();
        for (size_t v = 0; v < variants.count; v++) {
            const LfBitsVariant& variant = variants.list[v];
            for (const size_t chunks : {size_t{1}, size_t{2}, CHUNKS}) {
                SCOPED_TRACE(std::string(b.name) + ", " + variant.name + ", " + std::to_string(chunks) +
                             " chunks");
                std::vector<uint64_t> bits(CHUNKS + 1, UNTOUCHED);
                variant.routine(block, chunks, bits.data());
                for (size_t c = 0; c < chunks; c++)
                    ASSERT_EQ(bits[c], expected[c]) << "chunk " << c;
                EXPECT_EQ(bits[chunks], UNTOUCHED) << "a map written past the chunks asked for";
            }
        }
    }
}

}  // namespace
