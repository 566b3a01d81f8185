// The digest job's look-ahead on a cold disk: once workers meet files on the
// disk, queued files are looked up by name ahead of the workers; a warm run
// never looks anything up; a cancel ends the look-ahead threads too.
#include "DigestJob.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <latch>
#include <map>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;

// Records the names looked up, from any thread.
class LookUps
{
public:
    explicit LookUps(std::chrono::milliseconds each = 0ms) : m_each(each) {}

    CDigestJob::LookUp Recorder()
    {
        return [this](const QString& path) {
            std::this_thread::sleep_for(m_each);
            std::lock_guard lock(m_mutex);
            m_paths.push_back(path);
            m_changed.notify_all();
        };
    }
    // Waits until at least `count` names were looked up, or a few seconds.
    void WaitFor(std::size_t count)
    {
        std::unique_lock lock(m_mutex);
        m_changed.wait_for(lock, 5s, [&] { return m_paths.size() >= count; });
    }
    std::vector<QString> Paths()
    {
        std::lock_guard lock(m_mutex);
        return m_paths;
    }

private:
    const std::chrono::milliseconds m_each;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<QString> m_paths;
};

QString PathOf(std::size_t id) { return QStringLiteral("/no/such/folder/file-%1").arg(id); }

// A worker that opens every file and finishes it with a made-up digest. One
// file in `every` is "on the disk", up to `onDisk` of them; after the last
// of them it waits for `lookUps` to see `ahead` names before going on, as a
// worker waits for a cold read.
CDigestJob::Engine Worker(unsigned onDisk, unsigned every = 1, LookUps* lookUps = nullptr,
                          std::size_t ahead = 0)
{
    return [=](IDigestFeed& feed) {
        FeedFile file;
        unsigned seen = 0;
        while (feed.Next(file) == FeedNext::File) {
            feed.Opened(file.id, 0);
            if (seen < onDisk && file.id % every == 0) {
                feed.OnDisk();
                if (++seen == onDisk && lookUps)
                    lookUps->WaitFor(ahead);
            }
            const unsigned char bytes[16] = {};
            feed.Finished(file.id, Digest(Algorithm::MD5, bytes, sizeof bytes));
        }
    };
}

// Adds `count` files, ends the input and takes every result.
std::size_t RunToTheEnd(CDigestJob& job, std::size_t count)
{
    for (std::size_t id = 0; id < count; ++id)
        job.Add(id, PathOf(id));
    job.EndInput();
    std::set<std::size_t> done;
    const auto until = std::chrono::steady_clock::now() + 10s;
    while (!job.WorkersEnded() && std::chrono::steady_clock::now() < until)
        for (const CDigestJob::Result& r : job.TakeResults())
            done.insert(r.id);
    for (const CDigestJob::Result& r : job.TakeResults())
        done.insert(r.id);
    job.Join();
    return done.size();
}

TEST(DigestJobLookAhead, QueuedFilesAreLookedUpOnceWorkersMeetFilesOnTheDisk)
{
    LookUps lookUps;
    const unsigned onDisk = CDigestJob::kLookAheadAfter;
    CDigestJob job(1, Worker(onDisk, 1, &lookUps, 50), lookUps.Recorder());
    EXPECT_EQ(RunToTheEnd(job, 300), 300u);

    const std::vector<QString> seen = lookUps.Paths();
    EXPECT_GE(seen.size(), 50u);
    std::set<QString> distinct(seen.begin(), seen.end());
    EXPECT_EQ(distinct.size(), seen.size()) << "a file looked up twice";
    std::set<QString> queued;
    for (std::size_t id = onDisk; id < 300; ++id)
        queued.insert(PathOf(id));
    for (const QString& path : seen)
        EXPECT_TRUE(queued.count(path)) << path.toStdString()
                                        << ": not a file still queued when the look-ahead began";
}

// A warm cache, with the odd file found on the disk all the same: too few,
// or too small a share of the files opened (one in ten).
TEST(DigestJobLookAhead, AWarmRunLooksNothingUp)
{
    struct Case {
        unsigned onDisk, every;
    };
    for (const Case c : {Case{0, 1}, Case{CDigestJob::kLookAheadAfter - 1, 1},
                         Case{2 * CDigestJob::kLookAheadAfter, 10}}) {
        LookUps lookUps;
        CDigestJob job(1, Worker(c.onDisk, c.every), lookUps.Recorder());
        EXPECT_EQ(RunToTheEnd(job, 1000), 1000u);
        EXPECT_TRUE(lookUps.Paths().empty()) << c.onDisk << " files on the disk, one in " << c.every;
    }
}

