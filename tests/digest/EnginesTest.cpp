// The registry's xxHash, CRC-32 and BLAKE3 engines: known answers, the
// reference tools (xxhsum, rhash, b3sum) on the same files, any split of the
// same bytes, their registry rows, and whole files through the digest feed.
#include "Algorithms.h"
#include "DigestFeed.h"
#include "HashEngine.h"
#include "TestFiles.h"

#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr qsizetype KiB = 1024;

// The bytes 0, 1, ..., 250, 0, 1, ...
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

// `bytes` through a new engine of `algorithm`, `piece` bytes a call (all at once for 0).
QString HexOf(Algorithm algorithm, const QByteArray& bytes, qsizetype piece = 0)
{
    const std::unique_ptr<IHashEngine> engine = MakeHashEngine(algorithm);
    engine->Reset();
    if (piece == 0)
        piece = std::max<qsizetype>(bytes.size(), 1);
    for (qsizetype at = 0; at < bytes.size(); at += piece)
        engine->Update(reinterpret_cast<const std::uint8_t*>(bytes.constData()) + at,
                       std::size_t(std::min(piece, bytes.size() - at)));
    const Digest digest = engine->Final();
    EXPECT_EQ(digest.algorithm(), algorithm);
    return digest.Hex();
}

// BLAKE2b of `bits`, as the registry has it.
Algorithm B2(std::size_t bits)
{
    return FamilyMemberWithDigits(Algorithm::BLAKE2b, bits / 4).value_or(Algorithm::MD5);
}

const Algorithm kNew[] = {Algorithm::XXH64, Algorithm::XXH3, Algorithm::XXH128, Algorithm::CRC32,
                          Algorithm::BLAKE3, B2(8), B2(256), B2(504)};

// Recorded with xxhsum 0.8.1 (-H1, -H3, -H2) and rhash 1.4.3 (--crc32) for Pattern(size).
const struct Known {
    qsizetype size;
    const char* xxh64;
    const char* xxh3;
    const char* xxh128;
    const char* crc32;
} kKnown[] = {
    {0, "ef46db3751d8e999", "2d06800538d394c2", "99aa06d3014798d86001c324468d497f", "00000000"},
    {1, "e934a84adb052768", "c44bdff4074eecdb", "a6cd5e9392000f6ac44bdff4074eecdb", "d202ef8d"},
    {63, "e26aa9e2a95f8e4f", "aaa5f0fb98a36ae8", "bb8d4c458fac1f120302a39b74a9cf52", "dbdea683"},
    {64, "f7c67301db6713f0", "6187eb9089b0ed55", "9c6e140a465545e590c1971ddb04ce74", "100ece8c"},
    {65, "c31eb63b2ae4465b", "6928c76ce90422d0", "ebedf05eeadc28f11aee64a1615de88f", "40c06fd8"},
    {1023, "d66738f081c25cf4", "d3d91d80ac495685", "4325711b0ed4d742d3d91d80ac495685", "5a9e0eff"},
    {1024, "138e26c65048ce29", "e5d78bafa45b2aa5", "d0ac1f7b93bf57b9e5d78bafa45b2aa5", "7be4dfd0"},
    {1025, "cfd73aedd2d6a39d", "e95c42288f28186e", "2882ebca04ec915ce95c42288f28186e", "4e700dfb"},
    {2049, "27858160679416ba", "6c9600c0e506e2ae", "39a54bc93f74921b6c9600c0e506e2ae", "dddf2214"},
    {16 * KiB + 1, "70c0f3c188d8aa7f", "fea38d9173737a4b", "7f1012a369696b6dfea38d9173737a4b", "e033bd2c"},
    {100 * KiB, "eb1adcdd9e1369a6", "1428e17f1cac2837", "ecd387d36185351b1428e17f1cac2837", "5cc1ce13"},
    {1024 * KiB + 1, "e886e5e68d330119", "47a84c196fd973df", "3db0e7620b0d635947a84c196fd973df", "3e8e13cb"},
};

