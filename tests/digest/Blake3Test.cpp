// BLAKE3 on every path this CPU has, in one stream and in pieces on several
// threads, the pieces read or hashed straight from a mapping of the file:
// known answers, b3sum on inputs sized around the block, chunk, group,
// window, stack and piece edges, any split of the same bytes, how a split
// run ends (a file cut short while mapped among the ways), and the chooser
// with its environment override.
#include "Blake3.h"
#include "Blake3Split.h"
#include "File.h"
#include "FileMapping.h"
#include "TestFiles.h"

#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <set>
#include <mutex>
#include <cstring>
#include <random>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace {

// The bytes 0, 1, ..., 250, 0, 1, ...: every chunk differs from its neighbours.
QByteArray Pattern(qsizetype size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    for (qsizetype i = 0; i < size; ++i)
        bytes[i] = char(i % 251);
    return bytes;
}

QByteArray RandomBytes(qsizetype size, unsigned seed)
{
    std::mt19937 rng(seed);
    QByteArray bytes(size, Qt::Uninitialized);
    for (char& c : bytes)
        c = char(rng());
    return bytes;
}

std::string Hex(const std::uint8_t* bytes, std::size_t size)
{
    static const char kHex[] = "0123456789abcdef";
    std::string text;
    for (std::size_t i = 0; i < size; ++i) {
        text += kHex[bytes[i] >> 4];
        text += kHex[bytes[i] & 15];
    }
    return text;
}

// A split's reads of `file`, each counted by the piece its offset is in.
struct PieceReads {
    PieceReads(CFile& file, std::uint64_t pieceBytes)
        : read([this, &file, pieceBytes](std::uint64_t offset, std::uint8_t* into, std::size_t size) {
              {
                  const std::lock_guard<std::mutex> lock(mutex);
                  pieces.insert(offset / pieceBytes);
              }
              return std::size_t(file.ReadAt(into, std::uint32_t(size), offset));
          })
    {
    }
    PieceReads(const PieceReads&) = delete;
    PieceReads& operator=(const PieceReads&) = delete;

    std::mutex mutex;
    std::multiset<std::uint64_t> pieces;
    const Blake3ReadAt read;
};

// The digest of `bytes` with its `pieces` hashed on `threads` threads, from
// `mapping` where its pages are in memory and through `read` elsewhere, and
// the tail after them on this one; empty when the split did not end Done.
std::string SplitFromMapping(const QByteArray& bytes, const Blake3Pieces& pieces, unsigned threads,
                             const CFileMapping& mapping, const Blake3ReadAt& read)
{
    CBlake3 blake3;
    if (Blake3HashPieces(blake3, pieces, threads, mapping, Blake3FromMapping::InMemory, read,
                         [](std::uint64_t) { return true; })
        != Blake3SplitEnd::Done)
        return {};
    const std::uint64_t tail = pieces.count * pieces.pieceBytes;
    blake3.Update(reinterpret_cast<const std::uint8_t*>(bytes.constData()) + tail,
                  std::size_t(std::uint64_t(bytes.size()) - tail));
    std::uint8_t digest[blake3::kCvBytes];
    blake3.Final(digest);
    return Hex(digest, sizeof digest);
}

// The digest of `bytes` on `path`, handed over `piece` bytes at a time (all
// at once for 0).
std::string Blake3Hex(const Blake3Path& path, const QByteArray& bytes, std::size_t piece = 0)
{
    CBlake3 blake3(path);
    const auto* data = reinterpret_cast<const std::uint8_t*>(bytes.constData());
    const std::size_t size = std::size_t(bytes.size());
    if (piece == 0)
        piece = size ? size : 1;
    for (std::size_t at = 0; at < size; at += piece)
        blake3.Update(data + at, std::min(piece, size - at));
    std::uint8_t digest[blake3::kCvBytes];
    blake3.Final(digest);
    return Hex(digest, sizeof digest);
}

// The digest of `bytes` on `path` with its whole pieces of `pieceBytes`
// hashed on up to `threads` threads, and the tail after them as a stream.
std::string Blake3SplitHex(const Blake3Path& path, const QByteArray& bytes, std::uint64_t pieceBytes,
                           unsigned threads)
{
    CBlake3 blake3(path);
    const auto* data = reinterpret_cast<const std::uint8_t*>(bytes.constData());
    const auto size = std::uint64_t(bytes.size());
    const Blake3Pieces pieces = Blake3PlanPieces(size, pieceBytes);
    const Blake3ReadAt read = [&](std::uint64_t offset, std::uint8_t* buffer, std::size_t want) {
        const auto got = std::size_t(std::min<std::uint64_t>(want, size - offset));
        std::memcpy(buffer, data + offset, got);
        return got;
    };
    if (Blake3HashPieces(blake3, pieces, threads, read, [](std::uint64_t) { return true; })
        != Blake3SplitEnd::Done)
        return "not done";
    const std::uint64_t tail = pieces.count * pieces.pieceBytes;
    blake3.Update(data + tail, std::size_t(size - tail));
    std::uint8_t digest[blake3::kCvBytes];
    blake3.Final(digest);
    return Hex(digest, sizeof digest);
}

