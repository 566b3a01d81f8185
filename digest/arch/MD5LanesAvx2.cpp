// 16 MD5 streams in two groups of 8, each in the 8 lanes of AVX2 registers.
//
// Compiled with -mavx2, so it includes nothing but the intrinsics and our
// plain declarations: an inline function from a library header instantiated
// here could be picked by the linker for the whole program and run AVX2 code
// on a CPU without it.
#include "MD5LanesArch.h"

#include <immintrin.h>

namespace {

// RFC 1321, 3.4: the round functions, each on all 8 lanes. G's two terms never
// share a set bit, so it is the standard's or-form; ~d comes from andnot/xor.
inline __m256i F(__m256i b, __m256i c, __m256i d)
{
    return _mm256_xor_si256(d, _mm256_and_si256(b, _mm256_xor_si256(c, d)));
}
inline __m256i G(__m256i b, __m256i c, __m256i d)
{
    return _mm256_or_si256(_mm256_and_si256(b, d), _mm256_andnot_si256(d, c));
}
inline __m256i H(__m256i b, __m256i c, __m256i d)
{
    return _mm256_xor_si256(b, _mm256_xor_si256(c, d));
}
inline __m256i I(__m256i b, __m256i c, __m256i d)
{
    return _mm256_xor_si256(c, _mm256_or_si256(b, _mm256_xor_si256(d, _mm256_set1_epi32(-1))));
}

// One step on 8 lanes: a = b + ((a + fn(b, c, d) + x[k] + t) <<< s).
#define MD5_STEP8(fn, a, b, c, d, x, k, s, t)                                           \
    a = _mm256_add_epi32(a, _mm256_add_epi32(x[k], _mm256_set1_epi32(int(t))));        \
    a = _mm256_add_epi32(a, fn(b, c, d));                                              \
    a = _mm256_add_epi32(_mm256_or_si256(_mm256_slli_epi32(a, s), _mm256_srli_epi32(a, 32 - s)), b)

// The same step on both groups of 8 lanes. One group's step is a chain of
// dependent operations that leaves most of the vector units idle; the other
// group's independent chain fills them.
#define MD5_STEP(fn, a, b, c, d, k, s, t)                  \
    MD5_STEP8(fn, a##0, b##0, c##0, d##0, x0, k, s, t);    \
    MD5_STEP8(fn, a##1, b##1, c##1, d##1, x1, k, s, t)

// Transposes 8 rows of 8 words (one row per lane) so that out[k] holds word k
// of every lane.
inline void Transpose8(__m256i out[8], const __m256i r[8])
{
    __m256i t[8], u[8];
    // Pairs of lanes: words 4h, 4h+1 (lo) and 4h+2, 4h+3 (hi) in half h.
    for (int i = 0; i < 8; i += 2) {
        t[i] = _mm256_unpacklo_epi32(r[i], r[i + 1]);
        t[i + 1] = _mm256_unpackhi_epi32(r[i], r[i + 1]);
    }
    // Groups of four lanes: u[4g + m] holds word 4h + m of lanes 4g..4g+3 in half h.
    for (int g = 0; g < 2; ++g) {
        const __m256i* q = t + 4 * g;
        u[4 * g + 0] = _mm256_unpacklo_epi64(q[0], q[2]);
        u[4 * g + 1] = _mm256_unpackhi_epi64(q[0], q[2]);
        u[4 * g + 2] = _mm256_unpacklo_epi64(q[1], q[3]);
        u[4 * g + 3] = _mm256_unpackhi_epi64(q[1], q[3]);
    }
    for (int m = 0; m < 4; ++m) {
        out[m] = _mm256_permute2x128_si256(u[m], u[4 + m], 0x20);
        out[4 + m] = _mm256_permute2x128_si256(u[m], u[4 + m], 0x31);
    }
}

// Loads block `n` of each lane as message words x[0..15] of every lane
// (words little-endian, as x86 loads them).
inline void LoadWords(__m256i x[16], const unsigned char* const p[8], size_t offset)
{
    __m256i lo[8], hi[8];
    for (int i = 0; i < 8; ++i) {
        lo[i] = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p[i] + offset));
        hi[i] = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p[i] + offset + 32));
    }
    Transpose8(x, lo);
    Transpose8(x + 8, hi);
}

} // namespace