TEST(EnginesTest, KnownAnswers)
{
    // "abc", as b2sum -l N (coreutils 9.1) gives it.
    const struct {
        std::size_t bits;
        const char* hex;
    } blake2b[] = {
        {8, "6b"},
        {160, "384264f676f39536840523f284921cdc68b6846b"},
        {256, "bddd813c634239723171ef3fee98579b94964e3bb1cb3e427262c8c068d52319"},
        {504, "eb5324bb0b0f9ca27381f22f5e49604d7c341b77371fe5bf61fb643c8ab481c7555ef17c9b9e7c92f0daafff6c0d7"
              "48cab97d2b267bf53f8225c173ea26f3e"},
    };
    for (const auto& b : blake2b)
        EXPECT_EQ(HexOf(B2(b.bits), "abc"), b.hex) << b.bits;
    for (const Known& k : kKnown) {
        const QByteArray bytes = Pattern(k.size);
        EXPECT_EQ(HexOf(Algorithm::XXH64, bytes), k.xxh64) << k.size;
        EXPECT_EQ(HexOf(Algorithm::XXH3, bytes), k.xxh3) << k.size;
        EXPECT_EQ(HexOf(Algorithm::XXH128, bytes), k.xxh128) << k.size;
        EXPECT_EQ(HexOf(Algorithm::CRC32, bytes), k.crc32) << k.size;
    }
}

// One reference tool: how it is run and where its digest is in a line.
struct Tool {
    Algorithm algorithm;
    const char* program;
    QStringList args;
};

// The hex of each of `files` as the tool prints it: the first word of a
// GNU line, or what follows " = " in a tagged one (xxhsum -H3 writes only
// those). Empty when the tool is not installed.
std::vector<QString> ToolHex(const Tool& tool, const QStringList& files)
{
    const QString program = QStandardPaths::findExecutable(QString::fromLatin1(tool.program));
    if (program.isEmpty())
        return {};
    std::vector<QString> hex;
    for (const QString& file : files) {
        QProcess p;
        p.start(program, tool.args + QStringList{file});
        EXPECT_TRUE(p.waitForFinished(60000));
        EXPECT_EQ(p.exitCode(), 0) << tool.program << " " << file.toStdString();
        const QString line = QString::fromLatin1(p.readAllStandardOutput()).trimmed();
        const qsizetype eq = line.lastIndexOf(QStringLiteral(" = "));
        hex.push_back(eq >= 0 ? line.mid(eq + 3) : line.section(u' ', 0, 0));
    }
    return hex;
}

TEST(EnginesTest, MatchTheReferenceTools)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    std::vector<QByteArray> inputs;
    QStringList files;
    for (const qsizetype size : {qsizetype(0), qsizetype(3), qsizetype(240), 4 * KiB + 1, 300 * KiB + 7}) {
        inputs.push_back(RandomBytes(size, unsigned(size) + 1));
        files << dir.filePath(QString::number(size));
        testfiles::Write(files.back(), inputs.back());
    }
    const Tool tools[] = {
        {Algorithm::XXH64, "xxhsum", {"-H1"}},
        {Algorithm::XXH3, "xxhsum", {"-H3"}},
        {Algorithm::XXH128, "xxhsum", {"-H2"}},
        {Algorithm::CRC32, "rhash", {"--crc32", "--simple"}},
        {Algorithm::BLAKE3, "b3sum", {}},
        // Each length is a hash of its own (the length is in its first
        // block's parameters), not a cut BLAKE2b-512.
        {B2(8), "b2sum", {"-l", "8"}},
        {B2(16), "b2sum", {"-l", "16"}},
        {B2(160), "b2sum", {"-l", "160"}},
        {B2(256), "b2sum", {"-l", "256"}},
        {B2(384), "b2sum", {"-l", "384"}},
        {B2(504), "b2sum", {"-l", "504"}},
        {Algorithm::BLAKE2b, "b2sum", {"-l", "512"}},
    };
    for (const Tool& tool : tools) {
        const std::vector<QString> expected = ToolHex(tool, files);
        if (expected.empty()) {
            std::printf("%s is not installed: %s not compared\n", tool.program,
                        qPrintable(DisplayName(tool.algorithm)));
            continue;
        }
        for (std::size_t i = 0; i < inputs.size(); ++i)
            EXPECT_EQ(HexOf(tool.algorithm, inputs[i]), expected[i].toLower())
                << tool.program << " " << files[qsizetype(i)].toStdString();
    }
}

TEST(EnginesTest, AnySplitGivesTheSameDigest)
{
    const QByteArray bytes = RandomBytes(70 * KiB + 5, 9);
    for (const Algorithm algorithm : kNew) {
        const QString whole = HexOf(algorithm, bytes);
        for (const qsizetype piece : {1, 63, 64, 1023, 1024, 1025, 4095})
            EXPECT_EQ(HexOf(algorithm, bytes, piece), whole) << TagName(algorithm).toStdString() << " " << piece;
    }
}

