// A digest from the clipboard: what text holds one, which algorithm is
// tried first, and the comparison with a row's file.
#include "CheckRow.h"
#include "CheckTestSupport.h"
#include "FileException.h"
#include "PastedDigest.h"
#include "RowState.h"

using namespace checktest;

namespace {

// Digests of the content kAbc, which the comparison tests write to disk, by three algorithms. The
// first two both have 64 digits, and the XXH128 one has 32, as many as an MD5 digest, so length
// alone cannot tell which algorithm made any of them.
const QByteArray kSha256Abc = "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad";
const QByteArray kBlake3Abc = "6437b3ac38465133ffb63b75273a8db548c558465d79db03fd359c6cd5bd9d85";
const QByteArray kXxh128Abc = "06b05ab6733a618578af5f94892f3950";

// One text and what parsing it must give. An empty `named` beside filled `digits` means that a
// digest was found but the text does not say which algorithm made it.
struct ParseCase {
    const char* what;
    QString text;
    std::optional<QByteArray> digits;   // nothing: no digest
    std::optional<Algorithm> named;
};

TEST(PastedDigest, TakesHexDigitsOrAWholeChecksumLine)
{
    const QString abc = kDigestAbc;
    // The digits come back as typed: upper case stays upper case, and only blanks and line ends
    // around them go. A space between the two halves of 16 digits is not trimmed and spoils the
    // digest. The over-long case has 16 * 8 + 2 = 130 digits, two more than the longest BLAKE2b
    // digest.
    const ParseCase cases[] = {
        {"hex digits", abc, abc.toLatin1(), std::nullopt},
        {"upper case, spaces and a line end trimmed", QStringLiteral("  ") + abc.toUpper() + QStringLiteral(" \r\n"),
         abc.toUpper().toLatin1(), std::nullopt},
        {"a GNU line", abc + QStringLiteral("  image.iso\n"), abc.toLatin1(), std::nullopt},
        {"a binary-mode GNU line of SHA-256", QString::fromLatin1(kSha256Abc + " *image.iso"), kSha256Abc, std::nullopt},
        {"a tagged line names its algorithm", QString::fromLatin1("SHA256 (image.iso) = " + kSha256Abc), kSha256Abc,
         Algorithm::SHA256},
        {"of several lines, the one naming the file",
         QString::fromLatin1(kBlake3Abc + "  other.iso\r\n" + kSha256Abc + "  image.iso\r\n"), kSha256Abc, std::nullopt},
        {"of several lines naming others, the first",
         QString::fromLatin1("# list\n" + kBlake3Abc + "  a.iso\n" + kSha256Abc + "  b.iso\n"), kBlake3Abc,
         std::nullopt},
        // Every even length up to 128 digits is some length of BLAKE2b.
        {"digits of a length no algorithm has", QStringLiteral("0123456789abcdef").repeated(8) + QStringLiteral("01"),
         std::nullopt, std::nullopt},
        {"digits with a space inside", abc.left(16) + QLatin1Char(' ') + abc.mid(16), std::nullopt, std::nullopt},
        {"not hex", QStringLiteral("900150983cd24fb0d6963f7d28e17f7g"), std::nullopt, std::nullopt},
        {"a sentence", QStringLiteral("Download the image and check it."), std::nullopt, std::nullopt},
        {"nothing", QString(), std::nullopt, std::nullopt},
    };
    for (const ParseCase& c : cases) {
        SCOPED_TRACE(c.what);
        // The file name matters only for texts of several lines. With "other.iso" before
        // "image.iso" the second line is taken; with only "a.iso" and "b.iso" no line names the
        // file, so the first line holding a digest is taken, past the "# list" line.
        const std::optional<PastedDigest> pasted = ParsePastedDigest(c.text, u"image.iso");
        // This must stop the test on a mismatch: a digest found where none is expected would go on
        // to dereference the empty c.digits below.
        ASSERT_EQ(pasted.has_value(), c.digits.has_value());
        if (!pasted)
            continue;
        EXPECT_EQ(pasted->digits, *c.digits);
        // Compares the optionals themselves, so naming an algorithm for an untagged line fails as
        // much as missing the one in a tag.
        EXPECT_EQ(pasted->named, c.named);
    }
}

TEST(PastedDigest, TheRowsOwnAlgorithmFirstWhereTheLengthIsAmbiguous)
{
    // A tag decides first, then the row's own algorithm if its digests have that many digits, then
    // a default for the length. So 64 digits on an MD5 row (32 digits) give SHA-256, on a BLAKE3
    // row BLAKE3, and 32 digits on a SHA-1 row (40 digits) give MD5.
    const struct {
        QByteArray digits;
        std::optional<Algorithm> named;
        Algorithm row;
        Algorithm first;
    } cases[] = {
        {kSha256Abc, std::nullopt, Algorithm::MD5, Algorithm::SHA256},     // one usual algorithm of 64 digits
        {kSha256Abc, std::nullopt, Algorithm::BLAKE3, Algorithm::BLAKE3},  // the row's own has 64 too
        {kXxh128Abc, std::nullopt, Algorithm::XXH128, Algorithm::XXH128},
        {kXxh128Abc, std::nullopt, Algorithm::SHA1, Algorithm::MD5},
        {kSha256Abc, Algorithm::SHA256, Algorithm::BLAKE3, Algorithm::SHA256},   // a tag says
    };
    for (const auto& c : cases)
        EXPECT_EQ(FirstAlgorithmFor(PastedDigest{c.digits, c.named}, c.row), c.first) << c.digits.constData();
}

// Collects the notes that comparisons give, in order, so that a test can check their number as
// well as their content.
class CompareWithDigest : public CheckFixture
{
protected:
    void SetUp() override
    {
        CheckFixture::SetUp();
        m_commands.SetDigestNoteHandler([this](const CCheckList::DigestNote& note) { m_notes.push_back(note); });
    }
    std::vector<CCheckList::DigestNote> m_notes;
};

TEST_F(CompareWithDigest, SaysWhetherTheRowsFileMatchesComputingTheDigestItLacks)
{
    using Tone = CCheckList::DigestNote::Tone;
    // The file has to exist before the command runs, because opening a single file digests it at
    // once.
    WriteFile(PathOf("image.iso"), kAbc);
    m_ui.AnswerFileDialog(PathOf("image.iso"));
    m_commands.OnOpenSingleFile();   // an MD5 row
    // All cases run on the same row. In the tagged case the digits are the file's true BLAKE3
    // digest, yet the tag limits the comparison to SHA-256, so it does not match; without the tag
    // the BLAKE3 attempt would have matched.
    const struct {
        const char* what;
        QString text;
        Algorithm rowAlgorithm;
        Tone tone;
        const char* said;
    } cases[] = {
        {"the row's own digest, in upper case", kDigestAbc.toUpper(), Algorithm::MD5, Tone::Matches,
         "The clipboard's digest matches image.iso."},
        {"another digest of that length", kDigestA, Algorithm::MD5, Tone::DoesNotMatch,
         "The clipboard's digest does NOT match image.iso."},
        {"a whole line of another algorithm, computed for it", QString::fromLatin1(kSha256Abc + "  image.iso"),
         Algorithm::MD5, Tone::Matches, "The clipboard's digest matches image.iso."},
        {"a tagged line whose digest is not its tag's", QString::fromLatin1("SHA256 (image.iso) = " + kBlake3Abc),
         Algorithm::MD5, Tone::DoesNotMatch, "The clipboard's digest does NOT match image.iso."},
        // 32 digits: MD5 first (the row's), then XXH128 by the first-file rule.
        {"an ambiguous length, matching the other algorithm", QString::fromLatin1(kXxh128Abc), Algorithm::MD5,
         Tone::Matches, "The clipboard's digest matches image.iso."},
        {"an ambiguous length, matching neither", QString(32, QLatin1Char('f')), Algorithm::MD5,
         Tone::DoesNotMatch, "The clipboard's digest does NOT match image.iso."},
        {"no digest", QStringLiteral("see the web page"), Algorithm::MD5, Tone::Notice,
         "The clipboard holds no digest: copy its hexadecimal digits or a whole checksum line."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The handler only appends, so without this the second case would find two notes.
        m_notes.clear();
        m_commands.CompareWithDigestText(0, c.text);
        // One note per comparison, even where two algorithms were tried: the first failed attempt
        // must not be announced by itself.
        ASSERT_EQ(m_notes.size(), 1u);
        EXPECT_EQ(m_notes[0].tone, c.tone);
        EXPECT_EQ(m_notes[0].text, QString::fromLatin1(c.said));
        EXPECT_TRUE(m_notes[0].listPath.isEmpty());
        // The row is left as it was.
        EXPECT_EQ(m_list.GetItemText(0, checkrow::colMD5), kDigestAbc);
        // A match by another algorithm must not switch the row to that algorithm.
        EXPECT_EQ(rowstate::AlgorithmOf(m_list, 0), c.rowAlgorithm);
    }
    EXPECT_TRUE(m_ui.boxes.empty());
}

TEST_F(CompareWithDigest, APendingRowIsDigestedForItAndStaysPending)
{
    WriteFile(PathOf("image.iso"), kAbc);
    // The loaded row has an expected SHA-256 digest but has not been checked yet.
    LoadList("SHA256SUMS", kSha256Abc + "  image.iso\n");
    m_commands.CompareWithDigestText(0, QString::fromLatin1(kBlake3Abc));
    ASSERT_EQ(m_notes.size(), 1u);
    // 64 digits: SHA-256 first (the row's), then BLAKE3, which matches.
    EXPECT_EQ(m_notes[0].text, QStringLiteral("The clipboard's digest matches image.iso."));
    // The file was digested and matched, but against the clipboard and not against the list, so
    // this does not count as the row's verification.
    EXPECT_EQ(rowstate::StateOf(m_list, 0), RowState::Pending);
    // The list's run still verifies the row.
    m_commands.OnRunCheck();
    EXPECT_EQ(m_list.GetItemText(0, checkrow::colMD5), checkrow::PassedText(QString::fromLatin1(kSha256Abc)));
}

TEST_F(CompareWithDigest, NoRowAndAFileThatCannotBeRead)
{
    // Row -1 stands for no row. The text does hold a digest, so the notice can only be about the
    // missing selection.
    m_commands.CompareWithDigestText(-1, kDigestAbc);
    ASSERT_EQ(m_notes.size(), 1u);
    EXPECT_EQ(m_notes[0].tone, CCheckList::DigestNote::Tone::Notice);
    EXPECT_EQ(m_notes[0].text, QStringLiteral("Select the file to compare with the clipboard's digest."));

    // A file gone since: the framework's box reports the file error.
    m_notes.clear();
    LoadList("MD5SUMS", kDigestAbc.toLatin1() + "  gone\n");
    try {
        m_commands.CompareWithDigestText(0, kDigestAbc);
        // Records the failure without leaving the test, so the check after the handlers still
        // runs.
        ADD_FAILURE() << "no file exception";
    } catch (const CFileException& e) {
        EXPECT_EQ(e.m_cause, CFileException::fileNotFound);
        EXPECT_EQ(e.m_strFileName, PathOf("gone"));
    }
    // The exception leaves the command before any note is given, so the user is not told of a
    // mismatch for a file that was never read.
    EXPECT_TRUE(m_notes.empty());
}

} // namespace
