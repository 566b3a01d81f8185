#include "MD5Lanes.h"

#include "DigestFeed.h"
#include "File.h"
#include "FileException.h"
#include "FolderCache.h"
#include "MD5Checksum.h"
#include "MD5Rounds.h"

#if VELMORA_MD5_X86
#include "arch/MD5LanesArch.h"
#endif

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace {

// The scalar path: one lane, the same RFC 1321 steps as CMD5Checksum.
void BlocksScalar(MD5LaneState& state, const unsigned char* const data[], size_t nBlocks)
{
    uint32_t s[4] = {state.m_word[0][0], state.m_word[1][0], state.m_word[2][0],
                     state.m_word[3][0]};
    const unsigned char* p = data[0];
    for (size_t n = 0; n < nBlocks; ++n, p += 64) {
        uint32_t x[16];
        for (int k = 0; k < 16; ++k)
            x[k] = md5rounds::LoadLE32(p + 4 * k);
        md5rounds::Rounds(s, x);
    }
    for (int w = 0; w < 4; ++w)
        state.m_word[w][0] = s[w];
}

// The lane counts below which a path is slower than the scalar one, from
// bench_md5_lanes: one 16-lane AVX2 step costs about as much as 3.2 scalar
// blocks, one 32-lane AVX-512 step (two groups of 16) about 3.5 and one
// 16-lane step of a single group about 2.4. So AVX-512 steps with 16 busy
// lanes or fewer run one group, after the busy lanes have moved into it.
const MD5LanesEngine kScalar = {MD5Isa::scalar, "scalar", 1, 0, BlocksScalar};
#if VELMORA_MD5_X86
const MD5LanesEngine kAvx2 = {MD5Isa::avx2, "avx2", 16, 4, MD5LanesBlocksAvx2};
const MD5LanesEngine kAvx512x16 = {MD5Isa::avx512, "avx512, one group", 16, 3,
                                   MD5LanesBlocksAvx512x16};
const MD5LanesEngine kAvx512 = {MD5Isa::avx512, "avx512", 32, 4, MD5LanesBlocksAvx512,
                                &kAvx512x16};
#endif

bool CpuHasAvx2()
{
#if VELMORA_MD5_X86
    return __builtin_cpu_supports("avx2");
#else
    return false;
#endif
}

// AVX-512F is all the 32-lane path uses (vpternlogd, vprold); libgcc's check
// also asks the OS whether it saves the 512-bit registers.
bool CpuHasAvx512()
{
#if VELMORA_MD5_X86
    return __builtin_cpu_supports("avx512f");
#else
    return false;
#endif
}

} // namespace

const MD5LanesEngine* MD5LanesEngineFor(MD5Isa isa)
{
    switch (isa) {
    case MD5Isa::scalar:
        return &kScalar;
#if VELMORA_MD5_X86
    case MD5Isa::avx2:
        return CpuHasAvx2() ? &kAvx2 : nullptr;
    case MD5Isa::avx512:
        return CpuHasAvx512() ? &kAvx512 : nullptr;
#else
    default:
        break;
#endif
    }
    return nullptr;
}

MD5Isa MD5LanesChooseIsa(const char* forced, bool hasAvx2, bool hasAvx512)
{
    MD5Isa wanted = MD5Isa::avx512;  // unforced: the widest there is
    if (forced && std::strcmp(forced, "scalar") == 0)
        wanted = MD5Isa::scalar;
    else if (forced && std::strcmp(forced, "avx2") == 0)
        wanted = MD5Isa::avx2;
    if (wanted == MD5Isa::avx512 && hasAvx512)
        return MD5Isa::avx512;
    if (wanted != MD5Isa::scalar && hasAvx2)
        return MD5Isa::avx2;
    return MD5Isa::scalar;
}

const MD5LanesEngine& MD5LanesSelected()
{
    // A function-local static: initialised once, thread-safe, and only here.
    static const MD5LanesEngine& selected = [] () -> const MD5LanesEngine& {
        const MD5Isa isa = MD5LanesChooseIsa(std::getenv("VELMORA_MD5_ISA"), CpuHasAvx2(),
                                             CpuHasAvx512());
        const MD5LanesEngine* engine = MD5LanesEngineFor(isa);
        return engine ? *engine : kScalar;
    }();
    return selected;
}

const char* MD5LanesIsaName() { return MD5LanesSelected().name; }
int MD5LanesWidth() { return MD5LanesSelected().width; }
bool MD5LanesAvailable() { return MD5LanesSelected().isa != MD5Isa::scalar; }

void MD5LanesInitLane(MD5LaneState& state, int lane)
{
    // RFC 1321, 3.3: initialise the chaining words.
    state.m_word[0][lane] = 0x67452301u;
    state.m_word[1][lane] = 0xefcdab89u;
    state.m_word[2][lane] = 0x98badcfeu;
    state.m_word[3][lane] = 0x10325476u;
}

