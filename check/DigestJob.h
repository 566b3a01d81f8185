// Digests files on a pool of worker threads: paths in from the window's thread, digests and file errors out to it.
#pragma once

#include "DigestFeed.h"
#include "FileException.h"

#include <QString>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

// A job in the manner of a background hash job: the window's thread adds
// files, takes results and may cancel; each worker is a std::thread running
// the digest engine on a feed of its own. The only shared state is the queue
// of files in, the list of results out and the flags beside them, all behind
// one mutex, plus the byte counters, which are atomics. A worker takes a few
// files at a time into its feed and gives its results back a few at a time,
// so that one trip through the mutex serves many small files (see kBatchMost
// and kKeepAtMost).
//
// Threads: every member function is called on the window's thread (the one
// that made the job); the wake handler is the only thing a worker calls out
// to. Workers never touch anything but the job's own state.
class CDigestJob
{
public:
    // The engine a worker runs; RunDigestFeed unless a test slows it down.
    using Engine = std::function<void(IDigestFeed&)>;

    // What became of one file.
    struct Result {
        std::size_t id = 0;
        Digest digest;                         // the digest, when read to its end
        std::optional<CFileException> error;   // set when it could not be opened or read
    };

    // The workers a job has unless told otherwise: one per CPU. Reads wait
    // on the disk without holding a worker up (a file still on the disk is
    // put aside with its reading started, see kFeedFilesAside), so more
    // workers than CPUs only contend: the command line ran 15% slower on
    // cached files with two per CPU, and a cold list no faster.
    static unsigned DefaultWorkers();
    // The most workers a run is given, whatever is asked for: past this many
    // per CPU a run gets no faster, and each costs a thread and its buffers.
    static constexpr unsigned kMaxWorkersPerCpu = 8;
    static unsigned MaxWorkers();

    // How a queued file is looked up ahead of the workers (see
    // kLookAheadThreads); CFile::LookUp unless a test records the calls.
    using LookUp = std::function<void(const QString&)>;
    // The look-ahead starts once a worker has found this many files, and at
    // least a quarter of those it opened, on the disk. A warm cache has a few
    // hundred in 100,000 (a first read that would have had to wait for a lock
    // or a page's flags); a cold disk has nearly every one.
    static constexpr unsigned kLookAheadAfter = 32;

    // The most files a worker takes from the queue at once, and hands out
    // from its feed without the job's mutex; fewer as the queue runs short
    // beside the workers (at most a share of it, see TakeLocked), so that the
    // last files of a list still go to every worker. A cold disk takes them
    // one at a time (a file costs its reads there, not the lock), which
    // leaves the queue to the look-ahead threads.
    static constexpr std::size_t kBatchMost = 16;
    // A worker's results wait in its feed for its next trip through the
    // mutex, but never for long: they go at once for a failed file, when the
    // worker has nothing to take or is about to wait, before a file of
    // kKeepBytes or more, once kKeepBytes were read since the first of them
    // was kept, when a file is found on the disk, and at a hand-out once
    // kKeepAtMost has passed since the hand-out before the first of them
    // (files that slow gain nothing from waiting). The run gives results
    // back in list order, and one held in a worker would hold every row
    // after it.
    static constexpr std::uint64_t kKeepBytes = 1024 * 1024;
    static constexpr std::chrono::milliseconds kKeepAtMost{2};

    // Descriptors a job leaves to the rest of the process, when it can: the
    // list being read, the standard streams, a folder walker's folder, and
    // what the window opens while a run goes on (fonts as it paints).
    static constexpr std::size_t kDescriptorsKept = 16;

    // Up to `workers` threads (at least one), started as files come in.
    // The descriptors the process has to spare when the job is made
    // (`spare`; by default counted then) are shared out among the workers
    // (FeedLimits), so that files are never failed for want of one; a
    // process with fewer to spare than workers gets fewer workers. A worker
    // that meets "too many open files" all the same (the process opened
    // more meanwhile) gives the file back and ends, while another remains.
    // A thread the system will not start leaves the job with fewer workers;
    // Add throws std::system_error ("cannot start a worker thread: ...")
    // only when not even the first one starts.
    explicit CDigestJob(unsigned workers, Engine engine = RunDigestFeed,
                        LookUp lookUp = CFile::LookUp, std::optional<std::size_t> spare = std::nullopt);

    // The workers the job may have, within its descriptors, and what each
    // may hold open.
    unsigned Workers() const { return m_nWorkers; }
    const FeedLimits& Limits() const { return m_limits; }
    // Cancels what is left and waits for every worker.
    ~CDigestJob();
    CDigestJob(const CDigestJob&) = delete;
    CDigestJob& operator=(const CDigestJob&) = delete;

    // Queues one file to digest with `algorithm`; `id` comes back in its
    // result. Files are taken by the workers in the order they are added (a
    // few at a time, see kBatchMost), and each worker's engine is handed its
    // own in that order.
    void Add(std::size_t id, QString path, Algorithm algorithm = Algorithm::MD5);
    // Queues `files` (emptied) as Add would one by one, under one lock and
    // one wake-up of the workers: a list of small files is handed out faster
    // than the workers take them.
    void AddMany(std::vector<FeedFile>& files);
    // No more files will be added: workers end once the queue is empty.
    void EndInput();
    // Workers drop the files they hold and end, within a read or so; results
    // already made stay to be taken.
    void Cancel();
    // Waits until every worker has ended (call after EndInput or Cancel).
    void Join();

