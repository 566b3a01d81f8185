// A read that fails part way through a file. This executable replaces the C
// library's read() (ReadFault.h): it passes every call through, except that
// once armed it fails the reads of the test's file after a given number of
// them succeeded.
#include "DigestFeed.h"
#include "File.h"
#include "FileException.h"
#include "MD5Checksum.h"
#include "ReadFault.h"
#include "TestFiles.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <optional>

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

// A feed of one BLAKE3 file that keeps what came back.
class OneFileFeed final : public IDigestFeed
{
public:
    explicit OneFileFeed(QString path) : m_path(std::move(path)) {}
    FeedNext Next(FeedFile& file) override
    {
        if (m_given)
            return FeedNext::End;
        m_given = true;
        file = FeedFile{0, m_path, Algorithm::BLAKE3};
        return FeedNext::File;
    }
    void Finished(std::size_t, const Digest& digest) override { finished = digest; }
    void Failed(std::size_t, const CFileException& e) override { failed = e; }
    void Read(std::uint64_t) override {}
    bool StopRequested() const override { return false; }

    std::optional<Digest> finished;
    std::optional<CFileException> failed;

private:
    QString m_path;
    bool m_given = false;
};

// A BLAKE3 file long enough to be hashed in pieces on several threads, with
// none of its pages in memory as far as the system tells (so its pieces are
// read): a read that fails in any of them, early or late, fails the file
// with its cause, gives no digest and leaves nothing open; a read
// interrupted in one is tried again and the digest is the file's. With its
// pages in memory, hashed from its mapping, only the reads around the
// pieces are left to fail.
TEST(ReadErrorSplit, AFailedReadOfAnyPieceFailsTheFile)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ASSERT_TRUE(readfault::Installed());
    const QString path = dir.filePath(QStringLiteral("long.img"));
    QByteArray bytes(int(9 * 1024 * 1024 + 77), '\0');
    for (int i = 0; i < bytes.size(); ++i)
        bytes[i] = char(i * 13 + (i >> 12));
    testfiles::Write(path, bytes);
    // Every read goes through the replacement: the first, 4 of 256 KiB for
    // each of the 9 pieces, and the tail's.
    ASSERT_TRUE(readfault::Arm(QFile::encodeName(path).constData(), 1000, 0, EIO));
    OneFileFeed clean(path);
    RunDigestFeedScalar(clean);
    readfault::Disarm();
    ASSERT_TRUE(clean.finished.has_value());
    EXPECT_GE(readfault::Reads(), 1 + 9 * 4 + 1);

    // The first read (the file layer's), then 4 reads a piece of 1 MiB.
    for (const int goodReads : {0, 1, 5, 20, 36}) {
        SCOPED_TRACE(goodReads);
        const auto before = testfiles::OpenDescriptors();
        ASSERT_TRUE(readfault::Arm(QFile::encodeName(path).constData(), goodReads, -1, EIO));
        OneFileFeed feed(path);
        RunDigestFeedScalar(feed);
        readfault::Disarm();
        EXPECT_FALSE(feed.finished.has_value());
        ASSERT_TRUE(feed.failed.has_value());
        EXPECT_EQ(feed.failed->m_lOsError, EIO);
        EXPECT_EQ(feed.failed->m_strFileName, path);
        EXPECT_FALSE(testfiles::IsOpen(path));
        EXPECT_EQ(testfiles::OpenDescriptors(), before);
    }
    for (const int goodReads : {1, 7, 30}) {
        SCOPED_TRACE(goodReads);
        ASSERT_TRUE(readfault::Arm(QFile::encodeName(path).constData(), goodReads, 1, EINTR));
        OneFileFeed feed(path);
        RunDigestFeedScalar(feed);
        readfault::Disarm();
        EXPECT_FALSE(feed.failed.has_value());
        EXPECT_EQ(feed.finished, clean.finished);
    }

    // Its pages told in memory (just written), its pieces are not read: the
    // first read and the tail's are all, and a failure of either fails the
    // file.
    ASSERT_TRUE(readfault::Arm(QFile::encodeName(path).constData(), 1000, 0, EIO, readfault::Pages::told));
    OneFileFeed mapped(path);
    RunDigestFeedScalar(mapped);
    readfault::Disarm();
    EXPECT_EQ(mapped.finished, clean.finished);
    EXPECT_LT(readfault::Reads(), 9);
    const int mappedReads = readfault::Reads();
    for (int goodReads = 0; goodReads < mappedReads; ++goodReads) {
        SCOPED_TRACE(testing::Message() << goodReads << " of " << mappedReads << " reads, mapped");
        ASSERT_TRUE(readfault::Arm(QFile::encodeName(path).constData(), goodReads, -1, EIO, readfault::Pages::told));
        OneFileFeed feed(path);
        RunDigestFeedScalar(feed);
        readfault::Disarm();
        EXPECT_FALSE(feed.finished.has_value());
        ASSERT_TRUE(feed.failed.has_value());
        EXPECT_EQ(feed.failed->m_lOsError, EIO);
        EXPECT_FALSE(testfiles::IsOpen(path));
    }
}

} // namespace