// The digest of the file at `name` with its whole pieces of `pieceBytes`
// hashed on up to `threads` threads straight from a mapping of it (those
// `which` says; the others read), and the tail after them read.
std::string Blake3MappedHex(const Blake3Path& path, const QString& name, std::uint64_t pieceBytes, unsigned threads,
                            Blake3FromMapping which)
{
    CFile file(name);
    CBlake3 blake3(path);
    const Blake3Pieces pieces = Blake3PlanPieces(file.GetLength(), pieceBytes);
    const Blake3ReadAt read = [&](std::uint64_t offset, std::uint8_t* buffer, std::size_t want) {
        return std::size_t(file.ReadAt(buffer, std::uint32_t(want), offset));
    };
    const CFileMapping mapping(file, pieces.count * pieces.pieceBytes);
    if (pieces.count && !mapping.IsMapped())
        return "not mapped";
    if (Blake3HashPieces(blake3, pieces, threads, mapping, which, read, [](std::uint64_t) { return true; })
        != Blake3SplitEnd::Done)
        return "not done";
    std::vector<std::uint8_t> tail(std::size_t(file.GetLength() - pieces.count * pieces.pieceBytes) + 1);
    const std::size_t tailBytes = tail.size() - 1;
    if (file.ReadAt(tail.data(), std::uint32_t(tailBytes), pieces.count * pieces.pieceBytes) != tailBytes)
        return "tail not read";
    blake3.Update(tail.data(), tailBytes);
    std::uint8_t digest[blake3::kCvBytes];
    blake3.Final(digest);
    return Hex(digest, sizeof digest);
}

// How the page cache holds the file at `name`, told by the page faults of
// touching every page of a mapping of it on this thread: a fault or none a
// MiB (its large folios mapped whole), many (small pages), or neither.
enum class MapCost { cheap, dear, unclear };
MapCost MapCostOf(const QString& name)
{
    CFile file(name);
    const CFileMapping mapping(file, file.GetLength());
    if (!mapping.IsMapped())
        return MapCost::unclear;
    const std::uint8_t* data = mapping.Data();
    const std::uint64_t size = mapping.Size(), page = std::uint64_t(::sysconf(_SC_PAGESIZE));
    volatile std::uint8_t sink = 0;
    auto touch = [&] {
        for (std::uint64_t at = 0; at < size; at += page)
            sink = std::uint8_t(sink ^ data[at]);
    };
    const std::uint64_t before = ThreadPageFaults();
    if (mapping.Guarded(touch) != MappedRun::Done)
        return MapCost::unclear;
    const double perMiB = double(ThreadPageFaults() - before) / (double(size) / double(1 << 20));
    return perMiB < 2 ? MapCost::cheap : perMiB > 8 ? MapCost::dear : MapCost::unclear;
}

// The ways of splitting each input into pieces: the smallest piece (one
// window of chunks) and the program's own, on one thread and on several.
const struct Split {
    std::uint64_t pieceBytes;
    unsigned threads;
} kSplits[] = {{256 * 1024, 1}, {256 * 1024, 4}, {1024 * 1024, 3}};

// Every path this build and CPU have, the scalar one first.
std::vector<const Blake3Path*> Paths()
{
    std::vector<const Blake3Path*> paths;
    for (Blake3Isa isa : {Blake3Isa::scalar, Blake3Isa::avx2, Blake3Isa::avx512})
        if (const Blake3Path* path = Blake3PathFor(isa))
            paths.push_back(path);
        else
            std::printf("this CPU has no %s path; not tested\n",
                        isa == Blake3Isa::avx2 ? "avx2" : "avx512");
    return paths;
}

constexpr qsizetype KiB = 1024;

// Sizes around the edges: a block (64), a chunk (1024), the groups of the
// paths (8 and 16 chunks), the window (256 chunks), chunk counts whose
// subtrees stack up differently (3, 5, 9, 17, 100 and more chunks), and the
// pieces of a split (256 KiB and 1 MiB: one piece and a byte, pieces and a
// tail that is a whole piece, many pieces and a tail of a chunk and a byte).
const qsizetype kSizes[] = {
    0, 1, 63, 64, 65, 1023, 1024, 1025, 2048, 2049, 3 * KiB, 5 * KiB, 8 * KiB, 8 * KiB + 1, 9 * KiB,
    16 * KiB, 16 * KiB + 1, 17 * KiB, 31 * KiB, 100 * KiB, 255 * KiB + 1, 256 * KiB, 256 * KiB + 1,
    257 * KiB, 272 * KiB + 1, 513 * KiB, 1024 * KiB, 1024 * KiB + 1, 3 * 1024 * KiB + 17 * KiB + 5,
    4 * 1024 * KiB - 1, 4 * 1024 * KiB, 4 * 1024 * KiB + 1, 5 * 1024 * KiB + 1023, 5 * 1024 * KiB + 1025,
    16 * 1024 * KiB + 1025,
};

