// The multi-lane engine against OpenSSL's MD5, on every path this CPU has:
// the block function driven directly (lanes refilled at different blocks),
// the lane manager fed buffers split every way, whole buffers, and the lane
// driver over real files with failures and stops.
#include "DigestFeed.h"
#include "FileException.h"
#include "LaneDriver.h"
#include "MD5LaneManager.h"
#include "MD5Lanes.h"
#include "TestFiles.h"

#include <QProcess>

#include <openssl/evp.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <initializer_list>
#include <map>
#include <set>
#include <memory>
#include <ostream>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace {

using Bytes = std::vector<unsigned char>;

std::string Hex(const unsigned char* bytes, size_t n)
{
    static const char kHex[] = "0123456789abcdef";
    std::string text;
    for (size_t i = 0; i < n; ++i) {
        text += kHex[bytes[i] >> 4];
        text += kHex[bytes[i] & 15];
    }
    return text;
}

std::string OpenSslDigest(const unsigned char* data, size_t size)
{
    unsigned char out[EVP_MAX_MD_SIZE];
    unsigned len = 0;
    EXPECT_EQ(EVP_Digest(data, size, out, &len, EVP_md5(), nullptr), 1);
    return Hex(out, len);
}

std::string OpenSslDigest(const Bytes& b) { return OpenSslDigest(b.data(), b.size()); }

Bytes RandomBytes(std::mt19937& rng, size_t n)
{
    Bytes b(n);
    for (auto& byte : b)
        byte = static_cast<unsigned char>(rng());
    return b;
}

// RFC 1321's padding written out here, independently of the engine's.
Bytes Padded(const Bytes& message)
{
    Bytes p = message;
    p.push_back(0x80);
    while (p.size() % 64 != 56)
        p.push_back(0);
    const uint64_t bits = uint64_t(message.size()) * 8;
    for (int k = 0; k < 8; ++k)
        p.push_back(static_cast<unsigned char>(bits >> (8 * k)));
    return p;
}

const char* IsaName(MD5Isa isa)
{
    switch (isa) {
    case MD5Isa::scalar: return "scalar";
    case MD5Isa::avx2: return "avx2";
    case MD5Isa::avx512: return "avx512";
    }
    return "?";
}

// A path, or the narrow form of it that the lane manager runs when few lanes are busy.
struct PathForm {
    MD5Isa isa;
    bool narrow;
};

void PrintTo(const PathForm& form, std::ostream* os)
{
    *os << IsaName(form.isa) << (form.narrow ? ", narrow form" : "");
}

// Every test here runs once per path; a path this CPU (or this build) lacks
// is skipped, saying so.
class LanesPath : public ::testing::TestWithParam<PathForm>
{
protected:
    void SetUp() override
    {
        m_engine = MD5LanesEngineFor(GetParam().isa);
        if (!m_engine)
            GTEST_SKIP() << "this CPU or build has no " << IsaName(GetParam().isa)
                         << " path; it is not tested here";
        if (GetParam().narrow)
            m_engine = m_engine->narrow;
        if (!m_engine)
            GTEST_SKIP() << "the " << IsaName(GetParam().isa) << " path has no narrow form";
    }

