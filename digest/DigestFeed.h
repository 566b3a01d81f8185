// What a digest worker of the verification run takes in and hands back: files in, digests or file exceptions out.
#pragma once

#include "Algorithms.h"
#include "Digest.h"
#include "File.h"
#include "FileException.h"
#include "FolderCache.h"
#include "LaneDriver.h"
#include "MD5Lanes.h"

#include <QString>

#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <vector>

class IHashEngine;

// One file to digest, as the feed hands it out.
struct FeedFile {
    std::size_t id = 0;                     // identifies it in Finished/Failed
    QString path;
    Algorithm algorithm = Algorithm::MD5;   // the digest wanted
};

// What a feed's Next gave.
enum class FeedNext {
    File,     // a file to digest
    NotNow,   // nothing for this worker now, more may come: finish or go on with the files in hand
    End,      // nothing more will come, or the run is stopping
};

// Files whose first bytes are still on the disk wait aside, up to this many a
// worker, while the worker goes on with files in memory: each one's reading
// has been started, so this many reads are in flight without more threads.
constexpr std::size_t kFeedFilesAside = 32;

// The descriptors one worker may hold at once: the files it reads (one, or
// one a lane), the files waiting aside, and the folders it holds open. A run
// sizes them so that all its workers stay within what the process has.
struct FeedLimits {
    std::size_t reading = kMD5MaxLanes;           // files being read at once, at least 1
    std::size_t aside = kFeedFilesAside;          // files waiting aside
    std::size_t folders = CFolderCache::kCapacity; // folders held open

    // The most a worker holds with these limits.
    std::size_t Descriptors() const { return reading + aside + folders; }
    // The limits for a worker given `descriptors` (at least 1 is used): all
    // of the above when there are enough; else a half to the files read, a
    // quarter each to the files aside and the folders, as the one file read
    // is the one that cannot wait.
    static FeedLimits Within(std::size_t descriptors);
    bool operator==(const FeedLimits&) const = default;
};

// One worker's view of a run. A worker thread calls every member of its own
// feed; the feed (written by the run) makes them safe against the other
// workers and the window's thread.
class IDigestFeed
{
public:
    virtual ~IDigestFeed() = default;

    // Hands out the next file to digest, in row order across all workers.
    // End when there is nothing more or the run has been asked to stop; a
    // worker then finishes or drops the files it holds and returns. NotNow
    // only while the worker holds files and more are still to come, so that
    // it never waits with files in hand (the window may be waiting for one of
    // them): it goes on with them and asks again later. While the worker
    // holds none, Next may wait for more files.
    virtual FeedNext Next(FeedFile& file) = 0;
    // A file handed out by Next is open; `size` is its length in bytes.
    virtual void Opened(std::size_t id, std::uint64_t size) { (void)id; (void)size; }
    // A file handed out by Next was opened with its bytes still on the disk:
    // the run is reading a cold disk, and the feed may look ahead for the
    // files still to come.
    virtual void OnDisk() {}
    // A file handed out by Next has been read to its end: its digest.
    virtual void Finished(std::size_t id, const Digest& digest) = 0;
    // A file handed out by Next could not be opened or read.
    virtual void Failed(std::size_t id, const CFileException& error) = 0;
    // `bytes` more bytes have been read (for the progress display).
    virtual void Read(std::uint64_t bytes) = 0;
    // True once the run should end; polled between reads, so a large file
    // is given up within a read or two.
    virtual bool StopRequested() const = 0;
    // What this worker may hold open; asked once, when it starts.
    virtual FeedLimits Limits() const { return {}; }
    // A file handed out by Next could not be opened for want of descriptors,
    // though every folder cache had let go. True when the run takes it back
    // for another worker: this one then finishes the files it holds, takes
    // no more and returns, and the run goes on with fewer workers. False
    // (the last worker, or a feed of one) has it reported failed.
    virtual bool GiveBack(const FeedFile& file)
    {
        (void)file;
        return false;
    }
};

