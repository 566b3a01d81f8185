// A read that fails part way through a file. This executable replaces the C
// library's read(): it passes every call through, except that once armed it
// fails the reads of one chosen file (known by device and inode) after a
// given number of them succeeded.
#include "File.h"
#include "FileException.h"
#include "MD5Checksum.h"
#include "TestFiles.h"

#include <gtest/gtest.h>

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
    int goodReads = 0;      // reads of the file that go through before the first failure
    int failures = 0;       // how many reads fail after that; -1 for all of them
    int error = EIO;
    std::atomic<int> reads {0};   // reads of the file seen while armed
};
ReadFault g_fault;

using ReadFn = ssize_t (*)(int, void*, size_t);

ReadFn NextRead()
{
    // The next definition after this executable's: the C library's, or the
    // sanitizer's wrapper around it.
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
    if (g_fault.armed.load() && IsFaultyFile(fd)) {
        const int n = g_fault.reads++;
        if (n >= g_fault.goodReads
            && (g_fault.failures < 0 || n < g_fault.goodReads + g_fault.failures)) {
            errno = g_fault.error;
            return -1;
        }
    }
    return NextRead()(fd, buffer, count);
}

namespace {

class ReadErrorTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        ASSERT_NE(NextRead(), nullptr);
        m_path = m_dir.filePath(QStringLiteral("disk.img"));
        // Several buffer loads, so a failure can come after some blocks.
        QByteArray bytes(int(4 * CFile::kBufferSize + 1000), '\0');
        for (int i = 0; i < bytes.size(); ++i)
            bytes[i] = char(i * 7 + (i >> 11));
        testfiles::Write(m_path, bytes);
    }

    void TearDown() override { g_fault.armed = false; }

    void Arm(int goodReads, int failures, int error)
    {
        struct stat st {};
        ASSERT_EQ(::stat(QFile::encodeName(m_path).constData(), &st), 0);
        g_fault.device = st.st_dev;
        g_fault.inode = st.st_ino;
        g_fault.goodReads = goodReads;
        g_fault.failures = failures;
        g_fault.error = error;
        g_fault.reads = 0;
        g_fault.armed = true;
    }

    QTemporaryDir m_dir;
    QString m_path;
};

// The interposition itself works, or the tests below would prove nothing.
TEST_F(ReadErrorTest, ReadsOfTheFileGoThroughTheReplacement)
{
    const QString clean = CMD5Checksum::DigestFile(m_path);
    Arm(1000, 0, EIO);
    EXPECT_EQ(CMD5Checksum::DigestFile(m_path), clean);
    EXPECT_GE(g_fault.reads.load(), 5) << "one read per buffer load and one at the end";
}

TEST_F(ReadErrorTest, ReadErrorThrowsAndClosesTheFile)
{
    for (const int goodReads : {0, 1, 3}) {
        SCOPED_TRACE(goodReads);
        const auto before = testfiles::OpenDescriptors();
        Arm(goodReads, -1, EIO);
        bool thrown = false;
        QString text;
        try {
            text = CMD5Checksum::DigestFile(m_path);
        } catch (const CFileException& e) {
            thrown = true;
            EXPECT_EQ(e.m_cause, CFileException::hardIO);
            EXPECT_EQ(e.m_lOsError, EIO);
            EXPECT_EQ(e.m_strFileName, m_path);
            EXPECT_EQ(e.GetErrorMessage(),
                      QStringLiteral("A hardware I/O error was reported while accessing %1.")
                          .arg(m_path));
        }
        g_fault.armed = false;
        EXPECT_TRUE(thrown);
        EXPECT_TRUE(text.isEmpty()) << "no digest text";
        EXPECT_EQ(g_fault.reads.load(), goodReads + 1) << "no read after the failure";
        EXPECT_FALSE(testfiles::IsOpen(m_path));
        EXPECT_EQ(testfiles::OpenDescriptors(), before);
    }
}

// An interrupted read is not an error: it is tried again.
TEST_F(ReadErrorTest, InterruptedReadIsRetried)
{
    const QString clean = CMD5Checksum::DigestFile(m_path);
    Arm(2, 1, EINTR);
    EXPECT_EQ(CMD5Checksum::DigestFile(m_path), clean);
    EXPECT_GT(g_fault.reads.load(), 3);
}

} // namespace
