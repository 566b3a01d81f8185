#include "Blake3Split.h"
#include "FileMapping.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <bit>
#include <chrono>
#include <exception>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

using namespace blake3;

namespace {

// Each thread reads its piece in reads of this size into a buffer of its
// own, small enough to stay in its core's cache while it is hashed.
constexpr std::size_t kReadBytes = 256 * 1024;

// Whether pieces hashed from a mapping come in cheaply is judged from the
// page faults of a sample of them: every one (but a thread's first, with
// which its own stack and engine fault in) until kJudgeAfter are in, then a
// thread's every 16th. On a page cache of large folios a piece costs a fault
// or none; on one of small pages 16 (a fault maps 64 KiB), and hashing 1 GiB
// from the mapping then took 375 CPU-ms against 237 read (15 threads): once
// the faults come more often than every kCheapFaultBytes, the rest is read.
constexpr std::uint64_t kJudgeAfter = 8;
constexpr unsigned kSampleEvery = 16;
constexpr std::uint64_t kCheapFaultBytes = 256 * 1024;

// Helper threads running in the process, over every call.
std::atomic<unsigned> g_helpers{0};

// Takes up to `wanted` helper threads from the process's allowance (one
// for each CPU); returns how many it took.
unsigned TakeHelpers(unsigned wanted)
{
    const unsigned cpus = Blake3Cpus();
    unsigned running = g_helpers.load(std::memory_order_relaxed);
    for (;;) {
        const unsigned free = running < cpus ? cpus - running : 0;
        const unsigned take = std::min(wanted, free);
        if (take == 0)
            return 0;
        if (g_helpers.compare_exchange_weak(running, running + take, std::memory_order_relaxed))
            return take;
    }
}

// What the threads of one call share.
struct Shared {
    Shared(const Blake3Pieces& pieces_, const Blake3ReadAt& read_, const CFileMapping* mapping_,
           Blake3FromMapping which_, const Blake3Path& path_)
        : pieces(pieces_), read(read_), mapping(mapping_), which(which_), path(path_)
    {
    }
    const Blake3Pieces& pieces;
    const Blake3ReadAt& read;                              // where the pieces are read from
    const CFileMapping* mapping;                           // where they lie in memory; may be null
    Blake3FromMapping which;                               // which of them are hashed from there
    const Blake3Path& path;
    std::vector<std::array<std::uint8_t, kCvBytes>> cvs;   // piece i's chaining value, by the thread that hashed it
    std::atomic<std::uint64_t> next{0};                    // the next piece to take
    std::atomic<std::uint64_t> done{0};                    // bytes of the pieces hashed so far
    std::atomic<bool> stop{false};                         // a thread failed, a read was short, or the tick said stop
    std::atomic<bool> shortRead{false};
    std::mutex mutex;                                      // guards error
    std::exception_ptr error;                              // the first exception a read threw
    std::atomic<std::uint64_t> sampled{0};                 // pieces hashed from the mapping whose faults were counted
    std::atomic<std::uint64_t> sampledFaults{0};           // and those faults
    std::atomic<bool> mappingDear{false};                  // the samples cost too many faults: read the rest
    std::atomic<unsigned> unfinished{0};                   // threads not done: the helpers and the calling one
    std::atomic<unsigned> wakes{0};                        // bumped to wake the calling thread
    std::atomic<std::int64_t> nextTick{0};                 // when a helper next wakes it to tick (steady clock)
};

// Piece `i` into `engine` through the reads, in `buffer`; false when this
// thread is to stop (a short read, an error, a stop asked for).
bool HashRead(Shared& s, CBlake3& engine, std::uint8_t* buffer, std::uint64_t i)
{
    for (std::uint64_t at = i * s.pieces.pieceBytes, end = at + s.pieces.pieceBytes; at < end;) {
        const auto want = static_cast<std::size_t>(std::min<std::uint64_t>(kReadBytes, end - at));
        std::size_t got = 0;
        try {
            got = s.read(at, buffer, want);
        } catch (...) {
            const std::lock_guard<std::mutex> lock(s.mutex);
            if (!s.error)
                s.error = std::current_exception();
            s.stop.store(true, std::memory_order_relaxed);
            return false;
        }
        if (got != want) {
            s.shortRead.store(true, std::memory_order_relaxed);
            s.stop.store(true, std::memory_order_relaxed);
            return false;
        }
        engine.Update(buffer, got);
        at += got;
        if (s.stop.load(std::memory_order_relaxed))
            return false;
    }
    return true;
}

// Whether piece `i` is hashed from the mapping.
bool FromMapping(Shared& s, std::uint64_t i)
{
    if (!s.mapping)
        return false;
    if (s.which == Blake3FromMapping::Every)
        return true;
    return !s.mappingDear.load(std::memory_order_relaxed)
           && s.mapping->InMemory(i * s.pieces.pieceBytes, s.pieces.pieceBytes);
}

// Counts the `faults` of a sampled piece and judges the mapping once enough are in.
void Sampled(Shared& s, std::uint64_t faults)
{
    const std::uint64_t pieces = s.sampled.fetch_add(1, std::memory_order_relaxed) + 1;
    const std::uint64_t all = s.sampledFaults.fetch_add(faults, std::memory_order_relaxed) + faults;
    if (pieces >= kJudgeAfter && all * kCheapFaultBytes > pieces * s.pieces.pieceBytes)
        s.mappingDear.store(true, std::memory_order_relaxed);
}

// Piece `i` into `engine` straight from the mapping, in one call; false
// when a page of it could not be read (the file got shorter since it was
// mapped), which ends the split as a short read does.
bool HashMapped(Shared& s, CBlake3& engine, std::uint64_t i)
{
    const std::uint8_t* bytes = s.mapping->Data() + i * s.pieces.pieceBytes;
    const auto size = static_cast<std::size_t>(s.pieces.pieceBytes);
    // Arithmetic alone under the guard, which a fault leaves by a jump:
    // nothing here to destroy, unlock or free.
    auto hash = [&engine, bytes, size] { engine.UpdateFromMemory(bytes, size); };
    if (s.mapping->Guarded(hash) == MappedRun::Done)
        return true;
    s.shortRead.store(true, std::memory_order_relaxed);
    s.stop.store(true, std::memory_order_relaxed);
    return false;
}

void TickDue(Shared& s);

// Hashes pieces until none is left or a stop, reading into `buffer`
// (kReadBytes); `tick` only on the calling thread.
void Work(Shared& s, std::uint8_t* buffer, const Blake3Tick* tick)
{
    // Nothing here allocates: a helper's first allocation makes it an arena
    // of its own, and that arena's mmap, mprotect and munmap, like those of
    // a read buffer of its own, take the process's memory-map lock for
    // writing, which the other threads' page faults then wait behind. In a
    // 1 GiB run with a few pieces out of the page cache those waits were
    // the most common sleep; with the engine on the stack and the buffers
    // the calling thread's, they fell to a quarter.
    CBlake3 engine(s.path);
    const std::uint64_t chunksPerPiece = s.pieces.pieceBytes / kChunkBytes;
    unsigned mappedHere = 0;   // pieces this thread hashed from the mapping
    while (!s.stop.load(std::memory_order_relaxed)) {
        const std::uint64_t i = s.next.fetch_add(1, std::memory_order_relaxed);
        if (i >= s.pieces.count)
            return;
        engine.Reset(i * chunksPerPiece);
        if (FromMapping(s, i)) {
            const bool sample = s.which == Blake3FromMapping::InMemory && mappedHere > 0
                                && (s.sampled.load(std::memory_order_relaxed) < kJudgeAfter
                                    || mappedHere % kSampleEvery == 0);
            const std::uint64_t faultsBefore = sample ? ThreadPageFaults() : 0;
            if (!HashMapped(s, engine, i))
                return;
            if (sample)
                Sampled(s, ThreadPageFaults() - faultsBefore);
            ++mappedHere;
        } else {
            if (!HashRead(s, engine, buffer, i))
                return;
        }
        engine.FinalSubtree(s.cvs[i].data());
        const std::uint64_t done
            = s.done.fetch_add(s.pieces.pieceBytes, std::memory_order_relaxed) + s.pieces.pieceBytes;
        if (!tick) {
            TickDue(s);
        } else if (!(*tick)(done)) {
            s.stop.store(true, std::memory_order_relaxed);
            return;
        }
    }
}

// How often a calling thread that leaves the hashing to its helpers ticks
// while it waits: the progress shown and a stop asked for are as fresh.
constexpr std::int64_t kTickEveryNs = 5'000'000;

// Wakes the calling thread: a tick is due, or every helper is done.
void WakeCaller(Shared& s)
{
    s.wakes.fetch_add(1, std::memory_order_release);
    s.wakes.notify_one();
}

// After a helper's piece: wakes the calling thread for a tick once every
// kTickEveryNs (only one helper wins each).
void TickDue(Shared& s)
{
    const std::int64_t now = std::chrono::steady_clock::now().time_since_epoch().count();
    std::int64_t due = s.nextTick.load(std::memory_order_relaxed);
    if (now >= due && s.nextTick.compare_exchange_strong(due, now + kTickEveryNs, std::memory_order_relaxed))
        WakeCaller(s);
}

// `count` of the threads the call waits for are done; the last wakes the caller.
void Finished(Shared& s, unsigned count)
{
    if (count != 0 && s.unfinished.fetch_sub(count, std::memory_order_acq_rel) == count)
        WakeCaller(s);
}

void Helper(Shared& s, std::uint8_t* buffer)
{
    Work(s, buffer, nullptr);
    Finished(s, 1);
}

// Waits until every helper is done, ticking when one says a tick is due and
// once at the end when `tick` is given (so that a split over before the
// first still answers a stop, as one hashed here does); a tick that says
// stop stops the helpers.
void WaitForHelpers(Shared& s, const Blake3Tick* tick)
{
    const auto ticks = [&s, tick] {
        if (tick && !s.stop.load(std::memory_order_relaxed) && !(*tick)(s.done.load(std::memory_order_relaxed)))
            s.stop.store(true, std::memory_order_relaxed);
    };
    for (;;) {
        const unsigned wakes = s.wakes.load(std::memory_order_acquire);
        if (s.unfinished.load(std::memory_order_acquire) == 0)
            break;
        s.wakes.wait(wakes, std::memory_order_acquire);
        if (s.unfinished.load(std::memory_order_acquire) == 0)
            break;
        ticks();
    }
    ticks();
}

// Blake3HashPieces from whichever source `s` names.
Blake3SplitEnd HashPieces(CBlake3& into, Shared& s, unsigned threads, const Blake3Tick& tick)
{
    const Blake3Pieces& pieces = s.pieces;
    s.cvs.resize(static_cast<std::size_t>(pieces.count));
    const auto wanted = static_cast<unsigned>(std::min<std::uint64_t>(std::max(threads, 1u), pieces.count));
    // With a helper for every thread wanted, the calling thread only starts
    // them, ticks and waits, as b3sum's main thread does: a thread that
    // started others and then hashed was seen to keep a new one waiting
    // behind it on its CPU for milliseconds, and helpers that started
    // helpers in turn and joined them at the end cost a millisecond of a
    // gigabyte's 12. With fewer (the other calls in the process have the
    // rest), it hashes beside them.
    const unsigned most = wanted > 1 ? wanted : 0;
    // One block for every thread's buffer, made before any helper runs (and
    // before any is taken, so that nothing thrown keeps them); a page of it
    // is only touched when a piece is read.
    // kReadBytes for each thread, the calling one's first.
    const std::unique_ptr<std::uint8_t[]> buffers(new std::uint8_t[std::size_t{most + 1} * kReadBytes]);
    std::vector<std::thread> helpers;
    helpers.reserve(most);
    const unsigned taken = most ? TakeHelpers(most) : 0;
    s.unfinished.store(taken + 1, std::memory_order_relaxed);   // the helpers and this thread
    s.nextTick.store(std::chrono::steady_clock::now().time_since_epoch().count() + kTickEveryNs,
                     std::memory_order_relaxed);
    for (unsigned h = 0; h < taken; ++h) {
        try {
            helpers.emplace_back(Helper, std::ref(s), buffers.get() + std::size_t{h + 1} * kReadBytes);
        } catch (const std::system_error&) {
            break;   // no more threads to be had: the ones started do the work
        }
    }
    const bool hashesHere = helpers.size() < wanted;
    Finished(s, taken - static_cast<unsigned>(helpers.size()));   // the helpers that never started
    if (hashesHere)
        Work(s, buffers.get(), &tick);
    Finished(s, 1);
    WaitForHelpers(s, hashesHere ? nullptr : &tick);
    for (std::thread& helper : helpers)
        helper.join();
    g_helpers.fetch_sub(taken, std::memory_order_relaxed);
    if (s.error)
        std::rethrow_exception(s.error);
    if (s.shortRead.load(std::memory_order_relaxed))
        return Blake3SplitEnd::Short;
    // Every other stop came with an error or a short read, seen above: this
    // one is the tick's.
    if (s.stop.load(std::memory_order_relaxed))
        return Blake3SplitEnd::Stopped;
    const std::uint64_t chunksPerPiece = pieces.pieceBytes / kChunkBytes;
    for (const auto& cv : s.cvs)
        into.TakeSubtree(cv.data(), chunksPerPiece);
    return Blake3SplitEnd::Done;
}

} // namespace

