// Lines of checksum lists taken apart: every form, the lengths that make an
// algorithm, escapes, and the lines that fall back to the cut by position.
#include "ListLine.h"

#include <gtest/gtest.h>

#include <QByteArray>

namespace {

const QByteArray kMd5 = "0cc175b9c0f1b6a831c399e269772661";
const QByteArray kSha1(40, 'a');
const QByteArray kSha224(56, 'b');
const QByteArray kSha256(64, 'c');
const QByteArray kSha384(96, 'd');
const QByteArray k128(128, 'e');

struct Case {
    const char* what;
    QByteArray line;
    bool blake2List;        // the list is named B2SUMS
    LineForm form;
    Algorithm algorithm;
    QByteArray expected;
    QByteArray name;
    bool modern;            // marks a list of today's forms
};

TEST(ListLine, EachFormGivesItsAlgorithmDigestAndName)
{
    const Case cases[] = {
        // GNU lines of every length, with either separator.
        {"md5, text", kMd5 + "  a.txt", false, LineForm::Gnu, Algorithm::MD5, kMd5, "a.txt", false},
        {"md5, binary", kMd5 + " *b.bin", false, LineForm::Gnu, Algorithm::MD5, kMd5, "b.bin", false},
        {"sha1", kSha1 + "  f", false, LineForm::Gnu, Algorithm::SHA1, kSha1, "f", true},
        {"sha224", kSha224 + " *f", false, LineForm::Gnu, Algorithm::SHA224, kSha224, "f", true},
        {"sha256", kSha256 + "  sub/dir/f g", false, LineForm::Gnu, Algorithm::SHA256, kSha256, "sub/dir/f g", true},
        {"sha384", kSha384 + "  f", false, LineForm::Gnu, Algorithm::SHA384, kSha384, "f", true},
        {"128 digits: sha512", k128 + "  f", false, LineForm::Gnu, Algorithm::SHA512, k128, "f", true},
        {"128 digits in B2SUMS: blake2b", k128 + "  f", true, LineForm::Gnu, Algorithm::BLAKE2b, k128, "f", true},
        {"upper case", kSha256.toUpper() + "  F", false, LineForm::Gnu, Algorithm::SHA256, kSha256.toUpper(), "F", true},
        {"a name with a backslash, unescaped form", kSha1 + "  a\\nb", false, LineForm::Gnu, Algorithm::SHA1, kSha1, "a\\nb", true},
        // md5sum's escaped lines, 32 digits included.
        {"escaped md5", "\\" + kMd5 + "  a\\nb\\\\c\\rd", false, LineForm::GnuEscaped, Algorithm::MD5, kMd5,
         "a\nb\\c\rd", true},
        {"escaped sha256", "\\" + kSha256 + " *x\\\\y", false, LineForm::GnuEscaped, Algorithm::SHA256, kSha256,
         "x\\y", true},
        // Tagged lines, plain and escaped; the digest follows the last ") = ".
        {"tagged md5", "MD5 (a.txt) = " + kMd5, false, LineForm::Tagged, Algorithm::MD5, kMd5, "a.txt", true},
        {"tagged sha256", "SHA256 (x (1)) = y) = " + kSha256, false, LineForm::Tagged, Algorithm::SHA256, kSha256,
         "x (1)) = y", true},
        {"tagged blake2b", "BLAKE2b (f) = " + k128, false, LineForm::Tagged, Algorithm::BLAKE2b, k128, "f", true},
        {"tagged blake2b-512", "BLAKE2b-512 (f) = " + k128, false, LineForm::Tagged, Algorithm::BLAKE2b, k128, "f", true},
        {"tagged sha512 in B2SUMS", "SHA512 (f) = " + k128, true, LineForm::Tagged, Algorithm::SHA512, k128, "f", true},
        {"tagged, escaped", "\\SHA1 (a\\nb) = " + kSha1, false, LineForm::TaggedEscaped, Algorithm::SHA1, kSha1,
         "a\nb", true},
        {"tagged upper case", "SHA1 (f) = " + kSha1.toUpper(), false, LineForm::Tagged, Algorithm::SHA1,
         kSha1.toUpper(), "f", true},
        // No form: cut by position, 32 characters, skip 2, the rest.
        {"empty", "", false, LineForm::Plain, Algorithm::MD5, "", "", false},
        {"short", "x", false, LineForm::Plain, Algorithm::MD5, "x", "", false},
        {"comment", "# SHA256 checksums", false, LineForm::Plain, Algorithm::MD5, "# SHA256 checksums", "", false},
        {"pgp armour", "-----BEGIN PGP SIGNED MESSAGE-----", false, LineForm::Plain, Algorithm::MD5,
         "-----BEGIN PGP SIGNED MESSAGE---", "", false},
        {"wrong length", QByteArray(50, 'a') + "  f", false, LineForm::Plain, Algorithm::MD5, QByteArray(32, 'a'),
         QByteArray(16, 'a') + "  f", false},
        {"one space only", kSha256 + " f", false, LineForm::Plain, Algorithm::MD5, kSha256.left(32),
         kSha256.mid(34) + " f", false},
        {"no name", kSha256 + "  ", false, LineForm::Plain, Algorithm::MD5, kSha256.left(32), kSha256.mid(34) + "  ",
         false},
        {"tag of the wrong length", "SHA256 (f) = " + kSha1, false, LineForm::Plain, Algorithm::MD5,
         "SHA256 (f) = " + kSha1.left(19), kSha1.mid(21), false},
        {"unknown tag", "SHA3 (f) = " + kSha256, false, LineForm::Plain, Algorithm::MD5, "SHA3 (f) = " + kSha256.left(21),
         kSha256.mid(23), false},
        {"bad escape", "\\" + kMd5 + "  a\\tb", false, LineForm::Plain, Algorithm::MD5, "\\" + kMd5.left(31),
         " a\\tb", false},
        {"md5 line with a 34th character only", kMd5 + "  ", false, LineForm::Plain, Algorithm::MD5, kMd5, "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ListHints hints;
        hints.blake2 = c.blake2List;
        const ListLine parsed = ParseListLine(c.line, hints);
        EXPECT_EQ(parsed.form, c.form);
        EXPECT_EQ(parsed.algorithm, c.algorithm);
        EXPECT_EQ(parsed.Expected(c.line).toByteArray(), c.expected);
        EXPECT_EQ(parsed.Name(c.line).toByteArray(), c.name);
        EXPECT_EQ(parsed.MarksModernList(), c.modern);
    }
}

TEST(ListLine, ListNamesThatMeanBlake2)
{
    for (const char* name : {"B2SUMS", "files.b2", "files.blake2b"})
        EXPECT_TRUE(HintsForListName(QString::fromLatin1(name)).blake2) << name;
    for (const char* name : {"SHA512SUMS", "MD5SUMS", "b2sums", "x.b2.txt"})
        EXPECT_FALSE(HintsForListName(QString::fromLatin1(name)).blake2) << name;
}

TEST(ListLine, EscapingANameReadsBackAsTheSameName)
{
    const QString names[] = {QStringLiteral("plain"), QStringLiteral("a\\b"), QStringLiteral("new\nline"),
                             QStringLiteral("cr\rhere"), QStringLiteral("\\\\n")};
    for (const QString& name : names) {
        SCOPED_TRACE(name.toStdString());
        EXPECT_EQ(NeedsEscape(name), name != QStringLiteral("plain"));
        const QByteArray line = "\\" + kSha1 + "  " + EscapeName(name).toUtf8();
        const ListLine parsed = ParseListLine(line);
        ASSERT_EQ(parsed.form, LineForm::GnuEscaped);
        EXPECT_EQ(parsed.Name(line).toByteArray(), name.toUtf8());
    }
}

} // namespace
