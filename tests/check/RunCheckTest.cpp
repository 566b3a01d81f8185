// The verification run: digests of pending rows, verdicts while a loaded
// list is pending, counters, and the box for a file that cannot be read.
#include "BlockedFifoWriter.h"
#include "RowFixture.h"
#include "RowState.h"
#include "Digest.h"
#include "CheckTestSupport.h"

#include <QFile>

using namespace checktest;

namespace {

const QString kCantOpen = QStringLiteral("Can't Open File Please Check it");

QString Passed(const QString& digest)
{
    return QStringLiteral("File not Modify  ") + digest;
}

class RunCheck : public CheckFixture
{
protected:
    // Files a, b and c with known digests, and a list naming them in that order.
    void MakeThreeFilesAndList(const QByteArray& digestCase = "lower")
    {
        WriteFile(PathOf("a"), kA);
        WriteFile(PathOf("b"), kAbc);
        WriteFile(PathOf("c"), kMessageDigest);
        QByteArray list = kDigestA.toLatin1() + "  a\n" + kDigestAbc.toLatin1() + "  b\n"
                          + kDigestMessageDigest.toLatin1() + "  c\n";
        if (digestCase == "upper")
            list = list.toUpper().replace("  A\n", "  a\n").replace("  B\n", "  b\n").replace("  C\n", "  c\n");
        WriteFile(PathOf("MD5SUMS"), list);
    }
    void LoadMD5SUMS()
    {
        m_ui.AnswerFileDialog(PathOf("MD5SUMS"));
        m_commands.OnOpenListFile();
    }
};

TEST(DigestFromHex, TakesHexLettersOfEitherCaseAsEqualAndNothingElse)
{
    // An expected digest matches when it spells the computed bytes, in either case.
    const Digest computed = *Digest::FromHex(Algorithm::MD5, QStringLiteral("0cc175b9c0f1b6a831c399e269772661"));
    struct Case { const char* expected; bool match; } cases[] = {
        {"0cc175b9c0f1b6a831c399e269772661", true},
        {"0CC175B9C0F1B6A831C399E269772661", true},
        {"0cC175b9C0f1B6a831c399E269772661", true},
        {"0cc175b9c0f1b6a831c399e269772662", false},
        {"0cc175b9c0f1b6a831c399e26977266", false},
        {"0cc175b9c0f1b6a831c399e269772661 ", false},
        {"0cc175b9c0f1b6a831c399e26977266g", false},   // only the hexadecimal letters
        {"", false},
    };
    for (const Case& c : cases) {
        const std::optional<Digest> expected = Digest::FromHex(Algorithm::MD5, QString::fromLatin1(c.expected));
        EXPECT_EQ(expected && *expected == computed, c.match) << c.expected;
        EXPECT_EQ(Digest::FromHex(Algorithm::MD5, QByteArrayView(c.expected)) == expected, true) << c.expected;
    }
    // The same bytes under another algorithm are another digest.
    EXPECT_FALSE(Digest(Algorithm::SHA1, computed.data(), computed.size()) == computed);
    EXPECT_EQ(computed.Hex(), QStringLiteral("0cc175b9c0f1b6a831c399e269772661"));
}

TEST_F(RunCheck, ThreeFilesOneChangedGiveTwoPassesAndOneModifyAndASecondRunChangesNothing)
{
    MakeThreeFilesAndList();
    LoadMD5SUMS();
    WriteFile(PathOf("b"), "abd");   // changed after the list was made
    m_doc.m_nPassedCount = 10;       // counters only grow
    m_doc.m_nModifiedCount = 20;
    m_commands.OnRunCheck();

    const std::vector<Row> afterFirst = {
        {PathOf("c"), "c", Passed(kDigestMessageDigest), kDigestMessageDigest},
        {PathOf("b"), "b", "File Modify", kDigestAbc},
        {PathOf("a"), "a", Passed(kDigestA), kDigestA}};
    EXPECT_EQ(Rows(m_list), afterFirst);
    EXPECT_EQ(StateOf(m_doc), (DocState{false, false, 3, 21, 12}));
    EXPECT_TRUE(m_ui.boxes.empty());
    // The progress window counts this run's verdicts, not the document's.
    ASSERT_EQ(m_ui.progressRuns.size(), 1u);
    EXPECT_EQ(m_ui.progressRuns.back().tally, QStringLiteral("Passed: 2    Modified: 1"));
    // Each row keeps the digest it was given, the modified one's included.
    EXPECT_EQ(KeptDigestText(m_list, 0), kDigestMessageDigest);
    EXPECT_EQ(KeptDigestText(m_list, 1), QStringLiteral("4911e516e5aa21d327512e0c8b197616"));   // of "abd"
    EXPECT_EQ(KeptDigestText(m_list, 2), kDigestA);

    // Nothing is pending now: no file is read, nothing changes.
    QFile::remove(PathOf("a"));
    m_commands.OnRunCheck();
    EXPECT_EQ(Rows(m_list), afterFirst);
    EXPECT_EQ(StateOf(m_doc), (DocState{false, false, 3, 21, 12}));
    EXPECT_TRUE(m_ui.boxes.empty());
}

TEST_F(RunCheck, WithNoListLoadedEveryPendingRowGetsItsBareDigest)
{
    WriteFile(PathOf("a"), kA);
    WriteFile(PathOf("empty"), "");
    m_commands.OnInitialUpdate();   // start-up: no row
    OpenRoute(PathOf("a"));
    OpenRoute(PathOf("empty"));
    AddRow(m_list, {PathOf("a"), "done", "   ", ""});   // a row a run left: not pending
    MarkRowFromCells(m_list, 0);
    m_commands.OnRunCheck();
    EXPECT_EQ(Rows(m_list), (std::vector<Row>{{PathOf("a"), "done", "   ", ""},
                                              {PathOf("empty"), "empty", kDigestEmpty, ""},
                                              {PathOf("a"), "a", kDigestA, ""}}));
    EXPECT_EQ(StateOf(m_doc), (DocState{true, false, 2, 0, 0}));
    EXPECT_EQ(KeptDigestText(m_list, 0), QString());   // not digested by this run
    EXPECT_EQ(KeptDigestText(m_list, 1), kDigestEmpty);
    EXPECT_EQ(KeptDigestText(m_list, 2), kDigestA);
}

TEST_F(RunCheck, AnUpperCaseListVerifies)
{
    MakeThreeFilesAndList("upper");
    LoadMD5SUMS();
    ASSERT_EQ(m_list.GetItemText(2, 3), kDigestA.toUpper());
    m_commands.OnRunCheck();
    // The pass text carries the computed digest, in lower case.
    EXPECT_EQ(m_list.GetItemText(0, 2), Passed(kDigestMessageDigest));
    EXPECT_EQ(m_list.GetItemText(1, 2), Passed(kDigestAbc));
    EXPECT_EQ(m_list.GetItemText(2, 2), Passed(kDigestA));
    EXPECT_EQ(StateOf(m_doc), (DocState{false, false, 3, 0, 3}));
}

TEST_F(RunCheck, ARowAddedThroughTheOpenRouteAfterALoadIsComparedAndModified)
{
    MakeThreeFilesAndList();
    WriteFile(PathOf("dropped"), kA);
    m_commands.OnInitialUpdate();   // start-up
    LoadMD5SUMS();
    OpenRoute(PathOf("dropped"));
    ASSERT_EQ(m_doc.m_nFileCount, 4);
    m_commands.OnRunCheck();
    EXPECT_EQ(Rows(m_list)[0], (Row{PathOf("dropped"), "dropped", "File Modify", ""}));
    EXPECT_EQ(StateOf(m_doc), (DocState{true, false, 4, 1, 3}));
}

TEST_F(RunCheck, AMissingFileStopsTheRunWithOneBoxAndTheNextRunResumes)
{
    MakeThreeFilesAndList();
    LoadMD5SUMS();
    // Rows: c, b, a. The second row visited is b.
    ASSERT_TRUE(QFile::rename(PathOf("b"), PathOf("b.away")));
    m_commands.OnRunCheck();

    ASSERT_EQ(m_ui.boxes.size(), 1u);
    EXPECT_EQ(m_ui.boxes[0].caption, "velmora");
    EXPECT_EQ(m_ui.boxes[0].text, PathOf("b") + kCantOpen);
    EXPECT_EQ(m_ui.boxes[0].icon(), MB_ICONEXCLAMATION);
    EXPECT_EQ(m_ui.boxes[0].type & 0x0Fu, MB_OK);
    EXPECT_EQ(Rows(m_list), (std::vector<Row>{
                                {PathOf("c"), "c", Passed(kDigestMessageDigest), kDigestMessageDigest},
                                {PathOf("b"), "b", "", kDigestAbc},
                                {PathOf("a"), "a", "", kDigestA}}));
    EXPECT_EQ(StateOf(m_doc), (DocState{false, true, 3, 0, 1}));

    ASSERT_TRUE(QFile::rename(PathOf("b.away"), PathOf("b")));
    m_commands.OnRunCheck();
    EXPECT_EQ(m_ui.boxes.size(), 1u);
    EXPECT_EQ(m_list.GetItemText(1, 2), Passed(kDigestAbc));
    EXPECT_EQ(m_list.GetItemText(2, 2), Passed(kDigestA));
    EXPECT_EQ(StateOf(m_doc), (DocState{false, false, 3, 0, 3}));
}

// A list naming a FIFO that another program waits to write into: the run
// refuses the row by its type without opening it, so the writer stays
// blocked and is not killed by SIGPIPE.
TEST_F(RunCheck, AFifoNamedInTheListShowsTheBoxAndLeavesItsWriterBlocked)
{
    WriteFile(PathOf("a"), kA);
    BlockedFifoWriter writer(QFile::encodeName(PathOf("fifo")).toStdString());
    ASSERT_TRUE(writer.ok());
    // Rows: a on top, then the FIFO.
    WriteFile(PathOf("MD5SUMS"), kDigestAbc.toLatin1() + "  fifo\n" + kDigestA.toLatin1() + "  a\n");
    LoadMD5SUMS();
    m_commands.OnRunCheck();

    ASSERT_EQ(m_ui.boxes.size(), 1u);
    EXPECT_EQ(m_ui.boxes[0].text, PathOf("fifo") + kCantOpen);
    EXPECT_EQ(m_list.GetItemText(0, 2), Passed(kDigestA));
    EXPECT_EQ(m_list.GetItemText(1, 2), QString());
    EXPECT_FALSE(writer.Woke(300)) << "the FIFO was opened";
    const int status = writer.Release();
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "writer status " << status;
}

TEST_F(RunCheck, ARowWithAnEmptyNameReportsTheListFolder)
{
    WriteFile(PathOf("MD5SUMS"), "x\n");
    LoadMD5SUMS();
    m_commands.OnRunCheck();
    ASSERT_EQ(m_ui.boxes.size(), 1u);
    EXPECT_EQ(m_ui.boxes[0].text, Dir() + kCantOpen);
    EXPECT_EQ(m_list.GetItemText(0, 2), QString());
    EXPECT_TRUE(m_doc.m_bVerifyPending);
}

TEST_F(RunCheck, AnEmptyListDoesNothingButClearThePendingFlag)
{
    m_doc.m_bVerifyPending = true;
    m_commands.OnRunCheck();
    EXPECT_EQ(StateOf(m_doc), (DocState{false, false, 0, 0, 0}));
    EXPECT_TRUE(m_ui.boxes.empty());
}

} // namespace