void MD5LanesDigestLane(const MD5LaneState& state, int lane, unsigned char digest[16])
{
    // RFC 1321, 3.5: A, B, C, D, each least significant byte first.
    for (int w = 0; w < 4; ++w)
        for (int k = 0; k < 4; ++k)
            digest[4 * w + k] = static_cast<unsigned char>(state.m_word[w][lane] >> (8 * k));
}

size_t MD5LanesPad(unsigned char* tail, size_t tailLength, uint64_t totalLength)
{
    // RFC 1321, 3.1: 0x80, then zeros up to 56 bytes mod 64.
    const size_t padded = tailLength < 56 ? 64 : 128;
    tail[tailLength] = 0x80;
    std::memset(tail + tailLength + 1, 0, padded - 8 - tailLength - 1);
    // RFC 1321, 3.2: append the bit length mod 2^64, low byte first.
    const uint64_t bits = totalLength << 3;
    for (int k = 0; k < 8; ++k)
        tail[padded - 8 + size_t(k)] = static_cast<unsigned char>(bits >> (8 * k));
    return padded;
}

void MD5LanesDigestBuffers(const MD5LanesEngine& engine, const unsigned char* const data[],
                           const size_t length[], size_t count, unsigned char (*digests)[16])
{
    // Each lane walks its message's whole blocks in place, then its padded
    // tail from a small buffer of its own; idle lanes read zeros.
    struct Slot {
        size_t message = 0;          // index of the message in the lane
        const unsigned char* p = nullptr;
        size_t blocks = 0;           // whole blocks left at p
        bool inTail = false;         // p is in tail: the last blocks
        bool busy = false;
        unsigned char tail[128];
    };
    const int width = engine.width;
    std::vector<Slot> lanes(static_cast<size_t>(width));
    static const unsigned char zeros[128] = {};
    MD5LaneState state {};
    size_t next = 0;

    auto enterTail = [&](Slot& s) {
        const size_t len = length[s.message];
        const size_t rest = len % 64;
        if (rest)
            std::memcpy(s.tail, data[s.message] + len - rest, rest);
        s.blocks = MD5LanesPad(s.tail, rest, len) / 64;
        s.p = s.tail;
        s.inTail = true;
    };
    auto take = [&](Slot& s, int lane) {
        s.busy = next < count;
        if (!s.busy)
            return;
        s.message = next++;
        s.p = data[s.message];
        s.blocks = length[s.message] / 64;
        s.inTail = false;
        if (s.blocks == 0)
            enterTail(s);
        MD5LanesInitLane(state, lane);
    };

    for (int i = 0; i < width; ++i)
        take(lanes[size_t(i)], i);
    for (;;) {
        size_t step = 0;
        const unsigned char* ptrs[kMD5MaxLanes];
        for (int i = 0; i < width; ++i) {
            const Slot& s = lanes[size_t(i)];
            ptrs[i] = s.busy ? s.p : zeros;
            if (s.busy)
                step = step ? std::min(step, s.blocks) : s.blocks;
        }
        if (step == 0)
            return;
        // An idle lane reads the 128 zero bytes: keep the step within them
        // whenever some lane is idle.
        for (int i = 0; i < width; ++i)
            if (!lanes[size_t(i)].busy)
                step = std::min<size_t>(step, 2);
        engine.blocks(state, ptrs, step);
        for (int i = 0; i < width; ++i) {
            Slot& s = lanes[size_t(i)];
            if (!s.busy)
                continue;
            s.p += step * 64;
            s.blocks -= step;
            if (s.blocks)
                continue;
            if (!s.inTail) {
                enterTail(s);
                continue;
            }
            MD5LanesDigestLane(state, i, digests[s.message]);
            take(s, i);
        }
    }
}

namespace {

constexpr size_t kLaneRead = 64 * 1024;  // bytes a lane reads ahead at a time
constexpr size_t kLaneSlack = 128;        // room after them for the final padding

// One lane of the driver: a file being digested and the bytes read ahead.
struct Lane {
    std::unique_ptr<CFile> file;   // open until its end has been read
    std::size_t id = 0;            // the feed's id for the file
    uint64_t length = 0;           // bytes of the file read so far
    unsigned char* buf = nullptr;  // kLaneRead + kLaneSlack bytes of its own
    unsigned char* fileBuf = nullptr; // CFile::kBufferSize bytes for the file layer, reused by every file
    size_t begin = 0;              // first byte of buf not yet digested
    size_t end = 0;                // one past the last byte of buf read or padded
    bool busy = false;             // holds a file
    bool padded = false;           // the file's end is read and buf ends with its final blocks

