#include "MD5Checksum.h"

#include "File.h"
#include "FileException.h"

#include <bit>
#include <cstring>

namespace {

// RFC 1321, 3.1: the padding, 0x80 then zeros.
const unsigned char PADDING[64] = {0x80};

// Little-endian word load, whatever the machine's byte order.
inline uint32_t LoadLE32(const unsigned char* p)
{
    uint32_t v;
    std::memcpy(&v, p, 4);
    if constexpr (std::endian::native == std::endian::big)
        v = __builtin_bswap32(v);
    return v;
}

inline uint32_t RotateLeft(uint32_t x, int n) { return std::rotl(x, n); }

// RFC 1321, 3.4: the four rounds. Each step is a chain of dependent
// operations through the chaining word just computed, and that chain is what
// limits the speed; everything else is written so it can be done beside it:
// - the message word and the constant are added first, as they are known early;
// - F is d ^ (b & (c ^ d)) and H is b ^ (c ^ d), so c ^ d is ready before b is;
// - G is (b & d) + (c & ~d): the two terms never share a set bit, so the sum
//   equals the standard's or-form, and c & ~d is added before b is known;
// - I is the standard's c ^ (b | ~d), ~d being known early.
#define MD5_FF(a, b, c, d, x, s, ac) \
    a += (x) + (ac); a += ((d) ^ ((b) & ((c) ^ (d)))); a = RotateLeft(a, s) + (b)
#define MD5_GG(a, b, c, d, x, s, ac) \
    a += (x) + (ac); a += ((c) & ~(d)); a += ((b) & (d)); a = RotateLeft(a, s) + (b)
#define MD5_HH(a, b, c, d, x, s, ac) \
    a += (x) + (ac); a += ((b) ^ ((c) ^ (d))); a = RotateLeft(a, s) + (b)
#define MD5_II(a, b, c, d, x, s, ac) \
    a += (x) + (ac); a += ((c) ^ ((b) | ~(d))); a = RotateLeft(a, s) + (b)

// The 64 steps written out, constants and rotations fixed in each, on the
// 16 decoded words of one block.
[[gnu::always_inline]] inline void Rounds(uint32_t state[4], const uint32_t x[16])
{
    uint32_t a = state[0], b = state[1], c = state[2], d = state[3];

    // Round 1
    MD5_FF(a, b, c, d, x[ 0],  7, 0xd76aa478u);
    MD5_FF(d, a, b, c, x[ 1], 12, 0xe8c7b756u);
    MD5_FF(c, d, a, b, x[ 2], 17, 0x242070dbu);
    MD5_FF(b, c, d, a, x[ 3], 22, 0xc1bdceeeu);
    MD5_FF(a, b, c, d, x[ 4],  7, 0xf57c0fafu);
    MD5_FF(d, a, b, c, x[ 5], 12, 0x4787c62au);
    MD5_FF(c, d, a, b, x[ 6], 17, 0xa8304613u);
    MD5_FF(b, c, d, a, x[ 7], 22, 0xfd469501u);
    MD5_FF(a, b, c, d, x[ 8],  7, 0x698098d8u);
    MD5_FF(d, a, b, c, x[ 9], 12, 0x8b44f7afu);
    MD5_FF(c, d, a, b, x[10], 17, 0xffff5bb1u);
    MD5_FF(b, c, d, a, x[11], 22, 0x895cd7beu);
    MD5_FF(a, b, c, d, x[12],  7, 0x6b901122u);
    MD5_FF(d, a, b, c, x[13], 12, 0xfd987193u);
    MD5_FF(c, d, a, b, x[14], 17, 0xa679438eu);
    MD5_FF(b, c, d, a, x[15], 22, 0x49b40821u);

    // Round 2
    MD5_GG(a, b, c, d, x[ 1],  5, 0xf61e2562u);
    MD5_GG(d, a, b, c, x[ 6],  9, 0xc040b340u);
    MD5_GG(c, d, a, b, x[11], 14, 0x265e5a51u);
    MD5_GG(b, c, d, a, x[ 0], 20, 0xe9b6c7aau);
    MD5_GG(a, b, c, d, x[ 5],  5, 0xd62f105du);
    MD5_GG(d, a, b, c, x[10],  9, 0x02441453u);
    MD5_GG(c, d, a, b, x[15], 14, 0xd8a1e681u);
    MD5_GG(b, c, d, a, x[ 4], 20, 0xe7d3fbc8u);
    MD5_GG(a, b, c, d, x[ 9],  5, 0x21e1cde6u);
    MD5_GG(d, a, b, c, x[14],  9, 0xc33707d6u);
    MD5_GG(c, d, a, b, x[ 3], 14, 0xf4d50d87u);
    MD5_GG(b, c, d, a, x[ 8], 20, 0x455a14edu);
    MD5_GG(a, b, c, d, x[13],  5, 0xa9e3e905u);
    MD5_GG(d, a, b, c, x[ 2],  9, 0xfcefa3f8u);
    MD5_GG(c, d, a, b, x[ 7], 14, 0x676f02d9u);
    MD5_GG(b, c, d, a, x[12], 20, 0x8d2a4c8au);

    // Round 3
    MD5_HH(a, b, c, d, x[ 5],  4, 0xfffa3942u);
    MD5_HH(d, a, b, c, x[ 8], 11, 0x8771f681u);
    MD5_HH(c, d, a, b, x[11], 16, 0x6d9d6122u);
    MD5_HH(b, c, d, a, x[14], 23, 0xfde5380cu);
    MD5_HH(a, b, c, d, x[ 1],  4, 0xa4beea44u);
    MD5_HH(d, a, b, c, x[ 4], 11, 0x4bdecfa9u);
    MD5_HH(c, d, a, b, x[ 7], 16, 0xf6bb4b60u);
    MD5_HH(b, c, d, a, x[10], 23, 0xbebfbc70u);
    MD5_HH(a, b, c, d, x[13],  4, 0x289b7ec6u);
    MD5_HH(d, a, b, c, x[ 0], 11, 0xeaa127fau);
    MD5_HH(c, d, a, b, x[ 3], 16, 0xd4ef3085u);
    MD5_HH(b, c, d, a, x[ 6], 23, 0x04881d05u);
    MD5_HH(a, b, c, d, x[ 9],  4, 0xd9d4d039u);
    MD5_HH(d, a, b, c, x[12], 11, 0xe6db99e5u);
    MD5_HH(c, d, a, b, x[15], 16, 0x1fa27cf8u);
    MD5_HH(b, c, d, a, x[ 2], 23, 0xc4ac5665u);

    // Round 4
    MD5_II(a, b, c, d, x[ 0],  6, 0xf4292244u);
    MD5_II(d, a, b, c, x[ 7], 10, 0x432aff97u);
    MD5_II(c, d, a, b, x[14], 15, 0xab9423a7u);
    MD5_II(b, c, d, a, x[ 5], 21, 0xfc93a039u);
    MD5_II(a, b, c, d, x[12],  6, 0x655b59c3u);
    MD5_II(d, a, b, c, x[ 3], 10, 0x8f0ccc92u);
    MD5_II(c, d, a, b, x[10], 15, 0xffeff47du);
    MD5_II(b, c, d, a, x[ 1], 21, 0x85845dd1u);
    MD5_II(a, b, c, d, x[ 8],  6, 0x6fa87e4fu);
    MD5_II(d, a, b, c, x[15], 10, 0xfe2ce6e0u);
    MD5_II(c, d, a, b, x[ 6], 15, 0xa3014314u);
    MD5_II(b, c, d, a, x[13], 21, 0x4e0811a1u);
    MD5_II(a, b, c, d, x[ 4],  6, 0xf7537e82u);
    MD5_II(d, a, b, c, x[11], 10, 0xbd3af235u);
    MD5_II(c, d, a, b, x[ 2], 15, 0x2ad7d2bbu);
    MD5_II(b, c, d, a, x[ 9], 21, 0xeb86d391u);

    state[0] += a;
    state[1] += b;
    state[2] += c;
    state[3] += d;
}

#undef MD5_FF
#undef MD5_GG
#undef MD5_HH
#undef MD5_II

} // namespace