    // Digests `messages` by calling the block function directly. Each lane
    // takes the next message as soon as its last one ends; every step runs a
    // random number of blocks no lane overruns, so lanes end at different
    // blocks and are refilled many times.
    std::vector<std::string> ThroughBlocks(const std::vector<Bytes>& messages, std::mt19937& rng,
                                           bool singleSteps = false)
    {
        const int width = m_engine->width;
        std::vector<Bytes> padded(messages.size());
        for (size_t m = 0; m < messages.size(); ++m)
            padded[m] = Padded(messages[m]);
        std::vector<std::string> out(messages.size());
        std::vector<long> current(size_t(width), -1);
        std::vector<size_t> at(size_t(width), 0);
        const Bytes idle(64 * 4096, 0xEE);   // what lanes with no message read
        MD5LaneState state;
        std::memset(&state, 0x5A, sizeof state);  // lanes must not depend on their old words
        size_t next = 0;
        for (;;) {
            for (int i = 0; i < width; ++i)
                if (current[size_t(i)] < 0 && next < messages.size()) {
                    current[size_t(i)] = long(next++);
                    at[size_t(i)] = 0;
                    MD5LanesInitLane(state, i);
                }
            size_t most = SIZE_MAX;
            const unsigned char* data[kMD5MaxLanes];
            for (int i = 0; i < width; ++i) {
                const long m = current[size_t(i)];
                data[i] = m < 0 ? idle.data() : padded[size_t(m)].data() + at[size_t(i)];
                if (m >= 0)
                    most = std::min(most, (padded[size_t(m)].size() - at[size_t(i)]) / 64);
            }
            if (most == SIZE_MAX)
                break;
            most = std::min<size_t>(most, 4096);
            const size_t step = singleSteps ? 1 : std::uniform_int_distribution<size_t>(1, most)(rng);
            m_engine->blocks(state, data, step);
            for (int i = 0; i < width; ++i) {
                const long m = current[size_t(i)];
                if (m < 0)
                    continue;
                at[size_t(i)] += step * 64;
                if (at[size_t(i)] == padded[size_t(m)].size()) {
                    unsigned char digest[16];
                    MD5LanesDigestLane(state, i, digest);
                    out[size_t(m)] = Hex(digest, 16);
                    current[size_t(i)] = -1;
                }
            }
        }
        return out;
    }

    void ExpectAgrees(const std::vector<Bytes>& messages, const std::vector<std::string>& got)
    {
        ASSERT_EQ(got.size(), messages.size());
        for (size_t m = 0; m < messages.size(); ++m)
            EXPECT_EQ(got[m], OpenSslDigest(messages[m]))
                << "message " << m << " of " << messages[m].size() << " bytes";
    }

    const MD5LanesEngine* m_engine = nullptr;
};

// Lanes of random lengths up to 200 KiB, ending at different blocks, each
// lane refilled several times.
TEST_P(LanesPath, BlockFunctionAgreesOnRandomLengths)
{
    std::mt19937 rng(20261216);
    std::vector<Bytes> messages;
    for (int m = 0; m < 5 * m_engine->width; ++m)
        messages.push_back(RandomBytes(rng, std::uniform_int_distribution<size_t>(0, 200 * 1024)(rng)));
    ExpectAgrees(messages, ThroughBlocks(messages, rng));
}

// The tails that decide between one and two final blocks, after 0, 1 and 3
// whole blocks, and empty messages; many more messages than lanes.
TEST_P(LanesPath, BlockFunctionAgreesOnPaddingBoundaries)
{
    std::mt19937 rng(7);
    std::vector<Bytes> messages;
    for (size_t whole : std::initializer_list<size_t>{0, 1, 3})
        for (size_t tail : std::initializer_list<size_t>{0, 1, 55, 56, 63, 64, 65})
            for (int copy = 0; copy < 3; ++copy)
                messages.push_back(RandomBytes(rng, whole * 64 + tail));
    std::shuffle(messages.begin(), messages.end(), rng);
    ExpectAgrees(messages, ThroughBlocks(messages, rng));
    ExpectAgrees(messages, ThroughBlocks(messages, rng, true));
}

// Every lane busy with a message of the same length, so all end in the same
// step; then all empty at once.
TEST_P(LanesPath, BlockFunctionAgreesWhenAllLanesEndTogether)
{
    std::mt19937 rng(3);
    for (size_t length : {size_t(0), size_t(56), size_t(4096 + 17)}) {
        std::vector<Bytes> messages;
        for (int m = 0; m < 2 * m_engine->width; ++m)
            messages.push_back(RandomBytes(rng, length));
        ExpectAgrees(messages, ThroughBlocks(messages, rng, true));
    }
}