// Recorded with b3sum 1.2.0 for Pattern(size).
const struct Known {
    qsizetype size;
    const char* hex;
} kKnown[] = {
    {0, "af1349b9f5f9a1a6a0404dea36dcc9499bcb25c9adc112b7cc9a93cae41f3262"},
    {1, "2d3adedff11b61f14c886e35afa036736dcd87a74d27b5c1510225d0f592e213"},
    {63, "e9bc37a594daad83be9470df7f7b3798297c3d834ce80ba85d6e207627b7db7b"},
    {64, "4eed7141ea4a5cd4b788606bd23f46e212af9cacebacdc7d1f4c6dc7f2511b98"},
    {65, "de1e5fa0be70df6d2be8fffd0e99ceaa8eb6e8c93a63f2d8d1c30ecb6b263dee"},
    {1023, "10108970eeda3eb932baac1428c7a2163b0e924c9a9e25b35bba72b28f70bd11"},
    {1024, "42214739f095a406f3fc83deb889744ac00df831c10daa55189b5d121c855af7"},
    {1025, "d00278ae47eb27b34faecf67b4fe263f82d5412916c1ffd97c8cb7fb814b8444"},
    {2048, "e776b6028c7cd22a4d0ba182a8bf62205d2ef576467e838ed6f2529b85fba24a"},
    {2049, "5f4d72f40d7a5f82b15ca2b2e44b1de3c2ef86c426c95c1af0b6879522563030"},
    {3 * KiB, "b98cb0ff3623be03326b373de6b9095218513e64f1ee2edd2525c7ad1e5cffd2"},
    {5 * KiB, "9cadc15fed8b5d854562b26a9536d9707cadeda9b143978f319ab34230535833"},
    {8 * KiB, "aae792484c8efe4f19e2ca7d371d8c467ffb10748d8a5a1ae579948f718a2a63"},
    {8 * KiB + 1, "bab6c09cb8ce8cf459261398d2e7aef35700bf488116ceb94a36d0f5f1b7bc3b"},
    {9 * KiB, "e5ef79624045ef3e98fd23342e61d7eb965997b32928f9de591cd0d465a223fb"},
    {16 * KiB, "f875d6646de28985646f34ee13be9a576fd515f76b5b0a26bb324735041ddde4"},
    {16 * KiB + 1, "1dabe216be2578830263b049de1639f39f05a4da616b9b78c7a5e4e41662fd1f"},
    {17 * KiB, "993924ff3dcbd868be9cf3fed98d4538fe579ffccf390a5aa1ddba0f6a20bfed"},
    {31 * KiB, "62b6960e1a44bcc1eb1a611a8d6235b6b4b78f32e7abc4fb4c6cdcce94895c47"},
    {100 * KiB, "bc3e3d41a1146b069abffad3c0d44860cf664390afce4d9661f7902e7943e085"},
    {256 * KiB, "d57dc906e20d3fd326ffaa85535500486f46a0979f5a323f028dcabfd381fd4a"},
    {256 * KiB + 1, "531c319935cf78f34869faebd865e5748266b1799039103bfb851a680d9ed30c"},
    {1024 * KiB + 1, "2f053cd7472cf0cd2f9adaf45c1180255b91b9a865404a63671a0ee5f792ed33"},
    {4 * 1024 * KiB + 1, "0460893a0170917e0d568bb27c0287984d4f7e9d59eafb95e6fb3c01ec611eab"},
    {16 * 1024 * KiB + 1025, "1cf653ff42a3811c669b961d0f3e37848f48405b817e7e3a6db0a0119ae0bd4a"},
};

TEST(Blake3Test, KnownAnswersOnEveryPath)
{
    for (const Blake3Path* path : Paths())
        for (const Known& k : kKnown) {
            const QByteArray bytes = Pattern(k.size);
            EXPECT_EQ(Blake3Hex(*path, bytes), k.hex) << path->name << " size " << k.size;
            for (const Split& split : kSplits)
                EXPECT_EQ(Blake3SplitHex(*path, bytes, split.pieceBytes, split.threads), k.hex)
                    << path->name << " size " << k.size << " in pieces of " << split.pieceBytes << " on "
                    << split.threads << " threads";
        }
}