    // The results made since the last call, in the order they were made.
    // Also marks the wake-up as seen.
    std::vector<Result> TakeResults();
    // Blocks until the job wants the window's attention (results to take,
    // the queue running low, a worker gone) or `timeout` has passed.
    void Wait(std::chrono::milliseconds timeout);
    // `wake` is called, from any thread, each time the job starts wanting
    // the window's attention (not again until TakeResults). It must be quick
    // and must not call back into the job.
    void SetWakeHandler(std::function<void()> wake);

    // An exception other than a file error that ended a worker, or null. The
    // job cancels itself when one happens.
    std::exception_ptr WorkerError() const;

    // Progress so far.
    std::uint64_t BytesRead() const;
    std::uint64_t BytesOpened() const;
    std::uint64_t FilesOpened() const;
    // The id of the file handed out last (the one furthest down the queue
    // of those an engine has been given); kNone before the first.
    std::size_t CurrentId() const;
    static constexpr std::size_t kNone = static_cast<std::size_t>(-1);

    // How many files are queued and not yet handed out (counting those a
    // worker has taken and not yet given its engine).
    std::size_t Queued() const;
    // True once workers were started and every one of them has ended; all
    // their results are then in hand for TakeResults.
    bool WorkersEnded() const;

private:
    class Feed;
    friend class Feed;

    void StartWorker();
    void WorkerMain(Feed& feed);
    // Called by a worker that met enough files still on the disk (see
    // kLookAheadAfter): starts the look-ahead threads, once.
    void StartLookAhead();
    void LookAheadMain();
    // Called by a feed on its worker's thread, once the files it took are
    // all handed out: gives the results it kept and takes more files.
    FeedNext NextFor(Feed& feed, FeedFile& file);
    // Gives the results the feed kept (its worker's thread).
    void Complete(Feed& feed);
    // A worker's file it could not open for want of descriptors: queued first
    // again, with the files the worker took and has not handed out, and the
    // worker retires, unless it is the last one taking files.
    bool GiveBack(Feed& feed, const FeedFile& file);
    // With m_mutex held: asks for the window's attention.
    void WakeLocked(std::unique_lock<std::mutex>& lock);
    // With m_mutex held: moves the feed's kept results to m_results.
    void CompleteLocked(Feed& feed, std::unique_lock<std::mutex>& lock);
    // With m_mutex held: moves files from the queue's front to the feed.
    void TakeLocked(Feed& feed, std::unique_lock<std::mutex>& lock);
    // With m_mutex held: the files not yet handed out, queued or taken.
    std::size_t QueuedLocked() const;

    struct Share {
        unsigned workers;
        FeedLimits limits;
    };
    // `workers` asked for, `spare` descriptors: the workers and each one's limits.
    static Share ShareOut(unsigned workers, std::size_t spare);

    const Share m_share;
    const unsigned m_nWorkers;
    const FeedLimits m_limits;
    const Engine m_engine;

    mutable std::mutex m_mutex;
    std::condition_variable m_workCv;     // workers wait here for files
    std::condition_variable m_windowCv;   // the window waits here in Wait
    std::deque<FeedFile> m_queue;         // files not yet handed out
    std::vector<Result> m_results;        // made and not yet taken
    std::size_t m_added = 0;              // files added in all
    std::size_t m_lowWater = 0;           // queue length under which the window is woken
    std::size_t m_batch = 0;              // results that make a batch worth waking for
    bool m_inputEnded = false;
    std::size_t m_started = 0;            // workers started
    std::size_t m_ended = 0;              // workers ended
    std::size_t m_retired = 0;            // workers that gave a file back and have not yet ended
    bool m_wakePending = false;           // the window was woken and has not taken results since
    // Files taken from the queue in all: a file's place in this count tells
    // which file handed out is the latest (CurrentId). The feeds hold ids,
    // not paths, of their files handed out: a QString shared between
    // threads is released inside Qt, where ThreadSanitizer cannot see its
    // reference count.
    std::uint64_t m_taken = 0;
    std::exception_ptr m_error;           // what ended a worker, other than a file error
    std::function<void()> m_wake;

    // Read by workers between reads and at each hand-out; on a cache line
    // apart from what every lock writes.
    alignas(64) std::atomic<bool> m_cancel{false};
    std::vector<std::unique_ptr<Feed>> m_feeds;
    std::vector<std::thread> m_threads;
    // Workers at most once a thread could not be started (see StartWorker).
    std::size_t m_threadLimit = static_cast<std::size_t>(-1);

    // On a cold disk, opening a file waits first for its folders' entries
    // and its inode, one read at a time a worker, before its bytes can even
    // be asked for. Once workers meet files on the disk, a few threads
    // look the queued files up by name ahead of the workers, so those reads
    // are many in flight. On a warm cache they never start.
    static constexpr unsigned kLookAheadThreads = 8;
    const LookUp m_lookUp;
    std::atomic<bool> m_lookAheadStarted{false};
    std::size_t m_lookedUp = 0;           // files at the queue's front already looked up
    std::condition_variable m_lookAheadCv; // look-ahead threads wait here for files
    // Started by workers with m_mutex held; joined once the workers are.
    std::vector<std::thread> m_lookAheadThreads;
};
