// An open file's first bytes mapped read-only, and a guard that turns a fault in them into a result.
#pragma once

#include <cstddef>
#include <cstdint>

class CFile;

// How a guarded call over a mapping ended.
enum class MappedRun {
    Done,      // the callable returned
    Shorter,   // a page of the mapping could not be read: the file got shorter since (or the disk failed it)
};

// The page faults the calling thread has taken so far. A guarded call over
// a mapping costs a fault for each large folio of the page cache it touches
// (up to 2 MiB, mapped whole), or one for each 64 KiB of small pages; the
// difference tells whether hashing from the mapping beats reading.
std::uint64_t ThreadPageFaults();

// The first bytes of a file, mapped read-only once and unmapped with the
// object. Touching a page past the file's end raises SIGBUS, as after a
// truncation by another process: touch the bytes only inside Guarded. The
// first mapping installs the process's SIGBUS handler, once; it hands every
// fault that is not a guard's to the action that was there before it.
//
// Threads: made and destroyed on one thread; any number of threads may call
// Guarded at once while it lives.
class CFileMapping
{
public:
    // Maps the first `bytes` of `file`, which are no more than its size when
    // it was opened. Never throws: when the file cannot be mapped (closed,
    // `bytes` 0 or past that size, a file system that cannot map, no
    // address space left, no fault handler) the mapping is empty and the
    // caller reads the file instead.
    CFileMapping(const CFile& file, std::uint64_t bytes);
    ~CFileMapping();
    CFileMapping(const CFileMapping&) = delete;
    CFileMapping& operator=(const CFileMapping&) = delete;

    bool IsMapped() const { return m_data != nullptr; }
    // The mapped bytes (nullptr when empty) and their count.
    const std::uint8_t* Data() const { return m_data; }
    std::uint64_t Size() const { return m_size; }

    // Whether every page of the `size` mapped bytes at `offset` is in memory
    // (the page cache) now. False when the system cannot tell: on a file
    // this process neither owns nor may write, only pages it has touched
    // count. Touching bytes that are not would read them in page by page:
    // slower than reading them, and the page cache would keep them in small
    // pieces.
    bool InMemory(std::uint64_t offset, std::uint64_t size) const;

    // Calls `work()` on this thread. A SIGBUS raised on this thread by
    // touching this mapping's bytes during it ends the call at once, with
    // Shorter; any other fault is handled as if no guard were there (the
    // process dies of it, or a handler installed before ours takes it).
    // Guards nest. The call is left by a jump out of the middle of `work`:
    // it may only read the bytes and compute (hash them); it must hold no
    // object with a destructor, take no lock and allocate nothing, and
    // throw nothing.
    template <class Work>
    MappedRun Guarded(Work& work) const
    {
        return RunGuarded([](void* context) { (*static_cast<Work*>(context))(); }, &work);
    }

private:
    MappedRun RunGuarded(void (*work)(void*), void* context) const;

    const std::uint8_t* m_data = nullptr;   // the first mapped byte; nullptr when nothing is mapped
    std::uint64_t m_size = 0;               // bytes mapped
};
