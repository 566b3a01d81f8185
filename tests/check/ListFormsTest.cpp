// Every list form people are handed, made by its own tool (the suites start
// processes, so they are named Md5sum* and stay out of the ThreadSanitizer
// run, see test.sh): one intact file
// passes and one changed file is modified, in the window's run, whatever the
// list's name or digits would have suggested.
#include "Algorithms.h"
#include "CheckTestSupport.h"
#include "DigestFeed.h"
#include "RowState.h"

#include <QProcess>
#include <QStandardPaths>

#include <map>
#include <mutex>

using namespace checktest;

namespace {

struct Form {
    const char* label;
    const char* tool;         // the program that writes the list (skipped when absent)
    const char* make;         // the shell command writing the list of "intact" and "changed"
    const char* list;         // the list's file name
    Algorithm algorithm;      // what every row must be read as
    bool foundFromFirstFile;  // the digits alone said another algorithm
};

// BLAKE2b of `bits` (8 to 512, in steps of 8), as the registry has it.
Algorithm Blake2bOfBits(std::size_t bits)
{
    return FamilyMemberWithDigits(Algorithm::BLAKE2b, bits / 4).value_or(Algorithm::MD5);
}

const Form kForms[] = {
    {"md5sum", "md5sum", "md5sum intact changed", "MD5SUMS", Algorithm::MD5, false},
    {"sha256sum", "sha256sum", "sha256sum intact changed", "SHA256SUMS", Algorithm::SHA256, false},
    {"sha256sum --tag", "sha256sum", "sha256sum --tag intact changed", "CHECKSUM", Algorithm::SHA256, false},
    {"b2sum", "b2sum", "b2sum intact changed", "B2SUMS", Algorithm::BLAKE2b, false},
    // Every length b2sum -l writes, untagged in B2SUMS and tagged anywhere.
    {"b2sum -l 8", "b2sum", "b2sum -l 8 intact changed", "B2SUMS", Blake2bOfBits(8), false},
    {"b2sum -l 8 --tag", "b2sum", "b2sum -l 8 --tag intact changed", "sums.txt", Blake2bOfBits(8), false},
    {"b2sum -l 16", "b2sum", "b2sum -l 16 intact changed", "B2SUMS", Blake2bOfBits(16), false},
    {"b2sum -l 16 --tag", "b2sum", "b2sum -l 16 --tag intact changed", "sums.txt", Blake2bOfBits(16), false},
    {"b2sum -l 160", "b2sum", "b2sum -l 160 intact changed", "B2SUMS", Blake2bOfBits(160), false},
    {"b2sum -l 160 --tag", "b2sum", "b2sum -l 160 --tag intact changed", "sums.txt", Blake2bOfBits(160), false},
    {"b2sum -l 256", "b2sum", "b2sum -l 256 intact changed", "B2SUMS", Blake2bOfBits(256), false},
    {"b2sum -l 256 --tag", "b2sum", "b2sum -l 256 --tag intact changed", "sums.txt", Blake2bOfBits(256), false},
    {"b2sum -l 384", "b2sum", "b2sum -l 384 intact changed", "B2SUMS", Blake2bOfBits(384), false},
    {"b2sum -l 384 --tag", "b2sum", "b2sum -l 384 --tag intact changed", "sums.txt", Blake2bOfBits(384), false},
    {"b2sum -l 504", "b2sum", "b2sum -l 504 intact changed", "B2SUMS", Blake2bOfBits(504), false},
    {"b2sum -l 504 --tag", "b2sum", "b2sum -l 504 --tag intact changed", "sums.txt", Blake2bOfBits(504), false},
    {"b2sum -l 512", "b2sum", "b2sum -l 512 intact changed", "B2SUMS", Blake2bOfBits(512), false},
    {"b2sum -l 512 --tag", "b2sum", "b2sum -l 512 --tag intact changed", "sums.txt", Blake2bOfBits(512), false},
    {"b3sum B3SUMS", "b3sum", "b3sum intact changed", "B3SUMS", Algorithm::BLAKE3, false},
    {"b3sum .b3", "b3sum", "b3sum intact changed", "files.b3", Algorithm::BLAKE3, false},
    {"b3sum unnamed", "b3sum", "b3sum intact changed", "sums.txt", Algorithm::BLAKE3, true},
    {"xxhsum -H2 .xxh128", "xxhsum", "xxhsum -H2 intact changed", "files.xxh128", Algorithm::XXH128, false},
    {"xxhsum -H2 unnamed", "xxhsum", "xxhsum -H2 intact changed", "sums.txt", Algorithm::XXH128, true},
    {"xxhsum -H1", "xxhsum", "xxhsum -H1 intact changed", "files.xxh64", Algorithm::XXH64, false},
    {"xxhsum -H1 unnamed", "xxhsum", "xxhsum -H1 intact changed", "sums.txt", Algorithm::XXH64, false},
    {"xxhsum -H3 .xxh3", "xxhsum", "xxhsum -H3 intact changed", "files.xxh3", Algorithm::XXH3, false},
    {"xxhsum --tag -H2", "xxhsum", "xxhsum --tag -H2 intact changed", "sums.txt", Algorithm::XXH128, false},
    {"rhash --sfv", "rhash", "rhash --sfv intact changed", "files.sfv", Algorithm::CRC32, false},
    {"rhash --bsd --crc32", "rhash", "rhash --bsd --crc32 intact changed", "sums.txt", Algorithm::CRC32, false},
};

class Md5sumListForms : public CheckFixture, public ::testing::WithParamInterface<Form>
{
protected:
    int Shell(const QString& script)
    {
        QProcess p;
        p.setWorkingDirectory(m_tmp.path());
        p.start(QStringLiteral("sh"), {QStringLiteral("-c"), script});
        if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit)
            return -1;
        return p.exitCode();
    }
};

