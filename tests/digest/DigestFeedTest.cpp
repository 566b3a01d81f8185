// The engine loops over a feed, the scalar one and the one the CPU picks:
// each file handed out is finished with its digest or failed with its file
// exception, files larger than the read buffer included, and a stop gives up
// the files in hand.
#include "Algorithms.h"
#include "DigestFeed.h"
#include "HashEngine.h"
#include "File.h"
#include "MD5Checksum.h"
#include "TestFiles.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace {

// A feed over a fixed list of paths that records what comes back.
class ListFeed : public IDigestFeed
{
public:
    explicit ListFeed(QStringList paths) : m_paths(std::move(paths)) {}

    FeedNext Next(FeedFile& file) override
    {
        if (m_next >= static_cast<std::size_t>(m_paths.size()))
            return FeedNext::End;
        file.id = m_next++;
        file.path = m_paths[static_cast<qsizetype>(file.id)];
        file.algorithm = algorithm;
        return FeedNext::File;
    }
    void Opened(std::size_t id, std::uint64_t size) override { opened[id] = size; }
    void Finished(std::size_t id, const Digest& digest) override { digests[id] = digest.Hex(); }
    void Failed(std::size_t id, const CFileException& e) override { failures.emplace(id, e.m_cause); }
    void Read(std::uint64_t bytes) override
    {
        bytesRead += bytes;
        if (stopAfterBytes && bytesRead >= *stopAfterBytes)
            stop = true;
    }
    bool StopRequested() const override { return stop; }

    Algorithm algorithm = Algorithm::MD5;   // of every file handed out
    std::map<std::size_t, QString> digests;
    std::map<std::size_t, int> failures;
    std::map<std::size_t, std::uint64_t> opened;
    std::uint64_t bytesRead = 0;
    std::optional<std::uint64_t> stopAfterBytes;
    bool stop = false;

private:
    QStringList m_paths;
    std::size_t m_next = 0;
};

struct FeedEngine {
    const char* name;
    void (*run)(IDigestFeed&);
    bool oneAtATime;   // opens a file only when the one before is done
};

class EngineLoops : public ::testing::TestWithParam<FeedEngine> {};

TEST_P(EngineLoops, DigestEveryFileInTurnAndReportTheOnesThatCannotBeRead)
{
    QTemporaryDir tmp;
    const QString d = tmp.path() + QLatin1Char('/');
    const QByteArray big(int(CFile::kBufferSize) * 2 + 7, 'a');
    testfiles::Write(d + "empty", "");
    testfiles::Write(d + "abc", "abc");
    testfiles::Write(d + "big", big);
    ListFeed feed({d + "abc", d + "missing", d + "empty", d + "big", tmp.path()});
    GetParam().run(feed);

    EXPECT_EQ(feed.digests, (std::map<std::size_t, QString>{
                                {0, "900150983cd24fb0d6963f7d28e17f72"},
                                {2, "d41d8cd98f00b204e9800998ecf8427e"},
                                {3, CMD5Checksum::DigestFile(d + "big")}}));
    EXPECT_EQ(feed.failures, (std::map<std::size_t, int>{{1, CFileException::fileNotFound},
                                                         {4, CFileException::accessDenied}}));
    EXPECT_EQ(feed.opened[3], std::uint64_t(big.size()));
    EXPECT_EQ(feed.bytesRead, std::uint64_t(big.size()) + 3);
}

TEST_P(EngineLoops, AStopGivesUpTheFileInHandWithoutFinishingIt)
{
    QTemporaryDir tmp;
    const QString d = tmp.path() + QLatin1Char('/');
    testfiles::Write(d + "big", QByteArray(8 << 20, 'z'));
    testfiles::Write(d + "after", "x");
    ListFeed feed({d + "big", d + "after"});
    feed.stopAfterBytes = 2 << 20;
    GetParam().run(feed);
    EXPECT_EQ(feed.digests.count(0), 0u);
    EXPECT_TRUE(feed.failures.empty());
    EXPECT_LT(feed.bytesRead, std::uint64_t(8 << 20));
    if (GetParam().oneAtATime) {
        // The next file is never opened; a multi-lane engine takes it
        // beside the large one and may finish it before the stop.
        EXPECT_TRUE(feed.digests.empty());
        EXPECT_EQ(feed.opened.count(1), 0u);
    }
}

// Files whose bytes are still on the disk wait aside and come back, more
// of them than may wait at once, in MD5 (the lanes, where the CPU has them)
// and in another algorithm (digested whole, one at a time): each is finished
// once, with its digest, and every byte is counted once.
TEST_P(EngineLoops, FilesStillOnTheDiskAreDigestedOnceEach)
{
    QTemporaryDir tmp;
    const QString d = tmp.path() + QLatin1Char('/');
    QStringList paths;
    std::vector<QByteArray> contents;
    std::uint64_t total = 0;
    for (int k = 0; k < int(kFeedFilesAside) + 9; ++k) {
        QByteArray bytes(k % 5 == 0 ? 200000 + k : 100 * k + 1, '\0');
        for (qsizetype i = 0; i < bytes.size(); ++i)
            bytes[i] = char(i * 7 + k);
        paths << d + QString("f%1").arg(k);
        testfiles::Write(paths.back(), bytes);
        contents.push_back(bytes);
        total += std::uint64_t(bytes.size());
    }
    for (const Algorithm algorithm : {Algorithm::MD5, Algorithm::SHA256}) {
        SCOPED_TRACE(TagName(algorithm).toStdString());
        for (const QString& path : paths)
            if (!testfiles::DropFromMemory(path))
                GTEST_SKIP() << "this file system keeps files in memory";
        ListFeed feed(paths);
        feed.algorithm = algorithm;
        GetParam().run(feed);
        EXPECT_TRUE(feed.failures.empty());
        ASSERT_EQ(feed.digests.size(), std::size_t(paths.size()));
        const std::unique_ptr<IHashEngine> engine = MakeHashEngine(algorithm);
        for (std::size_t id = 0; id < contents.size(); ++id) {
            engine->Reset();
            engine->Update(reinterpret_cast<const std::uint8_t*>(contents[id].constData()),
                           std::size_t(contents[id].size()));
            EXPECT_EQ(feed.digests[id], engine->Final().Hex()) << "file " << id;
        }
        EXPECT_EQ(feed.bytesRead, total);
    }
}

INSTANTIATE_TEST_SUITE_P(Engines, EngineLoops,
                         ::testing::Values(FeedEngine{"scalar", RunDigestFeedScalar, true},
                                           FeedEngine{"chosen", RunDigestFeed, false}),
                         [](const auto& param) { return std::string(param.param.name); });

} // namespace