// b3sum's digests of the pattern and of random bytes, one b3sum run for all.
TEST(Blake3Test, MatchesB3sumOnEveryPath)
{
    const QString b3sum = QStandardPaths::findExecutable(QStringLiteral("b3sum"));
    if (b3sum.isEmpty())
        GTEST_SKIP() << "b3sum is not installed (Debian package b3sum)";
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    std::vector<QByteArray> inputs;
    QStringList files;
    for (const qsizetype size : kSizes) {
        for (const bool random : {false, true}) {
            inputs.push_back(random ? RandomBytes(size, unsigned(size)) : Pattern(size));
            files << dir.filePath(QStringLiteral("%1-%2").arg(size).arg(random ? "random" : "pattern"));
            testfiles::Write(files.back(), inputs.back());
        }
    }
    QProcess tool;
    tool.start(b3sum, QStringList{QStringLiteral("--no-names")} + files);
    ASSERT_TRUE(tool.waitForFinished(60000));
    ASSERT_EQ(tool.exitCode(), 0) << tool.readAllStandardError().toStdString();
    const QList<QByteArray> lines = tool.readAllStandardOutput().split('\n');
    ASSERT_GE(lines.size(), qsizetype(inputs.size()));
    for (const Blake3Path* path : Paths())
        for (std::size_t i = 0; i < inputs.size(); ++i) {
            const std::string expected = lines[qsizetype(i)].toStdString();
            EXPECT_EQ(Blake3Hex(*path, inputs[i]), expected) << path->name << " " << files[qsizetype(i)].toStdString();
            for (const Split& split : kSplits) {
                EXPECT_EQ(Blake3SplitHex(*path, inputs[i], split.pieceBytes, split.threads), expected)
                    << path->name << " " << files[qsizetype(i)].toStdString() << " in pieces of "
                    << split.pieceBytes << " on " << split.threads << " threads";
                for (const Blake3FromMapping which : {Blake3FromMapping::InMemory, Blake3FromMapping::Every})
                    EXPECT_EQ(Blake3MappedHex(*path, files[qsizetype(i)], split.pieceBytes, split.threads, which),
                              expected)
                        << path->name << " " << files[qsizetype(i)].toStdString() << " in pieces of "
                        << split.pieceBytes << " from a mapping on " << split.threads << " threads"
                        << (which == Blake3FromMapping::Every ? ", every piece" : "");
            }
        }
}

// The same bytes in pieces of any size: partial blocks, partial chunks and
// groups held back across calls.
TEST(Blake3Test, AnySplitGivesTheSameDigest)
{
    const std::size_t pieces[] = {1, 63, 64, 1023, 1024, 1025, 4095, 16 * 1024, 16 * 1024 + 1, 65536 + 7};
    for (const qsizetype size : {qsizetype(0), qsizetype(1025), 17 * KiB + 3, 300 * KiB + 5}) {
        const QByteArray bytes = RandomBytes(size, 7);
        const std::string whole = Blake3Hex(Blake3Selected(), bytes);
        for (const Blake3Path* path : Paths())
            for (const std::size_t piece : pieces)
                EXPECT_EQ(Blake3Hex(*path, bytes, piece), whole)
                    << path->name << " size " << size << " in pieces of " << piece;
    }
    // Pieces of random sizes, on the widest path.
    const QByteArray bytes = RandomBytes(700 * KiB + 9, 11);
    std::mt19937 rng(3);
    CBlake3 blake3;
    for (qsizetype at = 0; at < bytes.size();) {
        const qsizetype piece = std::min<qsizetype>(bytes.size() - at, qsizetype(rng() % (40 * 1024)));
        blake3.Update(reinterpret_cast<const std::uint8_t*>(bytes.constData()) + at, std::size_t(piece));
        at += piece;
    }
    std::uint8_t digest[blake3::kCvBytes];
    blake3.Final(digest);
    EXPECT_EQ(Hex(digest, sizeof digest), Blake3Hex(Blake3Selected(), bytes));
}

// A deep stack of subtrees: every path agrees with the scalar one on a
// large input whose chunk count has many bits set.
TEST(Blake3Test, PathsAgreeOnALargeInput)
{
    const QByteArray bytes = RandomBytes(7 * 1024 * KiB + 757 * KiB + 11, 5);
    const std::string scalar = Blake3Hex(*Blake3PathFor(Blake3Isa::scalar), bytes, 256 * 1024);
    for (const Blake3Path* path : Paths())
        EXPECT_EQ(Blake3Hex(*path, bytes, 256 * 1024), scalar) << path->name;
}

// One object for one stream after another: Reset forgets everything.
TEST(Blake3Test, ResetStartsAnew)
{
    for (const Blake3Path* path : Paths()) {
        CBlake3 blake3(*path);
        const QByteArray first = RandomBytes(40 * KiB + 3, 1);
        blake3.Update(reinterpret_cast<const std::uint8_t*>(first.constData()), std::size_t(first.size()));
        std::uint8_t digest[blake3::kCvBytes];
        blake3.Final(digest);
        blake3.Reset();
        const QByteArray second = Pattern(2049);
        blake3.Update(reinterpret_cast<const std::uint8_t*>(second.constData()), std::size_t(second.size()));
        blake3.Final(digest);
        EXPECT_EQ(Hex(digest, sizeof digest), Blake3Hex(*path, second)) << path->name;
    }
}

