// BLAKE3's constants, from the BLAKE3 paper: the
// sizes, the IV, the domain flags and the message schedule, and the type of a
// many-inputs compression path. Data only: the per-instruction-set files
// include this, and nothing here may compile into code that they would build
// with their own flags.
#pragma once

#include <cstddef>
#include <cstdint>

namespace blake3 {

inline constexpr std::size_t kBlockBytes = 64;
inline constexpr std::size_t kChunkBytes = 1024;
inline constexpr std::size_t kBlocksPerChunk = kChunkBytes / kBlockBytes;
// A chaining value's bytes, and the default digest's.
inline constexpr std::size_t kCvBytes = 32;
inline constexpr int kRounds = 7;

// The IV is SHA-256's initial hash value.
inline constexpr std::uint32_t kIV[8] = {0x6A09E667u, 0xBB67AE85u, 0x3C6EF372u, 0xA54FF53Au,
                                         0x510E527Fu, 0x9B05688Cu, 0x1F83D9ABu, 0x5BE0CD19u};

// The flags of the compression function's d word.
inline constexpr std::uint32_t kChunkStart = 1u << 0;
inline constexpr std::uint32_t kChunkEnd = 1u << 1;
inline constexpr std::uint32_t kParent = 1u << 2;
inline constexpr std::uint32_t kRoot = 1u << 3;

// The permutation applied to the message words after every round.
inline constexpr std::uint8_t kPermutation[16] = {2, 6, 3, 10, 7, 0, 4, 13, 1, 11, 12, 5, 9, 14, 15, 8};

// kSchedule.word[r][i]: the message word that position i holds in round r,
// the permutation applied r times. Plain arrays, worked out by the compiler.
struct Schedule {
    std::uint8_t word[kRounds][16];
};
consteval Schedule MakeSchedule()
{
    Schedule s{};
    for (std::uint8_t i = 0; i < 16; ++i)
        s.word[0][i] = i;
    for (int r = 1; r < kRounds; ++r)
        for (int i = 0; i < 16; ++i)
            s.word[r][i] = s.word[r - 1][kPermutation[i]];
    return s;
}
inline constexpr Schedule kSchedule = MakeSchedule();

// A many-inputs path: compresses `width` inputs side by side, input i being
// `blocks` 64-byte blocks at inputs[i], each starting from the chaining value
// `key`. Input i's counter is `counter + i` when `countEach` (chunks) and
// `counter` otherwise (parents); every block takes `flags`, the first also
// `flagsStart`, the last also `flagsEnd`. Writes input i's chaining value as
// 32 little-endian bytes at out + 32 * i. Reads every input before writing.
using ManyFn = void (*)(const std::uint8_t* const inputs[], std::size_t blocks, const std::uint32_t key[8],
                        std::uint64_t counter, bool countEach, std::uint32_t flags, std::uint32_t flagsStart,
                        std::uint32_t flagsEnd, std::uint8_t* out);

} // namespace blake3
