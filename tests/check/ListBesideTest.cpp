// The list beside a file: which names are tried and in what order, what a
// search reads and where it stops, and the comparison Open Single File and
// the open route's run make with what it finds.
#include "CheckRow.h"
#include "CheckTestSupport.h"
#include "ListBeside.h"
#include "RowState.h"
#include "RowText.h"

#include <QDir>

#include <sys/stat.h>

using namespace checktest;

namespace {

// Digests of the three bytes "abc".
const QByteArray kSha256Abc = "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad";
const QByteArray kSha1Abc = "a9993e364706816aba3e25717850c26c9cd0d89d";
const QByteArray kSha512Abc = "ddaf35a193617abacc417349ae20413112e6fa4e89a97ea20a9eeee64b55d39a"
                              "2192992a274fc1a836ba3c23a3feebbd454d4423643ce80e2a9ac94fa54ca49f";
// 128 hex digits, the same length as the SHA-512 digest above, so a list line with no other hint
// cannot tell the two apart. The DIGESTS cases below rest on this.
const QByteArray kBlake2bAbc = "ba80a53f981c4d0d6a2797b69f12f6e94c212f14685ac4b74b12bb6fdbffa2d1"
                               "7d87c5392aab792dc252d5de4533cc9518d38aa8dbf1925ab92386edd4009923";
// 64 digits, as long as a SHA-256 digest; only the name B3SUMS tells the search that such a line
// is BLAKE3.
const QByteArray kBlake3Abc = "6437b3ac38465133ffb63b75273a8db548c558465d79db03fd359c6cd5bd9d85";
const QByteArray kMd5Abc = kDigestAbc.toLatin1();
// Digits of the right length that match nothing.
const QByteArray kWrong64(64, 'e');

// Gives the place of a name, or -1 when it is absent. The result is signed so that -1 works, but
// -1 is also less than any real place, so callers must check for absence before they compare two
// places.
std::ptrdiff_t IndexOf(const std::vector<QString>& names, const char* name)
{
    const auto it = std::find(names.begin(), names.end(), QString::fromLatin1(name));
    return it == names.end() ? -1 : it - names.begin();
}

// The folder's entries are passed in as a list, so nothing has to exist on disk. Names built from
// the file's name or fixed by the registry, such as image.iso.sha256 and SHA256SUMS, are expected
// although the entries do not hold them; the mixed lists come from the entries alone.
TEST(BesideNames, FileEndingsFirstThenListNamesThenMixedListsMostAlikeFirst)
{
    // The entries are deliberately out of order: zz-CHECKSUM is given first and expected last. The
    // four mixed lists share 9, 5, 0 and 0 leading characters with image.iso, and the two that
    // share none are expected in alphabetical order.
    const std::vector<QString> names = beside::CandidateNames(
        u"image.iso", {"zz-CHECKSUM", "image-x86_64-CHECKSUM", "other.iso.DIGESTS", "image.iso.DIGESTS",
                       "image.iso", "notes.txt", "-CHECKSUM"});
    // The order the search tries: each a step after the one before.
    const char* order[] = {
        "image.iso.sha256", "image.iso.sha512", "image.iso.sha1", "image.iso.md5", "image.iso.b2",
        "image.iso.b3", "image.iso.sha256sum", "image.iso.md5sum", "SHA256SUMS", "SHA512SUMS", "SHA1SUMS",
        "MD5SUMS", "B2SUMS", "B3SUMS", "CHECKSUM", "image.iso.DIGESTS", "image-x86_64-CHECKSUM",
        "other.iso.DIGESTS", "zz-CHECKSUM",
    };
    for (std::size_t i = 0; i < std::size(order); ++i) {
        SCOPED_TRACE(order[i]);
        // Must come before the comparison, and must end the test on failure: a missing name has
        // place -1 and would pass as standing before its successor.
        ASSERT_GE(IndexOf(names, order[i]), 0);
        // The first name has no predecessor. Comparing neighbours is enough, since the order of
        // the whole row follows from them.
        if (i > 0) {
            EXPECT_LT(IndexOf(names, order[i - 1]), IndexOf(names, order[i]));
        }
    }
    // Every list name and ending of the registry is tried; a bare ending,
    // the file itself and names of no list are not.
    for (const AlgorithmInfo& info : Algorithms()) {
        for (const char* listName : info.listNames) {
            // The registry's arrays can hold null entries, which name no list and are skipped.
            if (listName) {
                EXPECT_GE(IndexOf(names, listName), 0) << listName;
            }
        }
        for (const char* ending : info.listExtensions) {
            // Adding a null pointer to a std::string is undefined, so the check has to come before
            // the name is built.
            if (ending) {
                EXPECT_GE(IndexOf(names, (std::string("image.iso") + ending).c_str()), 0) << ending;
            }
        }
    }
    EXPECT_EQ(IndexOf(names, "-CHECKSUM"), -1);
    EXPECT_EQ(IndexOf(names, "image.iso"), -1);
    EXPECT_EQ(IndexOf(names, "notes.txt"), -1);
    // A set drops duplicates, so equal sizes mean that no name is offered twice, even where an
    // entry such as image.iso.DIGESTS could be reached in more than one way.
    EXPECT_EQ(std::set<QString>(names.begin(), names.end()).size(), names.size());
}

class BesideSearch : public CheckFixture
{
protected:
    beside::Search Find() { return beside::FindListBeside(PathOf("image.iso")); }
};

// What a folder's lists make of the file image.iso: the list that names it,
// with the algorithm and digits it expects, or none.
struct SearchCase {
    const char* what;
    std::vector<std::pair<const char*, QByteArray>> files;   // name, bytes
    const char* list;            // the list found; null for none
    // When list is null, this and the two fields after it are only fillers and are not compared.
    Algorithm algorithm;
    QByteArray digits;
    // True when the list's name settles no algorithm and the number of digits chose it, as with
    // 128 digits taken for SHA-512.
    bool fromLength;
};

TEST_F(BesideSearch, FindsTheFirstListThatNamesTheFileInTheOrderOfTheNames)
{
    // Where two lists compete, their digits differ, so the result shows which one was read:
    // SHA256SUMS holds the wrong 'e' digits while image.iso.sha256 holds the real ones. Digits
    // come back as written, upper case included. In the DIGESTS case the BLAKE2b line stands first
    // and is the one returned, yet labelled SHA512, because the comment line above it is not
    // consulted.
    const SearchCase cases[] = {
        {"a GNU line in SHA256SUMS", {{"SHA256SUMS", "0000000000000000000000000000000000000000000000000000000000000000  other\n" + kSha256Abc + "  image.iso\n"}},
         "SHA256SUMS", Algorithm::SHA256, kSha256Abc, false},
        {"a binary-mode line with ./ in MD5SUMS", {{"MD5SUMS", kMd5Abc.toUpper() + " *./image.iso\r\n"}},
         "MD5SUMS", Algorithm::MD5, kMd5Abc.toUpper(), false},
        {"the file's own list holding a bare digest", {{"image.iso.sha512", kSha512Abc + "\n"}},
         "image.iso.sha512", Algorithm::SHA512, kSha512Abc, false},
        {"the file's own list before the folder's", {{"SHA256SUMS", kWrong64 + "  image.iso\n"}, {"image.iso.sha256", kSha256Abc + "  image.iso\n"}},
         "image.iso.sha256", Algorithm::SHA256, kSha256Abc, false},
        {"SHA256SUMS before MD5SUMS", {{"MD5SUMS", kMd5Abc + "  image.iso\n"}, {"SHA256SUMS", kSha256Abc + "  image.iso\n"}},
         "SHA256SUMS", Algorithm::SHA256, kSha256Abc, false},
        {"a list that does not name it is passed over", {{"SHA256SUMS", kSha256Abc + "  image.iso.part\n"}, {"MD5SUMS", kMd5Abc + "  image.iso\n"}},
         "MD5SUMS", Algorithm::MD5, kMd5Abc, false},
        {"a clear-signed tagged CHECKSUM", {{"Fedora-39-x86_64-CHECKSUM",
          "-----BEGIN PGP SIGNED MESSAGE-----\nHash: SHA256\n\n# image.iso: 3 bytes\nSHA256 (image.iso) = " + kSha256Abc
              + "\n-----BEGIN PGP SIGNATURE-----\n\nxyz\n-----END PGP SIGNATURE-----\n"}},
         "Fedora-39-x86_64-CHECKSUM", Algorithm::SHA256, kSha256Abc, false},
        {"a 128-digit line of a list whose name says no algorithm", {{"image.iso.DIGESTS", "# BLAKE2B HASH\n" + kBlake2bAbc + "  image.iso\n# SHA512 HASH\n" + kSha512Abc + "  image.iso\n"}},
         "image.iso.DIGESTS", Algorithm::SHA512, kBlake2bAbc, true},
        {"a 64-digit line in B3SUMS is BLAKE3", {{"B3SUMS", kBlake3Abc + "  image.iso\n"}},
         "B3SUMS", Algorithm::BLAKE3, kBlake3Abc, false},
        {"a line naming a file in a subfolder", {{"SHA256SUMS", kSha256Abc + "  sub/image.iso\n"}}, nullptr, Algorithm::MD5, {}, false},
        {"a list in a subfolder", {{"sub/SHA256SUMS", kSha256Abc + "  image.iso\n"}, {"sub/image.iso", "abc"}}, nullptr, Algorithm::MD5, {}, false},
        {"a bare digest in a list of the folder's", {{"SHA256SUMS", kSha256Abc + "\n"}}, nullptr, Algorithm::MD5, {}, false},
        {"a list named like none", {{"image.iso.hashes", kSha256Abc + "  image.iso\n"}}, nullptr, Algorithm::MD5, {}, false},
    };
    for (const SearchCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case needs an empty folder. The image.iso.sha256 of the fourth case, if left
        // behind, would win over SHA256SUMS in the fifth.
        RemoveTree(QFile::encodeName(m_tmp.path()));
        WriteFile(PathOf("image.iso"), kAbc);
        for (const auto& [name, bytes] : c.files)
            WriteFile(PathOf(QString::fromLatin1(name)), bytes);
        const beside::Search search = Find();
        // Holds for the cases without a list too: a search that ran to its end and found nothing
        // is not a stopped one.
        EXPECT_FALSE(search.stopped);
        if (!c.list) {
            EXPECT_FALSE(search.found.has_value());
            continue;
        }
        // Ends the test on failure, since reading through an empty optional is undefined.
        ASSERT_TRUE(search.found.has_value());
        EXPECT_EQ(search.found->listPath, PathOf(QString::fromLatin1(c.list)));
        EXPECT_EQ(search.found->algorithm, c.algorithm);
        EXPECT_EQ(search.found->digits, c.digits);
        EXPECT_EQ(search.found->algorithmFromLength, c.fromLength);
    }
}

TEST_F(BesideSearch, ReadsAtMostSixteenListsAndPassesOverWhatIsNoList)
{
    WriteFile(PathOf("image.iso"), kAbc);
    // Sixteen lists that name other files; the one that names it is the 17th.
    for (int i = 0; i < 16; ++i)
        WriteFile(PathOf(QStringLiteral("a%1-CHECKSUM").arg(i, 2, 10, QLatin1Char('0'))),
                  "SHA256 (other" + QByteArray::number(i) + ") = " + kSha256Abc + "\n");
    // None of these names shares a beginning with image.iso, so they are tried alphabetically and
    // "b" comes after a00 to a15.
    WriteFile(PathOf("b-CHECKSUM"), "SHA256 (image.iso) = " + kSha256Abc + "\n");
    beside::Search search = Find();
    EXPECT_FALSE(search.found.has_value());
    EXPECT_EQ(search.listsRead, 16);
    // One line from each of the sixteen lists; the seventeenth adds nothing to either count.
    EXPECT_EQ(search.linesRead, 16);

    // As the 16th it is found; a FIFO, a folder and a file of one endless
    // line take no turn from it, or a turn without holding anything up.
    for (int i = 0; i < 2; ++i)
        QFile::remove(PathOf(QStringLiteral("a%1-CHECKSUM").arg(i, 2, 10, QLatin1Char('0'))));
    // Opening a FIFO for reading normally waits for a writer, and none ever comes here, so a
    // search that opened it like a plain file would hang the test.
    ASSERT_EQ(::mkfifo(FileName::Encode(PathOf("SHA256SUMS")).constData(), 0644), 0);
    QDir().mkpath(PathOf("MD5SUMS"));
    // 2 MiB without a line feed. It is a regular file with a list's name, so it uses up one of the
    // sixteen turns although it yields no line for image.iso.
    WriteFile(PathOf("image.iso.sha1"), QByteArray((2 << 20), 'x'));
    search = Find();
    ASSERT_TRUE(search.found.has_value());
    EXPECT_EQ(search.found->listPath, PathOf("b-CHECKSUM"));
    // image.iso.sha1 (no list), a02..a15, b.
    EXPECT_EQ(search.listsRead, 16);
}

TEST_F(BesideSearch, AStopEndsTheSearchWithNothingFound)
{
    WriteFile(PathOf("image.iso"), kAbc);
    WriteFile(PathOf("SHA256SUMS"), kSha256Abc + "  image.iso\n");
    // Set before the search starts, so the outcome does not depend on timing. The list beside the
    // file does match, which shows that the empty result comes from the stop.
    const std::atomic<bool> stop{true};
    const beside::Search search = beside::FindListBeside(PathOf("image.iso"), &stop);
    EXPECT_TRUE(search.stopped);
    EXPECT_FALSE(search.found.has_value());
}

// The commands: the file compared with the list beside it, and the words.
class BesideCommands : public CheckFixture
{
protected:
    void SetUp() override
    {
        CheckFixture::SetUp();
        // Notes are kept in the order they are reported, which the run's test relies on. The
        // handler holds a pointer to this fixture.
        m_commands.SetDigestNoteHandler([this](const CCheckList::DigestNote& note) { m_notes.push_back(note); });
    }
    void OpenSingle(const QString& path)
    {
        // The answer has to be waiting before the command runs, because the command asks for its
        // file through the dialog.
        m_ui.AnswerFileDialog(path);
        m_commands.OnOpenSingleFile();
    }
    std::vector<CCheckList::DigestNote> m_notes;
};

struct CompareCase {
    const char* what;
    const char* listName;
    QByteArray list;
    Algorithm chosen;                     // the algorithm of new digests
    CCheckList::DigestNote::Tone tone;
    const char* text;
};

TEST_F(BesideCommands, OpenSingleFileComparesTheFileWithTheListBesideIt)
{
    using Tone = CCheckList::DigestNote::Tone;
    // The chosen algorithm sets the row's digest, while the list's algorithm decides the
    // comparison. With MD5 chosen and SHA1SUMS beside the file, the row shows an MD5 digest and
    // the note still reports the SHA-1 match.
    const CompareCase cases[] = {
        {"a match, of the list's own algorithm", "SHA256SUMS", kSha256Abc + "  image.iso\n", Algorithm::SHA256,
         Tone::Matches, "image.iso matches the digest in SHA256SUMS."},
        {"a mismatch", "SHA256SUMS", kWrong64 + "  image.iso\n", Algorithm::SHA256, Tone::DoesNotMatch,
         "image.iso does NOT match the digest in SHA256SUMS."},
        {"a list of another algorithm than the chosen one", "SHA1SUMS", kSha1Abc + "  image.iso\n", Algorithm::MD5,
         Tone::Matches, "image.iso matches the digest in SHA1SUMS."},
        {"another algorithm, a mismatch", "image.iso.sha512", QByteArray(128, '0') + "\n", Algorithm::MD5,
         Tone::DoesNotMatch, "image.iso does NOT match the digest in image.iso.sha512."},
        // SHA-512 by its length, no match; BLAKE2b-512, the other of that length, matches.
        {"digits whose length alone says", "image.iso.DIGESTS", kBlake2bAbc + "  image.iso\n", Algorithm::MD5,
         Tone::Matches, "image.iso matches the digest in image.iso.DIGESTS."},
        {"digits whose length alone says, matching none", "CHECKSUM", kWrong64 + "  image.iso\n", Algorithm::MD5,
         Tone::DoesNotMatch, "image.iso does NOT match the digest in CHECKSUM."},
    };
    for (const CompareCase& c : cases) {
        SCOPED_TRACE(c.what);
        RemoveTree(QFile::encodeName(m_tmp.path()));
        // Rows and notes of the case before must go as well as its files: the checks below look at
        // row 0 and expect exactly one note.
        m_commands.OnDeleteAll();
        m_notes.clear();
        WriteFile(PathOf("image.iso"), kAbc);
        WriteFile(PathOf(QString::fromLatin1(c.listName)), c.list);
        // Has to precede the opening, which computes the row's digest at once.
        m_commands.SetAlgorithm(c.chosen);
        OpenSingle(PathOf("image.iso"));
        // One note for each opening, even when two algorithms of the same length are tried: the
        // SHA-512 miss in the DIGESTS case is not reported by itself.
        ASSERT_EQ(m_notes.size(), 1u);
        EXPECT_EQ(m_notes[0].tone, c.tone);
        EXPECT_EQ(m_notes[0].text, QString::fromLatin1(c.text));
        EXPECT_EQ(m_notes[0].listPath, PathOf(QString::fromLatin1(c.listName)));
        // The row is Open Single File's as ever: the chosen algorithm's digest.
        EXPECT_EQ(rowstate::StateOf(m_list, 0), RowState::Digested);
        EXPECT_EQ(rowstate::AlgorithmOf(m_list, 0), c.chosen);
        // The list's digits stay out of the expected-digest cell; the comparison lives only in the
        // note.
        EXPECT_EQ(m_list.GetItemText(0, checkrow::colVerifyMD5), QString());
        // Its tooltip says the same.
        EXPECT_EQ(m_commands.BesideNoteOf(0), QString::fromLatin1(c.text));
        // A mismatch is told by the note alone, without a message box.
        EXPECT_TRUE(m_ui.boxes.empty());
    }
    // The mismatches above are not counted as modified files either.
    EXPECT_EQ(StateOf(m_doc), (DocState{false, false, 0, 0, 0}));
    m_commands.SetAlgorithm(Algorithm::MD5);
}

TEST_F(BesideCommands, NoListNamingTheFileSaysNothingAndAChangedDigestLosesTheNote)
{
    WriteFile(PathOf("image.iso"), kAbc);
    // The list is a valid one but names another file, which is treated like having no list: no
    // note, and the digest is shown as usual.
    WriteFile(PathOf("SHA256SUMS"), kSha256Abc + "  other.iso\n");
    OpenSingle(PathOf("image.iso"));
    EXPECT_TRUE(m_notes.empty());
    EXPECT_EQ(m_list.GetItemText(0, checkrow::colMD5), kDigestAbc);
    EXPECT_EQ(m_commands.BesideNoteOf(0), QString());

    WriteFile(PathOf("SHA256SUMS"), kSha256Abc + "  image.iso\n");
    OpenSingle(PathOf("image.iso"));
    ASSERT_EQ(m_notes.size(), 1u);
    EXPECT_EQ(m_commands.BesideNoteOf(0), QStringLiteral("image.iso matches the digest in SHA256SUMS."));
    // Once the row holds another digest, what the list said of the old one is gone.
    WriteFile(PathOf("image.iso"), kA);
    // The list still holds the digest of "abc" while the file now has other bytes. The row's note
    // is dropped, not turned into a mismatch.
    m_commands.OnCheckAgain();
    EXPECT_EQ(m_list.GetItemText(0, checkrow::colMD5), kDigestA);
    EXPECT_EQ(m_commands.BesideNoteOf(0), QString());
}

TEST_F(BesideCommands, TheOpenRoutesFilesAreComparedWhenTheRunDigestsThem)
{
    WriteFile(PathOf("image.iso"), kAbc);
    WriteFile(PathOf("other.iso"), kA);
    // One right and one wrong digest, so the two notes cannot be mistaken for each other.
    WriteFile(PathOf("SHA256SUMS"), kSha256Abc + "  image.iso\n" + kWrong64 + "  other.iso\n");
    OpenRoute(PathOf("image.iso"));
    OpenRoute(PathOf("other.iso"));
    EXPECT_TRUE(m_notes.empty());   // nothing is read before the run
    m_commands.OnRunCheck();
    ASSERT_EQ(m_notes.size(), 2u);
    // The file opened last is the top row, and the notes follow the rows from the top, hence
    // other.iso first.
    EXPECT_EQ(m_notes[0].text, QStringLiteral("other.iso does NOT match the digest in SHA256SUMS."));
    EXPECT_EQ(m_notes[1].text, QStringLiteral("image.iso matches the digest in SHA256SUMS."));
    // The rows are the run's as ever: MD5 digests, nothing passed or modified.
    EXPECT_EQ(m_list.GetItemText(0, checkrow::colMD5), kDigestA);
    EXPECT_EQ(m_list.GetItemText(1, checkrow::colMD5), kDigestAbc);
    // Two files, none modified and none passed: the mismatch of other.iso reaches the user through
    // its note but leaves the counters alone.
    EXPECT_EQ(StateOf(m_doc), (DocState{true, false, 2, 0, 0}));
    EXPECT_EQ(m_commands.BesideNoteOf(1), QStringLiteral("image.iso matches the digest in SHA256SUMS."));

    // Once compared, a later run says it no more.
    m_commands.OnCheckAgain();
    EXPECT_EQ(m_notes.size(), 2u);
}

TEST_F(BesideCommands, AFileDroppedOnAPendingListIsStillModifiedAndComparedWithItsOwnList)
{
    WriteFile(PathOf("a"), kA);
    LoadList("MD5SUMS", kDigestA.toLatin1() + "  a\n");
    // A folder of its own keeps the dropped file's SHA256SUMS apart from the loaded MD5SUMS.
    QDir().mkpath(PathOf("dl"));
    WriteFile(PathOf("dl/image.iso"), kAbc);
    WriteFile(PathOf("dl/SHA256SUMS"), kSha256Abc + "  image.iso\n");
    OpenRoute(PathOf("dl/image.iso"));
    m_commands.OnRunCheck();
    // The dropped row brings no expected digest into a run that verifies a list, so it is marked
    // modified even though the list beside it matches. The two verdicts are independent.
    EXPECT_EQ(m_list.GetItemText(0, checkrow::colMD5), checkrow::ModifiedText());
    EXPECT_EQ(m_list.GetItemText(1, checkrow::colMD5), checkrow::PassedText(kDigestA));
    // Only the dropped file is compared this way; row "a" came from the loaded list and gets its
    // verdict from that.
    ASSERT_EQ(m_notes.size(), 1u);
    EXPECT_EQ(m_notes[0].text, QStringLiteral("image.iso matches the digest in SHA256SUMS."));
    EXPECT_EQ(m_notes[0].listPath, PathOf("dl/SHA256SUMS"));
}

} // namespace
