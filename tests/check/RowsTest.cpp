// Adding rows (a single file, the open route's initial update) and deleting them.
#include "CheckTestSupport.h"
#include "CheckRow.h"
#include "FileException.h"

using namespace checktest;

namespace {

// The empty fixtures add nothing to CheckFixture; they only group the tests under their own names.
class SingleFile : public CheckFixture {};
class InitialUpdate : public CheckFixture {};
class DeleteRows : public CheckFixture
{
protected:
    // Rows "0" to "4" from the top, each named after its index.
    void FiveRows()
    {
        // AddRow puts each row on top, so counting down leaves "0" as the first row.
        for (int i = 4; i >= 0; --i)
            AddRow(m_list, {QString::number(i), QString(), QString(), QString()});
    }
    // The paths from top to bottom. After FiveRows they tell which of the original rows are left.
    QStringList Paths() const
    {
        QStringList out;
        for (int i = 0; i < m_list.GetItemCount(); ++i)
            out << m_list.GetItemText(i, 0);
        return out;
    }
};

TEST_F(SingleFile, AsksWithTheOpenFormStarDotStarAndTheFlags)
{
    // The scripted answer has to be set before the command runs, because the command asks for it
    // while running.
    m_ui.CancelFileDialog();
    m_commands.OnOpenSingleFile();
    ASSERT_EQ(m_ui.dialogs.size(), 1u);
    ExpectFileDialog(m_ui.dialogs[0],
                     {.bOpenFileDialog = true,
                      .defaultExt = "*.*",
                      .fileName = "*.*",
                      .flags = OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT,
                      .filter = QString(),
                      .initialFolder = QString()});
    // Cancelling must leave no half-made row behind.
    EXPECT_EQ(m_list.GetItemCount(), 0);
}

TEST_F(SingleFile, AddsARowOnTopWithItsDigestAndLeavesTheCountersAlone)
{
    WriteFile(PathOf("x"), kA);
    WriteFile(PathOf("y"), kAbc);
    // The list already holds x with an expected digest, so the single file added next is a second
    // row for the same path.
    LoadList(QStringLiteral("MD5SUMS"), kDigestA.toLatin1() + "  x\n" + kDigestAbc.toLatin1() + "  y\n");
    const DocState before = StateOf(m_doc);
    m_ui.AnswerFileDialog(PathOf("x"));
    m_commands.OnOpenSingleFile();
    // The new row's expected digest stays empty: it is not taken over from the list's row for the
    // same file.
    EXPECT_EQ(Rows(m_list)[0], (Row{PathOf("x"), "x", kDigestA, ""}));
    // Two rows from the list and the new one: a path that is already listed is not merged.
    EXPECT_EQ(m_list.GetItemCount(), 3);
    EXPECT_EQ(StateOf(m_doc), before);   // "File Number" stays at the list's count
    EXPECT_EQ(m_doc.m_nFileCount, 2);
    // Nothing is compared: the progress window's counts stay at zero.
    ASSERT_EQ(m_ui.progressRuns.size(), 1u);
    EXPECT_EQ(m_ui.progressRuns.back().tally, QStringLiteral("Passed: 0    Modified: 0"));
}

TEST_F(SingleFile, AFileThatCannotBeReadThrowsAndItsRowStaysPending)
{
    m_ui.AnswerFileDialog(PathOf("gone.bin"));
    try {
        m_commands.OnOpenSingleFile();
        // FAIL returns from the test, so the checks after the handler run only when the exception
        // was thrown.
        FAIL() << "no exception";
    } catch (const CFileException& e) {
        EXPECT_EQ(e.m_cause, CFileException::fileNotFound);
        EXPECT_EQ(e.m_strFileName, PathOf("gone.bin"));
    }
    // The row is added before the file is read and stays after the failure, without a digest. That
    // is what lets the later run pick it up.
    EXPECT_EQ(Rows(m_list), (std::vector<Row>{{PathOf("gone.bin"), "gone.bin", "", ""}}));
    EXPECT_TRUE(m_ui.boxes.empty());   // the caller reports it
    // A later run digests it once it is there.
    WriteFile(PathOf("gone.bin"), kAbc);
    m_commands.OnRunCheck();
    // With nothing expected there is nothing to compare, so the cell gets the bare digest instead
    // of a verdict.
    EXPECT_EQ(m_list.GetItemText(0, 2), kDigestAbc);
}

TEST(NamePart, IsTheTextAfterTheLastSlash)
{
    // A path ending in a slash has an empty name, while a text without any slash is its own name.
    // The open route treats the latter differently, as APathWithoutASlashGetsNoName shows.
    struct Case { const char* path; const char* name; } cases[] = {
        {"/home/u/file.txt", "file.txt"}, {"/file", "file"}, {"relative", "relative"},
        {"/home/u/dir/", ""}, {"", ""}, {"a/b/c", "c"}};
    for (const Case& c : cases)
        EXPECT_EQ(checkrow::NamePart(QString::fromLatin1(c.path)), QString::fromLatin1(c.name)) << c.path;
}

TEST_F(InitialUpdate, StartUpWithoutAFileLeavesNoRow)
{
    m_commands.OnInitialUpdate();
    EXPECT_EQ(m_list.GetItemCount(), 0);
    EXPECT_EQ(StateOf(m_doc), (DocState{true, false, 0, 0, 0}));
}

TEST_F(InitialUpdate, OpenedFilesGoOnTopWithPathAndNameAndNoDigest)
{
    m_commands.OnInitialUpdate();
    OpenRoute(PathOf("first.iso"));
    // Neither file is written to disk: this route only adds a row and does not read the file.
    OpenRoute(PathOf("second.iso"));
    EXPECT_EQ(Rows(m_list), (std::vector<Row>{{PathOf("second.iso"), "second.iso", "", ""},
                                              {PathOf("first.iso"), "first.iso", "", ""}}));
    EXPECT_EQ(StateOf(m_doc), (DocState{true, false, 2, 0, 0}));
}

TEST_F(InitialUpdate, FileCountIsTheNumberOfRowsIncludingSingleFiles)
{
    WriteFile(PathOf("s"), kA);
    m_commands.OnInitialUpdate();
    m_ui.AnswerFileDialog(PathOf("s"));
    m_commands.OnOpenSingleFile();
    // A single file adds a row without touching the count, so the list and the count now differ by
    // one.
    EXPECT_EQ(m_doc.m_nFileCount, 0);
    OpenRoute(PathOf("d"));
    // The open route sets the count to the number of rows, 1 + 1 = 2. Merely adding one to the old
    // count would give 1.
    EXPECT_EQ(m_doc.m_nFileCount, 2);
}

TEST_F(InitialUpdate, APathWithoutASlashGetsNoName)
{
    m_commands.OnInitialUpdate();
    OpenRoute(QStringLiteral("bare-name"));
    EXPECT_EQ(Rows(m_list), (std::vector<Row>{{"bare-name", "", "", ""}}));
}

TEST_F(InitialUpdate, AFileNamedAtStartUpKeepsItsRow)
{
    // Unlike the other tests here, this one does not call OnInitialUpdate itself first, so the
    // file is the very first thing the route sees.
    OpenRoute(PathOf("named.iso"));
    EXPECT_EQ(Rows(m_list), (std::vector<Row>{{PathOf("named.iso"), "named.iso", "", ""}}));
    EXPECT_EQ(StateOf(m_doc), (DocState{true, false, 1, 0, 0}));
    OpenRoute(PathOf("next.iso"));
    EXPECT_EQ(m_list.GetItemCount(), 2);
    EXPECT_EQ(m_doc.m_nFileCount, 2);
}

TEST_F(DeleteRows, RemovesTheSelectedRowsAndKeepsTheOthersInOrder)
{
    // Each deletion moves the rows below it up by one. With {1, 2, 3} selected, removing row 1
    // turns row 2 into row 1, so a loop that simply went on to the next index would skip it. The
    // other cases cover gaps, both ends, everything and nothing.
    struct Case { std::vector<int> selected; QStringList left; } cases[] = {
        {{1, 3}, {"0", "2", "4"}},
        {{}, {"0", "1", "2", "3", "4"}},
        {{0, 1, 2, 3, 4}, {}},
        {{1, 2, 3}, {"0", "4"}},
        {{0, 4}, {"1", "2", "3"}},
    };
    for (const Case& c : cases) {
        // The cases share one list, so each starts from five fresh rows with none selected.
        m_list.DeleteAllItems();
        FiveRows();
        for (int row : c.selected)
            m_list.SetItemState(row, LVIS_SELECTED, LVIS_SELECTED);
        m_doc.m_nFileCount = 5;
        m_commands.OnDeleteSelected();
        EXPECT_EQ(Paths(), c.left);
        // Deleting rows leaves the file count alone, even when no row is left.
        EXPECT_EQ(m_doc.m_nFileCount, 5);
        // The rows that move up must not take over the selection of those deleted, or a second
        // delete would remove them too.
        for (int i = 0; i < m_list.GetItemCount(); ++i)
            EXPECT_EQ(m_list.GetItemState(i, LVIS_SELECTED), 0u);
    }
}

TEST_F(DeleteRows, DeleteAllEmptiesTheListAndLeavesTheCounters)
{
    m_commands.OnDeleteAll();   // on an empty list: nothing
    EXPECT_EQ(m_list.GetItemCount(), 0);
    FiveRows();
    m_doc.m_nFileCount = 5;
    m_doc.m_nPassedCount = 2;
    m_commands.OnDeleteAll();
    EXPECT_EQ(m_list.GetItemCount(), 0);
    // The passed count is the last member of DocState, so the 2 set above stands at the end.
    EXPECT_EQ(StateOf(m_doc), (DocState{false, false, 5, 0, 2}));
}

} // namespace
