#include "OrderedRun.h"

#include "DigestJob.h"

#include <algorithm>

std::size_t COrderedRun::LookAheadFor(unsigned workers)
{
    return std::min(kLookAheadPerWorker * std::max(1u, workers), kLookAheadMost);
}

unsigned COrderedRun::DefaultWorkers()
{
    return CDigestJob::DefaultWorkers();
}

COrderedRun::COrderedRun(IRunSource& source, IRunSink& sink, unsigned workers, Engine engine,
                         std::size_t lookAhead, AfterStop afterStop)
    : m_source(source)
    , m_sink(sink)
    , m_lookAhead(lookAhead ? lookAhead : LookAheadFor(workers))
    , m_afterStop(afterStop)
    , m_job(std::make_unique<CDigestJob>(workers, std::move(engine)))
{
}

COrderedRun::~COrderedRun() = default;   // the job cancels and joins its workers

COrderedRun::State COrderedRun::Turn()
{
    if (m_state != State::Running)
        return m_state;
    if (m_stopRequested.load())
        return EndStopped();
    // Known before the results are taken, so none can come after.
    const bool workersEnded = m_job->WorkersEnded();
    TakeResults();
    if (!Deliver()) {
        m_job->Cancel();
        m_job->Join();
        return m_state = State::Failed;
    }
    // Looked at only after the results in hand went out. EndStopped sets the state before the
    // rethrow, so a later Turn returns Stopped instead of throwing again.
    if (const std::exception_ptr error = m_job->WorkerError()) {
        EndStopped();
        std::rethrow_exception(error);
    }
    Refill();
    // Entries of the source's own that came to the head are given back at
    // once (a caller waits only on the workers), and make room for more.
    while (!m_inFlight.empty() && !m_inFlight.front().file) {
        if (!Deliver()) {
            m_job->Cancel();
            m_job->Join();
            return m_state = State::Failed;
        }
        Refill();
    }
    if (m_inFlight.empty() && m_sourceEnded) {
        m_job->EndInput();
        m_job->Join();
        return m_state = State::Completed;
    }
    if (workersEnded && !m_inFlight.empty()) {
        // The workers are gone with files unanswered (an engine that gave
        // them up): as after a stop.
        return EndStopped();
    }
    return State::Running;
}

void COrderedRun::Cancel()
{
    m_job->Cancel();
    m_job->Join();
    // A run that already completed or failed keeps its outcome.
    if (m_state == State::Running)
        m_state = State::Stopped;
}

COrderedRun::State COrderedRun::EndStopped()
{
    m_stopping = true;
    // Workers are joined before the last take, so no result can arrive after it.
    m_job->Cancel();
    m_job->Join();
    TakeResults();
    if (m_afterStop == AfterStop::UpToGap) {
        Deliver();
    } else {
        // With files 1, 2 and 3 in flight and only 2 and 3 answered, this gives back 2 and 3;
        // UpToGap would give back neither.
        for (const InFlight& entry : m_inFlight) {
            if (!entry.file) {
                m_sink.Reached(entry.tag);
                continue;
            }
            const auto it = m_ready.find(entry.tag);
            if (it == m_ready.end())
                continue;
            if (it->second.error) {
                if (!m_sink.FileFailed(entry.tag, *it->second.error))
                    break;
            } else {
                m_sink.Digested(entry.tag, it->second.digest);
            }
        }
        m_inFlight.clear();
        m_ready.clear();
    }
    return m_state = State::Stopped;
}

void COrderedRun::TakeResults()
{
    for (CDigestJob::Result& r : m_job->TakeResults()) {
        // The tag doubles as the job's id. emplace keeps an existing entry, so two files in flight
        // under one tag would lose a result.
        m_ready.emplace(r.id, Result{r.digest, std::move(r.error)});
        ++m_resultsIn;
    }
}

bool COrderedRun::Deliver()
{
    while (!m_inFlight.empty()) {
        // A copy, since the entry is popped before its tag is passed on.
        const InFlight head = m_inFlight.front();
        if (!head.file) {
            m_inFlight.pop_front();
            m_sink.Reached(head.tag);
            continue;
        }
        const auto it = m_ready.find(head.tag);
        // The gap: later results stay parked until this one arrives. True here means the run goes
        // on, not that the queue is empty.
        if (it == m_ready.end())
            return true;
        if (it->second.error) {
            // The entry stays at the head of a run that ends here.
            if (!m_sink.FileFailed(head.tag, *it->second.error))
                return false;
        } else {
            m_sink.Digested(head.tag, it->second.digest);
        }
        m_ready.erase(it);
        m_inFlight.pop_front();
    }
    return true;
}

void COrderedRun::Refill()
{
    // Files go to the workers a few hundred at a time: one lock and one
    // wake-up each, where a file at a time cost the run's thread a system
    // call per file while the workers waited for the next. The first few
    // dozen go at once, so that a source slow to give files (a list read
    // from a pipe) has workers on them soon. A queue filled 64 at a time
    // was so short beside 15 workers that each took a file or two a trip:
    // 256 cut the trips from 15,000 to 4,600 on a list of 50,000 small
    // files, and the run from 0.13 s to 0.10 s.
    constexpr std::size_t kHandOutFirst = 64;
    constexpr std::size_t kHandOut = 256;
    std::size_t handOut = kHandOutFirst;
    std::vector<FeedFile> files;
    while (!m_sourceEnded && m_inFlight.size() < m_lookAhead) {
        RunItem item;
        const RunNext next = m_source.Next(item);
        if (next == RunNext::NotNow)
            break;
        if (next == RunNext::End) {
            m_job->AddMany(files);
            m_sourceEnded = true;
            m_job->EndInput();
            break;
        }
        const bool file = next == RunNext::File;
        if (file) {
            files.push_back(FeedFile{item.tag, std::move(item.path), item.algorithm});
            if (files.size() == handOut) {
                m_job->AddMany(files);
                handOut = kHandOut;
            }
        }
        m_inFlight.push_back(InFlight{item.tag, file});
    }
    m_job->AddMany(files);
}

void COrderedRun::Wait(std::chrono::milliseconds timeout)
{
    m_job->Wait(timeout);
}

void COrderedRun::SetWakeHandler(std::function<void()> wake)
{
    m_job->SetWakeHandler(std::move(wake));
}

std::uint64_t COrderedRun::BytesRead() const
{
    return m_job->BytesRead();
}

std::uint64_t COrderedRun::BytesOpened() const
{
    return m_job->BytesOpened();
}

std::uint64_t COrderedRun::FilesOpened() const
{
    return m_job->FilesOpened();
}

std::size_t COrderedRun::CurrentTag() const
{
    const std::size_t id = m_job->CurrentId();
    // The job's own "none" value is translated, so callers need compare only with this class's
    // kNone.
    return id == CDigestJob::kNone ? kNone : id;
}

std::size_t COrderedRun::Queued() const
{
    return m_job->Queued();
}
