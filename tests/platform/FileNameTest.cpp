// The file-name codec: bytes -> text -> the same bytes for any byte string,
// the text other programs show for UTF-8, what text without bytes does, and
// the places that use it to reach files (CFile, file: URLs, Qt's text).
#include "File.h"
#include "FileException.h"
#include "FileName.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <QUrl>

#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <ostream>
#include <random>
#include <unistd.h>

namespace {

QString U16(const char16_t* s)
{
    return QString::fromUtf16(s);
}

struct CodecCase {
    const char* name;
    QByteArray bytes;
    QString text;
};

void PrintTo(const CodecCase& c, std::ostream* os)
{
    *os << c.name;
}

class Codec : public ::testing::TestWithParam<CodecCase> {};

TEST_P(Codec, DecodesToTheTextAndEncodesBackToTheBytes)
{
    const CodecCase& c = GetParam();
    EXPECT_EQ(FileName::Decode(c.bytes), c.text);
    EXPECT_EQ(FileName::Encode(c.text), c.bytes);
    EXPECT_TRUE(FileName::RoundTrips(c.text));
}

INSTANTIATE_TEST_SUITE_P(
    Names, Codec,
    ::testing::Values(
        CodecCase{"Empty", "", ""},
        CodecCase{"Ascii", "plain name.txt", "plain name.txt"},
        CodecCase{"NulIsAscii", QByteArray("a\0b", 3), QString(QLatin1String("a\0b", 3))},
        CodecCase{"Utf8TwoBytes", "caf\xc3\xa9", U16(u"caf\u00e9")},
        CodecCase{"Utf8ThreeBytes", "\xe4\xb8\xad\xe6\x96\x87", U16(u"\u4e2d\u6587")},
        CodecCase{"Cyrillic", "\xd1\x84\xd0\xb0\xd0\xb9\xd0\xbb", U16(u"\u0444\u0430\u0439\u043b")},
        CodecCase{"EmojiIsASurrogatePair", "\xf0\x9f\x98\x80", U16(u"\U0001F600")},
        CodecCase{"HighestCodePoint", "\xf4\x8f\xbf\xbf", U16(u"\U0010FFFF")},
        CodecCase{"Latin1Byte", "caf\xe9.txt", U16(u"caf\xdce9.txt")},
        CodecCase{"StrayFFAfterUtf8", "\xc3\xa9t\xc3\xa9\xff", U16(u"\u00e9t\u00e9\xdcff")},
        CodecCase{"LoneContinuation", "\x80", U16(u"\xdc80")},
        CodecCase{"TruncatedSequence", "\xe2\x82", U16(u"\xdce2\xdc82")},
        CodecCase{"TruncatedThenValid", "\xe2\x82\xe2\x82\xac", U16(u"\xdce2\xdc82\u20ac")},
        CodecCase{"OverlongSlash", "\xc0\xaf", U16(u"\xdcc0\xdcaf")},
        CodecCase{"OverlongThreeBytes", "\xe0\x80\xaf", U16(u"\xdce0\xdc80\xdcaf")},
        CodecCase{"EncodedSurrogateIsNotUtf8", "\xed\xb3\xa9", U16(u"\xdced\xdcb3\xdca9")},
        CodecCase{"AboveU10FFFF", "\xf4\x90\x80\x80", U16(u"\xdcf4\xdc90\xdc80\xdc80")},
        CodecCase{"FiveByteForm", "\xf8\x88\x80\x80\x80", U16(u"\xdcf8\xdc88\xdc80\xdc80\xdc80")}),
    [](const ::testing::TestParamInfo<CodecCase>& param) { return std::string(param.param.name); });

// Any byte string survives bytes -> text -> bytes, and its text survives
// text -> bytes -> text. Bytes are drawn mostly from the high half, with
// lead and continuation bytes common, so valid and broken sequences mix.
TEST(CodecProperty, RandomByteStringsRoundTrip)
{
    std::mt19937 rng(20241216);
    const unsigned char pool[] = {'a', '/', '.', 0x00, 0x7f, 0x80, 0x8f, 0x9f, 0xa0, 0xbf,
                                  0xc0, 0xc2, 0xc3, 0xdf, 0xe0, 0xe2, 0xed, 0xef, 0xf0,
                                  0xf4, 0xf5, 0xfe, 0xff};
    for (int i = 0; i < 20000; ++i) {
        QByteArray bytes;
        const int n = int(rng() % 24);
        for (int k = 0; k < n; ++k)
            bytes += (rng() % 3 == 0) ? char(rng() & 0xff) : char(pool[rng() % sizeof pool]);
        const QString text = FileName::Decode(bytes);
        ASSERT_EQ(FileName::Encode(text), bytes) << bytes.toHex().toStdString();
        ASSERT_TRUE(FileName::RoundTrips(text)) << bytes.toHex().toStdString();
        // Valid UTF-8 decodes as every UTF-8 decoder does.
        const QString qt = QString::fromUtf8(bytes);
        if (qt.toUtf8() == bytes && !qt.contains(QChar::ReplacementCharacter)) {
            ASSERT_EQ(text, qt) << bytes.toHex().toStdString();
        }
    }
}

// Text that no byte string decodes to has a defined form, but not its own
// bytes: RoundTrips says so, and the text it comes back as differs.
TEST(CodecProperty, TextWithoutBytesIsDefinedAndDetected)
{
    struct Case {
        QString text;
        QByteArray bytes;
        bool roundTrips;
    };
    const Case cases[] = {
        // A reserved character between others stays a stray byte: exact.
        {U16(u"a\xdce9" "b"), "a\xe9" "b", true},
        // Two reserved characters whose bytes make "é": they would come
        // back as U+00E9, another name.
        {U16(u"\xdcc3\xdca9"), "\xc3\xa9", false},
        // Unpaired surrogates outside U+DC80..U+DCFF: the replacement character.
        {U16(u"x\xd800y"), "x\xef\xbf\xbdy", false},
        {U16(u"\xdc41"), "\xef\xbf\xbd", false},
        {U16(u"\xdfff"), "\xef\xbf\xbd", false},
        // A high surrogate before a reserved character is a pair, not a byte.
        {U16(u"\xd800\xdc80"), "\xf0\x90\x82\x80", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bytes.toHex().toStdString());
        EXPECT_EQ(FileName::Encode(c.text), c.bytes);
        EXPECT_EQ(FileName::RoundTrips(c.text), c.roundTrips);
        EXPECT_EQ(FileName::Decode(FileName::Encode(c.text)) == c.text, c.roundTrips);
    }
}

TEST(CodecDisplay, ReservedCharactersShowAsEscapes)
{
    EXPECT_EQ(FileName::ForDisplay(U16(u"caf\xdce9.txt")), QStringLiteral("caf\\xE9.txt"));
    EXPECT_EQ(FileName::ForDisplay(U16(u"\u00e9\xdcff\xdc80")), U16(u"\u00e9\\xFF\\x80"));
    EXPECT_EQ(FileName::ForDisplay(U16(u"a\xd800" "b\xdc41")), U16(u"a\ufffd" "b\ufffd"));
    EXPECT_EQ(FileName::ForDisplay(U16(u"\U0001F600 \u0444")), U16(u"\U0001F600 \u0444"));
    EXPECT_EQ(FileName::ForDisplay(QStringLiteral("plain")), QStringLiteral("plain"));
}

TEST(CodecUrl, LocalPathsComeFromTheUrlsBytes)
{
    EXPECT_EQ(FileName::LocalPathOfUrl(QUrl::fromEncoded("file:///tmp/caf%E9.txt")),
              U16(u"/tmp/caf\xdce9.txt"));
    EXPECT_EQ(FileName::LocalPathOfUrl(QUrl::fromEncoded("file:///tmp/caf%C3%A9%20x%25.txt")),
              U16(u"/tmp/caf\u00e9 x%.txt"));
    const QString utf8 = U16(u"/tmp/a b/\u0444\u0430\u0439\u043b #1.txt");
    EXPECT_EQ(FileName::LocalPathOfUrl(QUrl::fromLocalFile(utf8)), utf8);
    EXPECT_EQ(FileName::LocalPathOfUrl(QUrl(QStringLiteral("https://example.org/x"))), QString());
}

// Names on disk, created and listed by their bytes.
class CodecOnDisk : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }
    void TearDown() override
    {
        // QTemporaryDir cannot remove names that are not UTF-8.
        if (DIR* d = ::opendir(Dir().constData())) {
            while (const dirent* e = ::readdir(d))
                if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0)
                    ::unlink((Dir() + '/' + e->d_name).constData());
            ::closedir(d);
        }
    }
    QByteArray Dir() const { return QFile::encodeName(m_dir.path()); }
    QString Make(const QByteArray& name, const QByteArray& contents)
    {
        const QByteArray path = Dir() + '/' + name;
        const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        EXPECT_GE(fd, 0);
        EXPECT_EQ(::write(fd, contents.constData(), size_t(contents.size())), contents.size());
        ::close(fd);
        return FileName::Decode(path);
    }
    static QByteArray ReadAll(const QString& path)
    {
        CFile file(path);
        char buf[256];
        const uint32_t n = file.Read(buf, sizeof buf);
        return QByteArray(buf, n);
    }

    QTemporaryDir m_dir;
};