// A lane's words depend on its own blocks only: the same message in every
// lane gives the same digest in every lane, whatever the others hold.
TEST_P(LanesPath, LanesAreIndependent)
{
    std::mt19937 rng(11);
    const Bytes one = RandomBytes(rng, 1000);
    std::vector<Bytes> messages;
    for (int m = 0; m < m_engine->width; ++m)
        messages.push_back(m % 2 ? one : RandomBytes(rng, 1000));
    const auto got = ThroughBlocks(messages, rng, true);
    for (int m = 1; m < m_engine->width; m += 2)
        EXPECT_EQ(got[size_t(m)], OpenSslDigest(one)) << "lane " << m;
}

// How a test hands a message to the lane manager.
struct Feeding {
    const char* name;
    size_t most;         // a buffer's bytes at most (its length is drawn up to this)
    int startPercent;    // the chance an idle slot takes the next message at a step
    int dropPercent;     // the chance a Ready job is dropped before a step (its message started again,
                         // and not dropped twice)
};

// The lane manager fed as the driver feeds it and every other way: buffers
// of any length (a part block left over is handed again with the next one),
// the last one padded in the manager's block or in the caller's room, slots
// left idle for a while (so that few lanes are busy, steps narrow and jobs
// move between lanes), steps told that jobs are coming or not (the scalar
// path for the last few), jobs dropped and started again. Every message
// gets its own digest, in the slot it started in.
TEST_P(LanesPath, ManagerAgreesHoweverItIsFed)
{
    const Feeding feedings[] = {
        {"64 KiB buffers, every slot kept busy", 64 * 1024, 100, 0},
        {"small buffers of any length", 200, 100, 0},
        {"any length, slots left idle", 5000, 30, 0},
        {"slots left idle, jobs dropped", 3000, 20, 5},
    };
    for (const Feeding& f : feedings) {
        SCOPED_TRACE(f.name);
        std::mt19937 rng(1234);
        std::vector<Bytes> messages;
        for (int m = 0; m < 4 * m_engine->width; ++m)
            messages.push_back(RandomBytes(rng, std::uniform_int_distribution<size_t>(0, 40000)(rng)));
        for (size_t length : std::initializer_list<size_t>{0, 1, 55, 56, 63, 64, 65, 127, 128})
            messages.push_back(RandomBytes(rng, length));
        std::shuffle(messages.begin(), messages.end(), rng);

        CMD5LaneManager lanes(*m_engine);
        ASSERT_EQ(lanes.Slots(), m_engine->width);
        struct Slot {
            size_t message = 0;
            size_t taken = 0;       // the message's bytes the manager has taken
            Bytes buffer;           // what it was last handed, with room after it
        };
        std::vector<Slot> fed(size_t(lanes.Slots()));
        std::vector<size_t> queue(messages.size());
        for (size_t m = 0; m < queue.size(); ++m)
            queue[m] = m;
        std::vector<std::string> got(messages.size());
        std::vector<bool> dropped(messages.size());
        size_t done = 0;
        auto chance = [&](int percent) {
            return std::uniform_int_distribution<int>(1, 100)(rng) <= percent;
        };
        while (done < messages.size()) {
            for (int i = 0; i < lanes.Slots(); ++i) {
                Slot& slot = fed[size_t(i)];
                if (lanes.State(i) == MD5Job::Idle) {
                    if (queue.empty() || !chance(f.startPercent))
                        continue;
                    slot.message = queue.front();
                    queue.erase(queue.begin());
                    slot.taken = 0;
                    lanes.Begin(i);
                    ASSERT_EQ(lanes.State(i), MD5Job::Hungry);
                } else if (lanes.State(i) == MD5Job::Ready && !dropped[slot.message]
                           && chance(f.dropPercent)) {
                    lanes.Drop(i);
                    dropped[slot.message] = true;
                    EXPECT_EQ(lanes.State(i), MD5Job::Idle);
                    queue.push_back(slot.message);
                    continue;
                }
                const Bytes& message = messages[slot.message];
                while (lanes.State(i) == MD5Job::Hungry) {
                    const size_t left = message.size() - slot.taken;
                    const size_t length = std::min(left, std::uniform_int_distribution<size_t>(0, f.most)(rng));
                    const bool last = length == left;
                    // The old buffer's bytes are spoilt first: the manager
                    // must not read a buffer once it has asked for the next.
                    std::fill(slot.buffer.begin(), slot.buffer.end(), 0xA5);
                    slot.buffer.assign(message.begin() + std::ptrdiff_t(slot.taken),
                                       message.begin() + std::ptrdiff_t(slot.taken + length));
                    slot.buffer.resize(length + kMD5LanePadRoom, 0xEE);
                    if (!last) {
                        lanes.Submit(i, slot.buffer.data(), length, MD5Piece::More);
                        slot.taken += length / 64 * 64;
                        EXPECT_EQ(lanes.State(i), length >= 64 ? MD5Job::Ready : MD5Job::Hungry);
                    } else {
                        if (chance(50))
                            lanes.Submit(i, slot.buffer.data(), length, MD5Piece::Last);
                        else
                            lanes.SubmitLastInPlace(i, slot.buffer.data(), length);
                        slot.taken += length;
                        EXPECT_EQ(lanes.State(i), MD5Job::Ready);
                    }
                }
            }
            if (lanes.Busy() == 0)
                continue;
            lanes.Step(chance(50) ? MD5Joining::Soon : MD5Joining::NotNow);
            for (int i = 0; i < lanes.Slots(); ++i) {
                if (lanes.State(i) != MD5Job::Done)
                    continue;
                unsigned char digest[16];
                lanes.TakeDigest(i, digest);
                EXPECT_EQ(lanes.State(i), MD5Job::Idle);
                const size_t m = fed[size_t(i)].message;
                EXPECT_TRUE(got[m].empty()) << "message " << m << " done twice";
                got[m] = Hex(digest, 16);
                ++done;
            }
        }
        EXPECT_EQ(lanes.Busy(), 0);
        ExpectAgrees(messages, got);
    }
}