// Look-ups that each take a while, a long queue, and a cancel: Join returns
// once the look-ups in progress end, without going through the queue.
TEST(DigestJobLookAhead, ACancelEndsTheLookAheadThreads)
{
    LookUps lookUps(20ms);
    CDigestJob job(1, Worker(CDigestJob::kLookAheadAfter, 1, &lookUps, 1), lookUps.Recorder());
    for (std::size_t id = 0; id < 100000; ++id)
        job.Add(id, PathOf(id));
    lookUps.WaitFor(1);
    const auto start = std::chrono::steady_clock::now();
    job.Cancel();
    job.Join();
    EXPECT_LT(std::chrono::steady_clock::now() - start, 2s);
    EXPECT_LT(lookUps.Paths().size(), 1000u);
}

} // namespace

namespace {

// The descriptors a job is given are shared out among its workers: each gets
// at least one, the rest of the process keeps what it needs (up to half),
// the workers together never pass what is left, and a job with fewer to
// spare than workers asked for gets fewer workers. Every worker's feed says
// the job's limits, and no more workers than that ever run.
TEST(DigestJobDescriptors, AreSharedOutAmongFewerWorkersWhenTheyAreFew)
{
    constexpr std::size_t kKept = CDigestJob::kDescriptorsKept;
    const std::size_t plenty = 100000;
    struct Row {
        unsigned asked;
        std::size_t spare;
        unsigned workers;   // the job's
    };
    const Row rows[] = {
        {8, plenty, 8},
        {2, 64, 2},
        {15, 60, 15},         // 44 to share: 2 each
        {64, 60, 44},         // one each
        {8, 4, 2},            // the rest keeps half of 4
        {8, 1, 1},            // never none
        {8, 0, 1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.asked << " workers asked, " << row.spare << " descriptors");
        std::mutex mutex;
        std::set<std::thread::id> threads;
        std::vector<FeedLimits> seen;
        CDigestJob job(row.asked, [&](IDigestFeed& feed) {
            {
                std::lock_guard lock(mutex);
                threads.insert(std::this_thread::get_id());
                seen.push_back(feed.Limits());
            }
            Worker(0)(feed);
        }, CFile::LookUp, row.spare);
        EXPECT_EQ(job.Workers(), row.workers);
        const std::size_t usable = row.spare - std::min(kKept, row.spare / 2);
        EXPECT_GE(job.Limits().reading, 1u);
        if (usable > 0) {
            EXPECT_LE(job.Workers() * job.Limits().Descriptors(), usable);
        }
        if (row.spare == plenty) {
            EXPECT_EQ(job.Limits(), FeedLimits{});
        }
        EXPECT_EQ(RunToTheEnd(job, 400), 400u);
        EXPECT_LE(threads.size(), row.workers);
        for (const FeedLimits& limits : seen)
            EXPECT_EQ(limits, job.Limits());
    }
}

} // namespace

namespace {

// Workers that meet "too many open files" give their file back and end
// while another still takes files: every file is done once, by the workers
// left, and the last of them keeps its file (it is failed, not lost).
TEST(DigestJobDescriptors, AWorkerShortOfDescriptorsGivesItsFileBackAndEnds)
{
    constexpr unsigned kWorkers = 4;
    std::latch allStarted(kWorkers);
    std::mutex mutex;
    std::map<std::thread::id, std::size_t> doneBy;
    std::atomic<unsigned> givenBack{0}, kept{0};
    CDigestJob job(kWorkers, [&](IDigestFeed& feed) {
        allStarted.arrive_and_wait();
        FeedFile file;
        bool tried = false;
        while (feed.Next(file) == FeedNext::File) {
            if (!tried) {
                tried = true;
                if (feed.GiveBack(file)) {
                    ++givenBack;
                    return;   // as a driver does, holding nothing else
                }
                ++kept;
            }
            const unsigned char bytes[16] = {};
            feed.Finished(file.id, Digest(Algorithm::MD5, bytes, sizeof bytes));
            std::lock_guard lock(mutex);
            ++doneBy[std::this_thread::get_id()];
        }
    }, CFile::LookUp, std::size_t(100000));
    EXPECT_EQ(RunToTheEnd(job, 400), 400u);
    EXPECT_EQ(givenBack.load(), kWorkers - 1);
    EXPECT_EQ(kept.load(), 1u);
    ASSERT_EQ(doneBy.size(), 1u) << "one worker left did every file";
    EXPECT_EQ(doneBy.begin()->second, 400u);
}

} // namespace
