// A read that fails part way through one file of a list digested by the lane
// driver: that file is reported failed, with the file layer's exception, and
// closed; the lanes go on with the others. (Same read() replacement as
// ReadErrorTest.cpp, which is why it lives in this executable.)
#include "DigestFeed.h"
#include "File.h"
#include "FileException.h"
#include "LaneDriver.h"
#include "MD5Checksum.h"
#include "MD5Lanes.h"
#include "ReadFault.h"
#include "TestFiles.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <map>

namespace {

// Hands out a list of paths and records the results.
class ListFeed : public IDigestFeed
{
public:
    explicit ListFeed(QStringList paths) : m_paths(std::move(paths)) {}

    FeedNext Next(FeedFile& file) override
    {
        if (m_next >= size_t(m_paths.size()))
            return FeedNext::End;
        file.id = m_next;
        file.path = m_paths[qsizetype(m_next++)];
        file.algorithm = Algorithm::MD5;
        return FeedNext::File;
    }
    void Finished(std::size_t id, const Digest& digest) override { m_finished[id] = digest.Hex(); }
    void Failed(std::size_t id, const CFileException& error) override { m_failed.emplace(id, error); }
    void Read(std::uint64_t) override {}
    bool StopRequested() const override { return false; }

    std::map<size_t, QString> m_finished;
    std::map<size_t, CFileException> m_failed;

private:
    QStringList m_paths;
    size_t m_next = 0;
};

TEST(MD5LanesReadError, FailingFileIsReportedAndTheOthersGoOn)
{
    ASSERT_TRUE(readfault::Installed());
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QStringList paths;
    for (int k = 0; k < 40; ++k) {
        const QString path = dir.filePath(QString("f%1").arg(k));
        // The failing file spans several of the file layer's reads.
        const int size = k == 5 ? int(3 * CFile::kBufferSize + 99) : 1000 * k + k;
        QByteArray bytes(size, '\0');
        for (int i = 0; i < size; ++i)
            bytes[i] = char(i * 13 + k);
        testfiles::Write(path, bytes);
        paths << path;
    }
    std::map<QString, QString> expected;
    for (const QString& p : paths)
        expected[p] = CMD5Checksum::DigestFile(p);

    for (MD5Isa isa : {MD5Isa::scalar, MD5Isa::avx2, MD5Isa::avx512}) {
        const MD5LanesEngine* engine = MD5LanesEngineFor(isa);
        if (!engine) {
            std::printf("path %d not on this CPU: not tested\n", int(isa));
            continue;
        }
        for (const int goodReads : {0, 2}) {
            SCOPED_TRACE(std::string(engine->name) + ", good reads " + std::to_string(goodReads));
            const auto before = testfiles::OpenDescriptors();
            ASSERT_TRUE(readfault::Arm(QFile::encodeName(paths[5]).constData(), goodReads, -1, EIO));
            ListFeed feed(paths);
            RunDigestFeedLanes(feed, *engine);
            readfault::Disarm();

            ASSERT_EQ(feed.m_failed.size(), 1u);
            ASSERT_TRUE(feed.m_failed.count(5));
            const CFileException& e = feed.m_failed.at(5);
            EXPECT_EQ(e.m_cause, CFileException::hardIO);
            EXPECT_EQ(e.m_lOsError, EIO);
            EXPECT_EQ(e.m_strFileName, paths[5]);
            EXPECT_EQ(readfault::Reads(), goodReads + 1) << "no read after the failure";
            EXPECT_EQ(feed.m_finished.size(), size_t(paths.size()) - 1);
            for (const auto& [id, digest] : feed.m_finished)
                EXPECT_EQ(digest, expected[paths[qsizetype(id)]]) << id;
            EXPECT_EQ(testfiles::OpenDescriptors(), before) << "every file closed";
        }
    }
}

} // namespace
