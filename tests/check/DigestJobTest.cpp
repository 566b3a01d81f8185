// The digest job's look-ahead on a cold disk: once workers meet files on the
// disk, queued files are looked up by name ahead of the workers; a warm run
// never looks anything up; a cancel ends the look-ahead threads too. Its
// descriptors shared out among the workers, and its workers taking files
// and giving results a few at a time.
#include "DigestJob.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <latch>
#include <algorithm>
#include <cerrno>
#include <map>
#include <mutex>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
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
    // Waits until every one of `paths` was looked up, or a few seconds.
    void WaitForAll(const std::set<QString>& paths)
    {
        std::unique_lock lock(m_mutex);
        m_changed.wait_for(lock, 5s, [&] {
            const std::set<QString> seen(m_paths.begin(), m_paths.end());
            return std::includes(seen.begin(), seen.end(), paths.begin(), paths.end());
        });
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

// Queues files `from` to `to` - 1 (MD5, named by PathOf) in one AddMany.
void AddFiles(CDigestJob& job, std::size_t from, std::size_t to)
{
    std::vector<FeedFile> files;
    for (std::size_t id = from; id < to; ++id)
        files.push_back(FeedFile{id, PathOf(id), Algorithm::MD5});
    job.AddMany(files);
}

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

// The look-ahead counts the files at the queue's front it looked up, less
// those the workers take: once a worker has taken looked-up files, files
// added afterwards are each looked up, and none twice.
TEST(DigestJobLookAhead, FilesAddedAfterAWorkerTookLookedUpOnesAreLookedUpToo)
{
    LookUps lookUps;
    std::latch tookSome(1), added(1);
    std::set<QString> later;
    for (std::size_t id = 100; id < 200; ++id)
        later.insert(PathOf(id));
    CDigestJob job(1, [&](IDigestFeed& feed) {
        FeedFile file;
        for (unsigned i = 0; feed.Next(file) == FeedNext::File; ++i) {
            feed.Opened(file.id, 0);
            if (i < CDigestJob::kLookAheadAfter)
                feed.OnDisk();
            // The look-ahead runs ahead of the worker, which then takes
            // files it looked up.
            if (i + 1 == CDigestJob::kLookAheadAfter)
                lookUps.WaitFor(40);
            if (i + 1 == CDigestJob::kLookAheadAfter + 30) {
                tookSome.count_down();
                added.wait();
                lookUps.WaitForAll(later);
            }
            const unsigned char bytes[16] = {};
            feed.Finished(file.id, Digest(Algorithm::MD5, bytes, sizeof bytes));
        }
    }, lookUps.Recorder());
    AddFiles(job, 0, 100);
    tookSome.wait();
    AddFiles(job, 100, 200);
    added.count_down();
    job.EndInput();
    job.Join();

    std::map<QString, int> seen;
    for (const QString& path : lookUps.Paths())
        ++seen[path];
    for (const auto& [path, count] : seen)
        EXPECT_EQ(count, 1) << path.toStdString() << " looked up twice";
    for (const QString& path : later)
        EXPECT_TRUE(seen.count(path)) << path.toStdString() << " never looked up";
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

namespace {

// Workers take files and give results back a few at a time, and what comes
// out must be as if they went one by one: with many workers on a short queue
// (files added one at a time while they run, or a few at once), and engines
// that hold one file or several at once (as the lanes do), every file is
// handed out once, each worker's files in row order, and every result comes
// back once, failed or digested as its engine made it.
struct ManyWorkersRow {
    const char* name;
    unsigned workers;
    std::size_t files;
    std::size_t addEach;   // files a call adds: 0 adds them one at a time with Add
    std::size_t hold;      // files the engine takes before it finishes them
    std::size_t failEvery; // fails the files whose id is a multiple (0: none)
};

Digest DigestFor(std::size_t id)
{
    unsigned char bytes[16] = {};
    for (std::size_t i = 0; i < sizeof(std::size_t); ++i)
        bytes[i] = static_cast<unsigned char>(id >> (8 * i));
    return Digest(Algorithm::MD5, bytes, sizeof bytes);
}

TEST(DigestJobBatches, EveryFileIsHandedOutOnceInRowOrderAndEveryResultComesBackOnce)
{
    const ManyWorkersRow rows[] = {
        {"fewer files than workers", 8, 3, 0, 1, 0},
        {"a file at a time under 8 workers", 8, 500, 0, 1, 0},
        {"a file at a time, held four at once", 8, 500, 0, 4, 7},
        {"small chunks under 15 workers", 15, 2000, 7, 1, 5},
        {"large chunks under 15 workers, held at once", 15, 5000, 256, 16, 0},
        {"one worker", 1, 300, 64, 3, 11},
        {"two workers, every file failed", 2, 200, 0, 2, 1},
    };
    for (const ManyWorkersRow& row : rows) {
        SCOPED_TRACE(row.name);
        std::mutex mutex;
        std::vector<std::vector<std::size_t>> handedOutBy;   // by worker, in the order handed out
        CDigestJob job(row.workers, [&](IDigestFeed& feed) {
            std::vector<std::size_t> mine;
            for (bool more = true; more;) {
                std::vector<FeedFile> held;
                FeedNext next = FeedNext::File;
                while (held.size() < row.hold) {
                    FeedFile file;
                    next = feed.Next(file);
                    if (next != FeedNext::File)
                        break;
                    mine.push_back(file.id);
                    held.push_back(std::move(file));
                }
                for (const FeedFile& file : held) {
                    if (row.failEvery && file.id % row.failEvery == 0)
                        feed.Failed(file.id, CFileException(CFileException::fileNotFound, ENOENT, file.path));
                    else
                        feed.Finished(file.id, DigestFor(file.id));
                }
                // NotNow: the worker comes back for more.
                more = next == FeedNext::File;
            }
            std::lock_guard lock(mutex);
            handedOutBy.push_back(std::move(mine));
        }, CFile::LookUp, std::size_t(100000));

        std::map<std::size_t, int> results;
        std::size_t wrong = 0;
        auto take = [&] {
            for (const CDigestJob::Result& r : job.TakeResults()) {
                ++results[r.id];
                const bool fails = row.failEvery && r.id % row.failEvery == 0;
                if (r.error.has_value() != fails || (!fails && r.digest != DigestFor(r.id)))
                    ++wrong;
            }
        };
        std::vector<FeedFile> chunk;
        for (std::size_t id = 0; id < row.files; ++id) {
            if (row.addEach == 0) {
                job.Add(id, PathOf(id));
            } else {
                chunk.push_back(FeedFile{id, PathOf(id), Algorithm::MD5});
                if (chunk.size() == row.addEach || id + 1 == row.files)
                    job.AddMany(chunk);
            }
            take();
        }
        job.EndInput();
        const auto until = std::chrono::steady_clock::now() + 20s;
        while (!job.WorkersEnded() && std::chrono::steady_clock::now() < until) {
            job.Wait(10ms);
            take();
        }
        take();
        job.Join();

        EXPECT_EQ(wrong, 0u);
        ASSERT_EQ(results.size(), row.files);
        for (const auto& [id, count] : results)
            EXPECT_EQ(count, 1) << "file " << id;
        std::map<std::size_t, int> handedOut;
        for (const std::vector<std::size_t>& mine : handedOutBy) {
            EXPECT_TRUE(std::is_sorted(mine.begin(), mine.end())) << "a worker's files out of row order";
            for (const std::size_t id : mine)
                ++handedOut[id];
        }
        EXPECT_EQ(handedOut.size(), row.files);
        for (const auto& [id, count] : handedOut)
            EXPECT_EQ(count, 1) << "file " << id << " handed out more than once";
        // The file furthest down the list was the last one handed out,
        // whichever worker took it and whenever it got to it.
        EXPECT_EQ(job.CurrentId(), row.files - 1);
        EXPECT_EQ(job.Queued(), 0u);
    }
}

// A worker that follows a script, step by step, on the files 0, 1, 2, ...
// added before it starts. At a Look it waits while the test's thread, as
// the window's, takes the results given to the job so far and compares
// them with those the step expects to have been given by then.
struct Step {
    enum Kind {
        Take,     // Next, which must give `next` (and, for a file, the next id in order)
        Finish,   // Finished(id)
        Fail,     // Failed(id)
        Opened,   // Opened(the last file taken, bytes)
        Read,     // Read(bytes)
        OnDisk,
        Pause,    // longer than a result waits at a hand-out
        Look,     // the ids given to the job by now: exactly `ids`
    } kind;
    std::uint64_t n = 0;   // Finish, Fail: the id; Opened, Read: the bytes
    std::vector<std::size_t> ids = {};
    FeedNext next = FeedNext::File;
};

Step Take(FeedNext next = FeedNext::File) { return {Step::Take, 0, {}, next}; }
Step Finish(std::size_t id) { return {Step::Finish, id}; }
Step Fail(std::size_t id) { return {Step::Fail, id}; }
Step Opened(std::uint64_t bytes) { return {Step::Opened, bytes}; }
Step Read(std::uint64_t bytes) { return {Step::Read, bytes}; }
Step OnDisk() { return {Step::OnDisk}; }
Step Pause() { return {Step::Pause}; }
Step Look(std::vector<std::size_t> ids) { return {Step::Look, 0, std::move(ids)}; }

// Takes `count` files, then finishes them: no hand-out comes after a result
// (where a slow machine's pause could send it on).
std::vector<Step> TakeThenFinish(std::size_t count)
{
    std::vector<Step> steps;
    for (std::size_t id = 0; id < count; ++id)
        steps.push_back(Take());
    for (std::size_t id = 0; id < count; ++id)
        steps.push_back(Finish(id));
    return steps;
}

std::vector<std::size_t> Ids(std::size_t count)
{
    std::vector<std::size_t> ids(count);
    for (std::size_t id = 0; id < count; ++id)
        ids[id] = id;
    return ids;
}

// The test's side of the Look steps.
class Looks
{
public:
    // On the worker: waits until the test's thread has looked.
    void Ask(const std::vector<std::size_t>& ids)
    {
        std::unique_lock lock(m_mutex);
        m_expected = ids;
        m_asked = true;
        m_changed.notify_all();
        m_changed.wait(lock, [this] { return !m_asked; });
    }
    void Done()
    {
        std::lock_guard lock(m_mutex);
        m_done = true;
        m_changed.notify_all();
    }
    // On the test's thread, until the worker's script ends: the failures
    // of its Look steps.
    std::vector<std::string> Serve(CDigestJob& job)
    {
        std::vector<std::string> failures;
        std::set<std::size_t> given;
        std::size_t look = 0;
        std::unique_lock lock(m_mutex);
        for (;;) {
            m_changed.wait(lock, [this] { return m_asked || m_done; });
            if (!m_asked)
                return failures;
            for (const CDigestJob::Result& r : job.TakeResults())
                given.insert(r.id);
            const std::set<std::size_t> expected(m_expected.begin(), m_expected.end());
            if (given != expected) {
                std::ostringstream text;
                text << "look " << look << ": given";
                for (const std::size_t id : given)
                    text << ' ' << id;
                failures.push_back(text.str());
            }
            ++look;
            m_asked = false;
            m_changed.notify_all();
        }
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<std::size_t> m_expected;
    bool m_asked = false;
    bool m_done = false;
};

struct ScriptRow {
    const char* name;
    std::size_t files;    // added before the worker starts
    bool endInput;        // and then no more
    std::vector<Step> steps;
};

// A worker's results wait in its feed for its next trip to the job, except
// where the rows after them would wait on them: a failed file, a large file
// about to be read, a megabyte read since, a file found on the disk, a
// hand-out after a pause, and once there is nothing more to take. Only the
// pause's row hands a file out after a result is made, so that a slow
// machine's own pauses change nothing.
TEST(DigestJobBatches, AResultKeptInAWorkerGoesToTheJobBeforeAnythingSlow)
{
    const std::uint64_t large = CDigestJob::kKeepBytes;
    std::vector<Step> nextTrip = TakeThenFinish(CDigestJob::kBatchMost);
    nextTrip.push_back(Look({}));
    nextTrip.push_back(Take());
    nextTrip.push_back(Look(Ids(CDigestJob::kBatchMost)));
    const ScriptRow rows[] = {
        {"a small file opened: kept for the next trip", 100, true,
         {Take(), Take(), Finish(0), Opened(100), Read(100), Look({})}},
        {"the next trip to take files carries them", 100, true, nextTrip},
        {"a large file opened", 100, true, {Take(), Take(), Finish(0), Opened(large), Look({0})}},
        {"a megabyte read since the first was kept", 100, true,
         {Take(), Take(), Opened(100), Finish(0), Read(large / 2), Look({}), Read(large / 2), Look({0})}},
        {"a failed file, with those before it", 100, true,
         {Take(), Take(), Take(), Finish(0), Fail(1), Look({0, 1}), Finish(2), Look({0, 1})}},
        {"a file found on the disk", 100, true, {Take(), Take(), Finish(0), OnDisk(), Look({0})}},
        {"a hand-out after a pause", 100, true, {Take(), Finish(0), Pause(), Take(), Look({0})}},
        {"nothing more to take: each result as it comes", 3, true,
         {Take(), Take(), Take(), Take(FeedNext::End), Finish(0), Look({0}), Finish(2), Look({0, 2})}},
        {"nothing to take for now: each result as it comes", 3, false,
         {Take(), Take(), Take(), Take(FeedNext::NotNow), Finish(1), Look({1})}},
    };
    for (const ScriptRow& row : rows) {
        SCOPED_TRACE(row.name);
        Looks looks;
        std::vector<std::string> workerFailures;
        bool scripted = false;
        std::latch queued(1);   // the files added, and the input ended where the row says
        CDigestJob job(1, [&](IDigestFeed& feed) {
            if (!scripted)
                queued.wait();
            std::size_t nextId = 0;
            // The engine is run again after a NotNow: the script runs once.
            for (std::size_t i = 0; i < row.steps.size() && !scripted; ++i) {
                const Step& step = row.steps[i];
                switch (step.kind) {
                case Step::Take: {
                    FeedFile file;
                    const FeedNext next = feed.Next(file);
                    std::ostringstream failure;
                    if (next != step.next)
                        failure << "step " << i << ": Next gave another answer";
                    else if (next == FeedNext::File && file.id != nextId)
                        failure << "step " << i << ": file " << file.id << " out of order";
                    if (!failure.str().empty())
                        workerFailures.push_back(failure.str());
                    if (next == FeedNext::File)
                        ++nextId;
                    break;
                }
                case Step::Finish:
                    feed.Finished(step.n, DigestFor(step.n));
                    break;
                case Step::Fail:
                    feed.Failed(step.n, CFileException(CFileException::fileNotFound, ENOENT, PathOf(step.n)));
                    break;
                case Step::Opened:
                    feed.Opened(nextId - 1, step.n);
                    break;
                case Step::Read:
                    feed.Read(step.n);
                    break;
                case Step::OnDisk:
                    feed.OnDisk();
                    break;
                case Step::Pause:
                    std::this_thread::sleep_for(CDigestJob::kKeepAtMost + 1ms);
                    break;
                case Step::Look:
                    looks.Ask(step.ids);
                    break;
                }
            }
            if (!scripted)
                looks.Done();
            scripted = true;
            // Then what is left, holding nothing: the run ends.
            FeedFile file;
            while (feed.Next(file) == FeedNext::File)
                feed.Finished(file.id, DigestFor(file.id));
        }, CFile::LookUp, std::size_t(100000));
        AddFiles(job, 0, row.files);
        if (row.endInput)
            job.EndInput();
        queued.count_down();
        for (const std::string& failure : looks.Serve(job))
            ADD_FAILURE() << failure;
        if (!row.endInput)
            job.EndInput();
        job.Join();
        for (const std::string& failure : workerFailures)
            ADD_FAILURE() << failure;
    }
}

// A cancel, or an engine's error, while a worker holds files it took and
// has not handed out: those are dropped (the worker is told End, none is
// handed out), and the results it made stay to be taken. The files taken
// and not handed out count as queued until then.
TEST(DigestJobBatches, ACancelOrAnErrorMidBatchDropsTheFilesNotHandedOutAndKeepsTheResults)
{
    for (const bool error : {false, true}) {
        SCOPED_TRACE(error ? "an engine's error" : "a cancel");
        std::latch madeTwo(1), goOn(1);
        std::vector<std::size_t> handedOut;
        FeedNext afterCancel = FeedNext::File;
        CDigestJob job(1, [&](IDigestFeed& feed) {
            FeedFile file;
            for (int i = 0; i < 2 && feed.Next(file) == FeedNext::File; ++i) {
                handedOut.push_back(file.id);
                feed.Finished(file.id, DigestFor(file.id));
            }
            madeTwo.count_down();
            if (error)
                throw std::runtime_error("engine broke");
            goOn.wait();
            afterCancel = feed.Next(file);
        }, CFile::LookUp, std::size_t(100000));
        AddFiles(job, 0, 100);
        madeTwo.wait();
        if (!error) {
            EXPECT_EQ(job.Queued(), 98u);
            job.Cancel();
            goOn.count_down();
        }
        job.Join();
        EXPECT_EQ(handedOut, (std::vector<std::size_t>{0, 1}));
        if (!error) {
            EXPECT_EQ(afterCancel, FeedNext::End);
        }
        EXPECT_EQ(job.WorkerError() != nullptr, error);
        std::set<std::size_t> results;
        for (const CDigestJob::Result& r : job.TakeResults())
            results.insert(r.id);
        EXPECT_EQ(results, (std::set<std::size_t>{0, 1}));
        EXPECT_TRUE(job.WorkersEnded());
    }
}

// A worker takes a few files at a time, but never more than its share of a
// short queue: the last files of a list go to every worker. Here the first
// worker stops at its first file and the other does what is left.
TEST(DigestJobBatches, AWorkerTakesNoMoreThanItsShareOfTheQueue)
{
    struct Row {
        std::size_t files;
        unsigned workers;
    };
    for (const Row row : {Row{3, 2}, Row{20, 2}, Row{40, 4}, Row{1000, 2}, Row{1000, 8}}) {
        SCOPED_TRACE(testing::Message() << row.files << " files, " << row.workers << " workers");
        std::atomic<unsigned> workersIn{0};
        std::latch allIn(row.workers), firstTook(1);
        std::latch othersDone(row.workers - 1);
        std::atomic<std::size_t> byOthers{0};
        CDigestJob job(row.workers, [&](IDigestFeed& feed) {
            FeedFile file;
            const bool first = workersIn++ == 0;
            // Every worker is counted before the first one takes its share.
            allIn.arrive_and_wait();
            if (first) {
                if (feed.Next(file) == FeedNext::File)
                    feed.Finished(file.id, DigestFor(file.id));
                firstTook.count_down();
                othersDone.wait();
            } else {
                firstTook.wait();
                while (feed.Next(file) == FeedNext::File) {
                    ++byOthers;
                    feed.Finished(file.id, DigestFor(file.id));
                }
                othersDone.count_down();
                return;
            }
            while (feed.Next(file) == FeedNext::File)
                feed.Finished(file.id, DigestFor(file.id));
        }, CFile::LookUp, std::size_t(100000));
        AddFiles(job, 0, row.files);
        job.EndInput();
        job.Join();
        const std::size_t share = std::max<std::size_t>(1, row.files / (2 * row.workers));
        EXPECT_GE(byOthers.load(), row.files - std::min(share, CDigestJob::kBatchMost));
        EXPECT_EQ(job.TakeResults().size(), row.files);
    }
}

// A worker short of descriptors gives its file back with the files it took
// and had not handed out: they go back first, in their order, so that the
// worker left is handed the whole list in row order.
TEST(DigestJobBatches, AFileGivenBackTakesTheFilesNotHandedOutBackInOrder)
{
    std::atomic<int> workersIn{0};
    std::latch allIn(2), givenBack(1);
    std::atomic<bool> tookBack{false};
    std::vector<std::size_t> secondWorker;
    CDigestJob job(2, [&](IDigestFeed& feed) {
        FeedFile file;
        const bool first = workersIn++ == 0;
        // Both are counted before a file is given back: the last worker
        // taking files would keep it.
        allIn.arrive_and_wait();
        if (first) {
            // Takes some files, hands itself one, and finds no descriptor for it.
            if (feed.Next(file) == FeedNext::File)
                tookBack = feed.GiveBack(file);
            givenBack.count_down();
            return;
        }
        givenBack.wait();
        while (feed.Next(file) == FeedNext::File) {
            secondWorker.push_back(file.id);
            feed.Finished(file.id, DigestFor(file.id));
        }
    }, CFile::LookUp, std::size_t(100000));
    AddFiles(job, 0, 200);
    job.EndInput();
    job.Join();
    ASSERT_TRUE(tookBack.load());
    EXPECT_EQ(secondWorker, Ids(200));
    EXPECT_EQ(job.TakeResults().size(), 200u);
}

} // namespace
