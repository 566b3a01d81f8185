// BLAKE3 of one long stream on several threads: whole pieces of it are
// subtrees of its tree, hashed side by side and then joined as their parents.
#pragma once

#include "Blake3.h"

#include <cstddef>
#include <cstdint>
#include <functional>

class CFileMapping;

// How a stream of known size splits: `count` pieces of `pieceBytes` each
// from its start, all of them before its last byte; the rest of the stream
// (at least that byte) is its tail, hashed as any stream goes on.
struct Blake3Pieces {
    std::uint64_t pieceBytes = 0;   // a power of two chunks, at least CBlake3::kWindowChunks of them
    std::uint64_t count = 0;        // 0: nothing to split
};
// The pieces of a stream of `size` bytes, `pieceBytes` each (as above).
Blake3Pieces Blake3PlanPieces(std::uint64_t size, std::uint64_t pieceBytes);
// The CPUs, and so the most threads a split has: one helper for each.
unsigned Blake3Cpus();

// Reads up to `size` bytes of the stream at `offset` into `buffer`; returns
// the count, fewer only at the stream's end. Called from several threads at
// once; may throw.
using Blake3ReadAt = std::function<std::size_t(std::uint64_t offset, std::uint8_t* buffer, std::size_t size)>;
// Called on the calling thread with the bytes of all pieces hashed so far:
// after each piece it hashed, or every few milliseconds while it waits for
// helpers that hash them all; false asks the others to stop.
using Blake3Tick = std::function<bool(std::uint64_t bytesDone)>;

// How Blake3HashPieces ended.
enum class Blake3SplitEnd {
    Done,      // every piece is in `into`; the stream goes on at count * pieceBytes
    Short,     // a read ended before its piece did, or a page of the mapping could not be read:
               // the stream is shorter than planned
    Stopped,   // the tick asked to stop
};

// Hashes the stream's `pieces` through `read` on up to `threads` threads
// (pieces are taken in order by whichever thread is free), and hands their
// chaining values to `into`, which must be fresh (Reset(0), nothing taken).
// The calling thread hashes when there is one thread or one piece, or when
// fewer helpers are to be had than threads asked for; otherwise it only
// waits for its helpers. After Short or Stopped, Reset `into` before using
// it again. An exception from `read` stops the other threads and is thrown
// here once they have all ended. Threads that cannot be started are done
// without. The helper threads of all calls in the process together are at
// most one for each CPU.
Blake3SplitEnd Blake3HashPieces(CBlake3& into, const Blake3Pieces& pieces, unsigned threads,
                                const Blake3ReadAt& read, const Blake3Tick& tick);
// Which pieces Blake3HashPieces takes straight from a mapping.
enum class Blake3FromMapping {
    InMemory,   // those whose pages are all in memory, while the mapping's pages come in at a
                // page fault for many of them (large folios); the others are read (touched in
                // the mapping they would be read in page by page, and small pages mapped one by
                // one cost more than the reads)
    Every,      // all of them, for bytes known to be in memory (no check of their pages or faults)
};

// The same, with the pieces `which` says hashed straight from `mapping`
// (which holds at least the pieces' bytes, count * pieceBytes from the
// stream's start) under the mapping's fault guard, and the others read
// through `read`. A page of the mapping that cannot be read (the file got
// shorter since it was mapped) ends the call with Short.
Blake3SplitEnd Blake3HashPieces(CBlake3& into, const Blake3Pieces& pieces, unsigned threads,
                                const CFileMapping& mapping, Blake3FromMapping which, const Blake3ReadAt& read,
                                const Blake3Tick& tick);