unsigned Blake3Cpus()
{
    // Read once: glibc reads them from /sys on every call.
    static const unsigned cpus = std::max(1u, std::thread::hardware_concurrency());
    return cpus;
}

Blake3Pieces Blake3PlanPieces(std::uint64_t size, std::uint64_t pieceBytes)
{
    Blake3Pieces pieces;
    pieces.pieceBytes = pieceBytes;
    // Pieces end before the last byte, which the tail keeps: the root is
    // never among them.
    pieces.count = size ? (size - 1) / pieceBytes : 0;
    return pieces;
}

Blake3SplitEnd Blake3HashPieces(CBlake3& into, const Blake3Pieces& pieces, unsigned threads,
                                const Blake3ReadAt& read, const Blake3Tick& tick)
{
    Shared s(pieces, read, nullptr, Blake3FromMapping::InMemory, into.Path());
    return HashPieces(into, s, threads, tick);
}

Blake3SplitEnd Blake3HashPieces(CBlake3& into, const Blake3Pieces& pieces, unsigned threads,
                                const CFileMapping& mapping, Blake3FromMapping which, const Blake3ReadAt& read,
                                const Blake3Tick& tick)
{
    Shared s(pieces, read, &mapping, which, into.Path());
    return HashPieces(into, s, threads, tick);
}