TEST_P(Md5sumListForms, IntactPassesAndChangedIsModified)
{
    const Form& f = GetParam();
    if (QStandardPaths::findExecutable(QString::fromLatin1(f.tool)).isEmpty())
        GTEST_SKIP() << f.tool << " is not installed";
    WriteFile(PathOf("intact"), "the same bytes\n");
    WriteFile(PathOf("changed"), "bytes before\n");
    ASSERT_EQ(Shell(QString::fromLatin1(f.make) + QStringLiteral(" > ") + QString::fromLatin1(f.list)), 0);
    WriteFile(PathOf("changed"), "bytes after!\n");

    m_ui.AnswerFileDialog(PathOf(QString::fromLatin1(f.list)));
    m_commands.OnOpenListFile();
    ASSERT_EQ(m_list.GetItemCount(), 2);
    m_commands.OnRunCheck();
    std::map<QString, RowState> states;
    for (int row = 0; row < 2; ++row) {
        EXPECT_EQ(rowstate::AlgorithmOf(m_list, row), f.algorithm) << row;
        states[m_list.GetItemText(row, 1)] = rowstate::StateOf(m_list, row);
    }
    EXPECT_EQ(states[QStringLiteral("intact")], RowState::Passed);
    EXPECT_EQ(states[QStringLiteral("changed")], RowState::Modified);
    EXPECT_TRUE(m_ui.boxes.empty());
}

INSTANTIATE_TEST_SUITE_P(Tools, Md5sumListForms, ::testing::ValuesIn(kForms), [](const auto& row) {
    std::string name;
    for (const char c : std::string(row.param.label))
        name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    return name;
});

class Md5sumListFormsMore : public Md5sumListForms
{
};

TEST_F(Md5sumListFormsMore, TheFirstFileTrialIsSaidOnceAndAnSfvSaveIsWhatRhashChecks)
{
    if (QStandardPaths::findExecutable(QStringLiteral("b3sum")).isEmpty()
        || QStandardPaths::findExecutable(QStringLiteral("rhash")).isEmpty())
        GTEST_SKIP() << "b3sum or rhash is not installed";
    WriteFile(PathOf("a"), "one");
    WriteFile(PathOf("b"), "two");
    ASSERT_EQ(Shell(QStringLiteral("b3sum a b > sums.txt")), 0);
    std::vector<QString> notes;
    m_commands.SetRunEndedHandler([&](const CCheckList::RunSummary& run) { notes.push_back(run.note); });
    m_ui.AnswerFileDialog(PathOf("sums.txt"));
    m_commands.OnOpenListFile();
    m_commands.OnRunCheck();
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_EQ(notes[0], QStringLiteral("These digests are BLAKE3, found from the first file."));
    // Found once: Check Again keeps the algorithm and says nothing more.
    m_commands.OnCheckAgain();
    ASSERT_EQ(notes.size(), 2u);
    EXPECT_TRUE(notes[1].isEmpty());
    EXPECT_EQ(rowstate::StateOf(m_list, 0), RowState::Passed);

    // Saved to a .sfv name: "name CRC" lines that rhash -c passes.
    m_commands.OnDeleteAll();
    m_commands.SetAlgorithm(Algorithm::CRC32);
    for (const char* name : {"a", "b"}) {
        m_ui.AnswerFileDialog(PathOf(QString::fromLatin1(name)));
        m_commands.OnOpenSingleFile();
    }
    m_ui.AnswerFileDialog(PathOf("out.sfv"));
    m_commands.OnSaveListFile();
    const QByteArray saved = ReadFile(PathOf("out.sfv"));
    EXPECT_TRUE(saved.startsWith("b ")) << saved.toStdString();
    EXPECT_EQ(Shell(QStringLiteral("rhash -c out.sfv")), 0) << saved.toStdString();
}