QString CMD5Checksum::DigestFile(const QString& path)
{
    CFile file(path);              // throws when the file cannot be opened
    return DigestStream(file);     // the file closes as `file` goes out of scope
}

QString CMD5Checksum::DigestStream(CFile& file)
{
    CMD5Checksum md5;
    unsigned char buffer[1024];
    // Only a read of nothing ends the loop; a short read does not.
    while (const uint32_t nLength = file.Read(buffer, sizeof buffer))
        md5.Update(buffer, nLength);
    return md5.Final();
}

CMD5Checksum::CMD5Checksum()
{
    std::memset(m_buffer, 0, sizeof m_buffer);
    m_count[0] = m_count[1] = 0;
    // RFC 1321, 3.3: initialise the chaining words.
    m_state[0] = 0x67452301u;
    m_state[1] = 0xefcdab89u;
    m_state[2] = 0x98badcfeu;
    m_state[3] = 0x10325476u;
}

CMD5Checksum::~CMD5Checksum() = default;

void CMD5Checksum::Decode(uint32_t* output, const unsigned char* input, uint32_t nLength)
{
    for (uint32_t i = 0, j = 0; j + 3 < nLength; ++i, j += 4)
        output[i] = LoadLE32(input + j);
}

void CMD5Checksum::Transform(const unsigned char block[64])
{
    // RFC 1321, 3.4: decode the block, then the four rounds.
    uint32_t x[16];
    Decode(x, block, 64);
    Rounds(m_state, x);
}

