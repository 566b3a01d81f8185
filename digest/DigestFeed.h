// What a digest worker of the verification run takes in and hands back: files in, digests or file exceptions out.
#pragma once

#include "FileException.h"

#include <QString>
#include <cstddef>
#include <cstdint>

// One worker's view of a run. A worker thread calls every member of its own
// feed; the feed (written by the run) makes them safe against the other
// workers and the window's thread.
class IDigestFeed
{
public:
    virtual ~IDigestFeed() = default;

    // Hands out the next file to digest, in row order across all workers:
    // `id` identifies it in Finished/Failed. False when there is nothing
    // left for this worker now or the run has been asked to stop; a worker
    // then finishes or drops the files it holds and returns. (A feed may
    // answer false while the worker holds files and more are still to come,
    // so that it never waits with files in hand; the caller then simply
    // calls RunDigestFeed again. While the worker holds none, Next may wait
    // for more files.)
    virtual bool Next(std::size_t& id, QString& path) = 0;
    // A file handed out by Next is open; `size` is its length in bytes.
    virtual void Opened(std::size_t id, std::uint64_t size) { (void)id; (void)size; }
    // A file handed out by Next has been read to its end: its digest text.
    virtual void Finished(std::size_t id, const QString& digest) = 0;
    // A file handed out by Next could not be opened or read.
    virtual void Failed(std::size_t id, const CFileException& error) = 0;
    // `bytes` more bytes have been read (for the progress display).
    virtual void Read(std::uint64_t bytes) = 0;
    // True once the run should end; polled between reads, so a large file
    // is given up within a read or two.
    virtual bool StopRequested() const = 0;
};

// Digests the feed's files until Next returns false or a stop is requested,
// with the fastest engine this CPU has: the multi-lane engine where the CPU
// has SIMD lanes (see MD5Lanes.h), else RunDigestFeedScalar. Files handed out
// and not finished when a stop comes are neither Finished nor Failed.
void RunDigestFeed(IDigestFeed& feed);
// The same, one file at a time through CMD5Checksum.
void RunDigestFeedScalar(IDigestFeed& feed);