// An engine serves file after file: Reset forgets the last one.
TEST(EnginesTest, ResetStartsAnew)
{
    for (const Algorithm algorithm : kNew) {
        const std::unique_ptr<IHashEngine> engine = MakeHashEngine(algorithm);
        const QByteArray first = RandomBytes(5000, 2), second = Pattern(1025);
        engine->Update(reinterpret_cast<const std::uint8_t*>(first.constData()), std::size_t(first.size()));
        (void)engine->Final();
        engine->Reset();
        engine->Update(reinterpret_cast<const std::uint8_t*>(second.constData()), std::size_t(second.size()));
        EXPECT_EQ(engine->Final().Hex(), HexOf(algorithm, second)) << TagName(algorithm).toStdString();
    }
}

// Each new row: its names, its size as the engine makes it, found by its tag
// and by its list's names, offered in the window; a bare run of its digits
// means none of them unless the list's name says so.
TEST(EnginesTest, RegistryRows)
{
    const struct {
        Algorithm algorithm;
        const char* displayName;
        const char* tag;
        std::size_t size;
        const char* listName;
        const char16_t* namedList;   // a list name that means it
    } rows[] = {
        {Algorithm::XXH64, "XXH64", "XXH64", 8, "XXH64SUMS", u"files.xxh64"},
        {Algorithm::XXH3, "XXH3-64", "XXH3", 8, "XXH3SUMS", u"files.xxh3"},
        {Algorithm::XXH128, "XXH128", "XXH128", 16, "XXH128SUMS", u"files.xxh128"},
        {Algorithm::CRC32, "CRC-32", "CRC32", 4, "CHECKSUMS.sfv", u"files.sfv"},
        {Algorithm::BLAKE3, "BLAKE3", "BLAKE3", 32, "B3SUMS", u"files.b3"},
    };
    ASSERT_EQ(Algorithms().size(), kAlgorithmCount);
    for (const auto& r : rows) {
        const AlgorithmInfo& info = AlgorithmInfoOf(r.algorithm);
        EXPECT_EQ(info.id, r.algorithm);
        EXPECT_STREQ(info.displayName, r.displayName);
        EXPECT_STREQ(info.tag, r.tag);
        EXPECT_EQ(info.size, r.size);
        EXPECT_STREQ(info.listNames[0], r.listName);
        EXPECT_TRUE(info.offered);
        // A bare run of 16 digits is XXH64, as xxhsum -c reads it; the
        // others share their lengths with an older algorithm or a sibling.
        EXPECT_EQ(info.usualForLength, r.algorithm == Algorithm::XXH64);
        EXPECT_EQ(AlgorithmForTag(r.tag), r.algorithm);
        EXPECT_EQ(AlgorithmNamed(QByteArray(r.displayName).toLower()), r.algorithm);
        EXPECT_EQ(AlgorithmForListName(QString::fromLatin1(r.listName)), r.algorithm);
        EXPECT_EQ(AlgorithmForListName(QStringView(r.namedList)), r.algorithm);
        EXPECT_TRUE(IsProposedListName(r.listName));
        EXPECT_EQ(std::size_t(HexOf(r.algorithm, "abc").size()), 2 * r.size);
    }
    // xxhsum's tags for what it has and we do not.
    EXPECT_FALSE(AlgorithmForTag("XXH32"));
    EXPECT_FALSE(AlgorithmForTag("XXH3_LE"));
    // The lengths today's lists are read by keep their algorithms.
    EXPECT_EQ(AlgorithmsWithDigits(32).front(), Algorithm::MD5);
    EXPECT_EQ(AlgorithmsWithDigits(64).front(), Algorithm::SHA256);
    EXPECT_EQ(AlgorithmsWithDigits(128).front(), Algorithm::SHA512);
}

