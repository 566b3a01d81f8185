#include "DigestFeed.h"

#include "Algorithms.h"
#include "Blake3Split.h"
#include "File.h"
#include "FileMapping.h"
#include "FolderCache.h"
#include "HashEngine.h"
#include "LaneDriver.h"
#include "MD5Lanes.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <unistd.h>

namespace {

// How many bytes a worker reads between two progress reports: often enough
// for a smooth display, rarely enough to keep shared counters cold.
constexpr std::uint64_t kReportEvery = 1024 * 1024;

// The largest piece any engine asks to be handed at a time (BLAKE3's: a
// quarter of the system calls of 64 KiB reads saves it about a twelfth of
// its time on a page-cached file, and the piece still fits in L2).
constexpr std::size_t kMaxPiece = 256 * 1024;

// A BLAKE3 file this long is hashed on several threads, in pieces of
// kBlake3Piece: below it, starting the threads costs more than they save.
constexpr std::uint64_t kBlake3SplitFrom = 4 * 1024 * 1024;
// Small enough to share a file out evenly between every core, large enough
// that a piece costs the threads far more than the taking of it.
constexpr std::uint64_t kBlake3Piece = 1024 * 1024;

// Whether a file of `size` bytes is hashed from a mapping: not when it is
// larger than the memory, as it cannot then be all in the page cache: its
// reads wait on the disk, where the copy costs nothing that matters, and its
// mapping's page tables would grow with it.
bool MapsWell(std::uint64_t size)
{
    static const std::uint64_t memory = [] {
        const long pages = ::sysconf(_SC_PHYS_PAGES), pageBytes = ::sysconf(_SC_PAGESIZE);
        if (pages <= 0 || pageBytes <= 0)
            return std::uint64_t{0};
        return static_cast<std::uint64_t>(pages) * static_cast<std::uint64_t>(pageBytes);
    }();
    return size <= memory;
}

// How a file's split BLAKE3 ended.
enum class SplitEnd { Tail, Again, Stopped };

// The whole pieces of a long BLAKE3 file hashed on several threads into
// `blake3` (fresh: its engine was just Reset), after the `firstBytes` of it
// already in `first`.
// Tail: the file goes on from the pieces' end into `blake3`, its position
// there. Again: it turned out shorter than it was, and is read again from
// its start into `blake3` (Reset). Throws CFileException on a read error.
SplitEnd DigestPieces(IDigestFeed& feed, CFile& file, CBlake3& blake3, const unsigned char* first,
                      uint32_t firstBytes)
{
    const Blake3Pieces pieces = Blake3PlanPieces(file.GetLength(), kBlake3Piece);
    // The first read's bytes are taken from where they are; the rest is
    // read where each piece lies.
    const Blake3ReadAt read = [&](std::uint64_t offset, std::uint8_t* buffer, std::size_t size) {
        std::size_t got = 0;
        if (offset < firstBytes) {
            got = std::min<std::size_t>(size, firstBytes - offset);
            std::memcpy(buffer, first + offset, got);
        }
        return got + file.ReadAt(buffer + got, static_cast<uint32_t>(size - got), offset + got);
    };
    std::uint64_t reported = firstBytes;
    const Blake3Tick tick = [&](std::uint64_t done) {
        if (done > reported) {
            feed.Read(done - reported);
            reported = done;
        }
        return !feed.StopRequested();
    };
    const unsigned threads = Blake3Cpus();
    Blake3SplitEnd end;
    {
        // Hashed where the page cache holds them, the pieces are not copied
        // out read by read on every thread. Mapped whole and at once, so
        // that the kernel can map the cache's large folios whole; the pieces
        // not in memory are still read.
        const CFileMapping mapping(file, MapsWell(file.GetLength()) ? pieces.count * pieces.pieceBytes : 0);
        end = mapping.IsMapped()
                  ? Blake3HashPieces(blake3, pieces, threads, mapping, Blake3FromMapping::InMemory, read, tick)
                  : Blake3HashPieces(blake3, pieces, threads, read, tick);
    }
    if (end == Blake3SplitEnd::Stopped)
        return SplitEnd::Stopped;
    const std::uint64_t at = end == Blake3SplitEnd::Done ? pieces.count * pieces.pieceBytes : 0;
    if (end == Blake3SplitEnd::Done && at > reported)
        feed.Read(at - reported);
    if (end == Blake3SplitEnd::Short)
        blake3.Reset();
    file.Seek(at);
    return end == Blake3SplitEnd::Done ? SplitEnd::Tail : SplitEnd::Again;
}

} // namespace

FeedLimits FeedLimits::Within(std::size_t descriptors)
{
    const FeedLimits all;
    if (descriptors >= all.Descriptors())
        return all;
    FeedLimits limits;
    limits.reading = std::clamp<std::size_t>(descriptors / 2, 1, all.reading);
    const std::size_t rest = descriptors > limits.reading ? descriptors - limits.reading : 0;
    limits.aside = std::min(rest / 2, all.aside);
    limits.folders = std::min(rest - limits.aside, all.folders);
    return limits;
}

CHashEngines::CHashEngines() = default;
CHashEngines::~CHashEngines() = default;

IHashEngine& CHashEngines::For(Algorithm algorithm)
{
    std::unique_ptr<IHashEngine>& engine = m_engines.at(static_cast<std::size_t>(algorithm));
    if (!engine)
        engine = MakeHashEngine(algorithm);
    return *engine;
}

