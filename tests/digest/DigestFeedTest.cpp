// The engine loops over a feed, the scalar one and the one the CPU picks:
// each file handed out is finished with its digest or failed with its file
// exception, files larger than the read buffer included, and a stop gives up
// the files in hand.
#include "Algorithms.h"
#include "Descriptors.h"
#include "DigestFeed.h"
#include "HashEngine.h"
#include "File.h"
#include "MD5Checksum.h"
#include "TestFiles.h"

#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <sys/resource.h>
#include <unistd.h>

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
        NoteDescriptors();
        if (m_next >= static_cast<std::size_t>(m_paths.size()))
            return FeedNext::End;
        if (onNext)
            onNext(m_next);
        file.id = m_next++;
        file.path = m_paths[static_cast<qsizetype>(file.id)];
        file.algorithm = algorithm;
        return FeedNext::File;
    }
    void Opened(std::size_t id, std::uint64_t size) override
    {
        opened[id] = size;
        NoteDescriptors();
    }
    void Finished(std::size_t id, const Digest& digest) override
    {
        digests[id] = digest.Hex();
        if (onFinished)
            onFinished(id);
    }
    void Failed(std::size_t id, const CFileException& e) override { failures.emplace(id, e.m_cause); }
    void Read(std::uint64_t bytes) override
    {
        bytesRead += bytes;
        if (stopAfterBytes && bytesRead >= *stopAfterBytes)
            stop = true;
    }
    bool StopRequested() const override { return stop; }
    FeedLimits Limits() const override { return limits; }
    bool GiveBack(const FeedFile& file) override
    {
        if (!takesBack)
            return false;
        givenBack.push_back(file.id);
        return true;
    }

    // With `countDescriptors`, the most descriptors the process had open at
    // a call to Next or Opened (when every file and folder in hand is open).
    void NoteDescriptors()
    {
        if (countDescriptors)
            mostOpen = std::max(mostOpen, descriptors::OpenNow());
    }

    FeedLimits limits;
    std::function<void(std::size_t)> onNext;       // before file k is handed out
    std::function<void(std::size_t)> onFinished;   // after file k is finished
    bool takesBack = false;                 // GiveBack takes files back
    std::vector<std::size_t> givenBack;
    bool countDescriptors = false;
    std::size_t mostOpen = 0;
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

// Every file of the feed finished, file k with the digest of contents[k].
void ExpectDigestsOf(ListFeed& feed, const std::vector<QByteArray>& contents, Algorithm algorithm)
{
    ASSERT_EQ(feed.digests.size(), contents.size());
    const std::unique_ptr<IHashEngine> engine = MakeHashEngine(algorithm);
    for (std::size_t id = 0; id < contents.size(); ++id) {
        engine->Reset();
        engine->Update(reinterpret_cast<const std::uint8_t*>(contents[id].constData()),
                       std::size_t(contents[id].size()));
        EXPECT_EQ(feed.digests[id], engine->Final().Hex()) << "file " << id;
    }
}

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
        ExpectDigestsOf(feed, contents, algorithm);
        EXPECT_EQ(feed.bytesRead, total);
    }
}

// A worker given few descriptors keeps within them, whatever waits on the
// disk (every file is in a folder of its own, and dropped from memory): the
// files it reads, those aside and the folders it holds together never pass
// its limits, and every file is still digested.
TEST_P(EngineLoops, AWorkerHoldsNoMoreDescriptorsThanItsLimits)
{
    QTemporaryDir tmp;
    QStringList paths;
    std::vector<QByteArray> contents;
    for (int k = 0; k < 60; ++k) {
        const QByteArray bytes(k % 4 == 0 ? 150000 + k : 10 * k, char('a' + k % 26));
        paths << tmp.path() + QString("/d%1/f").arg(k);
        ASSERT_TRUE(QDir().mkpath(QFileInfo(paths.back()).path()));
        testfiles::Write(paths.back(), bytes);
        contents.push_back(bytes);
    }
    for (const std::size_t budget : {std::size_t(1), std::size_t(2), std::size_t(5), std::size_t(24)}) {
        for (const Algorithm algorithm : {Algorithm::MD5, Algorithm::SHA256}) {
            SCOPED_TRACE(testing::Message() << budget << " descriptors, " << TagName(algorithm).toStdString());
            for (const QString& path : paths)
                if (!testfiles::DropFromMemory(path))
                    GTEST_SKIP() << "this file system keeps files in memory";
            ListFeed feed(paths);
            feed.algorithm = algorithm;
            feed.limits = FeedLimits::Within(budget);
            feed.countDescriptors = true;
            const std::size_t before = descriptors::OpenNow();
            GetParam().run(feed);
            EXPECT_LE(feed.mostOpen, before + budget);
            EXPECT_TRUE(feed.failures.empty());
            ExpectDigestsOf(feed, contents, algorithm);
        }
    }
}