// Flattened: Transform and Decode are inlined into the block loop, which keeps
// the chaining words in registers; that loop is where all the time goes.
[[gnu::flatten]] void CMD5Checksum::Update(const unsigned char* input, uint32_t nInputLen)
{
    // RFC 1321, 3.4 (MD5Update): bytes already waiting in m_buffer.
    uint32_t index = (m_count[0] >> 3) & 0x3F;

    // The bit count, mod 2^64, with the carry into the high word.
    const uint32_t bits = nInputLen << 3;
    m_count[0] += bits;
    if (m_count[0] < bits)
        ++m_count[1];
    m_count[1] += nInputLen >> 29;

    const uint32_t partLen = 64 - index;
    uint32_t i = 0;
    if (nInputLen >= partLen) {
        // Complete the waiting block. When none is waiting the first block is
        // whole in the input and is transformed there like the others: only
        // the bytes of an incomplete block are ever copied.
        if (index != 0) {
            std::memcpy(&m_buffer[index], input, partLen);
            Transform(m_buffer);
            i = partLen;
        }
        // Whole blocks straight from the input.
        for (; i + 63 < nInputLen; i += 64)
            Transform(input + i);
        index = 0;
    }
    if (nInputLen > i)
        std::memcpy(&m_buffer[index], input + i, nInputLen - i);
}

QString CMD5Checksum::Final()
{
    // RFC 1321, 3.2 and 3.4: save the length, pad to 56 mod 64, append the length.
    unsigned char bits[8];
    for (int w = 0; w < 2; ++w)
        for (int k = 0; k < 4; ++k)
            bits[4 * w + k] = static_cast<unsigned char>(m_count[w] >> (8 * k));

    const uint32_t index = (m_count[0] >> 3) & 0x3F;
    const uint32_t padLen = index < 56 ? 56 - index : 120 - index;
    Update(PADDING, padLen);
    Update(bits, 8);

    // RFC 1321, 3.5: A, B, C, D, each least significant byte first.
    unsigned char digest[16];
    for (int w = 0; w < 4; ++w)
        for (int k = 0; k < 4; ++k)
            digest[4 * w + k] = static_cast<unsigned char>(m_state[w] >> (8 * k));
    return DigestToHex(digest);
}

QString CMD5Checksum::DigestToHex(const unsigned char digest[16])
{
    // Each byte as two lower-case digits, the high one first: 0 as "00",
    // 1 to 15 as "0%x", 16 to 255 as "%x".
    static const char kHex[] = "0123456789abcdef";
    QString text;
    text.reserve(32);
    for (int i = 0; i < 16; ++i) {
        const unsigned byte = digest[i];
        if (byte == 0) {
            text += QLatin1String("00");
        } else if (byte < 16) {
            text += QLatin1Char('0');
            text += QLatin1Char(kHex[byte]);
        } else {
            text += QLatin1Char(kHex[byte >> 4]);
            text += QLatin1Char(kHex[byte & 0x0F]);
        }
    }
    return text;
}
