// A read that fails part way through a file. This executable replaces the C
// library's read() (ReadFault.h): it passes every call through, except that
// once armed it fails the reads of the test's file after a given number of
// them succeeded.
#include "File.h"
#include "FileException.h"
#include "MD5Checksum.h"
#include "ReadFault.h"
#include "TestFiles.h"

#include <gtest/gtest.h>

#include <cerrno>

namespace {

class ReadErrorTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        ASSERT_TRUE(readfault::Installed());
        m_path = m_dir.filePath(QStringLiteral("disk.img"));
        // Several buffer loads, so a failure can come after some blocks.
        QByteArray bytes(int(4 * CFile::kBufferSize + 1000), '\0');
        for (int i = 0; i < bytes.size(); ++i)
            bytes[i] = char(i * 7 + (i >> 11));
        testfiles::Write(m_path, bytes);
    }

    void TearDown() override { readfault::Disarm(); }

    void Arm(int goodReads, int failures, int error)
    {
        ASSERT_TRUE(readfault::Arm(QFile::encodeName(m_path).constData(), goodReads, failures, error));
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
    EXPECT_GE(readfault::Reads(), 5) << "one read per buffer load and one at the end";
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
        readfault::Disarm();
        EXPECT_TRUE(thrown);
        EXPECT_TRUE(text.isEmpty()) << "no digest text";
        EXPECT_EQ(readfault::Reads(), goodReads + 1) << "no read after the failure";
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
    EXPECT_GT(readfault::Reads(), 3);
}

} // namespace
