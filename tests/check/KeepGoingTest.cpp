// Keeping going past files that cannot be read: the rows' marks and
// reasons, the one box at the end, saving them, and trying them again.
#include "CheckTestSupport.h"
#include "CheckRow.h"
#include "RowState.h"
#include "RowText.h"

#include <QDir>

using namespace checktest;

namespace {

class KeepGoing : public CheckFixture
{
protected:
    // A list of a, b and c (c on top); b is then missing and c a folder.
    void LoadThreeAndBreakTwo()
    {
        WriteFile(PathOf("a"), kA);
        WriteFile(PathOf("b"), kAbc);
        LoadList("MD5SUMS", kDigestA.toLatin1() + "  a\n" + kDigestAbc.toLatin1() + "  b\n"
                                + kDigestAbc.toLatin1() + "  c\n");
        QFile::remove(PathOf("b"));
        QDir().mkpath(PathOf("c"));
    }
    QString Missing(const char* name) const
    {
        return PathOf(name) + QStringLiteral(" was not found. (No such file or directory)");
    }
    QString NotAFile(const char* name) const
    {
        return QStringLiteral("Access to ") + PathOf(name) + QStringLiteral(" was denied. (Is a directory)");
    }
};

TEST_F(KeepGoing, MarksTheRowsGoesOnAndSaysWhichFilesCouldNotBeReadInOneBox)
{
    LoadThreeAndBreakTwo();
    m_commands.SetKeepGoing(true);
    m_commands.OnRunCheck();

    EXPECT_EQ(Rows(m_list), (std::vector<Row>{
                                {PathOf("c"), "c", "File Unreadable", kDigestAbc},
                                {PathOf("b"), "b", "File Missing", kDigestAbc},
                                {PathOf("a"), "a", "File not Modify  " + kDigestA, kDigestA},
                            }));
    EXPECT_EQ(rowstate::StateOf(m_list, 0), RowState::Unreadable);
    EXPECT_EQ(rowstate::StateOf(m_list, 1), RowState::Missing);
    // Neither passed nor modified; the run completed.
    EXPECT_EQ(StateOf(m_doc), (DocState{false, false, 3, 0, 1}));
    ASSERT_EQ(m_ui.boxes.size(), 1u);
    EXPECT_EQ(m_ui.boxes[0].caption, QStringLiteral("velmora"));
    EXPECT_EQ(m_ui.boxes[0].type & ~MB_ICONMASK, MB_OK);
    EXPECT_EQ(m_ui.boxes[0].text,
              QStringLiteral("2 files could not be read:\n\n") + NotAFile("c") + "\n" + Missing("b"));
    // The tooltip gives the reason; no digest is made up for them.
    EXPECT_TRUE(rowtext::ToolTipText(m_list, 1, checkrow::colMD5).endsWith(QStringLiteral("Reason: ") + Missing("b")));
    EXPECT_TRUE(rowtext::ComputedDigest(m_list, 1).isEmpty());

    // Save writes their cells as they stand.
    SaveTo(PathOf("verdicts"));
    EXPECT_EQ(ReadFile(PathOf("verdicts")), "File Unreadable  c\r\nFile Missing  b\r\nFile not Modify  "
                                                + kDigestA.toLatin1() + "  a\r\n");
}

TEST_F(KeepGoing, ALaterRunTriesTheRowsAgainAndComparesThemWithTheirList)
{
    LoadThreeAndBreakTwo();
    m_commands.SetKeepGoing(true);
    m_commands.OnRunCheck();
    ASSERT_EQ(StateOf(m_doc), (DocState{false, false, 3, 0, 1}));

    // b is back with other bytes; c is still a folder.
    WriteFile(PathOf("b"), kA);
    m_commands.OnRunCheck();
    EXPECT_EQ(m_list.GetItemText(1, checkrow::colMD5), QStringLiteral("File Modify"));
    EXPECT_EQ(m_list.GetItemText(0, checkrow::colMD5), QStringLiteral("File Unreadable"));
    EXPECT_EQ(StateOf(m_doc), (DocState{false, false, 3, 1, 1}));
    ASSERT_EQ(m_ui.boxes.size(), 2u);
    EXPECT_EQ(m_ui.boxes[1].text, QStringLiteral("1 file could not be read:\n\n") + NotAFile("c"));

    // Switched off, the row stops the run with the program's own box and keeps its mark.
    m_commands.SetKeepGoing(false);
    m_commands.OnRunCheck();
    ASSERT_EQ(m_ui.boxes.size(), 3u);
    EXPECT_EQ(m_ui.boxes[2].text, PathOf("c") + QStringLiteral("Can't Open File Please Check it"));
    EXPECT_EQ(m_list.GetItemText(0, checkrow::colMD5), QStringLiteral("File Unreadable"));
}

TEST_F(KeepGoing, TheBoxNamesTheFirstTenAndCountsTheRest)
{
    QByteArray list;
    for (int i = 0; i < 12; ++i)
        list += kDigestA.toLatin1() + "  gone" + QByteArray::number(i) + "\n";
    LoadList("MD5SUMS", list);
    m_commands.SetKeepGoing(true);
    m_commands.SetWorkerCount(2);
    m_commands.OnRunCheck();
    ASSERT_EQ(m_ui.boxes.size(), 1u);
    const QStringList lines = m_ui.boxes[0].text.split(QLatin1Char('\n'));
    ASSERT_EQ(lines.size(), 13);
    EXPECT_EQ(lines[0], QStringLiteral("12 files could not be read:"));
    // Row order: the last line of the list is the top row.
    EXPECT_EQ(lines[2], Missing("gone11"));
    EXPECT_EQ(lines[11], Missing("gone2"));
    EXPECT_EQ(lines[12], QStringLiteral("... and 2 more."));
}

} // namespace
