// A digest as a value: the algorithm that made it and its bytes. Text is made only where a person or a file sees it.
#pragma once

#include <QByteArrayView>
#include <QString>
#include <QStringView>

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

// The algorithms a checksum list can name. The values are stored with each
// row of the check list, so they never change; new ones go at the end.
enum class Algorithm : std::uint8_t {
    MD5 = 0, SHA1, SHA224, SHA256, SHA384, SHA512, BLAKE2b,
    XXH64, XXH3, XXH128, CRC32, BLAKE3,
    // BLAKE2b of 1 to 63 bytes (8 to 504 bits, as b2sum -l writes them), in
    // that order, each value one byte more; 64 bytes is BLAKE2b itself.
    BLAKE2b8, BLAKE2b504 = BLAKE2b8 + 62,
};

// The id of BLAKE2b of `bytes` bytes, 1 to 63.
constexpr Algorithm ShortBlake2b(std::size_t bytes)
{
    return static_cast<Algorithm>(static_cast<std::size_t>(Algorithm::BLAKE2b8) + bytes - 1);
}

// The most bytes any algorithm's digest has (SHA-512, BLAKE2b-512).
inline constexpr std::size_t kMaxDigestBytes = 64;

class Digest
{
public:
    // An empty MD5 digest; only for containers. size() tells it apart.
    Digest() = default;
    // `size` bytes at `bytes`; `size` must not exceed kMaxDigestBytes.
    Digest(Algorithm algorithm, const std::uint8_t* bytes, std::size_t size);

    Algorithm algorithm() const { return m_algorithm; }
    std::size_t size() const { return m_size; }
    const std::uint8_t* data() const { return m_bytes.data(); }
    bool empty() const { return m_size == 0; }

    // The bytes as lower-case hexadecimal, two digits a byte, the high one first.
    QString Hex() const;
    // The digest `hex` spells for `algorithm`: exactly twice its size in
    // hexadecimal digits, either case. Nothing for any other text.
    static std::optional<Digest> FromHex(Algorithm algorithm, QStringView hex);
    static std::optional<Digest> FromHex(Algorithm algorithm, QByteArrayView hex);

    friend bool operator==(const Digest& a, const Digest& b);

private:
    std::array<std::uint8_t, kMaxDigestBytes> m_bytes{};  // the first m_size are the digest
    Algorithm m_algorithm = Algorithm::MD5;
    std::uint8_t m_size = 0;
};

// The one hex helper: `size` bytes as lower-case hexadecimal digits.
QString HexText(const std::uint8_t* bytes, std::size_t size);
// The value of one hexadecimal digit (either case), or -1.
inline int HexDigitValue(char16_t c)
{
    if (c >= u'0' && c <= u'9')
        return c - u'0';
    if (c >= u'a' && c <= u'f')
        return c - u'a' + 10;
    if (c >= u'A' && c <= u'F')
        return c - u'A' + 10;
    return -1;
}