// Out of descriptors with nothing to let go: the file is given back to a
// feed that takes it, and the worker takes no more; a feed that will not
// take it back hears it failed with "too many open files".
TEST_P(EngineLoops, AFileThatFindsNoDescriptorIsGivenBackOrFailed)
{
    QTemporaryDir tmp;
    QStringList paths;
    for (int k = 0; k < 3; ++k) {
        paths << tmp.path() + QString("/f%1").arg(k);
        testfiles::Write(paths.back(), "abc");
    }
    {
        // Every path once with descriptors to spare, a missing file among
        // them: UBSan's check of a dynamic type needs a descriptor the first
        // time it meets the type.
        ListFeed warm(paths + QStringList{tmp.path() + "/missing"});
        warm.takesBack = true;
        GetParam().run(warm);
        (void)warm.GiveBack(FeedFile{});
        ASSERT_EQ(warm.digests.size(), 3u);
    }
    for (const bool takesBack : {true, false}) {
        SCOPED_TRACE(takesBack ? "taken back" : "not taken back");
        ListFeed feed(paths);
        feed.takesBack = takesBack;
        feed.limits = FeedLimits::Within(1);   // no folder held to let go
        rlimit saved {};
        ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &saved), 0);
        // Below the lowest free number: the next open fails.
        const int lowestFree = ::dup(0);
        ASSERT_GE(lowestFree, 0);
        ::close(lowestFree);
        rlimit none = saved;
        none.rlim_cur = rlim_t(lowestFree);
        ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &none), 0);
        GetParam().run(feed);
        ::setrlimit(RLIMIT_NOFILE, &saved);
        if (takesBack) {
            EXPECT_EQ(feed.givenBack, std::vector<std::size_t>{0});
            EXPECT_TRUE(feed.failures.empty());
            EXPECT_TRUE(feed.digests.empty()) << "no file after the one given back";
        } else {
            EXPECT_TRUE(feed.givenBack.empty());
            EXPECT_EQ(feed.failures, (std::map<std::size_t, int>{{0, CFileException::tooManyOpenFiles},
                                                                 {1, CFileException::tooManyOpenFiles},
                                                                 {2, CFileException::tooManyOpenFiles}}));
        }
    }
}

// Out of descriptors while files wait aside for the disk: they are done
// first, giving their descriptors back, and the file is opened then, not
// failed nor given back.
TEST_P(EngineLoops, AFileThatFindsNoDescriptorWaitsForTheFilesAside)
{
    QTemporaryDir tmp;
    QStringList paths;
    std::vector<QByteArray> contents;
    for (int k = 0; k < 8; ++k) {
        contents.push_back(QByteArray(100 + k, char('k' + k)));
        paths << tmp.path() + QString("/f%1").arg(k);
        testfiles::Write(paths.back(), contents.back());
    }
    {
        // See AFileThatFindsNoDescriptorIsGivenBackOrFailed.
        ListFeed warm(paths + QStringList{tmp.path() + "/missing"});
        GetParam().run(warm);
    }
    // The first four wait aside; the limit falls before the fifth opens and
    // comes back once one of them is done.
    for (int k = 0; k < 4; ++k)
        if (!testfiles::DropFromMemory(paths[k]))
            GTEST_SKIP() << "this file system keeps files in memory";
    rlimit saved {};
    ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &saved), 0);
    bool lowered = false;
    ListFeed feed(paths);
    feed.limits = FeedLimits{1, 8, 0};   // no folder held, to let go instead
    feed.onNext = [&](std::size_t k) {
        if (k != 4)
            return;
        const int lowestFree = ::dup(0);
        ::close(lowestFree);
        rlimit none = saved;
        none.rlim_cur = rlim_t(lowestFree);
        lowered = ::setrlimit(RLIMIT_NOFILE, &none) == 0;
    };
    feed.onFinished = [&](std::size_t) { ::setrlimit(RLIMIT_NOFILE, &saved); };
    GetParam().run(feed);
    ::setrlimit(RLIMIT_NOFILE, &saved);
    ASSERT_TRUE(lowered);
    EXPECT_TRUE(feed.failures.empty());
    EXPECT_TRUE(feed.givenBack.empty());
    ExpectDigestsOf(feed, contents, Algorithm::MD5);
}

// A worker's descriptors shared out: all it may use when there are enough,
// else at least the one file it reads, then the files aside and the folders,
// never more in all than it is given.
TEST(FeedLimits, ShareAWorkersDescriptorsAndNeverPassThem)
{
    const FeedLimits all;
    EXPECT_EQ(all.Descriptors(), std::size_t(kMD5MaxLanes) + kFeedFilesAside + CFolderCache::kCapacity);
    struct Row {
        std::size_t descriptors;
        FeedLimits want;
    };
    const Row rows[] = {
        {0, {1, 0, 0}},   // one file is read whatever is said
        {1, {1, 0, 0}},
        {2, {1, 0, 1}},
        {3, {1, 1, 1}},
        {8, {4, 2, 2}},
        {22, {11, 5, 6}},
        {100, {32, 32, 36}},
        {all.Descriptors() - 1, {32, 32, 255}},
        {all.Descriptors(), all},
        {100000, all},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.descriptors);
        const FeedLimits got = FeedLimits::Within(row.descriptors);
        EXPECT_EQ(got, row.want) << got.reading << " " << got.aside << " " << got.folders;
        EXPECT_LE(got.Descriptors(), std::max<std::size_t>(row.descriptors, 1));
    }
}

INSTANTIATE_TEST_SUITE_P(Engines, EngineLoops,
                         ::testing::Values(FeedEngine{"scalar", RunDigestFeedScalar, true},
                                           FeedEngine{"chosen", RunDigestFeed, false}),
                         [](const auto& param) { return std::string(param.param.name); });

} // namespace
