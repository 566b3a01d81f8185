#include "DigestJob.h"

#include "Descriptors.h"

#include <algorithm>
#include <system_error>

// One worker's feed: the files it took from the queue, handed out from here
// without the job's mutex, and the results it made, kept here until its next
// trip through the mutex (see kBatchMost and kKeepAtMost). Its counters have
// cache lines of their own, so two workers counting bytes do not slow each
// other down.
class CDigestJob::Feed final : public IDigestFeed
{
public:
    using Clock = std::chrono::steady_clock;

    explicit Feed(CDigestJob& job) : m_job(job)
    {
        m_files.reserve(kBatchMost);
        m_kept.reserve(2 * kBatchMost);
    }

    FeedNext Next(FeedFile& file) override
    {
        if (m_next == m_files.size())
            return m_job.NextFor(*this, file);
        if (m_job.m_cancel.load(std::memory_order_relaxed)) {
            Drop();   // the files not handed out go with the run
            return FeedNext::End;
        }
        const Clock::time_point now = Clock::now();
        // Files this slow gain nothing from a result waiting for the next
        // trip, and the rows after it would wait for it.
        if (!m_kept.empty() && now - m_keptSince >= kKeepAtMost)
            Flush();
        HandOut(file, now);
        return FeedNext::File;
    }
    void Opened(std::size_t, std::uint64_t size) override
    {
        m_bytesOpened.fetch_add(size, std::memory_order_relaxed);
        m_filesOpened.fetch_add(1, std::memory_order_relaxed);
        // Its reading takes a while: what was made before it goes first.
        if (size >= kKeepBytes)
            Flush();
    }
    void Finished(std::size_t id, const Digest& digest) override
    {
        --m_held;
        Keep(Result{id, digest, std::nullopt});
    }
    void Failed(std::size_t id, const CFileException& error) override
    {
        --m_held;
        Keep(Result{id, Digest(), error});
        // A failed file may end the run: the window hears of it at once.
        Flush();
    }
    void OnDisk() override
    {
        // Its bytes take a read from the disk, as the next ones may.
        Flush();
        // Counted per worker, against the files this worker opened.
        ++m_onDisk;
        if (m_onDisk >= kLookAheadAfter
            && m_onDisk * 4 >= m_filesOpened.load(std::memory_order_relaxed))
            m_job.StartLookAhead();
    }
    void Read(std::uint64_t bytes) override
    {
        m_bytesRead.fetch_add(bytes, std::memory_order_relaxed);
        if (!m_kept.empty() && (m_keptBytes += bytes) >= kKeepBytes)
            Flush();
    }
    bool StopRequested() const override { return m_job.m_cancel.load(std::memory_order_relaxed); }
    FeedLimits Limits() const override { return m_job.m_limits; }
    bool GiveBack(const FeedFile& file) override { return m_job.GiveBack(*this, file); }

    // Gives the job the results kept, if any.
    void Flush()
    {
        if (!m_kept.empty())
            m_job.Complete(*this);
    }
    // Hands out the next file taken, at `now`.
    void HandOut(FeedFile& file, Clock::time_point now)
    {
        m_lastHandOut = now;
        file = std::move(m_files[m_next++]);
        m_untaken.store(m_files.size() - m_next, std::memory_order_relaxed);
        ++m_held;
        std::lock_guard lock(m_handedMutex);
        m_handedPlace = m_firstPlace + m_next;
        m_handedId = file.id;
    }
    // Lets go of the files taken and not handed out.
    void Drop()
    {
        m_files.clear();
        m_next = 0;
        m_untaken.store(0, std::memory_order_relaxed);
    }
    bool Taking() const { return m_next < m_files.size(); }

    // This worker's thread only (and the job's, with m_mutex held, on this thread):
    std::vector<FeedFile> m_files;   // taken from the queue; those from m_next on not yet handed out
    std::size_t m_next = 0;
    std::size_t m_lookedUpTaken = 0; // the first this many of m_files had been looked up when taken
    std::uint64_t m_firstPlace = 0;  // m_files[0]'s place in the files taken from the queue
    std::vector<Result> m_kept;      // made and not yet given to the job, in the order made
    std::uint64_t m_keptBytes = 0;   // read since the first of m_kept was kept
    Clock::time_point m_keptSince;   // the hand-out before the first of m_kept was made
    Clock::time_point m_lastHandOut; // of the last file handed out
    bool m_giveAtOnce = false;       // the feed said NotNow or End: no trip to take files will carry results
    std::size_t m_held = 0;   // handed out and neither finished nor failed
    bool m_retired = false;   // gave a file back and ends
    std::uint64_t m_onDisk = 0; // files found on the disk

