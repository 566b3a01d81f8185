#include "LaneDriver.h"

#include "DigestFeed.h"
#include "File.h"
#include "FileException.h"
#include "FolderCache.h"
#include "MD5LaneManager.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace {

constexpr size_t kLaneRead = 64 * 1024;  // bytes a slot reads ahead at a time

// One slot of the manager, as the driver sees it: the file being read and
// the buffer its bytes go to.
struct Lane {
    std::unique_ptr<CFile> file;   // open until its end has been read
    std::size_t id = 0;            // the feed's id for the file
    // kLaneRead + kMD5LanePadRoom bytes of its own, left unset: only bytes
    // read into it, and the padding the manager writes after them, are ever
    // digested (a lane without a job digests another lane's bytes), so a
    // worker does not touch 2 MB it may never use.
    unsigned char* buf = nullptr;
    unsigned char* fileBuf = nullptr; // CFile::kBufferSize bytes for the file layer, reused by every file
    size_t end = 0;                // bytes of buf read (a part block left over first)
};

// Feeds the slots of one lane manager from one feed; lives for one call.
class LaneDriver
{
public:
    LaneDriver(IDigestFeed& feed, const MD5LanesEngine& engine, const FeedLimits& limits)
        : m_feed(feed), m_manager(engine),
          m_slots(static_cast<int>(std::clamp<std::size_t>(limits.reading, 1, std::size_t(engine.width)))),
          m_memory(new unsigned char[size_t(engine.width) * (kLaneRead + kMD5LanePadRoom)]),
          m_fileMemory(new unsigned char[size_t(engine.width) * CFile::kBufferSize]),
          m_lanes(size_t(engine.width)),
          m_folders(limits.folders),
          m_aside(limits.aside)
    {
        for (size_t i = 0; i < m_lanes.size(); ++i) {
            m_lanes[i].buf = m_memory.get() + i * (kLaneRead + kMD5LanePadRoom);
            m_lanes[i].fileBuf = m_fileMemory.get() + i * CFile::kBufferSize;
        }
    }

    void Run()
    {
        for (;;) {
            if (Stopping())
                return;
            // A feed that had nothing a moment ago may have more now: the
            // slots ask again each step until it says the input has ended.
            m_notNow = false;
            for (int i = 0; i < m_slots; ++i)
                if (!Supply(i))
                    return;
            if (m_manager.Busy() == 0)
                return;
            m_manager.Step(FeedIdle() ? MD5Joining::NotNow : MD5Joining::Soon);
            if (!ReportDone())
                return;
        }
    }

private:
    // Gives slot i a file if it has none and the feed has more, and bytes for
    // at least one block. False once a stop has been seen.
    bool Supply(int i)
    {
        Lane& lane = m_lanes[size_t(i)];
        for (;;) {
            const MD5Job state = m_manager.State(i);
            if (state == MD5Job::Idle && ((FeedIdle() && m_aside.Empty() && !m_again) || !Take(lane, i)))
                return !m_stopped;
            if (m_manager.State(i) == MD5Job::Ready)
                return true;
            try {
                if (!Refill(lane, i))
                    return false;
            } catch (const CFileException& e) {
                lane.file.reset();
                m_manager.Drop(i);
                if (!Report([&] { m_feed.Failed(lane.id, e); }))
                    return false;
            }
        }
    }

    // Opens the feed's next file in slot i, reporting the ones that do not
    // open. A file whose first bytes are not in memory waits aside while the
    // disk brings them in; the oldest one waiting comes back when enough
    // wait, or when the feed has nothing else. False when the feed has none
    // now (m_notNow), no more (m_ended) and none waits, or a stop came.
    bool Take(Lane& lane, int i)
    {
        FeedFile item;
        while (!Stopping()) {
            if (std::optional<FeedAside> back = m_aside.Due(FeedIdle() || m_again, lane.fileBuf)) {
                if (back->algorithm == Algorithm::MD5) {
                    Start(lane, i, back->id, std::move(back->file));
                    return true;
                }
                if (!DigestOther(back->id, back->algorithm, *back->file, nullptr, 0))
                    return false;
                continue;
            }
            if (m_again) {
                item = std::move(*m_again);
                m_again.reset();
            } else {
                if (FeedIdle())
                    return false;
                const FeedNext next = m_feed.Next(item);
                if (next != FeedNext::File) {
                    (next == FeedNext::End ? m_ended : m_notNow) = true;
                    continue;   // the files aside, if any, come back now
                }
            }
            OpenedFeedFile opened = OpenFeedFile(m_feed, item, lane.fileBuf, &m_folders, lane.buf, !m_aside.Empty());
            if (opened.waits) {
                m_again = std::move(item);   // tried again once no file waits aside
                continue;
            }
            if (opened.givenBack) {
                m_ended = true;   // the lanes' files and those aside, then no more
                continue;
            }
            if (!opened.file)
                continue;   // reported failed
            if (!opened.ready) {
                m_aside.Put(item.id, item.algorithm, std::move(opened.file));
                continue;
            }
            if (item.algorithm != Algorithm::MD5) {
                // Other algorithms have no lanes here: digested whole, at
                // once, while the lanes' files wait.
                if (!DigestOther(item.id, item.algorithm, *opened.file, lane.buf, opened.got))
                    return false;
                continue;
            }
            Start(lane, i, item.id, std::move(opened.file));
            lane.end = opened.got;
            m_manager.Submit(i, lane.buf, lane.end, MD5Piece::More);
            return true;
        }
        return false;
    }