namespace {

class CheckAgain : public RunCheck
{
};

TEST_F(CheckAgain, AFileChangedAfterAPassIsFoundModifiedAndARestoredOnePassesAgain)
{
    MakeThreeFilesAndList();
    LoadMD5SUMS();
    m_commands.OnRunCheck();
    ASSERT_EQ(m_list.GetItemText(1, 2), Passed(kDigestAbc));
    ASSERT_FALSE(m_doc.m_bVerifyPending);

    // The plain run keeps the stale pass; Check Again does not.
    WriteFile(PathOf("b"), "abd");
    m_commands.OnRunCheck();
    EXPECT_EQ(m_list.GetItemText(1, 2), Passed(kDigestAbc));
    m_commands.OnCheckAgain();
    EXPECT_EQ(m_list.GetItemText(1, 2), QStringLiteral("File Modify"));
    EXPECT_EQ(rowstate::StateOf(m_list, 1), RowState::Modified);
    EXPECT_EQ(m_list.GetItemText(0, 2), Passed(kDigestMessageDigest));
    EXPECT_EQ(m_list.GetItemText(2, 2), Passed(kDigestA));
    EXPECT_FALSE(m_doc.m_bVerifyPending);
    // The expected digests stay with their rows.
    EXPECT_EQ(m_list.GetItemText(1, 3), kDigestAbc);

    WriteFile(PathOf("b"), kAbc);
    m_commands.OnCheckAgain();
    EXPECT_EQ(m_list.GetItemText(1, 2), Passed(kDigestAbc));
}

TEST_F(CheckAgain, RowsWithoutAListAreDigestedAnew)
{
    WriteFile(PathOf("a"), kA);
    m_ui.AnswerFileDialog(PathOf("a"));
    m_commands.OnOpenSingleFile();
    ASSERT_EQ(m_list.GetItemText(0, 2), kDigestA);
    WriteFile(PathOf("a"), kAbc);
    m_commands.OnCheckAgain();
    EXPECT_EQ(m_list.GetItemText(0, 2), kDigestAbc);
    EXPECT_EQ(rowstate::StateOf(m_list, 0), RowState::Digested);
    EXPECT_FALSE(m_doc.m_bVerifyPending);
}

} // namespace
