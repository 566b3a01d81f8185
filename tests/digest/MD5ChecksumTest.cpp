// The engine on bytes in memory: known answers, any split of the input, and
// agreement with OpenSSL's MD5 (used here only as an oracle).
#include "MD5Checksum.h"

#include <openssl/evp.h>

#include <gtest/gtest.h>

#include <QRegularExpression>

#include <initializer_list>
#include <random>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<unsigned char>;

Bytes ToBytes(const std::string& s)
{
    return Bytes(s.begin(), s.end());
}

QString Digest(const Bytes& input)
{
    CMD5Checksum md5;
    md5.Update(input.data(), static_cast<uint32_t>(input.size()));
    return md5.Final();
}

QString OpenSslDigest(const Bytes& input)
{
    unsigned char out[EVP_MAX_MD_SIZE];
    unsigned len = 0;
    EXPECT_EQ(EVP_Digest(input.data(), input.size(), out, &len, EVP_md5(), nullptr), 1);
    return QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(out), int(len)).toHex());
}

void ExpectDigestText(const QString& text)
{
    static const QRegularExpression form(QStringLiteral("^[0-9a-f]{32}$"));
    EXPECT_TRUE(form.match(text).hasMatch()) << text.toStdString();
}

Bytes RandomBytes(std::mt19937& rng, size_t n)
{
    Bytes b(n);
    std::uniform_int_distribution<int> byte(0, 255);
    for (auto& c : b)
        c = static_cast<unsigned char>(byte(rng));
    return b;
}

struct KnownAnswer {
    std::string input;
    const char* digest;
};

// RFC 1321, appendix A.5: the test suite.
const KnownAnswer kRfcSuite[] = {
    {"", "d41d8cd98f00b204e9800998ecf8427e"},
    {"a", "0cc175b9c0f1b6a831c399e269772661"},
    {"abc", "900150983cd24fb0d6963f7d28e17f72"},
    {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
    {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
    {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789",
     "d174ab98d277d9f5a5611c2c9f419d9f"},
    {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
     "57edf4a22be3c955ac49da2e2107b67a"},
};

TEST(MD5Checksum, Rfc1321TestSuite)
{
    for (const KnownAnswer& k : kRfcSuite) {
        SCOPED_TRACE(k.input);
        const QString text = Digest(ToBytes(k.input));
        EXPECT_EQ(text, QLatin1String(k.digest));
        ExpectDigestText(text);
    }
}

// Each byte as two digits, the high one first, zero-padded ("00", "0%x", "%x").
TEST(MD5Checksum, DigestToHexFormsEveryByteAsTwoLowerCaseDigits)
{
    const unsigned char digest[16] = {0x00, 0x01, 0x0f, 0x10, 0x1f, 0x90, 0xa0, 0xff,
                                      0x0a, 0xab, 0xcd, 0xef, 0x7f, 0x80, 0x09, 0x00};
    EXPECT_EQ(CMD5Checksum::DigestToHex(digest),
              QLatin1String("00010f101f90a0ff0aabcdef7f800900"));
}

// The same bytes, cut anywhere over several Update calls (empty pieces too),
// give the digest of one call.
TEST(MD5Checksum, AnySplitOverUpdatesGivesTheOneShotDigest)
{
    std::mt19937 rng(1321);
    for (const size_t n : std::initializer_list<size_t>{0, 1, 55, 56, 63, 64, 65, 127, 128, 1000, 4096, 70001}) {
        const Bytes input = RandomBytes(rng, n);
        const QString whole = Digest(input);
        for (int trial = 0; trial < 20; ++trial) {
            CMD5Checksum md5;
            size_t at = 0;
            std::vector<size_t> pieces;
            while (at < n || pieces.empty()) {
                // Mostly short pieces, to cross block edges in every way; now
                // and then a long one that holds whole blocks.
                const size_t maxPiece = rng() % 8 == 0 ? 300 : 70;
                const size_t piece = std::min<size_t>(n - at, rng() % (maxPiece + 1));
                md5.Update(input.data() + at, static_cast<uint32_t>(piece));
                pieces.push_back(piece);
                at += piece;
            }
            ASSERT_EQ(md5.Final(), whole) << "length " << n << ", trial " << trial;
        }
    }
}

TEST(MD5Checksum, AgreesWithOpenSslOnRandomInputs)
{
    std::mt19937 rng(20240607);
    for (int trial = 0; trial < 300; ++trial) {
        // Lengths around block edges dominate; some run to tens of kilobytes.
        const size_t n = trial % 10 == 0 ? rng() % 100000 : rng() % 300;
        const Bytes input = RandomBytes(rng, n);
        const QString text = Digest(input);
        ASSERT_EQ(text, OpenSslDigest(input)) << "length " << n;
        ExpectDigestText(text);
    }
}

// The bit count is 64 bits wide: past 512 MiB its low word wraps and carries
// into the high word, and the length block at the end must say so.
TEST(MD5Checksum, BitCountCarriesIntoTheHighWordPast512MiB)
{
    std::mt19937 rng(64);
    const Bytes piece = RandomBytes(rng, 1 << 20);
    CMD5Checksum md5;
    EVP_MD_CTX* ctx = EVP_MD_CTX_new();
    ASSERT_EQ(EVP_DigestInit_ex(ctx, EVP_md5(), nullptr), 1);
    auto feed = [&](size_t n) {
        md5.Update(piece.data(), static_cast<uint32_t>(n));
        EVP_DigestUpdate(ctx, piece.data(), n);
    };
    feed(3);
    for (int i = 0; i < 512; ++i)
        feed(piece.size());
    feed(1000);
    unsigned char out[EVP_MAX_MD_SIZE];
    unsigned len = 0;
    ASSERT_EQ(EVP_DigestFinal_ex(ctx, out, &len), 1);
    EVP_MD_CTX_free(ctx);
    EXPECT_EQ(md5.Final(),
              QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(out), int(len)).toHex()));
}

} // namespace