    // Digests a file of another algorithm whole, its first `firstBytes`
    // already in `first`. False once a stop has been seen.
    bool DigestOther(std::size_t id, Algorithm algorithm, CFile& file, const unsigned char* first,
                     uint32_t firstBytes)
    {
        if (DigestOpenFile(m_feed, id, file, m_engines.For(algorithm), first, firstBytes)
            == FileOutcome::Stopped) {
            m_stopped = true;
            return false;
        }
        return true;
    }

    // Puts an open file in slot i, nothing of it read yet.
    void Start(Lane& lane, int i, std::size_t id, std::unique_ptr<CFile> file)
    {
        lane.file = std::move(file);
        lane.id = id;
        lane.end = 0;
        m_manager.Begin(i);
    }

    // Reads after the part block the manager left over until the slot's
    // buffer is full or its file ends, and hands the buffer over; at the
    // end, closes the file and has the final padding written after its
    // bytes. False once a stop has been seen (polled after every read).
    bool Refill(Lane& lane, int i)
    {
        const size_t left = lane.end % 64;
        std::memmove(lane.buf, lane.buf + lane.end - left, left);
        lane.end = left;
        while (lane.end < kLaneRead) {
            const uint32_t got = lane.file->Read(lane.buf + lane.end,
                                                 static_cast<uint32_t>(kLaneRead - lane.end));
            if (got == 0) {
                lane.file.reset();
                m_manager.SubmitLastInPlace(i, lane.buf, lane.end);
                return true;
            }
            lane.end += got;
            m_feed.Read(got);
            if (Stopping())
                return false;
        }
        m_manager.Submit(i, lane.buf, lane.end, MD5Piece::More);
        return true;
    }

    // Reports the files whose digests the last step completed. False once a
    // stop has been seen.
    bool ReportDone()
    {
        for (int i = 0; i < m_manager.Slots(); ++i) {
            if (m_manager.State(i) != MD5Job::Done)
                continue;
            unsigned char bytes[16];
            m_manager.TakeDigest(i, bytes);
            const Digest digest(Algorithm::MD5, bytes, sizeof bytes);
            if (!Report([&] { m_feed.Finished(m_lanes[size_t(i)].id, digest); }))
                return false;
        }
        return true;
    }

    // Runs `report` unless a stop has been asked for: after a stop nothing
    // more is reported. False once a stop has been seen.
    template <class F>
    bool Report(F&& report)
    {
        if (Stopping())
            return false;
        report();
        return true;
    }

    // The feed has no file to give in this step: none now, or none ever.
    bool FeedIdle() const { return m_ended || m_notNow; }

    // Asks the feed whether to stop, and remembers a yes.
    bool Stopping()
    {
        if (!m_stopped && m_feed.StopRequested())
            m_stopped = true;
        return m_stopped;
    }

    IDigestFeed& m_feed;
    CMD5LaneManager m_manager;                 // digests the bytes the slots read
    const int m_slots;                         // the slots used: one open file each, within the feed's limits
    std::unique_ptr<unsigned char[]> m_memory; // every slot's buffer, side by side
    std::unique_ptr<unsigned char[]> m_fileMemory; // the file layer's buffer of every slot
    std::vector<Lane> m_lanes;                 // by slot
    CHashEngines m_engines;                    // for the files of other algorithms
    CFolderCache m_folders;                    // the folders of recent files, held open
    CFilesAside m_aside;                       // files whose bytes are on their way in
    std::optional<FeedFile> m_again;           // found no descriptor while files waited aside
    bool m_ended = false;                      // the feed said End: no file will come
    bool m_notNow = false;                     // the feed said NotNow in this step
    bool m_stopped = false;                    // a stop was seen while reporting
};

} // namespace

void RunDigestFeedLanes(IDigestFeed& feed, const MD5LanesEngine& engine)
{
    LaneDriver(feed, engine, feed.Limits()).Run();
}

void RunDigestFeedLanes(IDigestFeed& feed)
{
    RunDigestFeedLanes(feed, MD5LanesSelected());
}