OpenedFeedFile OpenFeedFile(IDigestFeed& feed, const FeedFile& item, unsigned char* fileBuffer,
                            CFolderCache* folders, unsigned char* first, bool filesAside)
{
    OpenedFeedFile opened;
    try {
        opened.file = std::make_unique<CFile>(item.path, fileBuffer, folders, CFile::Reading::AtOnce);
        feed.Opened(item.id, opened.file->GetLength());
        opened.ready = opened.file->ReadIfCached(first, static_cast<uint32_t>(kFeedFirstRead), opened.got);
        if (opened.got)
            feed.Read(opened.got);
        if (!opened.ready)
            feed.OnDisk();
    } catch (const CFileException& e) {
        opened.file.reset();
        // After a stop nothing more is reported.
        if (feed.StopRequested())
            return opened;
        // Out of descriptors: the worker's own files aside give theirs back
        // first, then the worker itself.
        if (e.m_cause == CFileException::tooManyOpenFiles && filesAside)
            opened.waits = true;
        else if (e.m_cause == CFileException::tooManyOpenFiles && feed.GiveBack(item))
            opened.givenBack = true;
        else
            feed.Failed(item.id, e);
    }
    return opened;
}

FileOutcome DigestOpenFile(IDigestFeed& feed, std::size_t id, CFile& file, IHashEngine& engine,
                           const unsigned char* first, uint32_t firstBytes)
{
    // The engine's own piece size: MD5 keeps its 1024-byte reads, the others
    // take large pieces and spare libcrypto's per-call cost.
    unsigned char piece[kMaxPiece];
    const auto pieceSize = static_cast<std::uint32_t>(std::min(engine.PreferredRead(), kMaxPiece));
    std::uint64_t unreported = 0;
    engine.Reset();
    // The bytes after the pieces: none means the file ended with them, and
    // it is read again as one stream, whose digest is then another.
    bool tailRead = true;
    CBlake3* const blake3 = engine.Blake3();
    if (blake3 && file.IsOpen() && file.GetLength() >= kBlake3SplitFrom) {
        try {
            switch (DigestPieces(feed, file, *blake3, first, firstBytes)) {
            case SplitEnd::Stopped:
                return FileOutcome::Stopped;
            case SplitEnd::Tail:
                tailRead = false;
                break;
            case SplitEnd::Again:
                break;
            }
        } catch (const CFileException& e) {
            feed.Failed(id, e);
            return FileOutcome::Failed;
        }
        firstBytes = 0;
    }
    if (firstBytes)
        engine.Update(first, firstBytes);
    try {
        // Only a read of nothing ends the file. A stop is looked for with
        // each progress report (every megabyte, about a millisecond), so a
        // large file is given up at once.
        for (;;) {
            while (const std::uint32_t got = file.Read(piece, pieceSize)) {
                engine.Update(piece, got);
                tailRead = true;
                unreported += got;
                if (unreported >= kReportEvery) {
                    feed.Read(unreported);
                    unreported = 0;
                    if (feed.StopRequested())
                        return FileOutcome::Stopped;   // dropped: neither finished nor failed
                }
            }
            if (tailRead)
                break;
            file.Seek(0);
            engine.Reset();
            tailRead = true;
        }
    } catch (const CFileException& e) {
        if (unreported)
            feed.Read(unreported);
        feed.Failed(id, e);
        return FileOutcome::Failed;
    }
    if (unreported)
        feed.Read(unreported);
    feed.Finished(id, engine.Final());
    return FileOutcome::Finished;
}

// One file at a time, but with the files whose bytes are still on the disk
// put aside (their reading started) until enough wait or the feed has no
// other: reads stay in flight while this thread digests what is in memory.
// The file layer's read-ahead buffer belongs to this call and serves every
// file it digests, so a worker allocates once however many files it reads.
void RunDigestFeedScalar(IDigestFeed& feed)
{
    const std::unique_ptr<unsigned char[]> fileBuffer(new unsigned char[CFile::kBufferSize]);
    const std::unique_ptr<unsigned char[]> first(new unsigned char[kFeedFirstRead]);
    CHashEngines engines;
    // One file is read at a time: under a tight limit, the descriptors of
    // the files a lane driver would read may wait aside here instead.
    const FeedLimits limits = feed.Limits();
    CFolderCache folders(limits.folders);
    CFilesAside aside(std::min(kFeedFilesAside, limits.aside + std::max<std::size_t>(limits.reading, 1) - 1));
    bool idle = false;   // the feed said NotNow or End
    // A file that found no descriptor while others waited aside: tried
    // again once none waits.
    std::optional<FeedFile> again;
    FeedFile item;
    while (!feed.StopRequested()) {
        if (std::optional<FeedAside> back = aside.Due(idle || again, fileBuffer.get())) {
            if (DigestOpenFile(feed, back->id, *back->file, engines.For(back->algorithm), nullptr, 0)
                == FileOutcome::Stopped)
                return;
            continue;
        }
        if (again) {
            item = std::move(*again);
            again.reset();
        } else {
            if (idle)
                return;
            if (feed.Next(item) != FeedNext::File) {
                idle = true;
                continue;
            }
        }
        OpenedFeedFile opened = OpenFeedFile(feed, item, fileBuffer.get(), &folders, first.get(), !aside.Empty());
        if (opened.waits) {
            again = std::move(item);
            continue;
        }
        if (opened.givenBack) {
            idle = true;   // the files aside, then no more
            continue;
        }
        if (!opened.file)
            continue;
        if (!opened.ready) {
            aside.Put(item.id, item.algorithm, std::move(opened.file));
            continue;
        }
        if (DigestOpenFile(feed, item.id, *opened.file, engines.For(item.algorithm), first.get(), opened.got)
            == FileOutcome::Stopped)
            return;
    }
}

void RunDigestFeed(IDigestFeed& feed)
{
    if (MD5LanesAvailable())
        RunDigestFeedLanes(feed);
    else
        RunDigestFeedScalar(feed);
}
