/*
 * Turns digests into lower-case hexadecimal and back, and compares them. Both FromHex overloads
 * wrap their text in a small local view and hand it to one template parser, so UTF-16 and byte
 * text obey the same rules. The parser gives a complete digest or nothing.
 */
#include "Digest.h"

#include "Algorithms.h"

#include <cstring>

Digest::Digest(Algorithm algorithm, const std::uint8_t* bytes, std::size_t size)
    : m_algorithm(algorithm)
    , m_size(static_cast<std::uint8_t>(size <= kMaxDigestBytes ? size : kMaxDigestBytes))
{
    // Copies the clamped m_size, not `size`, so the copy stays inside the array; the bytes after
    // it stay zero.
    std::memcpy(m_bytes.data(), bytes, m_size);
}

QString HexText(const std::uint8_t* bytes, std::size_t size)
{
    static constexpr char16_t kHex[] = u"0123456789abcdef";
    QString text(static_cast<qsizetype>(2 * size), Qt::Uninitialized);
    QChar* out = text.data();
    // Must fill all 2 * size characters, which Uninitialized left unset: 0xA5 gives 'a', then '5'.
    for (std::size_t i = 0; i < size; ++i) {
        *out++ = QChar(kHex[bytes[i] >> 4]);
        *out++ = QChar(kHex[bytes[i] & 15]);
    }
    return text;
}

QString Digest::Hex() const
{
    return HexText(m_bytes.data(), m_size);
}

namespace {

template <class Text>
std::optional<Digest> ParseHex(Algorithm algorithm, const Text& hex)
{
    const std::size_t size = AlgorithmInfoOf(algorithm).size;
    // Checked before any indexing, so 2 * i + 1 stays inside the text.
    if (static_cast<std::size_t>(hex.size()) != 2 * size)
        return std::nullopt;
    std::uint8_t bytes[kMaxDigestBytes];
    for (std::size_t i = 0; i < size; ++i) {
        const int hi = HexDigitValue(static_cast<char16_t>(hex[static_cast<qsizetype>(2 * i)]));
        const int lo = HexDigitValue(static_cast<char16_t>(hex[static_cast<qsizetype>(2 * i + 1)]));
        if (hi < 0 || lo < 0)
            return std::nullopt;
        bytes[i] = static_cast<std::uint8_t>(hi * 16 + lo);
    }
    return Digest(algorithm, bytes, size);
}

} // namespace

std::optional<Digest> Digest::FromHex(Algorithm algorithm, QStringView hex)
{
    struct View {
        QStringView text;
        qsizetype size() const { return text.size(); }
        char16_t operator[](qsizetype i) const { return text[i].unicode(); }
    };
    return ParseHex(algorithm, View{hex});
}

std::optional<Digest> Digest::FromHex(Algorithm algorithm, QByteArrayView hex)
{
    struct View {
        QByteArrayView bytes;
        qsizetype size() const { return bytes.size(); }
        // Through unsigned char, so bytes above 0x7F aren't sign-extended where char is signed.
        char16_t operator[](qsizetype i) const { return static_cast<unsigned char>(bytes[i]); }
    };
    return ParseHex(algorithm, View{hex});
}

bool operator==(const Digest& a, const Digest& b)
{
    // The algorithm must match too: SHA-256 and BLAKE3 digests both have 32 bytes.
    return a.m_algorithm == b.m_algorithm && a.m_size == b.m_size
           && std::memcmp(a.m_bytes.data(), b.m_bytes.data(), a.m_size) == 0;
}