    size_t Blocks() const { return (end - begin) / 64; }
};

// Feeds the lanes of one engine from one feed; lives for one call.
class LaneDriver
{
public:
    LaneDriver(IDigestFeed& feed, const MD5LanesEngine& engine)
        : m_feed(feed), m_engine(&engine),
          m_memory(new unsigned char[size_t(engine.width) * (kLaneRead + kLaneSlack)]()),
          m_fileMemory(new unsigned char[size_t(engine.width) * CFile::kBufferSize]),
          m_lanes(size_t(engine.width))
    {
        for (size_t i = 0; i < m_lanes.size(); ++i) {
            m_lanes[i].buf = m_memory.get() + i * (kLaneRead + kLaneSlack);
            m_lanes[i].fileBuf = m_fileMemory.get() + i * CFile::kBufferSize;
        }
    }

    void Run()
    {
        for (;;) {
            if (Stopping())
                return;
            // A feed that had nothing a moment ago may have more now: the
            // lanes ask again each step until it says the input has ended.
            m_notNow = false;
            for (int i = 0; i < m_engine->width; ++i)
                if (!Supply(i))
                    return;
            int busy = 0;
            for (int i = 0; i < m_engine->width; ++i)
                busy += m_lanes[size_t(i)].busy;
            if (busy == 0)
                return;
            // With no stream to join them now, lanes too few to pay for a
            // step of every lane go on the scalar path for the bytes they
            // hold, each at the speed of a lone stream; they rejoin the
            // lanes' steps as soon as the feed has files again.
            const MD5LanesEngine& path = PathFor(busy);
            if (!Step(path, busy < path.minLanes && FeedIdle()))
                return;
        }
    }

private:
    // Gives lane i a file if it has none and the feed has more, and bytes for
    // at least one block. False once a stop has been seen.
    bool Supply(int i)
    {
        Lane& lane = m_lanes[size_t(i)];
        for (;;) {
            if (!lane.busy && ((FeedIdle() && m_aside.Empty()) || !Take(lane, i)))
                return !m_stopped;
            if (lane.padded || lane.Blocks() > 0)
                return true;
            try {
                if (!Refill(lane))
                    return false;
            } catch (const CFileException& e) {
                lane.file.reset();
                lane.busy = false;
                if (!Report([&] { m_feed.Failed(lane.id, e); }))
                    return false;
            }
        }
    }