// Where a stream splits: whole pieces before its last byte, never one
// holding it.
TEST(Blake3Split, PlansPiecesBeforeTheLastByte)
{
    const struct {
        std::uint64_t size, pieceBytes, count;
    } rows[] = {
        {0, 256 * 1024, 0},           {1, 256 * 1024, 0},
        {256 * 1024, 256 * 1024, 0},  {256 * 1024 + 1, 256 * 1024, 1},
        {1 << 20, 1 << 20, 0},        {(1 << 20) + 1, 1 << 20, 1},
        {4 << 20, 1 << 20, 3},        {(16 << 20) + 1025, 1 << 20, 16},
    };
    for (const auto& r : rows) {
        const Blake3Pieces pieces = Blake3PlanPieces(r.size, r.pieceBytes);
        EXPECT_EQ(pieces.count, r.count) << r.size << " in pieces of " << r.pieceBytes;
        EXPECT_EQ(pieces.pieceBytes, r.pieceBytes);
    }
}

// How a split run ends when its reads do not all succeed, or the caller
// asks it to stop; and that every piece is read once, and nothing past them.
TEST(Blake3Split, EndsOnAShortReadAnErrorOrAStop)
{
    const QByteArray bytes = RandomBytes(8 * 1024 * KiB + 5, 9);
    const auto* data = reinterpret_cast<const std::uint8_t*>(bytes.constData());
    const std::uint64_t pieceBytes = 256 * 1024;
    const Blake3Pieces pieces = Blake3PlanPieces(std::uint64_t(bytes.size()), pieceBytes);
    ASSERT_EQ(pieces.count, 32u);
    const auto keepGoing = [](std::uint64_t) { return true; };
    enum class Fault { none, shortRead, error };
    for (const unsigned threads : {1u, 6u}) {
        for (const Fault fault : {Fault::none, Fault::shortRead, Fault::error}) {
            // How often each piece's offset was read, and any other offset.
            std::vector<std::atomic<int>> reads(std::size_t(pieces.count));
            std::atomic<int> elsewhere{0};
            const Blake3ReadAt read = [&](std::uint64_t offset, std::uint8_t* buffer, std::size_t size) {
                if (offset % pieceBytes == 0 && offset / pieceBytes < pieces.count)
                    ++reads[std::size_t(offset / pieceBytes)];
                else
                    ++elsewhere;
                const std::uint64_t faultAt = 20 * pieceBytes;
                if (fault == Fault::error && offset == faultAt)
                    throw std::runtime_error("read failed");
                std::memcpy(buffer, data + offset, size);
                return fault == Fault::shortRead && offset == faultAt ? size - 1 : size;
            };
            CBlake3 blake3;
            if (fault == Fault::error) {
                EXPECT_THROW(Blake3HashPieces(blake3, pieces, threads, read, keepGoing), std::runtime_error);
                continue;
            }
            const Blake3SplitEnd end = Blake3HashPieces(blake3, pieces, threads, read, keepGoing);
            if (fault == Fault::shortRead) {
                EXPECT_EQ(end, Blake3SplitEnd::Short) << threads << " threads";
                continue;
            }
            EXPECT_EQ(end, Blake3SplitEnd::Done) << threads << " threads";
            // One read of 256 KiB a piece, and nothing after the pieces.
            for (std::size_t i = 0; i < reads.size(); ++i)
                EXPECT_EQ(reads[i].load(), 1) << "piece " << i;
            EXPECT_EQ(elsewhere.load(), 0);
        }
        // A stop asked for after the caller's first piece: on one thread
        // nothing more is read; on several, each helper ends with the piece
        // in hand, however far it got meanwhile.
        std::atomic<int> pieceReads{0};
        const Blake3ReadAt read = [&](std::uint64_t offset, std::uint8_t* buffer, std::size_t size) {
            ++pieceReads;
            std::memcpy(buffer, data + offset, size);
            return size;
        };
        CBlake3 blake3;
        EXPECT_EQ(Blake3HashPieces(blake3, pieces, threads, read, [](std::uint64_t) { return false; }),
                  Blake3SplitEnd::Stopped);
        if (threads == 1) {
            EXPECT_EQ(pieceReads.load(), 1);
        }
        EXPECT_LE(pieceReads.load(), int(pieces.count)) << threads << " threads";
    }
}

