// BLAKE3: 8 inputs compressed side by side, one in each 32-bit lane of AVX2
// registers.
//
// Compiled with -mavx2, so it includes nothing but the intrinsics and our
// plain declarations and constants (see Blake3Avx512.cpp).
#include "Blake3Arch.h"

#include <immintrin.h>

namespace {

using V = __m256i;

[[gnu::always_inline]] inline V Add(V a, V b) { return _mm256_add_epi32(a, b); }
[[gnu::always_inline]] inline V Xor(V a, V b) { return _mm256_xor_si256(a, b); }

// AVX2 has no rotation: 16 and 8 bits are whole bytes, moved by one byte
// shuffle; 12 and 7 take two shifts and an or.
[[gnu::always_inline]] inline V Ror16(V x)
{
    const V bytes = _mm256_setr_epi8(2, 3, 0, 1, 6, 7, 4, 5, 10, 11, 8, 9, 14, 15, 12, 13,
                                     2, 3, 0, 1, 6, 7, 4, 5, 10, 11, 8, 9, 14, 15, 12, 13);
    return _mm256_shuffle_epi8(x, bytes);
}
[[gnu::always_inline]] inline V Ror8(V x)
{
    const V bytes = _mm256_setr_epi8(1, 2, 3, 0, 5, 6, 7, 4, 9, 10, 11, 8, 13, 14, 15, 12,
                                     1, 2, 3, 0, 5, 6, 7, 4, 9, 10, 11, 8, 13, 14, 15, 12);
    return _mm256_shuffle_epi8(x, bytes);
}
template <int N>
[[gnu::always_inline]] inline V Ror(V x)
{
    return _mm256_or_si256(_mm256_srli_epi32(x, N), _mm256_slli_epi32(x, 32 - N));
}

// The quarter-round G on lanes of the state words a, b, c, d.
[[gnu::always_inline]] inline void G(V& a, V& b, V& c, V& d, V mx, V my)
{
    a = Add(Add(a, b), mx);
    d = Ror16(Xor(d, a));
    c = Add(c, d);
    b = Ror<12>(Xor(b, c));
    a = Add(Add(a, b), my);
    d = Ror8(Xor(d, a));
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

// The 8x8 transpose of rows[0..7]: out[j] holds word j of every row.
[[gnu::always_inline]] inline void Transpose8(const V rows[8], V out[8])
{
    // 4x4 transposes within each 128-bit half: t[k][j]'s half q holds word
    // 4q + j of rows 4k..4k+3.
    V t[2][4];
    for (int k = 0; k < 2; ++k) {
        const V a = rows[4 * k], b = rows[4 * k + 1], c = rows[4 * k + 2], d = rows[4 * k + 3];
        const V ab0 = _mm256_unpacklo_epi32(a, b), ab1 = _mm256_unpackhi_epi32(a, b);
        const V cd0 = _mm256_unpacklo_epi32(c, d), cd1 = _mm256_unpackhi_epi32(c, d);
        t[k][0] = _mm256_unpacklo_epi64(ab0, cd0);
        t[k][1] = _mm256_unpackhi_epi64(ab0, cd0);
        t[k][2] = _mm256_unpacklo_epi64(ab1, cd1);
        t[k][3] = _mm256_unpackhi_epi64(ab1, cd1);
    }
    for (int j = 0; j < 4; ++j) {
        out[j] = _mm256_permute2x128_si256(t[0][j], t[1][j], 0x20);       // the low halves
        out[4 + j] = _mm256_permute2x128_si256(t[0][j], t[1][j], 0x31);   // the high halves
    }
}

// Block `block` of the 8 inputs, as m[w] = word w of every input.
[[gnu::always_inline]] inline void LoadMessage(const std::uint8_t* const inputs[], std::size_t block, V m[16])
{
    const std::size_t at = block * blake3::kBlockBytes;
    V lo[8], hi[8];
    for (int l = 0; l < 8; ++l) {
        lo[l] = _mm256_loadu_si256(reinterpret_cast<const V*>(inputs[l] + at));
        hi[l] = _mm256_loadu_si256(reinterpret_cast<const V*>(inputs[l] + at + 32));
    }
    Transpose8(lo, m);
    Transpose8(hi, m + 8);
}

} // namespace

void Blake3Many8Avx2(const std::uint8_t* const inputs[], std::size_t blocks, const std::uint32_t key[8],
                     std::uint64_t counter, bool countEach, std::uint32_t flags, std::uint32_t flagsStart,
                     std::uint32_t flagsEnd, std::uint8_t* out)
{
    alignas(32) std::uint32_t lo[8], hi[8];
    for (int l = 0; l < 8; ++l) {
        const std::uint64_t c = counter + (countEach ? std::uint64_t(l) : 0);
        lo[l] = std::uint32_t(c);
        hi[l] = std::uint32_t(c >> 32);
    }
    const V counterLo = _mm256_load_si256(reinterpret_cast<const V*>(lo));
    const V counterHi = _mm256_load_si256(reinterpret_cast<const V*>(hi));
    const V blockLen = _mm256_set1_epi32(int(blake3::kBlockBytes));

    V h[8];
    for (int i = 0; i < 8; ++i)
        h[i] = _mm256_set1_epi32(int(key[i]));
    for (std::size_t b = 0; b < blocks; ++b) {
        V m[16];
        LoadMessage(inputs, b, m);
        const std::uint32_t f = flags | (b == 0 ? flagsStart : 0) | (b + 1 == blocks ? flagsEnd : 0);
        // The state is the chaining value, the IV's first four words,
        // the counter, the block length and the flags.
        V v[16] = {h[0], h[1], h[2], h[3], h[4], h[5], h[6], h[7],
                   _mm256_set1_epi32(int(blake3::kIV[0])), _mm256_set1_epi32(int(blake3::kIV[1])),
                   _mm256_set1_epi32(int(blake3::kIV[2])), _mm256_set1_epi32(int(blake3::kIV[3])),
                   counterLo, counterHi, blockLen, _mm256_set1_epi32(int(f))};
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

    // Transposed back, lane l's 8 words are its 32 bytes; x86 is little-endian.
    V cv[8];
    Transpose8(h, cv);
    for (int l = 0; l < 8; ++l)
        _mm256_storeu_si256(reinterpret_cast<V*>(out + 32 * l), cv[l]);
}
