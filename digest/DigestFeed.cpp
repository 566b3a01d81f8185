#include "DigestFeed.h"

#include "File.h"
#include "MD5Lanes.h"
#include "MD5Checksum.h"

#include <memory>

namespace {

// How many bytes a worker reads between two progress reports: often enough
// for a smooth display, rarely enough to keep shared counters cold.
constexpr std::uint64_t kReportEvery = 1024 * 1024;

} // namespace

// The scalar engine: one file at a time through CMD5Checksum. The file
// layer's read-ahead buffer belongs to this call and serves every file it
// digests, so a worker allocates once however many files it reads.
void RunDigestFeedScalar(IDigestFeed& feed)
{
    const std::unique_ptr<unsigned char[]> fileBuffer(new unsigned char[CFile::kBufferSize]);
    std::size_t id = 0;
    QString path;
    while (!feed.StopRequested() && feed.Next(id, path)) {
        std::uint64_t unreported = 0;
        bool stopped = false;
        QString digest;
        try {
            CFile file(path, fileBuffer.get());
            feed.Opened(id, file.GetLength());
            CMD5Checksum md5;
            unsigned char buffer[1024];
            // Only a read of nothing ends the file. A stop is looked for with
            // each progress report (every megabyte, about a millisecond), so
            // a large file is given up at once.
            while (const uint32_t nLength = file.Read(buffer, sizeof buffer)) {
                md5.Update(buffer, nLength);
                unreported += nLength;
                if (unreported >= kReportEvery) {
                    feed.Read(unreported);
                    unreported = 0;
                    if (feed.StopRequested()) {
                        stopped = true;
                        break;
                    }
                }
            }
            if (!stopped)
                digest = md5.Final();
        } catch (const CFileException& e) {
            if (unreported)
                feed.Read(unreported);
            feed.Failed(id, e);
            continue;
        }
        if (unreported)
            feed.Read(unreported);
        if (stopped)
            return;   // the file handed out is dropped, neither finished nor failed
        feed.Finished(id, digest);
    }
}

void RunDigestFeed(IDigestFeed& feed)
{
    if (MD5LanesAvailable())
        RunDigestFeedLanes(feed);
    else
        RunDigestFeedScalar(feed);
}