// Where helpers hash every piece, the calling thread only waits: the tick
// still comes on it alone, while the pieces are hashed and once at the
// end, with the bytes done rising to all of them; and a stop it asks for
// on the way ends the helpers before the last piece.
TEST(Blake3Split, HelpersHashingEveryPieceTickOnTheCallingThread)
{
    const QByteArray bytes = RandomBytes(24 * 256 * KiB + 5, 21);
    const auto* data = reinterpret_cast<const std::uint8_t*>(bytes.constData());
    const std::uint64_t pieceBytes = 256 * KiB;
    const Blake3Pieces pieces = Blake3PlanPieces(std::uint64_t(bytes.size()), pieceBytes);
    ASSERT_EQ(pieces.count, 24u);
    std::atomic<int> reads{0};
    // A slow source: 24 pieces on 4 threads take some 30 ms, several ticks' time.
    const Blake3ReadAt read = [&](std::uint64_t offset, std::uint8_t* buffer, std::size_t size) {
        ++reads;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        std::memcpy(buffer, data + offset, size);
        return size;
    };
    // As many helpers as threads asked for: up to one for each CPU.
    const unsigned threads = std::min(4u, std::thread::hardware_concurrency());
    if (threads < 2)
        GTEST_SKIP() << "one CPU: the calling thread hashes alone";
    for (const bool stopEarly : {false, true}) {
        SCOPED_TRACE(stopEarly ? "stopped at the first tick" : "to the end");
        reads = 0;
        const std::thread::id caller = std::this_thread::get_id();
        std::vector<std::uint64_t> seen;
        bool elsewhere = false;
        const Blake3Tick tick = [&](std::uint64_t done) {
            elsewhere = elsewhere || std::this_thread::get_id() != caller;
            seen.push_back(done);
            return !stopEarly;
        };
        CBlake3 blake3;
        const Blake3SplitEnd end = Blake3HashPieces(blake3, pieces, threads, read, tick);
        EXPECT_FALSE(elsewhere);
        ASSERT_FALSE(seen.empty());
        EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
        if (stopEarly) {
            EXPECT_EQ(end, Blake3SplitEnd::Stopped);
            EXPECT_EQ(seen.size(), 1u);
            EXPECT_LT(reads.load(), int(pieces.count));
        } else {
            EXPECT_EQ(end, Blake3SplitEnd::Done);
            EXPECT_GE(seen.size(), 2u);
            EXPECT_EQ(seen.back(), pieces.count * pieceBytes);
            EXPECT_EQ(reads.load(), int(pieces.count));
        }
    }
}

// A file cut short after it was mapped, before its pieces are hashed or
// while they are: a page past its new end raises SIGBUS in the thread that
// touches it, which ends the run with Short, as a short read does. Cut at
// the pieces' end or later, the pieces are whole. Hashing every piece from
// the mapping, nothing is read: the fault alone tells.
TEST(Blake3Split, AFileCutShortWhileMappedEndsShort)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString name = dir.filePath(QStringLiteral("cut.bin"));
    const QByteArray bytes = RandomBytes(8 * 1024 * KiB + 5, 13);
    const std::uint64_t pieceBytes = 1024 * KiB;
    const struct {
        const char* name;
        std::uint64_t cutTo;
        bool whilePieces;   // cut at the first piece done, not before any
        Blake3SplitEnd end;
    } rows[] = {
        {"emptied", 0, false, Blake3SplitEnd::Short},
        {"to a page", 4096, false, Blake3SplitEnd::Short},
        {"into a piece", 3 * pieceBytes + 100, false, Blake3SplitEnd::Short},
        {"to a piece's edge", 6 * pieceBytes, false, Blake3SplitEnd::Short},
        {"into the last piece, while hashed", 7 * pieceBytes + 1, true, Blake3SplitEnd::Short},
        {"into the second piece, while hashed", pieceBytes + 4097, true, Blake3SplitEnd::Short},
        {"to the pieces' end", 8 * pieceBytes, false, Blake3SplitEnd::Done},
    };
    for (const auto& row : rows) {
        for (const unsigned threads : {1u, 6u}) {
            for (const Blake3FromMapping which : {Blake3FromMapping::Every, Blake3FromMapping::InMemory}) {
                SCOPED_TRACE(testing::Message() << row.name << " on " << threads << " threads"
                                                << (which == Blake3FromMapping::Every ? ", every piece" : ""));
                testfiles::Write(name, bytes);
                CFile file(name);
                const Blake3Pieces pieces = Blake3PlanPieces(file.GetLength(), pieceBytes);
                ASSERT_EQ(pieces.count, 8u);
                const CFileMapping mapping(file, pieces.count * pieceBytes);
                ASSERT_TRUE(mapping.IsMapped());
                const auto cut = [&] {
                    ASSERT_EQ(::truncate(QFile::encodeName(name).constData(), off_t(row.cutTo)), 0);
                };
                if (!row.whilePieces)
                    cut();
                std::atomic<int> reads{0};
                const Blake3ReadAt read = [&](std::uint64_t offset, std::uint8_t* buffer, std::size_t size) {
                    ++reads;
                    return std::size_t(file.ReadAt(buffer, std::uint32_t(size), offset));
                };
                bool first = true;
                const Blake3Tick tick = [&](std::uint64_t) {
                    if (row.whilePieces && first)
                        cut();
                    first = false;
                    return true;
                };
                CBlake3 blake3;
                const Blake3SplitEnd end = Blake3HashPieces(blake3, pieces, threads, mapping, which, read, tick);
                if (row.whilePieces && threads > 1) {
                    // The other threads may have hashed every piece by then.
                    EXPECT_NE(end, Blake3SplitEnd::Stopped);
                } else {
                    EXPECT_EQ(end, row.end);
                }
                if (which == Blake3FromMapping::Every) {
                    EXPECT_EQ(reads.load(), 0);
                }
            }
        }
    }
}

