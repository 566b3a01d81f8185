#include "DigestJob.h"

#include "Descriptors.h"

#include <algorithm>
#include <system_error>

// One worker's feed. Its counters have cache lines of their own, so two
// workers counting bytes do not slow each other down.
class CDigestJob::Feed final : public IDigestFeed
{
public:
    explicit Feed(CDigestJob& job) : m_job(job) {}

    FeedNext Next(FeedFile& file) override { return m_job.NextFor(*this, file); }
    void Opened(std::size_t, std::uint64_t size) override
    {
        m_bytesOpened.fetch_add(size, std::memory_order_relaxed);
        m_filesOpened.fetch_add(1, std::memory_order_relaxed);
    }
    void Finished(std::size_t id, const Digest& digest) override
    {
        --m_held;
        m_job.Complete(Result{id, digest, std::nullopt});
    }
    void Failed(std::size_t id, const CFileException& error) override
    {
        --m_held;
        m_job.Complete(Result{id, Digest(), error});
    }
    void OnDisk() override
    {
        // Counted per worker, against the files this worker opened.
        ++m_onDisk;
        if (m_onDisk >= kLookAheadAfter
            && m_onDisk * 4 >= m_filesOpened.load(std::memory_order_relaxed))
            m_job.StartLookAhead();
    }
    void Read(std::uint64_t bytes) override { m_bytesRead.fetch_add(bytes, std::memory_order_relaxed); }
    bool StopRequested() const override { return m_job.m_cancel.load(std::memory_order_relaxed); }
    FeedLimits Limits() const override { return m_job.m_limits; }
    bool GiveBack(const FeedFile& file) override { return m_job.GiveBack(*this, file); }

    std::size_t m_held = 0;   // handed out and neither finished nor failed; this worker's thread only
    bool m_retired = false;   // gave a file back and ends; this worker's thread only
    std::uint64_t m_onDisk = 0; // files found on the disk; this worker's thread only
    alignas(64) std::atomic<std::uint64_t> m_bytesRead{0};
    alignas(64) std::atomic<std::uint64_t> m_bytesOpened{0};
    std::atomic<std::uint64_t> m_filesOpened{0};

private:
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
    try {
        for (;;) {
            m_engine(feed);
            if (feed.m_retired)
                break;
            // The engine also returns when it was told "nothing for now"
            // while it held files; it goes round again unless all is done.
            std::lock_guard lock(m_mutex);
            if (m_cancel.load() || (m_inputEnded && m_queue.empty()))
                break;
        }
    } catch (...) {
        std::lock_guard lock(m_mutex);
        if (!m_error)
            m_error = std::current_exception();
        m_cancel = true;
        m_workCv.notify_all();
    }
    // The window hears of every worker that ends.
    std::unique_lock lock(m_mutex);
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
            // A text of its own, made from the characters (see m_currentId).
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
    // The worker gets a text of its own: nothing of it stays shared with
    // this thread (see m_currentId).
    path.detach();
    bool start = false;
    {
        std::lock_guard lock(m_mutex);
        m_queue.push_back(FeedFile{id, std::move(path), algorithm});
        ++m_added;
        // A worker more for each file added, up to the pool's size: a job of
        // one file costs one thread.
        start = m_threads.size() < std::min<std::size_t>(m_nWorkers, m_threadLimit)
                && m_threads.size() < m_added;
    }
    m_workCv.notify_one();
    m_lookAheadCv.notify_one();
    if (start)
        StartWorker();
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
    m_batch = std::max<std::size_t>(1, (m_queue.size() + taken.size()) / 4);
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
    for (;;) {
        if (m_cancel.load())
            return FeedNext::End;
        if (!m_queue.empty()) {
            file = std::move(m_queue.front());
            m_queue.pop_front();
            if (m_lookedUp > 0)
                --m_lookedUp;
            m_currentId = file.id;
            ++feed.m_held;
            if (m_queue.size() < m_lowWater && !m_inputEnded)
                WakeLocked(lock);
            return FeedNext::File;
        }
        if (m_inputEnded)
            return FeedNext::End;
        // Nothing queued: never wait with files in hand (the window may be
        // waiting for one of them); go on with them first.
        if (feed.m_held > 0)
            return FeedNext::NotNow;
        WakeLocked(lock);
        m_workCv.wait(lock);
    }
}

bool CDigestJob::GiveBack(Feed& feed, const FeedFile& file)
{
    std::lock_guard lock(m_mutex);
    // The last worker still taking files keeps its own: none would take it.
    if (m_cancel.load() || m_started - m_ended - m_retired <= 1)
        return false;
    // First again, as a text of its own (see m_currentId); it counts as
    // looked up, as its open looked it up.
    m_queue.push_front(FeedFile{file.id, QString(file.path.constData(), file.path.size()), file.algorithm});
    ++m_lookedUp;
    --feed.m_held;
    feed.m_retired = true;
    ++m_retired;
    m_workCv.notify_one();
    return true;
}

void CDigestJob::Complete(Result result)
{
    std::unique_lock lock(m_mutex);
    const bool failed = result.error.has_value();
    m_results.push_back(std::move(result));
    if (failed || m_results.size() >= m_batch || (m_inputEnded && m_queue.empty()))
        WakeLocked(lock);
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
    std::lock_guard lock(m_mutex);
    return m_currentId;
}

std::size_t CDigestJob::Queued() const
{
    std::lock_guard lock(m_mutex);
    return m_queue.size();
}

bool CDigestJob::WorkersEnded() const
{
    std::lock_guard lock(m_mutex);
    return m_started > 0 && m_ended == m_started;
}