// A B2SUMS of several lengths: each row is BLAKE2b of its own length, every
// verdict is b2sum -c's, and a save proposes B2SUMS again.
TEST_F(Md5sumListFormsMore, AB2sumsOfSeveralLengthsIsReadAsB2sumReadsIt)
{
    if (QStandardPaths::findExecutable(QStringLiteral("b2sum")).isEmpty())
        GTEST_SKIP() << "b2sum is not installed";
    for (const char* name : {"a", "b", "c", "d"})
        WriteFile(PathOf(QString::fromLatin1(name)), QByteArray("bytes of ") + name);
    ASSERT_EQ(Shell(QStringLiteral("{ b2sum -l 8 a; b2sum b; b2sum -l 256 c; b2sum -l 504 --tag d; } > B2SUMS")), 0);
    WriteFile(PathOf("c"), "changed");
    m_ui.AnswerFileDialog(PathOf("B2SUMS"));
    m_commands.OnOpenListFile();
    ASSERT_EQ(m_list.GetItemCount(), 4);
    m_commands.OnRunCheck();
    const struct {
        const char* name;
        std::size_t bits;
        RowState state;
    } want[] = {{"a", 8, RowState::Passed}, {"b", 512, RowState::Passed},
                {"c", 256, RowState::Modified}, {"d", 504, RowState::Passed}};
    for (int row = 0; row < 4; ++row) {
        const auto& w = want[3 - row];   // the list's first line is the last row
        SCOPED_TRACE(w.name);
        EXPECT_EQ(m_list.GetItemText(row, 1), QString::fromLatin1(w.name));
        EXPECT_EQ(rowstate::AlgorithmOf(m_list, row), Blake2bOfBits(w.bits));
        EXPECT_EQ(rowstate::StateOf(m_list, row), w.state);
    }
    EXPECT_NE(Shell(QStringLiteral("b2sum -c --quiet B2SUMS")), 0) << "b2sum finds c changed too";
    m_ui.CancelFileDialog();
    m_commands.OnSaveListFile();
    ASSERT_FALSE(m_ui.dialogs.empty());
    EXPECT_EQ(m_ui.dialogs.back().fileName, QStringLiteral("B2SUMS"));
}

TEST_F(CheckFixture, AFileOfNoChecksumLineIsSaidSoAndASignatureNamesItsList)
{
    const CCheckList::Notice text = CCheckList::NoticeForNonList(PathOf("notes.txt"));
    EXPECT_EQ(text.text, QStringLiteral("No line of notes.txt is a checksum line."));
    EXPECT_TRUE(text.actionText.isEmpty());
    WriteFile(PathOf("SHA256SUMS.asc"), "-----BEGIN PGP SIGNATURE-----\n\nabc\n-----END PGP SIGNATURE-----\n");
    const CCheckList::Notice armoured = CCheckList::NoticeForNonList(PathOf("SHA256SUMS.asc"));
    EXPECT_EQ(armoured.text, QStringLiteral("SHA256SUMS.asc is a signature; open the list it signs: SHA256SUMS"));
    EXPECT_EQ(armoured.openList, PathOf("SHA256SUMS"));
    WriteFile(PathOf("SHA256SUMS.gpg"), QByteArray("\x88\x75\x04\x00", 4));   // an old-format signature packet
    EXPECT_EQ(CCheckList::NoticeForNonList(PathOf("SHA256SUMS.gpg")).openList, PathOf("SHA256SUMS"));

    // Through the load: the rows still come, and the notice is given once.
    std::vector<CCheckList::Notice> given;
    m_commands.SetNoticeHandler([&](const CCheckList::Notice& n) { given.push_back(n); });
    LoadList(QStringLiteral("SHA256SUMS.asc"), ReadFile(PathOf("SHA256SUMS.asc")));
    EXPECT_EQ(m_list.GetItemCount(), 4);
    ASSERT_EQ(given.size(), 1u);
    EXPECT_EQ(given[0].openList, PathOf("SHA256SUMS"));
    LoadList(QStringLiteral("MD5SUMS"), kDigestA.toLatin1() + "  a\n");
    EXPECT_EQ(given.size(), 1u);   // a list says nothing
}

} // namespace