// Each piece whose pages are all in memory is hashed from the mapping; the
// others (let go from the page cache, where the file system lets them go)
// are read, each whole once; the digest is the same either way; a stop asked
// for ends the run as with reads.
TEST(Blake3Split, PiecesInMemoryComeFromTheMappingTheOthersAreRead)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString name = dir.filePath(QStringLiteral("partly.bin"));
    const QByteArray bytes = RandomBytes(12 * 1024 * KiB + 333, 17);
    testfiles::Write(name, bytes);
    const std::uint64_t pieceBytes = 1024 * KiB;
    const std::string expected = Blake3Hex(Blake3Selected(), bytes);
    for (const bool letGo : {false, true}) {
        SCOPED_TRACE(letGo ? "let go but the last pieces" : "all in memory");
        if (letGo && !testfiles::DropFromMemory(name)) {
            std::printf("this file system keeps its files in memory; letting go not tested\n");
            continue;
        }
        CFile file(name);
        const Blake3Pieces pieces = Blake3PlanPieces(file.GetLength(), pieceBytes);
        // The last three pieces read back into memory (what the kernel reads
        // ahead of them is past the pieces).
        ASSERT_EQ(pieces.count, 12u);
        std::vector<std::uint8_t> buffer(3 * pieceBytes);
        if (letGo) {
            ASSERT_EQ(file.ReadAt(buffer.data(), std::uint32_t(buffer.size()), 9 * pieceBytes), buffer.size());
        }
        const CFileMapping mapping(file, pieces.count * pieceBytes);
        ASSERT_TRUE(mapping.IsMapped());
        PieceReads reads(file, pieceBytes);
        const Blake3ReadAt& read = reads.read;
        const std::multiset<std::uint64_t>& readPieces = reads.pieces;
        EXPECT_EQ(SplitFromMapping(bytes, pieces, 4, mapping, read), expected);
        if (!letGo) {
            // Unless the mapping's pages come in small, which the split
            // reads instead once it has seen them.
            if (MapCostOf(name) == MapCost::cheap)
                EXPECT_TRUE(readPieces.empty());
            else
                std::printf("this page cache maps in small pages; not all from the mapping here\n");
        } else {
            // Pieces 0 to 8 were let go; what the kernel reads ahead of the
            // reads of one of them may be in memory for the next, but
            // nothing brings the first back before it is taken.
            EXPECT_EQ(readPieces.count(0), 4u);
            EXPECT_EQ(readPieces.count(9) + readPieces.count(10) + readPieces.count(11), 0u);
            for (const std::uint64_t piece : std::set<std::uint64_t>(readPieces.begin(), readPieces.end()))
                EXPECT_EQ(readPieces.count(piece), 4u) << "piece " << piece << ", in reads of 256 KiB";
        }
        CBlake3 stopped;
        EXPECT_EQ(Blake3HashPieces(stopped, pieces, 4, mapping, Blake3FromMapping::InMemory, read,
                                   [](std::uint64_t) { return false; }),
                  Blake3SplitEnd::Stopped);
    }
}