TEST_P(LanesPath, DigestBuffersAgrees)
{
    std::mt19937 rng(5);
    std::vector<Bytes> messages;
    for (int m = 0; m < 3 * m_engine->width + 1; ++m)
        messages.push_back(RandomBytes(rng, std::uniform_int_distribution<size_t>(0, 20000)(rng)));
    for (size_t tail : std::initializer_list<size_t>{0, 55, 56, 63, 64, 65})
        messages.push_back(RandomBytes(rng, tail));
    std::vector<const unsigned char*> data;
    std::vector<size_t> lengths;
    for (const Bytes& b : messages) {
        data.push_back(b.data());
        lengths.push_back(b.size());
    }
    std::unique_ptr<unsigned char[][16]> digests(new unsigned char[messages.size()][16]);
    MD5LanesDigestBuffers(*m_engine, data.data(), lengths.data(), messages.size(), digests.get());
    std::vector<std::string> got;
    for (size_t m = 0; m < messages.size(); ++m)
        got.push_back(Hex(digests[m], 16));
    ExpectAgrees(messages, got);
}

// A feed over a list of paths that records what the driver reports, and can
// ask for a stop after some digests or bytes.
class TestFeed : public IDigestFeed
{
public:
    explicit TestFeed(QStringList paths) : m_paths(std::move(paths)) {}

    FeedNext Next(FeedFile& file) override
    {
        EXPECT_FALSE(m_stop) << "a file was asked for after the stop";
        if (m_stop || m_next >= size_t(m_paths.size()))
            return FeedNext::End;
        // As the run's feed does, NotNow only while the driver holds files.
        if (m_notNowBefore.erase(m_next) && m_next > m_finished.size() + m_failed.size())
            return FeedNext::NotNow;
        m_finishedWhenHanded.push_back(m_finished.size());
        file.id = m_next;
        file.path = m_paths[qsizetype(m_next++)];
        file.algorithm = Algorithm::MD5;
        return FeedNext::File;
    }
    void Finished(std::size_t id, const Digest& digest) override
    {
        Record(id);
        m_finished[id] = digest.Hex().toStdString();
        if (m_stopAfterFinished && m_finished.size() >= m_stopAfterFinished)
            m_stop = true;
    }
    void Failed(std::size_t id, const CFileException& error) override
    {
        Record(id);
        m_failed.emplace(id, error);
    }
    void Read(std::uint64_t bytes) override
    {
        m_bytes += bytes;
        if (m_stopAfterBytes && m_bytes >= m_stopAfterBytes)
            m_stop = true;
    }
    bool StopRequested() const override { return m_stop; }