namespace {

inline __m256i Load(const uint32_t* p) { return _mm256_load_si256(reinterpret_cast<const __m256i*>(p)); }
inline void Store(uint32_t* p, __m256i v) { _mm256_store_si256(reinterpret_cast<__m256i*>(p), v); }

} // namespace

void MD5LanesBlocksAvx2(MD5LaneState& state, const unsigned char* const data[], size_t nBlocks)
{
    const unsigned char* p[16];
    for (int i = 0; i < 16; ++i)
        p[i] = data[i];
    // Lanes 0-7 are group 0, lanes 8-15 group 1.
    __m256i sa0 = Load(state.m_word[0]), sa1 = Load(state.m_word[0] + 8);
    __m256i sb0 = Load(state.m_word[1]), sb1 = Load(state.m_word[1] + 8);
    __m256i sc0 = Load(state.m_word[2]), sc1 = Load(state.m_word[2] + 8);
    __m256i sd0 = Load(state.m_word[3]), sd1 = Load(state.m_word[3] + 8);

    for (size_t n = 0; n < nBlocks; ++n) {
        __m256i x0[16], x1[16];
        LoadWords(x0, p, n * 64);
        LoadWords(x1, p + 8, n * 64);
        __m256i a0 = sa0, b0 = sb0, c0 = sc0, d0 = sd0;
        __m256i a1 = sa1, b1 = sb1, c1 = sc1, d1 = sd1;

        // Round 1
        MD5_STEP(F, a, b, c, d,  0,  7, 0xd76aa478u);
        MD5_STEP(F, d, a, b, c,  1, 12, 0xe8c7b756u);
        MD5_STEP(F, c, d, a, b,  2, 17, 0x242070dbu);
        MD5_STEP(F, b, c, d, a,  3, 22, 0xc1bdceeeu);
        MD5_STEP(F, a, b, c, d,  4,  7, 0xf57c0fafu);
        MD5_STEP(F, d, a, b, c,  5, 12, 0x4787c62au);
        MD5_STEP(F, c, d, a, b,  6, 17, 0xa8304613u);
        MD5_STEP(F, b, c, d, a,  7, 22, 0xfd469501u);
        MD5_STEP(F, a, b, c, d,  8,  7, 0x698098d8u);
        MD5_STEP(F, d, a, b, c,  9, 12, 0x8b44f7afu);
        MD5_STEP(F, c, d, a, b, 10, 17, 0xffff5bb1u);
        MD5_STEP(F, b, c, d, a, 11, 22, 0x895cd7beu);
        MD5_STEP(F, a, b, c, d, 12,  7, 0x6b901122u);
        MD5_STEP(F, d, a, b, c, 13, 12, 0xfd987193u);
        MD5_STEP(F, c, d, a, b, 14, 17, 0xa679438eu);
        MD5_STEP(F, b, c, d, a, 15, 22, 0x49b40821u);

        // Round 2
        MD5_STEP(G, a, b, c, d,  1,  5, 0xf61e2562u);
        MD5_STEP(G, d, a, b, c,  6,  9, 0xc040b340u);
        MD5_STEP(G, c, d, a, b, 11, 14, 0x265e5a51u);
        MD5_STEP(G, b, c, d, a,  0, 20, 0xe9b6c7aau);
        MD5_STEP(G, a, b, c, d,  5,  5, 0xd62f105du);
        MD5_STEP(G, d, a, b, c, 10,  9, 0x02441453u);
        MD5_STEP(G, c, d, a, b, 15, 14, 0xd8a1e681u);
        MD5_STEP(G, b, c, d, a,  4, 20, 0xe7d3fbc8u);
        MD5_STEP(G, a, b, c, d,  9,  5, 0x21e1cde6u);
        MD5_STEP(G, d, a, b, c, 14,  9, 0xc33707d6u);
        MD5_STEP(G, c, d, a, b,  3, 14, 0xf4d50d87u);
        MD5_STEP(G, b, c, d, a,  8, 20, 0x455a14edu);
        MD5_STEP(G, a, b, c, d, 13,  5, 0xa9e3e905u);
        MD5_STEP(G, d, a, b, c,  2,  9, 0xfcefa3f8u);
        MD5_STEP(G, c, d, a, b,  7, 14, 0x676f02d9u);
        MD5_STEP(G, b, c, d, a, 12, 20, 0x8d2a4c8au);

        // Round 3
        MD5_STEP(H, a, b, c, d,  5,  4, 0xfffa3942u);
        MD5_STEP(H, d, a, b, c,  8, 11, 0x8771f681u);
        MD5_STEP(H, c, d, a, b, 11, 16, 0x6d9d6122u);
        MD5_STEP(H, b, c, d, a, 14, 23, 0xfde5380cu);
        MD5_STEP(H, a, b, c, d,  1,  4, 0xa4beea44u);
        MD5_STEP(H, d, a, b, c,  4, 11, 0x4bdecfa9u);
        MD5_STEP(H, c, d, a, b,  7, 16, 0xf6bb4b60u);
        MD5_STEP(H, b, c, d, a, 10, 23, 0xbebfbc70u);
        MD5_STEP(H, a, b, c, d, 13,  4, 0x289b7ec6u);
        MD5_STEP(H, d, a, b, c,  0, 11, 0xeaa127fau);
        MD5_STEP(H, c, d, a, b,  3, 16, 0xd4ef3085u);
        MD5_STEP(H, b, c, d, a,  6, 23, 0x04881d05u);
        MD5_STEP(H, a, b, c, d,  9,  4, 0xd9d4d039u);
        MD5_STEP(H, d, a, b, c, 12, 11, 0xe6db99e5u);
        MD5_STEP(H, c, d, a, b, 15, 16, 0x1fa27cf8u);
        MD5_STEP(H, b, c, d, a,  2, 23, 0xc4ac5665u);

        // Round 4
        MD5_STEP(I, a, b, c, d,  0,  6, 0xf4292244u);
        MD5_STEP(I, d, a, b, c,  7, 10, 0x432aff97u);
        MD5_STEP(I, c, d, a, b, 14, 15, 0xab9423a7u);
        MD5_STEP(I, b, c, d, a,  5, 21, 0xfc93a039u);
        MD5_STEP(I, a, b, c, d, 12,  6, 0x655b59c3u);
        MD5_STEP(I, d, a, b, c,  3, 10, 0x8f0ccc92u);
        MD5_STEP(I, c, d, a, b, 10, 15, 0xffeff47du);
        MD5_STEP(I, b, c, d, a,  1, 21, 0x85845dd1u);
        MD5_STEP(I, a, b, c, d,  8,  6, 0x6fa87e4fu);
        MD5_STEP(I, d, a, b, c, 15, 10, 0xfe2ce6e0u);
        MD5_STEP(I, c, d, a, b,  6, 15, 0xa3014314u);
        MD5_STEP(I, b, c, d, a, 13, 21, 0x4e0811a1u);
        MD5_STEP(I, a, b, c, d,  4,  6, 0xf7537e82u);
        MD5_STEP(I, d, a, b, c, 11, 10, 0xbd3af235u);
        MD5_STEP(I, c, d, a, b,  2, 15, 0x2ad7d2bbu);
        MD5_STEP(I, b, c, d, a,  9, 21, 0xeb86d391u);

        sa0 = _mm256_add_epi32(sa0, a0);
        sb0 = _mm256_add_epi32(sb0, b0);
        sc0 = _mm256_add_epi32(sc0, c0);
        sd0 = _mm256_add_epi32(sd0, d0);
        sa1 = _mm256_add_epi32(sa1, a1);
        sb1 = _mm256_add_epi32(sb1, b1);
        sc1 = _mm256_add_epi32(sc1, c1);
        sd1 = _mm256_add_epi32(sd1, d1);
    }

    Store(state.m_word[0], sa0);
    Store(state.m_word[0] + 8, sa1);
    Store(state.m_word[1], sb0);
    Store(state.m_word[1] + 8, sb1);
    Store(state.m_word[2], sc0);
    Store(state.m_word[2] + 8, sc1);
    Store(state.m_word[3], sd0);
    Store(state.m_word[3] + 8, sd1);
}