    // Opens the feed's next file in lane i, reporting the ones that do not
    // open. A file whose first bytes are not in memory waits aside while the
    // disk brings them in; the oldest one waiting comes back when enough
    // wait, or when the feed has nothing else. False when the feed has none
    // now (m_notNow), no more (m_ended) and none waits, or a stop came.
    bool Take(Lane& lane, int i)
    {
        FeedFile item;
        while (!Stopping()) {
            if (std::optional<FeedAside> back = m_aside.Due(FeedIdle(), lane.fileBuf)) {
                if (back->algorithm == Algorithm::MD5) {
                    Start(lane, i, back->id, std::move(back->file));
                    return true;
                }
                if (!DigestOther(back->id, back->algorithm, *back->file, nullptr, 0))
                    return false;
                continue;
            }
            if (FeedIdle())
                return false;
            const FeedNext next = m_feed.Next(item);
            if (next != FeedNext::File) {
                (next == FeedNext::End ? m_ended : m_notNow) = true;
                continue;   // the files aside, if any, come back now
            }
            OpenedFeedFile opened = OpenFeedFile(m_feed, item, lane.fileBuf, &m_folders, lane.buf);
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
            lane.length = lane.end = opened.got;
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

    // Puts an open file in lane i, nothing of it read yet.
    void Start(Lane& lane, int i, std::size_t id, std::unique_ptr<CFile> file)
    {
        lane.file = std::move(file);
        lane.id = id;
        lane.length = 0;
        lane.begin = lane.end = 0;
        lane.busy = true;
        lane.padded = false;
        MD5LanesInitLane(m_state, i);
    }

    // Reads until the lane's buffer is full or its file ends; at the end,
    // closes the file and appends the final padding. False once a stop has
    // been seen (polled after every read).
    bool Refill(Lane& lane)
    {
        // Fewer than 64 bytes are left: move them to the front.
        const size_t left = lane.end - lane.begin;
        std::memmove(lane.buf, lane.buf + lane.begin, left);
        lane.begin = 0;
        lane.end = left;
        while (lane.end < kLaneRead) {
            const uint32_t got = lane.file->Read(lane.buf + lane.end,
                                                 static_cast<uint32_t>(kLaneRead - lane.end));
            if (got == 0) {
                lane.file.reset();
                const size_t tail = lane.end % 64;
                lane.end += MD5LanesPad(lane.buf + lane.end - tail, tail, lane.length) - tail;
                lane.padded = true;
                return true;
            }
            lane.length += got;
            lane.end += got;
            m_feed.Read(got);
            if (Stopping())
                return false;
        }
        return true;
    }

    // The narrowest form of the path that has room for `busy` lanes: a step
    // of lanes nobody uses costs as much as one of busy lanes.
    const MD5LanesEngine& PathFor(int busy) const
    {
        const MD5LanesEngine* path = m_engine;
        while (path->narrow && busy <= path->narrow->width)
            path = path->narrow;
        return *path;
    }

    // Moves the busy lanes at `width` and above into idle lanes below it,
    // their words with them, so a step of the first `width` lanes takes them
    // all. There is room: no more than `width` lanes are busy.
    void Gather(int width)
    {
        int idle = 0;
        for (int i = width; i < m_engine->width; ++i) {
            if (!m_lanes[size_t(i)].busy)
                continue;
            while (m_lanes[size_t(idle)].busy)
                ++idle;
            std::swap(m_lanes[size_t(idle)], m_lanes[size_t(i)]);
            for (int w = 0; w < 4; ++w)
                m_state.m_word[w][idle] = m_state.m_word[w][i];
        }
    }

    // Runs `path` (the lanes' path or a narrow form of it) over as many
    // blocks as every busy lane has (on the scalar path: each busy lane over
    // all of its own), then reports the lanes whose digests are complete.
    // False once a stop has been seen.
    bool Step(const MD5LanesEngine& path, bool scalar)
    {
        const int width = m_engine->width;
        size_t advance[kMD5MaxLanes] = {};
        if (scalar) {
            for (int i = 0; i < width; ++i)
                if (m_lanes[size_t(i)].busy)
                    advance[i] = ScalarBlocks(i);
        } else {
            if (path.width < width)
                Gather(path.width);
            size_t blocks = SIZE_MAX;
            const unsigned char* data[kMD5MaxLanes];
            for (int i = 0; i < path.width; ++i) {
                const Lane& lane = m_lanes[size_t(i)];
                // An idle lane digests junk from its own buffer, which is at
                // least as long as any busy lane's bytes.
                data[i] = lane.busy ? lane.buf + lane.begin : lane.buf;
                if (lane.busy)
                    blocks = std::min(blocks, lane.Blocks());
            }
            path.blocks(m_state, data, blocks);
            std::fill(advance, advance + path.width, blocks);
        }
        for (int i = 0; i < width; ++i) {
            Lane& lane = m_lanes[size_t(i)];
            if (!lane.busy)
                continue;
            lane.begin += advance[i] * 64;
            if (!lane.padded || lane.begin != lane.end)
                continue;
            lane.busy = false;
            unsigned char bytes[16];
            MD5LanesDigestLane(m_state, i, bytes);
            const Digest digest(Algorithm::MD5, bytes, sizeof bytes);
            if (!Report([&] { m_feed.Finished(lane.id, digest); }))
                return false;
        }
        return true;
    }

    // Digests all the whole blocks lane i has on the scalar path, carrying on
    // from the lane's words; returns how many.
    size_t ScalarBlocks(int i)
    {
        const Lane& lane = m_lanes[size_t(i)];
        MD5LaneState one;
        for (int w = 0; w < 4; ++w)
            one.m_word[w][0] = m_state.m_word[w][i];
        const unsigned char* data[1] = {lane.buf + lane.begin};
        const size_t blocks = lane.Blocks();
        m_scalar.blocks(one, data, blocks);
        for (int w = 0; w < 4; ++w)
            m_state.m_word[w][i] = one.m_word[w][0];
        return blocks;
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
    const MD5LanesEngine* m_engine;            // the path of the lanes
    const MD5LanesEngine& m_scalar = *MD5LanesEngineFor(MD5Isa::scalar); // for the last few streams
    std::unique_ptr<unsigned char[]> m_memory; // every lane's buffer, side by side
    std::unique_ptr<unsigned char[]> m_fileMemory; // the file layer's buffer of every lane
    std::vector<Lane> m_lanes;
    MD5LaneState m_state {};
    CHashEngines m_engines;                    // for the files of other algorithms
    CFolderCache m_folders;                    // the folders of recent files, held open
    CFilesAside m_aside;                       // files whose bytes are on their way in
    bool m_ended = false;                      // the feed said End: no file will come
    bool m_notNow = false;                     // the feed said NotNow in this step
    bool m_stopped = false;                    // a stop was seen while reporting
};

} // namespace

void RunDigestFeedLanes(IDigestFeed& feed, const MD5LanesEngine& engine)
{
    LaneDriver(feed, engine).Run();
}

void RunDigestFeedLanes(IDigestFeed& feed)
{
    RunDigestFeedLanes(feed, MD5LanesSelected());
}