// Digests the feed's files until Next returns false or a stop is requested,
// with the fastest engine this CPU has: MD5 files go through the lanes
// (RunDigestFeedLanes, LaneDriver.h) where the CPU has SIMD lanes, every
// other file, and every file elsewhere, one at a time as RunDigestFeedScalar
// does. Returns
// once Next says End (or NotNow with nothing in hand: the caller may call
// again). Files handed out and not finished when a stop comes are neither
// Finished nor Failed.
void RunDigestFeed(IDigestFeed& feed);
// The same, one file at a time (files still on the disk wait aside, as in
// the lanes): MD5 through CMD5Checksum, the others through their registry
// engines.
void RunDigestFeedScalar(IDigestFeed& feed);

// One engine per algorithm, made when first asked for; a worker keeps one
// set for all its files. Not shared between threads.
class CHashEngines
{
public:
    CHashEngines();
    ~CHashEngines();
    IHashEngine& For(Algorithm algorithm);

private:
    std::array<std::unique_ptr<IHashEngine>, kAlgorithmCount> m_engines;   // by Algorithm value
};

// How one file handed out by a feed ended.
enum class FileOutcome { Finished, Failed, Stopped };

// A worker's first read of a file, made only if its bytes are in memory.
constexpr std::size_t kFeedFirstRead = CFile::kDirectRead;

// A file put aside before its first read.
struct FeedAside {
    std::size_t id = 0;
    Algorithm algorithm = Algorithm::MD5;
    std::unique_ptr<CFile> file;
};

// A worker's files aside, oldest first, up to a limit.
class CFilesAside
{
public:
    explicit CFilesAside(std::size_t limit = kFeedFilesAside) : m_limit(limit) {}
    bool Empty() const { return m_files.empty(); }
    void Put(std::size_t id, Algorithm algorithm, std::unique_ptr<CFile> file)
    {
        m_files.push_back(FeedAside{id, algorithm, std::move(file)});
    }
    // The oldest file, once it is time to come back to it: as many wait as
    // may, or the feed has no other file to give (`feedIdle`). Its small
    // reads are then served from `buffer` (CFile::kBufferSize bytes).
    std::optional<FeedAside> Due(bool feedIdle, unsigned char* buffer)
    {
        if (m_files.empty() || (m_files.size() < m_limit && !feedIdle))
            return std::nullopt;
        FeedAside back = std::move(m_files.front());
        m_files.pop_front();
        back.file->UseBuffer(buffer);
        return back;
    }

private:
    std::size_t m_limit;             // as many as may wait at once
    std::deque<FeedAside> m_files;
};

// A file of the feed opened, and its first read if its bytes were in memory.
struct OpenedFeedFile {
    std::unique_ptr<CFile> file;   // null when it failed to open or read (reported), waits, or was given back
    bool waits = false;            // too many files open: to be tried again once the files aside are done
    bool givenBack = false;        // too many files open: the feed took it back (GiveBack)
    bool ready = false;            // its first read was made: `got` bytes
    std::uint32_t got = 0;
};
// Opens the feed's file, reports it opened (or failed), and reads up to
// kFeedFirstRead bytes into `first` if they are in memory; otherwise starts
// their reading and leaves the file unread (not ready). When descriptors
// run out, a caller with files aside (`filesAside`) is told to come back to
// it once they are done (waits), and one with none gives it back to the
// feed (GiveBack); only when the feed will not take it is it failed.
OpenedFeedFile OpenFeedFile(IDigestFeed& feed, const FeedFile& item, unsigned char* fileBuffer,
                            CFolderCache* folders, unsigned char* first, bool filesAside = false);
// Reads the rest of an open file into `engine`, after the `firstBytes`
// bytes of it already read into `first`, reporting to the feed (Read, then
// Finished or Failed); Stopped when a stop came first, in which case
// nothing more is reported.
FileOutcome DigestOpenFile(IDigestFeed& feed, std::size_t id, CFile& file, IHashEngine& engine,
                           const unsigned char* first, std::uint32_t firstBytes);
