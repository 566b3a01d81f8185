// BLAKE3: 16 inputs compressed side by side, one in each 32-bit lane of
// AVX-512F registers.
//
// Compiled with -mavx512f, so it includes nothing but the intrinsics and our
// plain declarations and constants: an inline function from a library header
// instantiated here could be picked by the linker for the whole program and
// run AVX-512 code on a CPU without it.
#include "Blake3Arch.h"

// GCC 12's AVX-512 intrinsics make their "undefined" operands with a
// self-initialisation that its own -Wmaybe-uninitialized then reports.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
#include <immintrin.h>

namespace {

using V = __m512i;

[[gnu::always_inline]] inline V Add(V a, V b) { return _mm512_add_epi32(a, b); }
[[gnu::always_inline]] inline V Xor(V a, V b) { return _mm512_xor_si512(a, b); }
template <int N>
[[gnu::always_inline]] inline V Ror(V x) { return _mm512_ror_epi32(x, N); }

// The quarter-round G on lanes of the state words a, b, c, d.
[[gnu::always_inline]] inline void G(V& a, V& b, V& c, V& d, V mx, V my)
{
    a = Add(Add(a, b), mx);
    d = Ror<16>(Xor(d, a));
    c = Add(c, d);
    b = Ror<12>(Xor(b, c));
    a = Add(Add(a, b), my);
    d = Ror<8>(Xor(d, a));
    c = Add(c, d);
    b = Ror<7>(Xor(b, c));
}

// One round, columns then diagonals, on the message words in round r's order.
template <int R>
[[gnu::always_inline]] inline void Round(V v[16], const V m[16])
{
    constexpr auto& s = blake3::kSchedule.word[R];
    G(v[0], v[4], v[8], v[12], m[s[0]], m[s[1]]);
    G(v[1], v[5], v[9], v[13], m[s[2]], m[s[3]]);
    G(v[2], v[6], v[10], v[14], m[s[4]], m[s[5]]);
    G(v[3], v[7], v[11], v[15], m[s[6]], m[s[7]]);
    G(v[0], v[5], v[10], v[15], m[s[8]], m[s[9]]);
    G(v[1], v[6], v[11], v[12], m[s[10]], m[s[11]]);
    G(v[2], v[7], v[8], v[13], m[s[12]], m[s[13]]);
    G(v[3], v[4], v[9], v[14], m[s[14]], m[s[15]]);
}

// 4x4 transposes within each 128-bit quarter of rows a..d: afterwards
// out[j]'s quarter q holds word 4q + j of a, b, c and d.
[[gnu::always_inline]] inline void Transpose4(V a, V b, V c, V d, V out[4])
{
    const V ab0 = _mm512_unpacklo_epi32(a, b), ab1 = _mm512_unpackhi_epi32(a, b);
    const V cd0 = _mm512_unpacklo_epi32(c, d), cd1 = _mm512_unpackhi_epi32(c, d);
    out[0] = _mm512_unpacklo_epi64(ab0, cd0);
    out[1] = _mm512_unpackhi_epi64(ab0, cd0);
    out[2] = _mm512_unpacklo_epi64(ab1, cd1);
    out[3] = _mm512_unpackhi_epi64(ab1, cd1);
}

// Block `block` of the 16 inputs, as m[w] = word w of every input.
[[gnu::always_inline]] inline void LoadMessage(const std::uint8_t* const inputs[], std::size_t block, V m[16])
{
    const std::size_t at = block * blake3::kBlockBytes;
    V row[16];
    for (int l = 0; l < 16; ++l)
        row[l] = _mm512_loadu_si512(inputs[l] + at);
    // t[k][j]: quarter q holds word 4q + j of inputs 4k..4k+3.
    V t[4][4];
    for (int k = 0; k < 4; ++k)
        Transpose4(row[4 * k], row[4 * k + 1], row[4 * k + 2], row[4 * k + 3], t[k]);
    // Word 4q + j of all 16 inputs is quarter q of t[0][j], t[1][j], t[2][j], t[3][j].
    for (int j = 0; j < 4; ++j) {
        const V lo01 = _mm512_shuffle_i32x4(t[0][j], t[1][j], 0x44);   // t0.q0 t0.q1 t1.q0 t1.q1
        const V hi01 = _mm512_shuffle_i32x4(t[0][j], t[1][j], 0xEE);   // t0.q2 t0.q3 t1.q2 t1.q3
        const V lo23 = _mm512_shuffle_i32x4(t[2][j], t[3][j], 0x44);
        const V hi23 = _mm512_shuffle_i32x4(t[2][j], t[3][j], 0xEE);
        m[0 + j] = _mm512_shuffle_i32x4(lo01, lo23, 0x88);    // quarter 0 of each
        m[4 + j] = _mm512_shuffle_i32x4(lo01, lo23, 0xDD);    // quarter 1
        m[8 + j] = _mm512_shuffle_i32x4(hi01, hi23, 0x88);    // quarter 2
        m[12 + j] = _mm512_shuffle_i32x4(hi01, hi23, 0xDD);   // quarter 3
    }
}

} // namespace

void Blake3Many16Avx512(const std::uint8_t* const inputs[], std::size_t blocks, const std::uint32_t key[8],
                        std::uint64_t counter, bool countEach, std::uint32_t flags, std::uint32_t flagsStart,
                        std::uint32_t flagsEnd, std::uint8_t* out)
{
    alignas(64) std::uint32_t lo[16], hi[16];
    for (int l = 0; l < 16; ++l) {
        const std::uint64_t c = counter + (countEach ? std::uint64_t(l) : 0);
        lo[l] = std::uint32_t(c);
        hi[l] = std::uint32_t(c >> 32);
    }
    const V counterLo = _mm512_load_si512(lo), counterHi = _mm512_load_si512(hi);
    const V blockLen = _mm512_set1_epi32(int(blake3::kBlockBytes));

    V h[8];
    for (int i = 0; i < 8; ++i)
        h[i] = _mm512_set1_epi32(int(key[i]));
    for (std::size_t b = 0; b < blocks; ++b) {
        V m[16];
        LoadMessage(inputs, b, m);
        const std::uint32_t f = flags | (b == 0 ? flagsStart : 0) | (b + 1 == blocks ? flagsEnd : 0);
        // The state is the chaining value, the IV's first four words,
        // the counter, the block length and the flags.
        V v[16] = {h[0], h[1], h[2], h[3], h[4], h[5], h[6], h[7],
                   _mm512_set1_epi32(int(blake3::kIV[0])), _mm512_set1_epi32(int(blake3::kIV[1])),
                   _mm512_set1_epi32(int(blake3::kIV[2])), _mm512_set1_epi32(int(blake3::kIV[3])),
                   counterLo, counterHi, blockLen, _mm512_set1_epi32(int(f))};
        Round<0>(v, m);
        Round<1>(v, m);
        Round<2>(v, m);
        Round<3>(v, m);
        Round<4>(v, m);
        Round<5>(v, m);
        Round<6>(v, m);
        // The new chaining value: the first half of the output.
        for (int i = 0; i < 8; ++i)
            h[i] = Xor(v[i], v[i + 8]);
    }

    // Lane l's words out as its 32 bytes; x86 is little-endian.
    alignas(64) std::uint32_t words[8][16];
    for (int i = 0; i < 8; ++i)
        _mm512_store_si512(words[i], h[i]);
    for (int l = 0; l < 16; ++l)
        for (int i = 0; i < 8; ++i)
            __builtin_memcpy(out + 32 * l + 4 * i, &words[i][l], 4);
}