// BLAKE2b's lengths, 8 to 504 bits: rows of their own, named as b2sum
// --tag -l N names them and found by that name, read in B2SUMS lists and
// tagged lines but never the usual algorithm of their length, not offered,
// said once in lists of names; a length in bits that is no whole byte, or
// past 512, is none of them.
TEST(EnginesTest, Blake2bLengthRows)
{
    for (std::size_t bits = 8; bits < 512; bits += 8) {
        SCOPED_TRACE(bits);
        const std::optional<Algorithm> id = FamilyMemberWithDigits(Algorithm::BLAKE2b, bits / 4);
        ASSERT_TRUE(id);
        const AlgorithmInfo& info = AlgorithmInfoOf(*id);
        const std::string tag = "BLAKE2b-" + std::to_string(bits);
        EXPECT_EQ(info.id, *id);
        EXPECT_EQ(info.tag, tag);
        EXPECT_EQ(info.displayName, tag);
        EXPECT_EQ(info.size, bits / 8);
        EXPECT_EQ(info.lengthOf, Algorithm::BLAKE2b);
        EXPECT_EQ(FamilyOf(*id), Algorithm::BLAKE2b);
        EXPECT_FALSE(NamedInLists(*id));
        EXPECT_FALSE(info.offered);
        EXPECT_FALSE(info.usualForLength);
        EXPECT_EQ(info.listNames[0], nullptr);
        EXPECT_EQ(AlgorithmForTag(QByteArray::fromStdString(tag)), *id);
        EXPECT_EQ(AlgorithmNamed(QByteArray::fromStdString(tag).toLower()), *id);
        EXPECT_EQ(FamilyMemberWithDigits(*id, bits / 4), *id) << "a length names its family";
        const std::vector<Algorithm> same = AlgorithmsWithDigits(bits / 4);
        EXPECT_NE(std::find(same.begin(), same.end(), *id), same.end());
        EXPECT_EQ(HexOf(*id, "x").size(), qsizetype(bits / 4));
    }
    EXPECT_EQ(FamilyMemberWithDigits(Algorithm::BLAKE2b, 128), Algorithm::BLAKE2b);
    EXPECT_EQ(AlgorithmNamed("blake2b-512"), Algorithm::BLAKE2b);
    EXPECT_TRUE(NamedInLists(Algorithm::BLAKE2b));
    EXPECT_STREQ(AlgorithmInfoOf(Algorithm::BLAKE2b).lengthsTag, "BLAKE2b-N");
    EXPECT_EQ(LengthsName(Algorithm::BLAKE2b), QStringLiteral("blake2b-N"));
    EXPECT_TRUE(LengthsName(Algorithm::SHA256).isEmpty());
    for (const std::size_t digits : std::initializer_list<std::size_t>{0, 1, 3, 127, 130, 256})
        EXPECT_FALSE(FamilyMemberWithDigits(Algorithm::BLAKE2b, digits)) << digits;
    for (const char* tag : {"BLAKE2b-0", "BLAKE2b-7", "BLAKE2b-12", "BLAKE2b-520", "BLAKE2b-08", "blake2b-256"})
        EXPECT_FALSE(AlgorithmForTag(tag)) << tag;
    // Other algorithms have one length.
    EXPECT_EQ(FamilyMemberWithDigits(Algorithm::SHA256, 64), Algorithm::SHA256);
    EXPECT_FALSE(FamilyMemberWithDigits(Algorithm::SHA256, 40));
    // The usual algorithms keep their lengths; a length BLAKE2b alone has
    // is no one's without a list name or tag.
    EXPECT_EQ(AlgorithmsWithDigits(64).front(), Algorithm::SHA256);
    EXPECT_EQ(AlgorithmsWithDigits(40).front(), Algorithm::SHA1);
    EXPECT_TRUE(SeveralAlgorithmsWithDigits(40));
    EXPECT_FALSE(SeveralAlgorithmsWithDigits(2));
    EXPECT_FALSE(AlgorithmInfoOf(AlgorithmsWithDigits(2).front()).usualForLength);
}

// A feed over fixed paths, all of one algorithm, that records the digests.
class ListFeed : public IDigestFeed
{
public:
    ListFeed(QStringList paths, Algorithm algorithm) : m_paths(std::move(paths)), m_algorithm(algorithm) {}
    FeedNext Next(FeedFile& file) override
    {
        if (m_next >= std::size_t(m_paths.size()))
            return FeedNext::End;
        file = FeedFile{m_next, m_paths[qsizetype(m_next)], m_algorithm};
        ++m_next;
        return FeedNext::File;
    }
    void Finished(std::size_t id, const Digest& digest) override
    {
        EXPECT_EQ(digest.algorithm(), m_algorithm);
        digests[id] = digest.Hex();
    }
    void Failed(std::size_t id, const CFileException&) override { failed.push_back(id); }
    void Read(std::uint64_t bytes) override
    {
        read += bytes;
        ++reports;
        if (onReport)
            onReport(reports);
    }
    bool StopRequested() const override { return false; }