    size_t HandedOut() const { return m_next; }

    std::map<size_t, std::string> m_finished;
    std::map<size_t, CFileException> m_failed;
    uint64_t m_bytes = 0;
    std::set<size_t> m_notNowBefore;   // answer NotNow once before handing out these
    std::vector<size_t> m_finishedWhenHanded;   // files finished when each file was handed out
    size_t m_stopAfterFinished = 0;   // 0: never
    uint64_t m_stopAfterBytes = 0;    // 0: never
    int m_reportsAfterStop = 0;

private:
    void Record(size_t id)
    {
        EXPECT_LT(id, m_next) << "reported a file never handed out";
        EXPECT_FALSE(m_finished.count(id) || m_failed.count(id)) << "file " << id << " reported twice";
        if (m_stop)
            ++m_reportsAfterStop;
    }

    QStringList m_paths;
    size_t m_next = 0;
    bool m_stop = false;
};

class LanesDriver : public LanesPath
{
protected:
    void SetUp() override
    {
        LanesPath::SetUp();
        ASSERT_TRUE(m_dir.isValid());
    }

    // Writes a file of `size` random bytes and remembers its digest.
    QString Make(size_t size)
    {
        const QString path = m_dir.filePath(QString("f%1").arg(m_count++));
        const Bytes b = RandomBytes(m_rng, size);
        testfiles::Write(path, QByteArray(reinterpret_cast<const char*>(b.data()), qsizetype(b.size())));
        m_expected[path] = OpenSslDigest(b);
        m_sizes[path] = b.size();
        return path;
    }

    // Runs the driver on `paths` and checks every file got its own result:
    // the right digest, or a failure for the paths in `failing` with the cause.
    void RunAndCheck(const QStringList& paths, const std::map<QString, int>& failing = {})
    {
        TestFeed feed(paths);
        RunDigestFeedLanes(feed, *m_engine);
        EXPECT_EQ(feed.HandedOut(), size_t(paths.size()));
        uint64_t bytes = 0;
        for (size_t id = 0; id < size_t(paths.size()); ++id) {
            const QString& path = paths[qsizetype(id)];
            const auto fail = failing.find(path);
            if (fail != failing.end()) {
                ASSERT_TRUE(feed.m_failed.count(id)) << "no failure for " << path.toStdString();
                EXPECT_EQ(feed.m_failed.at(id).m_cause, fail->second);
                EXPECT_EQ(feed.m_failed.at(id).m_strFileName, path);
                continue;
            }
            ASSERT_TRUE(feed.m_finished.count(id)) << "no digest for " << path.toStdString();
            EXPECT_EQ(feed.m_finished.at(id), m_expected.at(path)) << m_sizes.at(path) << " bytes";
            bytes += m_sizes.at(path);
        }
        EXPECT_EQ(feed.m_finished.size() + feed.m_failed.size(), size_t(paths.size()));
        EXPECT_EQ(feed.m_bytes, bytes);
    }

    QTemporaryDir m_dir;
    std::mt19937 m_rng {42};
    int m_count = 0;
    std::map<QString, std::string> m_expected;
    std::map<QString, size_t> m_sizes;
};

