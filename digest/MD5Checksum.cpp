#include "MD5Checksum.h"

#include "Digest.h"

#include "File.h"
#include "FileException.h"
#include "MD5Rounds.h"

#include <bit>
#include <cstring>

namespace {

// RFC 1321, 3.1: the padding, 0x80 then zeros.
const unsigned char PADDING[64] = {0x80};

using md5rounds::LoadLE32;
using md5rounds::Rounds;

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
    unsigned char digest[16];
    FinalBytes(digest);
    return DigestToHex(digest);
}

void CMD5Checksum::FinalBytes(unsigned char digest[16])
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
    for (int w = 0; w < 4; ++w)
        for (int k = 0; k < 4; ++k)
            digest[4 * w + k] = static_cast<unsigned char>(m_state[w] >> (8 * k));
}

QString CMD5Checksum::DigestToHex(const unsigned char digest[16])
{
    // Each byte as two lower-case digits, the high one first.
    return HexText(digest, 16);
}
