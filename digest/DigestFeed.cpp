#include "DigestFeed.h"

#include "Algorithms.h"
#include "File.h"
#include "FolderCache.h"
#include "HashEngine.h"
#include "MD5Lanes.h"

#include <algorithm>
#include <memory>

namespace {

// How many bytes a worker reads between two progress reports: often enough
// for a smooth display, rarely enough to keep shared counters cold.
constexpr std::uint64_t kReportEvery = 1024 * 1024;

// The largest piece any engine asks to be handed at a time.
constexpr std::size_t kMaxPiece = 64 * 1024;

} // namespace

CHashEngines::CHashEngines() = default;
CHashEngines::~CHashEngines() = default;

IHashEngine& CHashEngines::For(Algorithm algorithm)
{
    std::unique_ptr<IHashEngine>& engine = m_engines[static_cast<std::size_t>(algorithm) % m_engines.size()];
    if (!engine)
        engine = MakeHashEngine(algorithm);
    return *engine;
}

FileOutcome DigestFeedFile(IDigestFeed& feed, const FeedFile& item, IHashEngine& engine,
                           unsigned char* fileBuffer, CFolderCache* folders)
{
    // The engine's own piece size: MD5 keeps its 1024-byte reads, the others
    // take large pieces and spare libcrypto's per-call cost.
    unsigned char piece[kMaxPiece];
    const auto pieceSize = static_cast<std::uint32_t>(std::min(engine.PreferredRead(), kMaxPiece));
    std::uint64_t unreported = 0;
    try {
        CFile file(item.path, fileBuffer, folders, CFile::Reading::AtOnce);
        feed.Opened(item.id, file.GetLength());
        engine.Reset();
        // Only a read of nothing ends the file. A stop is looked for with
        // each progress report (every megabyte, about a millisecond), so a
        // large file is given up at once.
        while (const std::uint32_t got = file.Read(piece, pieceSize)) {
            engine.Update(piece, got);
            unreported += got;
            if (unreported >= kReportEvery) {
                feed.Read(unreported);
                unreported = 0;
                if (feed.StopRequested())
                    return FileOutcome::Stopped;   // dropped: neither finished nor failed
            }
        }
    } catch (const CFileException& e) {
        if (unreported)
            feed.Read(unreported);
        feed.Failed(item.id, e);
        return FileOutcome::Failed;
    }
    if (unreported)
        feed.Read(unreported);
    feed.Finished(item.id, engine.Final());
    return FileOutcome::Finished;
}

// One file at a time. The file layer's read-ahead buffer belongs to this
// call and serves every file it digests, so a worker allocates once however
// many files it reads.
void RunDigestFeedScalar(IDigestFeed& feed)
{
    const std::unique_ptr<unsigned char[]> fileBuffer(new unsigned char[CFile::kBufferSize]);
    CHashEngines engines;
    CFolderCache folders;
    FeedFile item;
    // One file at a time holds nothing between files, so NotNow is as good as End.
    while (!feed.StopRequested() && feed.Next(item) == FeedNext::File) {
        if (DigestFeedFile(feed, item, engines.For(item.algorithm), fileBuffer.get(), &folders)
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