    alignas(64) std::atomic<std::uint64_t> m_bytesRead{0};
    alignas(64) std::atomic<std::uint64_t> m_bytesOpened{0};
    std::atomic<std::uint64_t> m_filesOpened{0};
    // Read on the window's thread (Queued, CurrentId).
    alignas(64) std::atomic<std::size_t> m_untaken{0};   // m_files not yet handed out
    mutable std::mutex m_handedMutex;   // the two below; the window's thread reads them
    std::uint64_t m_handedPlace = 0;    // 1 + the place of the file handed out last; 0 before the first
    std::size_t m_handedId = kNone;     // its id

private:
    void Keep(Result result)
    {
        if (m_kept.empty()) {
            m_keptBytes = 0;
            m_keptSince = m_lastHandOut;
        }
        m_kept.push_back(std::move(result));
        if (m_giveAtOnce)
            Flush();
    }

    CDigestJob& m_job;
};

unsigned CDigestJob::DefaultWorkers()
{
    return std::max(1u, std::thread::hardware_concurrency());
}

unsigned CDigestJob::MaxWorkers()
{
    return kMaxWorkersPerCpu * DefaultWorkers();
}

CDigestJob::Share CDigestJob::ShareOut(unsigned workers, std::size_t spare)
{
    // What the rest of the process keeps, and never more than half.
    const std::size_t usable = spare - std::min(kDescriptorsKept, spare / 2);
    // Each worker needs one descriptor at least: the file it reads.
    const auto n = static_cast<unsigned>(
        std::clamp<std::size_t>(usable, 1, std::max(1u, workers)));
    return Share{n, FeedLimits::Within(usable / n)};
}

CDigestJob::CDigestJob(unsigned workers, Engine engine, LookUp lookUp, std::optional<std::size_t> spare)
    : m_share(ShareOut(workers, spare ? *spare : descriptors::Spare()))
    , m_nWorkers(m_share.workers)
    , m_limits(m_share.limits)
    , m_engine(std::move(engine))
    , m_batch(1)
    , m_lookUp(std::move(lookUp))
{
}

CDigestJob::~CDigestJob()
{
    Cancel();
    Join();
}

void CDigestJob::StartWorker()
{
    m_feeds.push_back(std::make_unique<Feed>(*this));
    Feed& feed = *m_feeds.back();
    {
        std::lock_guard lock(m_mutex);
        ++m_started;
    }
    try {
        m_threads.emplace_back([this, &feed] { WorkerMain(feed); });
    } catch (const std::system_error& e) {
        {
            std::lock_guard lock(m_mutex);
            --m_started;
            // The pool is as large as it got: no further thread is tried.
            m_threadLimit = m_threads.size();
        }
        m_feeds.pop_back();
        // Fewer workers do the same work; none at all is a failure.
        if (m_threads.empty())
            throw std::system_error(e.code(), "cannot start a worker thread");
    }
}

void CDigestJob::WorkerMain(Feed& feed)
{
    // The workers open and close a file or two each for every file of a
    // list, and on a table of their own they no longer wait on one another
    // for the process's table lock (on 15 workers the descriptor table's
    // lock was a third of the run's time). Nothing crosses to or from
    // another thread as a descriptor: a worker opens, reads and closes its
    // files and folders itself, and the threads it starts (BLAKE3's
    // helpers, the look-ahead) share its table.
    descriptors::TakeOwnTable();
    try {
        for (;;) {
            m_engine(feed);
            if (feed.m_retired)
                break;
            // The engine also returns when it was told "nothing for now"
            // while it held files; it goes round again unless all is done.
            std::unique_lock lock(m_mutex);
            CompleteLocked(feed, lock);
            if (m_cancel.load() || (m_inputEnded && m_queue.empty() && !feed.Taking()))
                break;
        }
    } catch (...) {
        std::lock_guard lock(m_mutex);
        if (!m_error)
            m_error = std::current_exception();
        m_cancel = true;
        m_workCv.notify_all();
    }
    feed.Drop();
    // The window hears of every worker that ends, with the results it made.
    std::unique_lock lock(m_mutex);
    CompleteLocked(feed, lock);
    ++m_ended;
    if (feed.m_retired)
        --m_retired;
    WakeLocked(lock);
}

void CDigestJob::StartLookAhead()
{
    if (m_lookAheadStarted.exchange(true))
        return;
    std::lock_guard lock(m_mutex);
    if (m_cancel.load())
        return;
    try {
        for (unsigned i = 0; i < kLookAheadThreads; ++i)
            m_lookAheadThreads.emplace_back([this] { LookAheadMain(); });
    } catch (const std::system_error&) {
        // No more threads to be had: the workers do without.
    }
}

