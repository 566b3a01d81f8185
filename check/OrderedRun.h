// One run over a list of files: handed to the digest workers a look-ahead at a time, their results given back in list order.
#pragma once

#include "Digest.h"
#include "DigestFeed.h"
#include "FileException.h"

#include <QString>

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <unordered_map>

class CDigestJob;

// One entry a source gives: a file for the workers, or an entry of its own
// that only has to keep its place in the order.
struct RunItem {
    std::size_t tag = 0;                    // the source's name for it, given back with its result
    QString path;                           // the file to digest (File only)
    Algorithm algorithm = Algorithm::MD5;   // the digest wanted (File only)
};

// What a source's Next gave.
enum class RunNext {
    File,     // a file for the workers
    NoFile,   // an entry with nothing to read (a line to report, standard input read
              // by the caller): handed back through Reached in its turn
    NotNow,   // nothing for now; more may come (asked again at the next turn)
    End,      // nothing more will come
};

// Gives the run its entries, in list order. Called on the run's thread.
class IRunSource
{
public:
    virtual ~IRunSource() = default;
    // The next entry. Tags of the files in flight must differ from one another.
    virtual RunNext Next(RunItem& item) = 0;
};

// Takes the results, strictly in the order the source gave the entries, on
// the run's thread.
class IRunSink
{
public:
    virtual ~IRunSink() = default;
    // The file `tag` was read to its end.
    virtual void Digested(std::size_t tag, const Digest& digest) = 0;
    // The file `tag` could not be opened or read. False ends the run there
    // (Failed; nothing after it is given back).
    virtual bool FileFailed(std::size_t tag, const CFileException& error) = 0;
    // The entry `tag`, given as NoFile, has come to its turn.
    virtual void Reached(std::size_t tag) { (void)tag; }
};

// Owns the digest workers of one run (a CDigestJob) and the order of its
// results: it asks the source for entries while fewer than the look-ahead
// are in flight, parks the results that come early by tag, and gives the
// sink each result once every entry before it has had its own, so that
// everything a user sees is as if the files were read one after another.
// Also owns stopping, cancelling and the workers' errors.
//
// Threads: every member is called on the thread that made the run (the
// window's, or the command line's main thread), and the source and sink are
// called only from Turn and Stop on that thread; RequestStop may be called
// from any thread. The workers see only paths and algorithms.
class COrderedRun
{
public:
    // The engine a worker runs; RunDigestFeed unless a test forces a path.
    using Engine = std::function<void(IDigestFeed&)>;

    // How many entries a run keeps in flight ahead of the first one whose
    // result is not given back yet, per worker. It bounds the paths queued
    // and the results held (a few hundred bytes each) whatever the length of
    // the list, and is far enough ahead that one large file at the head does
    // not leave the other workers idle behind it for long.
    static constexpr std::size_t kLookAheadPerWorker = 16384;
    // And in all, whatever the number of workers: what two workers have.
    // Each entry in flight holds its path and its result, so more workers
    // (one per CPU on a large machine) would hold more of a long list in
    // memory, for nothing: this many are far more than the workers take
    // while one large file holds the head.
    static constexpr std::size_t kLookAheadMost = 2 * kLookAheadPerWorker;
    // The look-ahead of a run on `workers` workers.
    static std::size_t LookAheadFor(unsigned workers);
    // The workers a run has unless told otherwise: one per CPU.
    static unsigned DefaultWorkers();

    // What a stop (asked for, or workers gone with files unanswered) does
    // with the results in hand behind an entry still without one.
    enum class AfterStop {
        UpToGap,   // given back up to the first entry without a result; the rest are dropped
        All,       // all given back, in order, passing over the entries without one
    };

    enum class State {
        Running,
        Completed,   // every entry given back
        Failed,      // the sink's FileFailed said to end
        Stopped,     // asked to stop, or the workers gave files up
    };

    // `workers`: at least one is used; `lookAhead` 0: LookAheadFor(workers).
    COrderedRun(IRunSource& source, IRunSink& sink, unsigned workers, Engine engine,
                std::size_t lookAhead = 0, AfterStop afterStop = AfterStop::UpToGap);
    // Cancels what is left and waits for every worker.
    ~COrderedRun();
    COrderedRun(const COrderedRun&) = delete;
    COrderedRun& operator=(const COrderedRun&) = delete;

    // One turn: gives the sink the results now in order, then asks the
    // source for entries until the look-ahead is full. Running while there
    // is more to come: call Wait, then Turn again. A stop asked for is
    // carried out here. A worker's error other than a file error is thrown
    // again here, after the results before it are given back as at a stop.
    State Turn();
    // Asks the run to stop at its next turn (any thread).
    void RequestStop() { m_stopRequested = true; }
    bool StopRequested() const { return m_stopRequested.load(); }
    // True while a stop is giving back the last results.
    bool Stopping() const { return m_stopping; }
    // Ends the workers at once, giving nothing more back (an error on the run's own thread).
    void Cancel();

    // Blocks until the workers want a turn (results to take, the queue
    // running low, a worker gone) or `timeout` has passed.
    void Wait(std::chrono::milliseconds timeout);
    // `wake` is called, from any thread, each time the workers start
    // wanting a turn; quick, and never calling back into the run.
    void SetWakeHandler(std::function<void()> wake);

    // Progress so far.
    std::uint64_t BytesRead() const;
    std::uint64_t BytesOpened() const;
    std::uint64_t FilesOpened() const;
    // The tag of the file handed to a worker last; kNone before the first.
    std::size_t CurrentTag() const;
    static constexpr std::size_t kNone = static_cast<std::size_t>(-1);
    // Files given to the workers and not yet handed out to one.
    std::size_t Queued() const;
    // True once the source said End.
    bool SourceEnded() const { return m_sourceEnded; }
    // Results taken from the workers so far, given back or parked.
    std::int64_t ResultsIn() const { return m_resultsIn; }

private:
    struct Result {
        Digest digest;
        std::optional<CFileException> error;
    };
    struct InFlight {
        std::size_t tag;
        bool file;   // else a NoFile entry
    };

    void TakeResults();
    // Gives back what is in order; false when the sink ended the run.
    bool Deliver();
    // Gives back one entry at the head; false when the sink ended the run.
    bool DeliverHead(Result* result);
    void Refill();
    // The end of a stop: workers joined, results in hand given back as set.
    State EndStopped();

    IRunSource& m_source;
    IRunSink& m_sink;
    const std::size_t m_lookAhead;
    const AfterStop m_afterStop;
    std::unique_ptr<CDigestJob> m_job;
    std::deque<InFlight> m_inFlight;                    // given by the source, not given back, in order
    std::unordered_map<std::size_t, Result> m_ready;    // results ahead of the first gap, by tag
    State m_state = State::Running;
    bool m_sourceEnded = false;
    bool m_stopping = false;
    std::int64_t m_resultsIn = 0;
    std::atomic<bool> m_stopRequested{false};
};