TEST_F(CodecOnDisk, CFileOpensExactlyTheNamedBytes)
{
    // A Latin-1 name and its UTF-8 twin: each path opens its own file.
    const QString latin1 = Make("caf\xe9.txt", "latin1");
    const QString utf8 = Make("caf\xc3\xa9.txt", "utf8");
    const QString mixed = Make("\xc3\xa9t\xc3\xa9\xff.txt", "mixed");
    EXPECT_EQ(ReadAll(latin1), "latin1");
    EXPECT_EQ(ReadAll(utf8), "utf8");
    EXPECT_EQ(ReadAll(mixed), "mixed");

    // Text whose bytes would reach the twin "café.txt" is refused, not opened.
    const QString lookalike = FileName::Decode(Dir()) + U16(u"/caf\xdcc3\xdca9.txt");
    try {
        CFile file(lookalike);
        FAIL() << "opened";
    } catch (const CFileException& e) {
        EXPECT_EQ(e.m_cause, CFileException::badPath);
        EXPECT_EQ(e.m_strFileName, lookalike);
    }
    // NUL cannot be in a path.
    EXPECT_THROW(CFile(FileName::Decode(Dir()) + QStringLiteral("/a") + QChar(0) + QStringLiteral("b")),
                 CFileException);
}

TEST_F(CodecOnDisk, QtsTextOfAPathIsTakenBackToItsBytes)
{
    const QString dir = FileName::Decode(Dir());
    const QString latin1 = Make("caf\xe9.txt", "1");
    Make("caf\xc3\xa9.txt", "2");
    // Qt shows 0xE9 as U+FFFD; the folder holds one name it shows that way.
    const QString qtText = QFile::decodeName(Dir() + "/caf\xe9.txt");
    ASSERT_TRUE(qtText.contains(QChar::ReplacementCharacter));
    EXPECT_EQ(FileName::ExactPathOfQtText(qtText), latin1);
    // Valid UTF-8 is exact as Qt gives it.
    EXPECT_EQ(FileName::ExactPathOfQtText(dir + U16(u"/caf\u00e9.txt")), dir + U16(u"/caf\u00e9.txt"));
    // Two names Qt shows alike: neither is guessed; Qt's text stays, and
    // opening it fails rather than reaching either file.
    Make("caf\xe8.txt", "3");
    EXPECT_EQ(FileName::ExactPathOfQtText(qtText), qtText);
    EXPECT_THROW(CFile{qtText}, CFileException);
    // A name that really holds U+FFFD is itself.
    const QString replacement = Make("r\xef\xbf\xbd.txt", "4");
    EXPECT_EQ(FileName::ExactPathOfQtText(replacement), replacement);
}

} // namespace
