// A list file whose reading fails part way. This executable replaces the C
// library's read() (ReadFault.h): once armed, reads of the list file fail
// after a given number of them went through.
#include "CheckTestSupport.h"
#include "RowFixture.h"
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

        QObject::connect(&m_model, &QAbstractItemModel::modelAboutToBeReset, [this] { ++m_aboutToReset; });
        QObject::connect(&m_model, &QAbstractItemModel::modelReset, [this] { ++m_reset; });
        QObject::connect(&m_model, &QAbstractItemModel::rowsInserted, [this] { ++m_inserted; });
    }
    void TearDown() override { readfault::Disarm(); }

    // Loads the list with reads failing after `goodReads` over a list
    // holding a hand-added row; the exception is expected to leave the command.
    void LoadFailing(int goodReads)
    {
        AddRow(m_list, {"/x/hand", "hand", kDigestA, ""});
        MarkRowFromCells(m_list, 0, kDigestA);
        m_list.SetItemState(0, LVIS_SELECTED, LVIS_SELECTED);
        m_doc.m_nFileCount = 42;
        m_doc.m_nPassedCount = 3;
        m_rowsBefore = Rows(m_list);
        m_docBefore = StateOf(m_doc);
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

    // The rows are read aside and replace the shown ones only once the
    // whole file is read: after a read error the list and the document are
    // as they were, and a view saw nothing happen.
    void ExpectNothingChanged()
    {
        EXPECT_EQ(Rows(m_list), m_rowsBefore);
        EXPECT_EQ(StateOf(m_doc), m_docBefore);
        EXPECT_EQ(KeptDigestText(m_list, 0), kDigestA);
        EXPECT_EQ(m_list.GetItemState(0, LVIS_SELECTED), LVIS_SELECTED);
        EXPECT_EQ(m_aboutToReset, 0);
        EXPECT_EQ(m_reset, 0);
        EXPECT_EQ(m_inserted, 0);
        EXPECT_TRUE(m_ui.boxes.empty());   // the framework's box reports it
    }

    int m_aboutToReset = 0, m_reset = 0, m_inserted = 0;
    std::vector<Row> m_rowsBefore;
    DocState m_docBefore{};
};

TEST_F(ListReadError, AReadErrorPartWayLeavesTheRowsAndTheDocumentAsTheyWere)
{
    LoadFailing(1);
    EXPECT_GT(readfault::Reads(), 1);
    ExpectNothingChanged();
}

TEST_F(ListReadError, AFailingFirstReadLeavesTheRowsAndTheDocumentAsTheyWere)
{
    LoadFailing(0);
    ExpectNothingChanged();
}

TEST_F(ListReadError, TheSameListLoadsWhenItCanBeRead)
{
    AddRow(m_list, {"/x/hand", "hand", "", ""});
    m_ui.AnswerFileDialog(PathOf("MD5SUMS"));
    m_commands.OnOpenListFile();
    ASSERT_EQ(m_list.GetItemCount(), 20000);
    EXPECT_EQ(m_list.GetItemText(0, 1), "file-019999");
    EXPECT_EQ(m_list.GetItemText(19999, 1), "file-000000");
    EXPECT_EQ(m_doc.m_nFileCount, 20000);
    EXPECT_TRUE(m_doc.m_bVerifyPending);
    // One reset for the whole load, then rows are announced one by one.
    EXPECT_EQ(m_aboutToReset, 1);
    EXPECT_EQ(m_reset, 1);
    m_inserted = 0;
    m_list.InsertItem(0, QStringLiteral("after"));
    EXPECT_EQ(m_inserted, 1);
}

} // namespace

namespace {

using namespace checktest;

// A large file without line ends is refused after its first mebibyte or
// so: counted here as reads of the file, each of at most 256 KiB.
TEST_F(CheckFixture, AFileWithoutLineEndsIsRefusedAfterItsFirstMebibyte)
{
    ASSERT_TRUE(readfault::Installed());
    const QString path = PathOf("image.iso");
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_TRUE(f.resize(qint64{64} << 20));   // 64 MiB of NUL bytes
    }
    AddRow(m_list, {"/x/hand", "hand", "", ""});
    const std::vector<Row> before = Rows(m_list);
    ASSERT_TRUE(readfault::Arm(QFile::encodeName(path).constData(), 1 << 20, 0));
    m_ui.AnswerFileDialog(path);
    m_commands.OnOpenListFile();
    const int reads = readfault::Reads();
    readfault::Disarm();
    EXPECT_LE(reads, 8);
    ASSERT_EQ(m_ui.boxes.size(), 1u);
    EXPECT_EQ(m_ui.boxes[0].text, path + " is not a checksum list: line 1 is longer than 1 MiB.");
    EXPECT_EQ(Rows(m_list), before);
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