// Files of the awkward sizes (padding, the lanes' 64 KiB reads, the file
// layer's 256 KiB reads) and many random ones, so lanes are refilled many
// times; a missing file and a folder in the middle fail and the lanes go on.
TEST_P(LanesDriver, DigestsEveryFileAndReportsTheOnesThatFail)
{
    QStringList paths;
    for (size_t size : std::initializer_list<size_t>{0, 1, 55, 56, 63, 64, 65, 1000, 65535, 65536, 65537, 262144 + 100})
        paths << Make(size);
    const QString missing = m_dir.filePath("missing");
    const QString folder = m_dir.filePath("folder");
    ASSERT_TRUE(QDir(m_dir.path()).mkdir("folder"));
    paths << missing;
    for (int k = 0; k < 4 * m_engine->width; ++k)
        paths << Make(std::uniform_int_distribution<size_t>(0, 200 * 1024)(m_rng));
    paths << folder;
    for (int k = 0; k < 20; ++k)
        paths << Make(std::uniform_int_distribution<size_t>(0, 300)(m_rng));
    RunAndCheck(paths, {{missing, CFileException::fileNotFound},
                        {folder, CFileException::accessDenied}});
}

// A large file among small ones (the lanes keep cycling around it), then a
// large file alone at the end (it finishes on the scalar path); a list of
// one file; an empty list; a list of nothing but failures.
TEST_P(LanesDriver, LoneLargeFilesAndSmallLists)
{
    QStringList mixed;
    mixed << Make(3 * 1024 * 1024 + 7);
    for (int k = 0; k < 3 * m_engine->width; ++k)
        mixed << Make(std::uniform_int_distribution<size_t>(0, 5000)(m_rng));
    mixed << Make(2 * 1024 * 1024 + 63) << Make(100);
    RunAndCheck(mixed);
    RunAndCheck({Make(1024 * 1024 + 1)});
    RunAndCheck({});
    const QString missing = m_dir.filePath("nothing-here");
    RunAndCheck({missing, missing}, {{missing, CFileException::fileNotFound}});
}

// A feed with nothing to give for a moment (NotNow) is asked again at the
// next step: the files after the pause join the lanes while the large file
// before it is still being read, instead of waiting until every lane has
// drained. Every file still gets its own digest, pauses or not.
TEST_P(LanesDriver, AFeedThatPausesIsAskedAgainWhileTheLanesStillHoldFiles)
{
    QStringList paths;
    paths << Make(4 * 1024 * 1024);
    for (int k = 0; k < 2 * m_engine->width; ++k)
        paths << Make(std::uniform_int_distribution<size_t>(0, 9000)(m_rng));
    TestFeed feed(paths);
    feed.m_notNowBefore = {1, 2, size_t(m_engine->width) + 3};
    RunDigestFeedLanes(feed, *m_engine);
    ASSERT_EQ(feed.m_finished.size(), size_t(paths.size()));
    for (const auto& [id, digest] : feed.m_finished)
        EXPECT_EQ(digest, m_expected.at(paths[qsizetype(id)])) << "file " << id;
    if (m_engine->width > 1) {
        // File 1 was handed out while the 4 MiB file 0 was still in its lane.
        ASSERT_GT(feed.m_finishedWhenHanded.size(), 1u);
        EXPECT_EQ(feed.m_finishedWhenHanded[1], 0u) << "the lanes drained before asking again";
    }
}

// Lanes whose files outlast the others' while the feed pauses: with few
// lanes busy, a path with a narrow form moves them into its first lanes,
// words and bytes with them, and goes on there; new files then fill the
// lanes left free. Every file keeps its own digest through the moves.
TEST_P(LanesDriver, BusyLanesMovedIntoANarrowStepKeepTheirFiles)
{
    const int width = m_engine->width;
    QStringList paths;
    // The first lanes take small files, the last ones files of 300 KiB and
    // more, so they are the ones left busy when the feed pauses.
    for (int k = 0; k < width; ++k)
        paths << Make(k < width / 2 + 1 ? size_t(100 + k) : size_t(300 * 1024 + 4099 * k));
    for (int k = 0; k < 3 * width; ++k)
        paths << Make(std::uniform_int_distribution<size_t>(0, 150 * 1024)(m_rng));
    TestFeed feed(paths);
    feed.m_notNowBefore = {size_t(width), size_t(width) + 1, size_t(2 * width)};
    RunDigestFeedLanes(feed, *m_engine);
    ASSERT_EQ(feed.m_finished.size(), size_t(paths.size()));
    for (const auto& [id, digest] : feed.m_finished)
        EXPECT_EQ(digest, m_expected.at(paths[qsizetype(id)])) << "file " << id;
}