void CDigestJob::LookAheadMain()
{
    std::unique_lock lock(m_mutex);
    for (;;) {
        if (m_cancel.load())
            return;
        if (m_lookedUp < m_queue.size()) {
            // A text of its own, made from the characters (see m_taken).
            const QString& queued = m_queue[m_lookedUp++].path;
            const QString path(queued.constData(), queued.size());
            lock.unlock();
            m_lookUp(path);
            lock.lock();
            continue;
        }
        if (m_inputEnded)
            return;
        m_lookAheadCv.wait(lock);
    }
}

void CDigestJob::Add(std::size_t id, QString path, Algorithm algorithm)
{
    std::vector<FeedFile> one;
    one.push_back(FeedFile{id, std::move(path), algorithm});
    AddMany(one);
}

void CDigestJob::AddMany(std::vector<FeedFile>& files)
{
    if (files.empty())
        return;
    std::size_t start = 0;
    {
        std::lock_guard lock(m_mutex);
        for (FeedFile& file : files) {
            file.path.detach();
            m_queue.push_back(std::move(file));
        }
        m_added += files.size();
        const std::size_t wanted = std::min<std::size_t>({m_nWorkers, m_threadLimit, m_added});
        start = wanted > m_threads.size() ? wanted - m_threads.size() : 0;
    }
    if (files.size() == 1)
        m_workCv.notify_one();
    else
        m_workCv.notify_all();
    m_lookAheadCv.notify_all();
    files.clear();
    for (; start > 0 && m_threads.size() < m_threadLimit; --start)
        StartWorker();
}

void CDigestJob::EndInput()
{
    {
        std::lock_guard lock(m_mutex);
        m_inputEnded = true;
    }
    m_workCv.notify_all();
    m_lookAheadCv.notify_all();
}

void CDigestJob::Cancel()
{
    {
        std::lock_guard lock(m_mutex);
        m_cancel = true;
    }
    m_workCv.notify_all();
    m_lookAheadCv.notify_all();
}

void CDigestJob::Join()
{
    for (std::thread& t : m_threads)
        if (t.joinable())
            t.join();
    // Only workers start look-ahead threads, so none starts after this.
    for (std::thread& t : m_lookAheadThreads)
        if (t.joinable())
            t.join();
}

std::vector<CDigestJob::Result> CDigestJob::TakeResults()
{
    std::lock_guard lock(m_mutex);
    m_wakePending = false;
    std::vector<Result> taken;
    taken.swap(m_results);
    // The window keeps up to about four batches in hand; it is worth waking
    // it when a quarter of that is done or when the queue falls below it.
    m_batch = std::max<std::size_t>(1, (QueuedLocked() + taken.size()) / 4);
    m_lowWater = m_batch;
    return taken;
}

void CDigestJob::Wait(std::chrono::milliseconds timeout)
{
    std::unique_lock lock(m_mutex);
    m_windowCv.wait_for(lock, timeout, [this] { return m_wakePending; });
}

void CDigestJob::SetWakeHandler(std::function<void()> wake)
{
    std::lock_guard lock(m_mutex);
    m_wake = std::move(wake);
}

void CDigestJob::WakeLocked(std::unique_lock<std::mutex>&)
{
    if (m_wakePending)
        return;
    m_wakePending = true;
    m_windowCv.notify_all();
    if (m_wake)
        m_wake();
}

FeedNext CDigestJob::NextFor(Feed& feed, FeedFile& file)
{
    std::unique_lock lock(m_mutex);
    // The results kept go with the trip that takes the next files.
    CompleteLocked(feed, lock);
    for (;;) {
        if (m_cancel.load())
            return FeedNext::End;
        if (!m_queue.empty()) {
            TakeLocked(feed, lock);
            feed.HandOut(file, Feed::Clock::now());
            return FeedNext::File;
        }
        // From here on no trip to take files carries the results of the
        // files in hand: they go as they come.
        if (m_inputEnded) {
            feed.m_giveAtOnce = true;
            return FeedNext::End;
        }
        // Nothing queued: never wait with files in hand (the window may be
        // waiting for one of them); go on with them first.
        if (feed.m_held > 0) {
            feed.m_giveAtOnce = true;
            return FeedNext::NotNow;
        }
        WakeLocked(lock);
        m_workCv.wait(lock);
    }
}