namespace {

// Counts, by path, the files every digest of the commands is asked for
// (the trial's and the run's go through the same engine).
class CountingFeed final : public IDigestFeed
{
public:
    CountingFeed(IDigestFeed& inner, std::map<QString, int>& counts, std::mutex& mutex)
        : m_inner(inner), m_counts(counts), m_mutex(mutex) {}
    FeedNext Next(FeedFile& file) override
    {
        const FeedNext next = m_inner.Next(file);
        if (next == FeedNext::File) {
            const std::lock_guard<std::mutex> lock(m_mutex);
            ++m_counts[QFileInfo(file.path).fileName()];
        }
        return next;
    }
    void Opened(std::size_t id, std::uint64_t size) override { m_inner.Opened(id, size); }
    void OnDisk() override { m_inner.OnDisk(); }
    void Finished(std::size_t id, const Digest& digest) override { m_inner.Finished(id, digest); }
    void Failed(std::size_t id, const CFileException& e) override { m_inner.Failed(id, e); }
    void Read(std::uint64_t bytes) override { m_inner.Read(bytes); }
    bool StopRequested() const override { return m_inner.StopRequested(); }

private:
    IDigestFeed& m_inner;
    std::map<QString, int>& m_counts;
    std::mutex& m_mutex;
};

} // namespace

// The first-file trial digests the first file once for each algorithm it
// tries, and the run takes the digest it ends with instead of reading that
// file again: one extra digest of one file at most, none of any other; the
// verdicts are those of a list under its own name.
TEST_F(Md5sumListFormsMore, TheFirstFileTrialHandsItsDigestToTheRun)
{
    const struct {
        const char* label;
        const char* tool;
        bool changeFirst;        // the first file changed after the list was written
        Algorithm algorithm;     // what the rows are read as
        int firstDigests;        // how often the first file is digested in all
    } rows[] = {
        // 64 digits are SHA-256, BLAKE3 or BLAKE2b-256: the first reading,
        // then each other.
        {"found another", "b3sum", false, Algorithm::BLAKE3, 3},
        {"first reading stands", "sha256sum", false, Algorithm::SHA256, 1},
        {"none matches", "b3sum", true, Algorithm::SHA256, 3},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.label);
        if (QStandardPaths::findExecutable(QString::fromLatin1(r.tool)).isEmpty())
            GTEST_SKIP() << r.tool << " is not installed";
        m_commands.OnDeleteAll();
        for (const char* name : {"a", "b", "c"})
            WriteFile(PathOf(QString::fromLatin1(name)), QByteArray("bytes of ") + name);
        ASSERT_EQ(Shell(QString::fromLatin1(r.tool) + QStringLiteral(" a b c > sums.txt")), 0);
        if (r.changeFirst)
            WriteFile(PathOf("a"), "other bytes");
        std::map<QString, int> counts;
        std::mutex mutex;
        m_commands.SetDigestEngine([&](IDigestFeed& feed) {
            CountingFeed counting(feed, counts, mutex);
            RunDigestFeed(counting);
        });
        std::vector<CCheckList::RunSummary> runs;
        m_commands.SetRunEndedHandler([&](const CCheckList::RunSummary& run) { runs.push_back(run); });
        m_ui.AnswerFileDialog(PathOf("sums.txt"));
        m_commands.OnOpenListFile();
        ASSERT_EQ(m_list.GetItemCount(), 3);
        m_commands.OnRunCheck();
        ASSERT_EQ(runs.size(), 1u);
        EXPECT_EQ(runs[0].files, 3);   // the row digested by the trial counted as the others
        EXPECT_EQ(runs[0].passed, r.changeFirst ? 0 : 3);
        EXPECT_EQ(counts[QStringLiteral("a")], r.firstDigests);
        EXPECT_EQ(counts[QStringLiteral("b")], 1);
        EXPECT_EQ(counts[QStringLiteral("c")], 1);
        for (int row = 0; row < 3; ++row) {
            EXPECT_EQ(rowstate::AlgorithmOf(m_list, row), r.algorithm) << row;
            const bool changed = r.changeFirst;   // then every row is read as the wrong algorithm
            EXPECT_EQ(rowstate::StateOf(m_list, row), changed ? RowState::Modified : RowState::Passed) << row;
        }
        EXPECT_TRUE(m_ui.boxes.empty());
    }
}
