// A list file whose reading fails part way. This executable replaces the C
// library's read(): once armed, reads of the one chosen file (known by device
// and inode) fail after a given number of them went through.
#include "CheckTestSupport.h"
#include "FileException.h"

#include <atomic>
#include <cerrno>
#include <dlfcn.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

struct ReadFault {
    std::atomic<bool> armed {false};
    dev_t device = 0;
    ino_t inode = 0;
    int goodReads = 0;             // reads that go through before they fail
    std::atomic<int> reads {0};    // reads of the file seen while armed
};
ReadFault g_fault;

using ReadFn = ssize_t (*)(int, void*, size_t);

ReadFn NextRead()
{
    static const ReadFn next = reinterpret_cast<ReadFn>(::dlsym(RTLD_NEXT, "read"));
    return next;
}

bool IsFaultyFile(int fd)
{
    struct stat st {};
    return ::fstat(fd, &st) == 0 && st.st_dev == g_fault.device && st.st_ino == g_fault.inode;
}

} // namespace

extern "C" ssize_t read(int fd, void* buffer, size_t count)
{
    if (g_fault.armed.load() && IsFaultyFile(fd) && g_fault.reads++ >= g_fault.goodReads) {
        errno = EIO;
        return -1;
    }
    return NextRead()(fd, buffer, count);
}

namespace {

using namespace checktest;

class ListReadError : public CheckFixture
{
protected:
    void SetUp() override
    {
        CheckFixture::SetUp();
        ASSERT_NE(NextRead(), nullptr);
        // 46 bytes a line, far more than one read of the file brings in.
        QByteArray list;
        for (int i = 0; i < 20000; ++i)
            list += kDigestA.toLatin1() + "  " + QByteArray("file-") + QByteArray::number(i).rightJustified(6, '0') + "\n";
        WriteFile(PathOf("MD5SUMS"), list);
        struct stat st {};
        ASSERT_EQ(::stat(QFile::encodeName(PathOf("MD5SUMS")).constData(), &st), 0);
        g_fault.device = st.st_dev;
        g_fault.inode = st.st_ino;
        g_fault.reads = 0;

        QObject::connect(&m_list, &QAbstractItemModel::modelAboutToBeReset, [this] { ++m_aboutToReset; });
        QObject::connect(&m_list, &QAbstractItemModel::modelReset, [this] { ++m_reset; });
        QObject::connect(&m_list, &QAbstractItemModel::rowsInserted, [this] { ++m_inserted; });
    }
    void TearDown() override { g_fault.armed = false; }

    // Loads the list with reads failing after `goodReads`; the exception is
    // expected to leave the command.
    void LoadFailing(int goodReads)
    {
        AddRow(m_list, {"/x/hand", "hand", "", ""});
        m_doc.m_nFileCount = 42;
        m_inserted = 0;
        g_fault.goodReads = goodReads;
        g_fault.armed = true;
        m_ui.AnswerFileDialog(PathOf("MD5SUMS"));
        try {
            m_commands.OnOpenListFile();
            ADD_FAILURE() << "no exception";
        } catch (const CFileException& e) {
            EXPECT_EQ(e.m_cause, CFileException::hardIO);
            EXPECT_EQ(e.m_strFileName, PathOf("MD5SUMS"));
        }
        g_fault.armed = false;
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
    EXPECT_GT(g_fault.reads.load(), 1);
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

} // namespace
