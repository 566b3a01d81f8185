// Listed files that are not here: passed over while skipping them is on,
// stopping the run with its box while it is off.
#include "CheckRow.h"
#include "CheckTestSupport.h"
#include "ProblemRows.h"
#include "RowState.h"
#include "RowText.h"

#include <QDir>

using namespace checktest;

namespace {

class NotHere : public CheckFixture
{
protected:
    void SetUp() override
    {
        CheckFixture::SetUp();
        m_commands.SetRunEndedHandler([this](const CCheckList::RunSummary& run) { m_runs.push_back(run); });
    }
    // A list of four images of which only b.iso is here (rows: d, c, b, a).
    void LoadFourOneHere()
    {
        WriteFile(PathOf("b.iso"), kAbc);
        LoadList("MD5SUMS", kDigestA.toLatin1() + "  a.iso\n" + kDigestAbc.toLatin1() + "  b.iso\n"
                                + kDigestA.toLatin1() + "  c.iso\n" + kDigestA.toLatin1() + "  d.iso\n");
    }
    std::vector<CCheckList::RunSummary> m_runs;
};

TEST_F(NotHere, SkippedWithNoBoxNoProblemAndCountedNeitherPassedNorModified)
{
    LoadFourOneHere();
    m_commands.SetSkipNotHere(true);
    m_commands.OnRunCheck();
    EXPECT_TRUE(m_ui.boxes.empty());
    EXPECT_EQ(Rows(m_list), (std::vector<Row>{
                                {PathOf("d.iso"), "d.iso", "File Not Here", kDigestA},
                                {PathOf("c.iso"), "c.iso", "File Not Here", kDigestA},
                                {PathOf("b.iso"), "b.iso", "File not Modify  " + kDigestAbc, kDigestAbc},
                                {PathOf("a.iso"), "a.iso", "File Not Here", kDigestA},
                            }));
    EXPECT_EQ(rowstate::StateOf(m_list, 0), RowState::NotHere);
    // One file passed; the run completed.
    EXPECT_EQ(StateOf(m_doc), (DocState{false, false, 4, 0, 1}));
    ASSERT_EQ(m_runs.size(), 1u);
    EXPECT_EQ(m_runs[0].files, 1);
    EXPECT_EQ(m_runs[0].passed, 1);
    EXPECT_EQ(m_runs[0].modified, 0);
    EXPECT_EQ(m_runs[0].unread, 0);
    EXPECT_EQ(m_runs[0].notHere, 3);
    EXPECT_FALSE(m_runs[0].endedAtListedFileNotHere);
    // No problem for Problems Only or F8, no digest made up, no reason given.
    EXPECT_FALSE(rowstate::IsProblem(RowState::NotHere));
    EXPECT_EQ(NextProblemRow(m_list, -1, true), -1);
    EXPECT_TRUE(rowtext::ComputedDigest(m_list, 0).isEmpty());
    EXPECT_EQ(rowtext::ToolTipText(m_list, 0, checkrow::colMD5), QStringLiteral("File Not Here"));

    // A file that comes later is verified by the next run; the others are passed over again.
    WriteFile(PathOf("c.iso"), kAbc);
    m_commands.OnRunCheck();
    EXPECT_EQ(m_list.GetItemText(1, checkrow::colMD5), checkrow::ModifiedText());
    EXPECT_EQ(m_list.GetItemText(0, checkrow::colMD5), QStringLiteral("File Not Here"));
    EXPECT_EQ(StateOf(m_doc), (DocState{false, false, 4, 1, 1}));
    ASSERT_EQ(m_runs.size(), 2u);
    EXPECT_EQ(m_runs[1].files, 1);
    EXPECT_EQ(m_runs[1].notHere, 2);
    EXPECT_TRUE(m_ui.boxes.empty());
}

TEST_F(NotHere, OffTheRunStopsAtTheFirstWithItsBoxAndSaysSkippingWouldHelp)
{
    LoadFourOneHere();
    m_commands.OnRunCheck();
    ASSERT_EQ(m_ui.boxes.size(), 1u);
    EXPECT_EQ(m_ui.boxes[0].text, PathOf("d.iso") + QStringLiteral("Can't Open File Please Check it"));
    EXPECT_EQ(m_list.GetItemText(0, checkrow::colMD5), QString());
    ASSERT_EQ(m_runs.size(), 1u);
    EXPECT_TRUE(m_runs[0].endedAtListedFileNotHere);
    EXPECT_EQ(m_runs[0].notHere, 0);
    EXPECT_TRUE(m_doc.m_bVerifyPending);

    // Turned on, the same run goes through, the image that is here checked.
    m_commands.SetSkipNotHere(true);
    m_commands.OnRunCheck();
    EXPECT_EQ(m_ui.boxes.size(), 1u);
    EXPECT_EQ(m_list.GetItemText(2, checkrow::colMD5), checkrow::PassedText(kDigestAbc));
    EXPECT_EQ(m_runs.back().notHere, 3);
}

TEST_F(NotHere, OnlyListedFilesThatDoNotExistAreSkipped)
{
    // A file the open route added, gone since, and a listed one that is a folder.
    WriteFile(PathOf("dropped"), kA);
    OpenRoute(PathOf("dropped"));
    QFile::remove(PathOf("dropped"));
    m_commands.SetSkipNotHere(true);
    m_commands.OnRunCheck();
    ASSERT_EQ(m_ui.boxes.size(), 1u);
    EXPECT_EQ(m_ui.boxes[0].text, PathOf("dropped") + QStringLiteral("Can't Open File Please Check it"));
    ASSERT_EQ(m_runs.size(), 1u);
    EXPECT_FALSE(m_runs[0].endedAtListedFileNotHere);

    m_ui.boxes.clear();
    m_runs.clear();
    QDir().mkpath(PathOf("folder"));
    LoadList("MD5SUMS", kDigestA.toLatin1() + "  gone\n" + kDigestA.toLatin1() + "  folder\n");
    m_commands.SetKeepGoing(true);
    m_commands.OnRunCheck();
    EXPECT_EQ(m_list.GetItemText(0, checkrow::colMD5), checkrow::UnreadableText());
    EXPECT_EQ(m_list.GetItemText(1, checkrow::colMD5), QStringLiteral("File Not Here"));
    ASSERT_EQ(m_ui.boxes.size(), 1u);   // keep-going's box names the folder alone
    EXPECT_TRUE(m_ui.boxes[0].text.startsWith(QStringLiteral("1 file could not be read:")));
    ASSERT_EQ(m_runs.size(), 1u);
    EXPECT_EQ(m_runs[0].unread, 1);
    EXPECT_EQ(m_runs[0].notHere, 1);
}

} // namespace