// A file whose page cache is small pages (read back 4 KiB at a time with
// no read-ahead, where the file system lets it go first): the split hashes
// a few pieces from the mapping, counts their page faults, and reads the
// rest; the digest is the file's. On one thread, exactly: the first piece
// (not counted), the eight it counts, then reads. Where the kernel brings
// the pages back in large folios all the same, nothing is read.
TEST(Blake3Split, AMappingOfSmallPagesIsGivenUpForReads)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString name = dir.filePath(QStringLiteral("small-pages.bin"));
    const QByteArray bytes = RandomBytes(24 * 1024 * KiB + 5, 19);
    testfiles::Write(name, bytes);
    if (!testfiles::DropFromMemory(name))
        GTEST_SKIP() << "this file system keeps its files in memory";
    {
        const int fd = ::open(QFile::encodeName(name).constData(), O_RDONLY | O_CLOEXEC);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::posix_fadvise(fd, 0, 0, POSIX_FADV_RANDOM), 0);
        char page[4096];
        for (qsizetype at = 0; at < bytes.size(); at += qsizetype(sizeof page))
            ASSERT_GT(::pread(fd, page, sizeof page, off_t(at)), 0);
        ::close(fd);
    }
    const MapCost cost = MapCostOf(name);
    if (cost == MapCost::unclear)
        GTEST_SKIP() << "the mapping's page faults tell neither way here";
    const std::uint64_t pieceBytes = 1024 * KiB;
    const std::string expected = Blake3Hex(Blake3Selected(), bytes);
    for (const unsigned threads : {1u, 4u}) {
        SCOPED_TRACE(testing::Message() << threads << " threads, "
                                        << (cost == MapCost::dear ? "small pages" : "large folios"));
        CFile file(name);
        const Blake3Pieces pieces = Blake3PlanPieces(file.GetLength(), pieceBytes);
        ASSERT_EQ(pieces.count, 24u);
        const CFileMapping mapping(file, pieces.count * pieceBytes);
        ASSERT_TRUE(mapping.IsMapped());
        PieceReads reads(file, pieceBytes);
        const Blake3ReadAt& read = reads.read;
        const std::multiset<std::uint64_t>& readPieces = reads.pieces;
        EXPECT_EQ(SplitFromMapping(bytes, pieces, threads, mapping, read), expected);
        if (cost == MapCost::cheap) {
            EXPECT_TRUE(readPieces.empty());
        } else if (threads == 1) {
            // Nine pieces from the mapping (the first, then the eight
            // counted), every one after the ninth read, each in four reads
            // of 256 KiB. A piece the page cache let go before its turn
            // (under other tests' load) is read too, and not counted.
            std::vector<std::uint64_t> mapped;
            for (std::uint64_t piece = 0; piece < pieces.count; ++piece)
                if (readPieces.count(piece) == 0)
                    mapped.push_back(piece);
            ASSERT_EQ(mapped.size(), 9u) << "pieces read: " << testing::PrintToString(readPieces);
            for (std::uint64_t piece = 0; piece < pieces.count; ++piece) {
                const bool fromMapping = std::find(mapped.begin(), mapped.end(), piece) != mapped.end();
                EXPECT_EQ(readPieces.count(piece), fromMapping ? 0u : 4u) << "piece " << piece;
            }
        } else {
            EXPECT_FALSE(readPieces.empty());
        }
    }
}

// What VELMORA_BLAKE3_ISA and the CPU's features choose.
TEST(Blake3Dispatch, ChoosesFromTheCpuAndTheForcedName)
{
    const struct {
        const char* forced;
        bool avx2, avx512;
        Blake3Isa expected;
    } rows[] = {
        {nullptr, true, true, Blake3Isa::avx512},
        {nullptr, true, false, Blake3Isa::avx2},
        {nullptr, false, false, Blake3Isa::scalar},
        {"scalar", true, true, Blake3Isa::scalar},
        {"avx2", true, true, Blake3Isa::avx2},
        {"avx512", true, true, Blake3Isa::avx512},
        // A forced path the CPU lacks falls back to the widest below it.
        {"avx512", true, false, Blake3Isa::avx2},
        {"avx512", false, false, Blake3Isa::scalar},
        {"avx2", false, false, Blake3Isa::scalar},
        // AVX-512 leaves its last inputs to AVX2: never one without the other.
        {nullptr, false, true, Blake3Isa::scalar},
        // Anything else is ignored.
        {"", true, true, Blake3Isa::avx512},
        {"AVX2", true, false, Blake3Isa::avx2},
        {"sse", false, false, Blake3Isa::scalar},
    };
    for (const auto& r : rows)
        EXPECT_EQ(Blake3ChooseIsa(r.forced, r.avx2, r.avx512), r.expected)
            << (r.forced ? r.forced : "(unset)") << " avx2=" << r.avx2 << " avx512=" << r.avx512;
}

TEST(Blake3Dispatch, SelectedPathIsOneTheCpuHas)
{
    const Blake3Path& selected = Blake3Selected();
    EXPECT_EQ(Blake3PathFor(selected.isa), &selected);
    std::printf("selected BLAKE3 path: %s, %zu inputs\n", selected.name, selected.width);
}

// VELMORA_BLAKE3_ISA as a process sees it: this test program run again with
// the variable set, asked only for the path it selected.
TEST(Blake3Dispatch, EnvironmentVariableForcesThePath)
{
    const bool avx2 = Blake3PathFor(Blake3Isa::avx2) != nullptr;
    const bool avx512 = Blake3PathFor(Blake3Isa::avx512) != nullptr;
    for (const char* forced : {"scalar", "avx2", "avx512", "nonsense"}) {
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("VELMORA_BLAKE3_ISA", forced);
        child.setProcessEnvironment(env);
        child.start(QFile::symLinkTarget("/proc/self/exe"),
                    {"--gtest_filter=Blake3Dispatch.SelectedPathIsOneTheCpuHas"});
        ASSERT_TRUE(child.waitForFinished(60000)) << forced;
        EXPECT_EQ(child.exitCode(), 0) << forced;
        const QString out = QString::fromLocal8Bit(child.readAllStandardOutput());
        const Blake3Path* expected = Blake3PathFor(Blake3ChooseIsa(forced, avx2, avx512));
        ASSERT_NE(expected, nullptr);
        EXPECT_TRUE(out.contains(QString("selected BLAKE3 path: %1,").arg(expected->name)))
            << forced << ": " << out.toStdString();
    }
}

} // namespace