// Files whose bytes are still on the disk wait aside while the lanes go on
// with the others, and come back: every one gets its own digest, the ones
// waiting when the feed ends included, and a stop drops the waiting ones
// unreported and closed.
TEST_P(LanesDriver, FilesStillOnTheDiskWaitAsideAndComeBack)
{
    QStringList paths;
    for (int k = 0; k < 3 * 32 + 5; ++k)
        paths << Make(k % 7 == 0 ? 300000 : std::uniform_int_distribution<size_t>(1, 70000)(m_rng));
    paths << Make(0) << Make(64);
    const QString missing = m_dir.filePath("missing");
    paths.insert(40, missing);
    for (const QString& path : paths)
        if (path != missing && m_sizes.at(path) > 0 && !testfiles::DropFromMemory(path))
            GTEST_SKIP() << "this file system keeps files in memory";
    RunAndCheck(paths, {{missing, CFileException::fileNotFound}});

    const auto before = testfiles::OpenDescriptors();
    for (const QString& path : paths)
        if (path != missing && m_sizes.at(path) > 0)
            testfiles::DropFromMemory(path);
    TestFeed feed(paths);
    feed.m_stopAfterFinished = 3;
    RunDigestFeedLanes(feed, *m_engine);
    EXPECT_EQ(feed.m_reportsAfterStop, 0);
    EXPECT_LT(feed.m_finished.size() + feed.m_failed.size(), size_t(paths.size()));
    EXPECT_EQ(testfiles::OpenDescriptors(), before) << "every file closed";
}

// A stop between files: nothing is reported after it, and the call returns
// with files left in the list.
TEST_P(LanesDriver, StopsBetweenFiles)
{
    QStringList paths;
    for (int k = 0; k < 4 * m_engine->width; ++k)
        paths << Make(100 * 1024 + size_t(k));
    TestFeed feed(paths);
    feed.m_stopAfterFinished = 3;
    RunDigestFeedLanes(feed, *m_engine);
    EXPECT_EQ(feed.m_finished.size(), 3u);
    EXPECT_EQ(feed.m_reportsAfterStop, 0);
    EXPECT_LT(feed.HandedOut(), size_t(paths.size()));
    for (const auto& [id, digest] : feed.m_finished)
        EXPECT_EQ(digest, m_expected.at(paths[qsizetype(id)]));
}

// A stop in the middle of a large file gives it up within a read or two.
TEST_P(LanesDriver, StopsInsideALargeFile)
{
    const QString big = Make(16 * 1024 * 1024);
    TestFeed feed({big, Make(10)});
    feed.m_stopAfterBytes = 1;
    RunDigestFeedLanes(feed, *m_engine);
    EXPECT_TRUE(feed.m_finished.empty());
    EXPECT_TRUE(feed.m_failed.empty());
    EXPECT_LT(feed.m_bytes, 1024u * 1024u);
}

// Two workers at once, each with its own feed over the same files: they share
// nothing but the chosen path, which both ask for as they start.
TEST_P(LanesDriver, TwoThreadsAtOnce)
{
    QStringList paths;
    for (int k = 0; k < 3 * m_engine->width; ++k)
        paths << Make(std::uniform_int_distribution<size_t>(0, 100 * 1024)(m_rng));
    TestFeed first(paths), second(paths);
    const MD5LanesEngine* chosen[2] = {};
    std::thread a([&] { chosen[0] = &MD5LanesSelected(); RunDigestFeedLanes(first, *m_engine); });
    std::thread b([&] { chosen[1] = &MD5LanesSelected(); RunDigestFeedLanes(second, *m_engine); });
    a.join();
    b.join();
    EXPECT_EQ(chosen[0], chosen[1]);
    for (const TestFeed* feed : {&first, &second}) {
        ASSERT_EQ(feed->m_finished.size(), size_t(paths.size()));
        for (const auto& [id, digest] : feed->m_finished)
            EXPECT_EQ(digest, m_expected.at(paths[qsizetype(id)]));
    }
}

