// 32 MD5 streams in two groups of 16, each in the 16 lanes of AVX-512F registers.
//
// Compiled with -mavx512f, so it includes nothing but the intrinsics and our
// plain declarations: an inline function from a library header instantiated
// here could be picked by the linker for the whole program and run AVX-512
// code on a CPU without it.
#include "MD5LanesArch.h"

// GCC 12's AVX-512 intrinsics make their "undefined" operands with a
// self-initialisation that its own -Wmaybe-uninitialized then reports.
// clang has no such warning and would report the unknown name instead.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
#include <immintrin.h>

namespace {

// vpternlogd immediates: the round functions evaluated on the truth-table
// columns of their three inputs b, c, d (RFC 1321, 3.4).
constexpr int kB = 0xF0, kC = 0xCC, kD = 0xAA;
constexpr int kF = ((kB & kC) | (~kB & kD)) & 0xFF;   // F: b ? c : d
constexpr int kG = ((kB & kD) | (kC & ~kD)) & 0xFF;   // G: d ? b : c
constexpr int kH = (kB ^ kC ^ kD) & 0xFF;             // H: b ^ c ^ d
constexpr int kI = (kC ^ (kB | (~kD & 0xFF))) & 0xFF; // I: c ^ (b | ~d)

// One step on the 16 lanes of every group g < G:
// a = b + ((a + fn(b, c, d) + x[k] + t) <<< s). With two groups the loop is
// unrolled, so each group's step is followed by the other's.
#define MD5_STEP(fn, a, b, c, d, k, s, t)                                                     \
    _Pragma("GCC unroll 2") for (int g = 0; g < G; ++g) {                                    \
        a[g] = _mm512_add_epi32(a[g], _mm512_add_epi32(x[g][k], _mm512_set1_epi32(int(t)))); \
        a[g] = _mm512_add_epi32(a[g], _mm512_ternarylogic_epi32(b[g], c[g], d[g], fn));       \
        a[g] = _mm512_add_epi32(_mm512_rol_epi32(a[g], s), b[g]);                             \
    }

// RFC 1321, 3.4: the 64 steps, constants and rotations fixed in each.
#define MD5_ROUNDS(STEP) \
    STEP(kF, a, b, c, d,  0,  7, 0xd76aa478u); \
    STEP(kF, d, a, b, c,  1, 12, 0xe8c7b756u); \
    STEP(kF, c, d, a, b,  2, 17, 0x242070dbu); \
    STEP(kF, b, c, d, a,  3, 22, 0xc1bdceeeu); \
    STEP(kF, a, b, c, d,  4,  7, 0xf57c0fafu); \
    STEP(kF, d, a, b, c,  5, 12, 0x4787c62au); \
    STEP(kF, c, d, a, b,  6, 17, 0xa8304613u); \
    STEP(kF, b, c, d, a,  7, 22, 0xfd469501u); \
    STEP(kF, a, b, c, d,  8,  7, 0x698098d8u); \
    STEP(kF, d, a, b, c,  9, 12, 0x8b44f7afu); \
    STEP(kF, c, d, a, b, 10, 17, 0xffff5bb1u); \
    STEP(kF, b, c, d, a, 11, 22, 0x895cd7beu); \
    STEP(kF, a, b, c, d, 12,  7, 0x6b901122u); \
    STEP(kF, d, a, b, c, 13, 12, 0xfd987193u); \
    STEP(kF, c, d, a, b, 14, 17, 0xa679438eu); \
    STEP(kF, b, c, d, a, 15, 22, 0x49b40821u); \
    STEP(kG, a, b, c, d,  1,  5, 0xf61e2562u); \
    STEP(kG, d, a, b, c,  6,  9, 0xc040b340u); \
    STEP(kG, c, d, a, b, 11, 14, 0x265e5a51u); \
    STEP(kG, b, c, d, a,  0, 20, 0xe9b6c7aau); \
    STEP(kG, a, b, c, d,  5,  5, 0xd62f105du); \
    STEP(kG, d, a, b, c, 10,  9, 0x02441453u); \
    STEP(kG, c, d, a, b, 15, 14, 0xd8a1e681u); \
    STEP(kG, b, c, d, a,  4, 20, 0xe7d3fbc8u); \
    STEP(kG, a, b, c, d,  9,  5, 0x21e1cde6u); \
    STEP(kG, d, a, b, c, 14,  9, 0xc33707d6u); \
    STEP(kG, c, d, a, b,  3, 14, 0xf4d50d87u); \
    STEP(kG, b, c, d, a,  8, 20, 0x455a14edu); \
    STEP(kG, a, b, c, d, 13,  5, 0xa9e3e905u); \
    STEP(kG, d, a, b, c,  2,  9, 0xfcefa3f8u); \
    STEP(kG, c, d, a, b,  7, 14, 0x676f02d9u); \
    STEP(kG, b, c, d, a, 12, 20, 0x8d2a4c8au); \
    STEP(kH, a, b, c, d,  5,  4, 0xfffa3942u); \
    STEP(kH, d, a, b, c,  8, 11, 0x8771f681u); \
    STEP(kH, c, d, a, b, 11, 16, 0x6d9d6122u); \
    STEP(kH, b, c, d, a, 14, 23, 0xfde5380cu); \
    STEP(kH, a, b, c, d,  1,  4, 0xa4beea44u); \
    STEP(kH, d, a, b, c,  4, 11, 0x4bdecfa9u); \
    STEP(kH, c, d, a, b,  7, 16, 0xf6bb4b60u); \
    STEP(kH, b, c, d, a, 10, 23, 0xbebfbc70u); \
    STEP(kH, a, b, c, d, 13,  4, 0x289b7ec6u); \
    STEP(kH, d, a, b, c,  0, 11, 0xeaa127fau); \
    STEP(kH, c, d, a, b,  3, 16, 0xd4ef3085u); \
    STEP(kH, b, c, d, a,  6, 23, 0x04881d05u); \
    STEP(kH, a, b, c, d,  9,  4, 0xd9d4d039u); \
    STEP(kH, d, a, b, c, 12, 11, 0xe6db99e5u); \
    STEP(kH, c, d, a, b, 15, 16, 0x1fa27cf8u); \
    STEP(kH, b, c, d, a,  2, 23, 0xc4ac5665u); \
    STEP(kI, a, b, c, d,  0,  6, 0xf4292244u); \
    STEP(kI, d, a, b, c,  7, 10, 0x432aff97u); \
    STEP(kI, c, d, a, b, 14, 15, 0xab9423a7u); \
    STEP(kI, b, c, d, a,  5, 21, 0xfc93a039u); \
    STEP(kI, a, b, c, d, 12,  6, 0x655b59c3u); \
    STEP(kI, d, a, b, c,  3, 10, 0x8f0ccc92u); \
    STEP(kI, c, d, a, b, 10, 15, 0xffeff47du); \
    STEP(kI, b, c, d, a,  1, 21, 0x85845dd1u); \
    STEP(kI, a, b, c, d,  8,  6, 0x6fa87e4fu); \
    STEP(kI, d, a, b, c, 15, 10, 0xfe2ce6e0u); \
    STEP(kI, c, d, a, b,  6, 15, 0xa3014314u); \
    STEP(kI, b, c, d, a, 13, 21, 0x4e0811a1u); \
    STEP(kI, a, b, c, d,  4,  6, 0xf7537e82u); \
    STEP(kI, d, a, b, c, 11, 10, 0xbd3af235u); \
    STEP(kI, c, d, a, b,  2, 15, 0x2ad7d2bbu); \
    STEP(kI, b, c, d, a,  9, 21, 0xeb86d391u)

// Loads block `n` of each lane and transposes the 16 x 16 words, so that x[k]
// holds message word k of every lane (words little-endian, as x86 loads them).
inline void LoadWords(__m512i x[16], const unsigned char* const p[16], size_t offset)
{
    __m512i r[16], t[16];
    for (int i = 0; i < 16; ++i)
        r[i] = _mm512_loadu_si512(p[i] + offset);
    // Pairs of lanes: words 4j, 4j+1 (lo) and 4j+2, 4j+3 (hi) in chunk j.
    for (int i = 0; i < 16; i += 2) {
        t[i] = _mm512_unpacklo_epi32(r[i], r[i + 1]);
        t[i + 1] = _mm512_unpackhi_epi32(r[i], r[i + 1]);
    }
    // Groups of four lanes: u[4g + m] holds word 4j + m of lanes 4g..4g+3 in chunk j.
    for (int g = 0; g < 4; ++g) {
        const __m512i* q = t + 4 * g;
        r[4 * g + 0] = _mm512_unpacklo_epi64(q[0], q[2]);
        r[4 * g + 1] = _mm512_unpackhi_epi64(q[0], q[2]);
        r[4 * g + 2] = _mm512_unpacklo_epi64(q[1], q[3]);
        r[4 * g + 3] = _mm512_unpackhi_epi64(q[1], q[3]);
    }
    // Gather the chunks: first chunks 0/2 and 1/3 of two groups, then of all four.
    for (int m = 0; m < 4; ++m) {
        const __m512i v01 = _mm512_shuffle_i32x4(r[m], r[4 + m], 0x88);
        const __m512i w01 = _mm512_shuffle_i32x4(r[m], r[4 + m], 0xDD);
        const __m512i v23 = _mm512_shuffle_i32x4(r[8 + m], r[12 + m], 0x88);
        const __m512i w23 = _mm512_shuffle_i32x4(r[8 + m], r[12 + m], 0xDD);
        x[0 + m] = _mm512_shuffle_i32x4(v01, v23, 0x88);
        x[8 + m] = _mm512_shuffle_i32x4(v01, v23, 0xDD);
        x[4 + m] = _mm512_shuffle_i32x4(w01, w23, 0x88);
        x[12 + m] = _mm512_shuffle_i32x4(w01, w23, 0xDD);
    }
}

inline __m512i Load(const uint32_t* p) { return _mm512_load_si512(p); }
inline void Store(uint32_t* p, __m512i v) { _mm512_store_si512(p, v); }

// G groups of 16 lanes, lanes 16g to 16g + 15 in group g, step by step in
// turn. One group's step is a chain of four dependent operations that
// leaves most of the vector units idle; a second group's independent chain
// fills them (1.35-1.4x the bytes a second of one group alone,
// bench_md5_lanes).
template <int G>
void Blocks(MD5LaneState& state, const unsigned char* const data[], size_t nBlocks)
{
    const unsigned char* p[16 * G];
    for (int i = 0; i < 16 * G; ++i)
        p[i] = data[i];
    __m512i sa[G], sb[G], sc[G], sd[G];
    for (int g = 0; g < G; ++g) {
        sa[g] = Load(state.m_word[0] + 16 * g);
        sb[g] = Load(state.m_word[1] + 16 * g);
        sc[g] = Load(state.m_word[2] + 16 * g);
        sd[g] = Load(state.m_word[3] + 16 * g);
    }

    for (size_t n = 0; n < nBlocks; ++n) {
        __m512i x[G][16];
        __m512i a[G], b[G], c[G], d[G];
        for (int g = 0; g < G; ++g) {
            LoadWords(x[g], p + 16 * g, n * 64);
            a[g] = sa[g];
            b[g] = sb[g];
            c[g] = sc[g];
            d[g] = sd[g];
        }
        MD5_ROUNDS(MD5_STEP);
        for (int g = 0; g < G; ++g) {
            sa[g] = _mm512_add_epi32(sa[g], a[g]);
            sb[g] = _mm512_add_epi32(sb[g], b[g]);
            sc[g] = _mm512_add_epi32(sc[g], c[g]);
            sd[g] = _mm512_add_epi32(sd[g], d[g]);
        }
    }

    for (int g = 0; g < G; ++g) {
        Store(state.m_word[0] + 16 * g, sa[g]);
        Store(state.m_word[1] + 16 * g, sb[g]);
        Store(state.m_word[2] + 16 * g, sc[g]);
        Store(state.m_word[3] + 16 * g, sd[g]);
    }
}

} // namespace

void MD5LanesBlocksAvx512(MD5LaneState& state, const unsigned char* const data[], size_t nBlocks)
{
    Blocks<2>(state, data, nBlocks);
}

void MD5LanesBlocksAvx512x16(MD5LaneState& state, const unsigned char* const data[], size_t nBlocks)
{
    Blocks<1>(state, data, nBlocks);
}
