// Lines of checksum lists taken apart: every form, the lengths that make an
// algorithm, escapes, and the lines that fall back to the cut by position.
#include "ListLine.h"

#include <gtest/gtest.h>

#include <QByteArray>

namespace {

// Exactly 32 hex digits, the length of an MD5. The other constants repeat one letter, a different
// one each, so a digest taken from the wrong place or cut at the wrong length shows in the
// comparison.
const QByteArray kMd5 = "0cc175b9c0f1b6a831c399e269772661";
const QByteArray kSha1(40, 'a');
const QByteArray kSha224(56, 'b');
const QByteArray kSha256(64, 'c');
const QByteArray kSha384(96, 'd');
// Named for its length alone: 128 digits fit both SHA-512 and BLAKE2b-512, and the list's name
// decides between them when the line has no tag.
const QByteArray k128(128, 'e');

// BLAKE2b of `bits`, as the registry has it.
Algorithm B2(std::size_t bits)
{
    // Four bits make one hex digit, so 256 bits look up 64 digits and 504 bits look up 126. A
    // length the registry lacks would come back as MD5, which is no BLAKE2b and so stands out in a
    // failed comparison.
    return FamilyMemberWithDigits(Algorithm::BLAKE2b, bits / 4).value_or(Algorithm::MD5);
}

// One line and all that parsing it must give. For a Plain row, expected and name are not a digest
// and a file name but the two pieces of the cut by position. For an escaped row, name is the name
// after its escapes are undone.
struct Case {
    const char* what;
    QByteArray line;
    bool blake2List;        // the list is named B2SUMS
    LineForm form;
    Algorithm algorithm;
    QByteArray expected;
    QByteArray name;
    // In the rows below this is false for Plain lines and for the unescaped 32-digit GNU line, and
    // true for the rest. An MD5 line counts as modern once it is tagged or escaped.
    bool modern;            // marks a list of today's forms
};

TEST(ListLine, EachFormGivesItsAlgorithmDigestAndName)
{
    // How the cut works out: 48 digits, two spaces and "f" give 32 digits, lose the next two, and
    // leave 14 digits with "  f" as the name. "SHA256 (f) = " is 13 characters, so 19 digits of
    // the SHA-1 fill up the 32, two are skipped and the name starts at digit 21. A leading
    // backslash takes one of the 32 places, so 31 digits of the MD5 follow it.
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
        // A B2SUMS line of another length is BLAKE2b of that length, as
        // b2sum reads it; elsewhere such lengths are the usual algorithm's,
        // or none.
        {"64 digits in B2SUMS: blake2b-256", kSha256 + "  f", true, LineForm::Gnu, B2(256), kSha256, "f", true},
        {"2 digits in B2SUMS: blake2b-8", "ab  f", true, LineForm::Gnu, B2(8), "ab", "f", true},
        {"126 digits in B2SUMS: blake2b-504", k128.left(126) + "  f", true, LineForm::Gnu, B2(504),
         k128.left(126), "f", true},
        {"escaped, 40 digits in B2SUMS: blake2b-160", "\\" + kSha1 + "  a\\nb", true, LineForm::GnuEscaped,
         B2(160), kSha1, "a\nb", true},
        {"2 digits unnamed: no algorithm", "ab  f", false, LineForm::Plain, Algorithm::MD5, "ab  f", "", false},
        {"48 digits unnamed: no algorithm", QByteArray(48, 'a') + "  f", false, LineForm::Plain, Algorithm::MD5,
         QByteArray(32, 'a'), QByteArray(14, 'a') + "  f", false},
        {"odd digits in B2SUMS: no algorithm", "abc  f", true, LineForm::Plain, Algorithm::MD5, "abc  f", "", false},
        {"130 digits in B2SUMS: no algorithm", k128 + "ee  f", true, LineForm::Plain, Algorithm::MD5,
         k128.left(32), k128.mid(34) + "ee  f", false},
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
        {"tagged blake2b-256", "BLAKE2b-256 (f) = " + kSha256, false, LineForm::Tagged, B2(256), kSha256, "f", true},
        {"tagged blake2b-8", "BLAKE2b-8 (f) = 0f", false, LineForm::Tagged, B2(8), "0f", "f", true},
        {"tagged blake2b-504", "BLAKE2b-504 (f) = " + k128.left(126), false, LineForm::Tagged, B2(504),
         k128.left(126), "f", true},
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
        {"blake2b-256 of 128 digits", "BLAKE2b-256 (f) = " + k128, false, LineForm::Plain, Algorithm::MD5,
         "BLAKE2b-256 (f) = " + k128.left(14), k128.mid(16), false},
        {"no blake2b-7", "BLAKE2b-7 (f) = 0", false, LineForm::Plain, Algorithm::MD5, "BLAKE2b-7 (f) = 0", "", false},
        {"no blake2b-520", "BLAKE2b-520 (f) = " + k128 + "ab", false, LineForm::Plain, Algorithm::MD5,
         "BLAKE2b-520 (f) = " + k128.left(14), k128.mid(16) + "ab", false},
        {"unknown tag", "SHA3 (f) = " + kSha256, false, LineForm::Plain, Algorithm::MD5, "SHA3 (f) = " + kSha256.left(21),
         kSha256.mid(23), false},
        {"bad escape", "\\" + kMd5 + "  a\\tb", false, LineForm::Plain, Algorithm::MD5, "\\" + kMd5.left(31),
         " a\\tb", false},
        {"md5 line with a 34th character only", kMd5 + "  ", false, LineForm::Plain, Algorithm::MD5, kMd5, "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Made anew for each case, so a B2SUMS hint cannot carry over into the next line.
        ListHints hints;
        if (c.blake2List)
            hints.named = Algorithm::BLAKE2b;
        const ListLine parsed = ParseListLine(c.line, hints);
        EXPECT_EQ(parsed.form, c.form);
        EXPECT_EQ(parsed.algorithm, c.algorithm);
        // The digest comes back in the case the line had: the upper case rows expect upper case
        // digits, so a comparison with a computed digest must allow for that.
        EXPECT_EQ(parsed.Expected(c.line).toByteArray(), c.expected);
        // The same characters after the digest give two names: backslash and "n" stay as they are
        // in a Gnu line, but become a line feed in a line that starts with a backslash.
        EXPECT_EQ(parsed.Name(c.line).toByteArray(), c.name);
        EXPECT_EQ(parsed.MarksModernList(), c.modern);
    }
}

TEST(ListLine, ListNamesSayTheirAlgorithm)
{
    // The match is case-sensitive for B2SUMS, and a suffix counts only at the end of the name:
    // "files.b2" is BLAKE2b, "x.b2.txt" says nothing. CHECKSUM names no algorithm either, so such
    // a list goes by its lines alone.
    const struct {
        const char* name;
        std::optional<Algorithm> algorithm;
    } cases[] = {
        {"B2SUMS", Algorithm::BLAKE2b}, {"files.b2", Algorithm::BLAKE2b}, {"files.blake2b", Algorithm::BLAKE2b},
        {"SHA512SUMS", Algorithm::SHA512}, {"MD5SUMS", Algorithm::MD5}, {"iso.sha256", Algorithm::SHA256},
        {"b2sums", std::nullopt}, {"x.b2.txt", std::nullopt}, {"CHECKSUM", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(HintsForListName(QString::fromLatin1(c.name)).named, c.algorithm) << c.name;
}

TEST(ListLine, AListNamedForOneLengthReadsOtherLengthsAsUsual)
{
    // An MD5SUMS holding 64 digits is still SHA-256, as before names counted;
    // a B2SUMS's 128 digits are BLAKE2b, not SHA-512.
    const QByteArray digits64(64, 'a'), digits128(128, 'b');
    // An MD5 has 32 digits, so the name cannot hold for a line of 64, and the length decides.
    EXPECT_EQ(ParseListLine(digits64 + "  f", HintsForListName(u"MD5SUMS")).algorithm, Algorithm::SHA256);
    EXPECT_EQ(ParseListLine(digits128 + "  f", HintsForListName(u"B2SUMS")).algorithm, Algorithm::BLAKE2b);
    // Without a hint from the name, 128 digits fall to SHA-512. This is the counterpart of the
    // line above, with only the list's name changed.
    EXPECT_EQ(ParseListLine(digits128 + "  f", HintsForListName(u"list.txt")).algorithm, Algorithm::SHA512);
}

TEST(ListLine, EscapingANameReadsBackAsTheSameName)
{
    // The last name is two backslashes and an "n". Escaped it is four backslashes and an "n",
    // which reads back correctly only if the escapes are undone in pairs from the left; looking
    // for backslash-n first would find a line feed that is not there.
    const QString names[] = {QStringLiteral("plain"), QStringLiteral("a\\b"), QStringLiteral("new\nline"),
                             QStringLiteral("cr\rhere"), QStringLiteral("\\\\n")};
    for (const QString& name : names) {
        SCOPED_TRACE(name.toStdString());
        // A backslash, a line feed or a carriage return each call for escaping on their own.
        EXPECT_EQ(NeedsEscape(name), name != QStringLiteral("plain"));
        // The leading backslash marks the line as escaped. "plain" gets it too, though it needs
        // none, so a name without escapes must also pass through the escaped form unchanged.
        const QByteArray line = "\\" + kSha1 + "  " + EscapeName(name).toUtf8();
        const ListLine parsed = ParseListLine(line);
        // Stops the test here, since in another form the name would be read by other rules and
        // comparing it would say nothing.
        ASSERT_EQ(parsed.form, LineForm::GnuEscaped);
        EXPECT_EQ(parsed.Name(line).toByteArray(), name.toUtf8());
    }
}

} // namespace

TEST(ListLineWriter, FormsAndEscapesAsEachUserWritesThem)
{
    // 32 digits, so the untagged lines read back as MD5 without a hint.
    const QByteArray hex = "0123456789abcdef0123456789abcdef";
    const struct {
        const char* what;
        LineForm form;
        QByteArray name;
        // Special escapes a name holding a backslash or a carriage return. LineFeed leaves both
        // alone until the name also holds a line feed, and then escapes all three, because the
        // leading backslash makes the reader undo every escape in the name.
        EscapeWhen when;
        QByteArray line;
    } cases[] = {
        {"gnu", LineForm::Gnu, "a b", EscapeWhen::Special, hex + "  a b"},
        {"tagged", LineForm::Tagged, "a", EscapeWhen::Special, "MD5 (a) = " + hex},
        {"md5sum escapes a backslash", LineForm::Gnu, "a\\b", EscapeWhen::Special, "\\" + hex + "  a\\\\b"},
        {"md5sum escapes a CR", LineForm::Tagged, "a\rb", EscapeWhen::Special, "\\MD5 (a\\rb) = " + hex},
        {"a save keeps a backslash", LineForm::Plain, "a\\b", EscapeWhen::LineFeed, hex + "  a\\b"},
        {"a save keeps a CR", LineForm::Plain, "a\rb", EscapeWhen::LineFeed, hex + "  a\rb"},
        {"a line feed escapes all", LineForm::Plain, "a\n\\\r", EscapeWhen::LineFeed, "\\" + hex + "  a\\n\\\\\\r"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FormatListLine(c.form, Algorithm::MD5, hex, c.name, c.when), c.line) << c.what;
        // Every line the writer makes with a digest reads back as that name.
        if (c.form != LineForm::Plain || c.when == EscapeWhen::LineFeed) {
            // A Plain row is written again here, as Gnu and with Special, so the line read back
            // can differ from the one compared above: "a\b" was saved bare there and is escaped
            // here.
            const QByteArray line = FormatListLine(c.form == LineForm::Plain ? LineForm::Gnu : c.form,
                                                   Algorithm::MD5, hex, c.name, EscapeWhen::Special);
            const ListLine parsed = ParseListLine(line);
            EXPECT_EQ(parsed.Name(line).toByteArray(), c.name) << c.what;
        }
    }
    // Names in results follow the LineFeed rule: a backslash alone changes nothing.
    EXPECT_EQ(ResultName("plain\\name"), QByteArray("plain\\name"));
    // With a line feed in the name, the backslash at its end is doubled as well, and the marking
    // backslash stands directly before the name, as there is no digest in front of it.
    EXPECT_EQ(ResultName("two\nlines\\"), QByteArray("\\two\\nlines\\\\"));
}
