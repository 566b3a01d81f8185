// A list file whose reading fails part way. This executable replaces the C
// library's read() (ReadFault.h): once armed, reads of the list file fail
// after a given number of them went through.
#include "CheckTestSupport.h"
#include "FileException.h"
#include "ReadFault.h"

namespace {

using namespace checktest;

class ListReadError : public CheckFixture
{
protected:
    void SetUp() override
    {
        CheckFixture::SetUp();
        ASSERT_TRUE(readfault::Installed());
        // 46 bytes a line, far more than one read of the file brings in.
        QByteArray list;
        for (int i = 0; i < 20000; ++i)
            list += kDigestA.toLatin1() + "  " + QByteArray("file-") + QByteArray::number(i).rightJustified(6, '0') + "\n";
        WriteFile(PathOf("MD5SUMS"), list);

        QObject::connect(&m_list, &QAbstractItemModel::modelAboutToBeReset, [this] { ++m_aboutToReset; });
        QObject::connect(&m_list, &QAbstractItemModel::modelReset, [this] { ++m_reset; });
        QObject::connect(&m_list, &QAbstractItemModel::rowsInserted, [this] { ++m_inserted; });
    }
    void TearDown() override { readfault::Disarm(); }

    // Loads the list with reads failing after `goodReads`; the exception is
    // expected to leave the command.
    void LoadFailing(int goodReads)
    {
        AddRow(m_list, {"/x/hand", "hand", "", ""});
        m_doc.m_nFileCount = 42;
        m_inserted = 0;
        ASSERT_TRUE(readfault::Arm(QFile::encodeName(PathOf("MD5SUMS")).constData(), goodReads));
        m_ui.AnswerFileDialog(PathOf("MD5SUMS"));
        try {
            m_commands.OnOpenListFile();
            ADD_FAILURE() << "no exception";
        } catch (const CFileException& e) {
            EXPECT_EQ(e.m_cause, CFileException::hardIO);
            EXPECT_EQ(e.m_strFileName, PathOf("MD5SUMS"));
        }
        readfault::Disarm();
    }

    // The bulk update was closed: one reset announced and finished, and
    // rows are announced one by one again.
    void ExpectBulkUpdateEnded()
    {
        EXPECT_EQ(m_aboutToReset, 1);
        EXPECT_EQ(m_reset, 1);
        const int before = m_inserted;
        m_list.InsertItem(0, QStringLiteral("after"));
        EXPECT_EQ(m_inserted, before + 1);
    }

    int m_aboutToReset = 0, m_reset = 0, m_inserted = 0;
};

TEST_F(ListReadError, RowsReadSoFarStayAndTheFileCountIsNotUpdated)
{
    LoadFailing(1);
    EXPECT_GT(readfault::Reads(), 1);
    // Every whole line of what was read became a row; the hand-added row is gone.
    const int rows = m_list.GetItemCount();
    ASSERT_GT(rows, 1000);
    ASSERT_LT(rows, 20000);
    EXPECT_EQ(m_list.GetItemText(rows - 1, 1), "file-000000");
    EXPECT_EQ(m_list.GetItemText(0, 1), "file-" + QString::number(rows - 1).rightJustified(6, QLatin1Char('0')));
    EXPECT_EQ(m_list.GetItemText(0, 3), kDigestA);
    EXPECT_EQ(m_doc.m_nFileCount, 42);
    EXPECT_TRUE(m_doc.m_bVerifyPending);
    ExpectBulkUpdateEnded();
}

TEST_F(ListReadError, AFailingFirstReadLeavesAnEmptyListAndTheCountAsItWas)
{
    LoadFailing(0);
    EXPECT_EQ(m_list.GetItemCount(), 0);
    EXPECT_EQ(m_doc.m_nFileCount, 42);
    EXPECT_FALSE(m_doc.m_bVerifyPending);
    ExpectBulkUpdateEnded();
}

// A file of the list whose reading fails part way, while two workers read
// the rows around it: the run ends at that row with its box, in row order.
TEST(RunReadError, AFileFailingPartWayEndsTheRunAtItsRowWhateverTheWorkersHaveAhead)
{
    ASSERT_TRUE(readfault::Installed());
    QTemporaryDir tmp;
    const QString dir = tmp.path() + QLatin1Char('/');
    QByteArray list;
    for (int i = 0; i < 40; ++i) {
        const QByteArray name = "f" + QByteArray::number(i);
        WriteFile(dir + QString::fromLatin1(name), QByteArray(300000 + i, 'q'));
        list += QByteArray(32, '0') + "  " + name + "\n";
    }
    WriteFile(dir + "MD5SUMS", list);
    CListCtrl rows;
    CvelmoraDoc doc;
    ScriptedUiServices ui;
    CCheckList commands(rows, doc, ui);
    commands.SetWorkerCount(2);
    ui.AnswerFileDialog(dir + "MD5SUMS");
    commands.OnOpenListFile();

    // f29 is row 10: its first read goes through, the second fails.
    ASSERT_TRUE(readfault::Arm(QFile::encodeName(dir + "f29").constData(), 1));
    commands.OnRunCheck();
    readfault::Disarm();
    ASSERT_EQ(ui.boxes.size(), 1u);
    EXPECT_EQ(ui.boxes[0].text, dir + "f29Can't Open File Please Check it");
    EXPECT_EQ(StateOf(doc), (DocState{false, true, 40, 10, 0}));
    for (int row = 10; row < 40; ++row)
        EXPECT_TRUE(rows.GetItemText(row, 2).isEmpty()) << row;

    commands.OnRunCheck();
    EXPECT_EQ(ui.boxes.size(), 1u);
    EXPECT_EQ(StateOf(doc), (DocState{false, false, 40, 40, 0}));
}

} // namespace