    std::map<std::size_t, QString> digests;
    std::uint64_t read = 0;   // bytes reported read
    int reports = 0;          // calls of Read
    std::function<void(int report)> onReport;
    std::vector<std::size_t> failed;

private:
    QStringList m_paths;
    Algorithm m_algorithm;
    std::size_t m_next = 0;
};

// Whole files the way the run reads them (first read, then the engine's
// pieces), both feed loops, against the engine on the bytes in memory; a
// BLAKE3 file of 4 MiB or more is hashed in pieces on several threads, so
// the sizes go past that edge too. Each byte is reported read once.
TEST(EnginesTest, WholeFilesThroughTheFeed)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    std::vector<QByteArray> contents;
    QStringList paths;
    std::uint64_t total = 0;
    for (const qsizetype size : {qsizetype(0), qsizetype(1), 64 * KiB, 64 * KiB + 1, 1024 * KiB + 1,
                                 3 * 1024 * KiB + 777, 4 * 1024 * KiB - 1, 4 * 1024 * KiB, 4 * 1024 * KiB + 1,
                                 16 * 1024 * KiB + 1025}) {
        total += std::uint64_t(size);
        contents.push_back(RandomBytes(size, unsigned(size) * 3 + 1));
        paths << dir.filePath(QString::number(size));
        testfiles::Write(paths.back(), contents.back());
    }
    for (const Algorithm algorithm : kNew) {
        for (void (*run)(IDigestFeed&) : {RunDigestFeed, RunDigestFeedScalar}) {
            ListFeed feed(paths, algorithm);
            run(feed);
            EXPECT_TRUE(feed.failed.empty());
            EXPECT_EQ(feed.read, total) << TagName(algorithm).toStdString();
            ASSERT_EQ(feed.digests.size(), contents.size());
            for (std::size_t i = 0; i < contents.size(); ++i)
                EXPECT_EQ(feed.digests[i], HexOf(algorithm, contents[i]))
                    << TagName(algorithm).toStdString() << " " << paths[qsizetype(i)].toStdString();
        }
    }
}

// A long BLAKE3 file cut short while it is digested: after its first read,
// before its pieces' mapping is made, or at the first piece done, while the
// other threads hash theirs from the mapping. Its digest is that of what it
// holds now (read again as one stream), on both feed loops; nothing fails.
TEST(EnginesTest, Blake3OfAFileCutShortWhileDigestedIsWhatItNowHolds)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("cut.bin"));
    const QByteArray bytes = RandomBytes(9 * 1024 * KiB + 77, 21);
    const struct {
        const char* name;
        qsizetype cutTo;
        int atReport;   // 1: the first read's; 2: the first piece's
    } rows[] = {
        {"emptied after the first read", 0, 1},
        {"to a piece's edge after the first read", 3 * 1024 * KiB, 1},
        {"into a piece after the first read", 5 * 1024 * KiB + 1023, 1},
        {"below the split's edge at the first piece", 1024 * KiB + 5, 2},
        {"into a piece at the first piece", 4 * 1024 * KiB + 1, 2},
        {"to the pieces' end at the first piece", 9 * 1024 * KiB, 2},
    };
    for (const auto& row : rows) {
        for (void (*run)(IDigestFeed&) : {RunDigestFeed, RunDigestFeedScalar}) {
            SCOPED_TRACE(testing::Message() << row.name << (run == RunDigestFeed ? "" : ", scalar loop"));
            testfiles::Write(path, bytes);
            ListFeed feed({path}, Algorithm::BLAKE3);
            feed.onReport = [&](int report) {
                if (report == row.atReport) {
                    ASSERT_EQ(::truncate(QFile::encodeName(path).constData(), off_t(row.cutTo)), 0);
                }
            };
            run(feed);
            EXPECT_TRUE(feed.failed.empty());
            ASSERT_EQ(feed.digests.size(), 1u);
            EXPECT_EQ(feed.digests[0], HexOf(Algorithm::BLAKE3, bytes.left(row.cutTo)));
        }
    }
}

} // namespace