std::string PathName(const ::testing::TestParamInfo<PathForm>& param)
{
    return std::string(IsaName(param.param.isa)) + (param.param.narrow ? "_narrow" : "");
}

INSTANTIATE_TEST_SUITE_P(Paths, LanesPath,
                         ::testing::Values(PathForm{MD5Isa::scalar, false},
                                           PathForm{MD5Isa::avx2, false},
                                           PathForm{MD5Isa::avx512, false},
                                           PathForm{MD5Isa::avx512, true}),
                         PathName);
// The driver picks the narrow forms itself.
INSTANTIATE_TEST_SUITE_P(Paths, LanesDriver,
                         ::testing::Values(PathForm{MD5Isa::scalar, false},
                                           PathForm{MD5Isa::avx2, false},
                                           PathForm{MD5Isa::avx512, false}),
                         PathName);

// What VELMORA_MD5_ISA and the CPU's features choose.
TEST(MD5LanesDispatch, ChoosesFromTheCpuAndTheForcedName)
{
    const struct {
        const char* forced;
        bool avx2, avx512;
        MD5Isa expected;
    } rows[] = {
        {nullptr, true, true, MD5Isa::avx512},
        {nullptr, true, false, MD5Isa::avx2},
        {nullptr, false, false, MD5Isa::scalar},
        {"scalar", true, true, MD5Isa::scalar},
        {"avx2", true, true, MD5Isa::avx2},
        {"avx512", true, true, MD5Isa::avx512},
        // A forced path the CPU lacks falls back to the widest below it.
        {"avx512", true, false, MD5Isa::avx2},
        {"avx512", false, false, MD5Isa::scalar},
        {"avx2", false, false, MD5Isa::scalar},
        // Anything else is ignored.
        {"", true, true, MD5Isa::avx512},
        {"AVX2", true, false, MD5Isa::avx2},
        {"sse", false, false, MD5Isa::scalar},
    };
    for (const auto& r : rows)
        EXPECT_EQ(MD5LanesChooseIsa(r.forced, r.avx2, r.avx512), r.expected)
            << (r.forced ? r.forced : "(unset)") << " avx2=" << r.avx2 << " avx512=" << r.avx512;
}

TEST(MD5LanesDispatch, SelectedPathIsOneTheCpuHas)
{
    const MD5LanesEngine& selected = MD5LanesSelected();
    EXPECT_EQ(MD5LanesEngineFor(selected.isa), &selected);
    EXPECT_STREQ(MD5LanesIsaName(), selected.name);
    EXPECT_EQ(MD5LanesWidth(), selected.width);
    EXPECT_EQ(MD5LanesAvailable(), selected.isa != MD5Isa::scalar);
    std::printf("selected MD5 path: %s, %d lanes\n", selected.name, selected.width);
}

// VELMORA_MD5_ISA as a process sees it: this test program run again with
// the variable set, asked only for the path it selected.
TEST(MD5LanesDispatch, EnvironmentVariableForcesThePath)
{
    const bool avx2 = MD5LanesEngineFor(MD5Isa::avx2) != nullptr;
    const bool avx512 = MD5LanesEngineFor(MD5Isa::avx512) != nullptr;
    for (const char* forced : {"scalar", "avx2", "avx512", "nonsense"}) {
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("VELMORA_MD5_ISA", forced);
        child.setProcessEnvironment(env);
        child.start(QFile::symLinkTarget("/proc/self/exe"),
                    {"--gtest_filter=MD5LanesDispatch.SelectedPathIsOneTheCpuHas"});
        ASSERT_TRUE(child.waitForFinished(60000)) << forced;
        EXPECT_EQ(child.exitCode(), 0) << forced;
        const QString out = QString::fromLocal8Bit(child.readAllStandardOutput());
        const MD5Isa isa = MD5LanesChooseIsa(forced, avx2, avx512);
        EXPECT_TRUE(out.contains(QString("selected MD5 path: %1,").arg(IsaName(isa))))
            << forced << ": " << out.toStdString();
    }
}

} // namespace