void CDigestJob::TakeLocked(Feed& feed, std::unique_lock<std::mutex>& lock)
{
    // A share of the queue at most, so that its last files spread over every
    // worker; on a cold disk (the look-ahead running) one at a time.
    const std::size_t workers = std::max<std::size_t>(1, m_started - m_ended - m_retired);
    const std::size_t count
        = m_lookAheadStarted.load()
              ? 1
              : std::clamp<std::size_t>(m_queue.size() / (2 * workers), 1, std::min(kBatchMost, m_queue.size()));
    feed.m_files.clear();
    for (std::size_t i = 0; i < count; ++i) {
        feed.m_files.push_back(std::move(m_queue.front()));
        m_queue.pop_front();
    }
    feed.m_next = 0;
    feed.m_untaken.store(count, std::memory_order_relaxed);
    feed.m_lookedUpTaken = std::min(count, m_lookedUp);
    m_lookedUp -= feed.m_lookedUpTaken;
    feed.m_firstPlace = m_taken;
    m_taken += count;
    feed.m_giveAtOnce = false;
    if (m_queue.size() < m_lowWater && !m_inputEnded)
        WakeLocked(lock);
}

bool CDigestJob::GiveBack(Feed& feed, const FeedFile& file)
{
    std::unique_lock lock(m_mutex);
    // The last worker still taking files keeps its own: none would take it.
    if (m_cancel.load() || m_started - m_ended - m_retired <= 1)
        return false;
    CompleteLocked(feed, lock);
    // The files taken and not handed out go back first, in their order, and
    // the one given back before them. It counts as looked up, as its open
    // looked it up; so do the others if they were all looked up when taken,
    // else the look-ahead goes on from the first of them that was not.
    const std::size_t untaken = feed.m_files.size() - feed.m_next;
    const std::size_t lookedUp = feed.m_lookedUpTaken > feed.m_next ? feed.m_lookedUpTaken - feed.m_next : 0;
    for (std::size_t i = feed.m_files.size(); i > feed.m_next; --i)
        m_queue.push_front(std::move(feed.m_files[i - 1]));
    feed.Drop();
    // As a text of its own (see m_taken).
    m_queue.push_front(FeedFile{file.id, QString(file.path.constData(), file.path.size()), file.algorithm});
    m_lookedUp = 1 + lookedUp + (lookedUp == untaken ? m_lookedUp : 0);
    --feed.m_held;
    feed.m_retired = true;
    ++m_retired;
    if (untaken == 0) {
        m_workCv.notify_one();
    } else {
        m_workCv.notify_all();
        m_lookAheadCv.notify_all();
    }
    return true;
}

void CDigestJob::Complete(Feed& feed)
{
    std::unique_lock lock(m_mutex);
    CompleteLocked(feed, lock);
}

void CDigestJob::CompleteLocked(Feed& feed, std::unique_lock<std::mutex>& lock)
{
    if (feed.m_kept.empty())
        return;
    bool failed = false;
    for (Result& result : feed.m_kept) {
        failed = failed || result.error.has_value();
        m_results.push_back(std::move(result));
    }
    feed.m_kept.clear();
    if (failed || m_results.size() >= m_batch || (m_inputEnded && m_queue.empty()))
        WakeLocked(lock);
}

std::size_t CDigestJob::QueuedLocked() const
{
    std::size_t n = m_queue.size();
    for (const auto& f : m_feeds)
        n += f->m_untaken.load(std::memory_order_relaxed);
    return n;
}

std::exception_ptr CDigestJob::WorkerError() const
{
    std::lock_guard lock(m_mutex);
    return m_error;
}

std::uint64_t CDigestJob::BytesRead() const
{
    std::uint64_t n = 0;
    for (const auto& f : m_feeds)
        n += f->m_bytesRead.load(std::memory_order_relaxed);
    return n;
}

std::uint64_t CDigestJob::BytesOpened() const
{
    std::uint64_t n = 0;
    for (const auto& f : m_feeds)
        n += f->m_bytesOpened.load(std::memory_order_relaxed);
    return n;
}

std::uint64_t CDigestJob::FilesOpened() const
{
    std::uint64_t n = 0;
    for (const auto& f : m_feeds)
        n += f->m_filesOpened.load(std::memory_order_relaxed);
    return n;
}

std::size_t CDigestJob::CurrentId() const
{
    std::uint64_t latest = 0;
    std::size_t id = kNone;
    for (const auto& f : m_feeds) {
        std::lock_guard lock(f->m_handedMutex);
        if (f->m_handedPlace > latest) {
            latest = f->m_handedPlace;
            id = f->m_handedId;
        }
    }
    return id;
}

std::size_t CDigestJob::Queued() const
{
    std::lock_guard lock(m_mutex);
    return QueuedLocked();
}

bool CDigestJob::WorkersEnded() const
{
    std::lock_guard lock(m_mutex);
    return m_started > 0 && m_ended == m_started;
}
