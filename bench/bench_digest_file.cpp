// DigestFile against md5sum on the same page-cached 1 GiB file, in one
// process: the two take turns, three rounds each, and the medians of their
// times are compared. The file goes in $TMPDIR (or /tmp) and is removed at
// the end. An optional argument gives the size in MiB instead.
#include "BenchClock.h"
#include "BenchProcess.h"
#include "MD5Checksum.h"
#include "DigestFeed.h"

#include <QFile>
#include <QString>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

namespace {

constexpr int kRounds = 3;

[[noreturn]] void Die(const std::string& what)
{
    std::fprintf(stderr, "bench_digest_file: %s: %s\n", what.c_str(), std::strerror(errno));
    std::exit(2);
}

// Removes the file however the benchmark ends (normal exit or Die).
std::string g_path;
void RemoveFile()
{
    if (!g_path.empty())
        ::unlink(g_path.c_str());
}

std::string MakeFile(size_t bytes)
{
    const char* dir = std::getenv("TMPDIR");
    std::string path = std::string(dir && *dir ? dir : "/tmp") + "/velmora-bench-XXXXXX";
    const int fd = ::mkstemp(path.data());
    if (fd < 0)
        Die("cannot create a file in " + path);
    g_path = path;
    std::atexit(RemoveFile);

    std::vector<uint64_t> block((size_t{4} << 20) / 8);
    uint64_t s = 0x243f6a8885a308d3u;
    for (size_t done = 0; done < bytes;) {
        for (auto& w : block) {
            s ^= s << 13; s ^= s >> 7; s ^= s << 17;
            w = s;
        }
        const size_t n = std::min(bytes - done, block.size() * 8);
        if (::write(fd, block.data(), n) != ssize_t(n))
            Die("cannot write " + path);
        done += n;
    }
    // Written back now, so that no writeback runs during the timings; the
    // pages stay in the cache.
    if (::fsync(fd) != 0)
        Die("cannot sync " + path);
    ::close(fd);
    return path;
}

// Runs md5sum on the file; returns its digest text and its time (wall, and
// the child's user + system CPU).
std::string RunMd5sum(const std::string& path, bench::Span* span)
{
    const bench::ChildRun run = bench::RunChild({"md5sum", path});
    if (!run.started)
        Die("cannot run md5sum");
    if (!run.ok) {
        std::fprintf(stderr, "bench_digest_file: md5sum failed\n");
        std::exit(2);
    }
    *span = run.span;
    return run.output.substr(0, 32);
}

std::string RunDigestFile(const QString& path, bench::Span* span)
{
    // Our own CPU time includes the system time of the reads, as md5sum's does.
    rusage before {}, after {};
    std::string text;
    ::getrusage(RUSAGE_THREAD, &before);
    *span = bench::Measure([&] { text = CMD5Checksum::DigestFile(path).toStdString(); });
    ::getrusage(RUSAGE_THREAD, &after);
    span->cpu = bench::CpuSeconds(after) - bench::CpuSeconds(before);
    return text;
}

// One file through the digest seam the run's workers use, with `algorithm`.
class OneFileFeed final : public IDigestFeed
{
public:
    OneFileFeed(const QString& path, Algorithm algorithm) : m_path(path), m_algorithm(algorithm) {}
    FeedNext Next(FeedFile& file) override
    {
        if (m_given)
            return FeedNext::End;
        m_given = true;
        file = FeedFile{0, m_path, m_algorithm};
        return FeedNext::File;
    }
    void Finished(std::size_t, const Digest& digest) override { hex = digest.Hex().toStdString(); }
    void Failed(std::size_t, const CFileException&) override {}
    void Read(std::uint64_t) override {}
    bool StopRequested() const override { return false; }
    std::string hex;
private:
    QString m_path;
    Algorithm m_algorithm;
    bool m_given = false;
};

std::string RunSeam(const QString& path, Algorithm algorithm, bench::Span* span)
{
    rusage before {}, after {};
    OneFileFeed feed(path, algorithm);
    ::getrusage(RUSAGE_THREAD, &before);
    *span = bench::Measure([&] { RunDigestFeedScalar(feed); });
    ::getrusage(RUSAGE_THREAD, &after);
    span->cpu = bench::CpuSeconds(after) - bench::CpuSeconds(before);
    return feed.hex;
}

std::string RunTool(const char* tool, const std::string& path, bench::Span* span)
{
    const bench::ChildRun run = bench::RunChild({tool, path});
    if (!run.started || !run.ok) {
        std::fprintf(stderr, "bench_digest_file: %s failed\n", tool);
        std::exit(2);
    }
    *span = run.span;
    return run.output.substr(0, run.output.find(' '));
}

// SHA-256 of the same file through libcrypto against sha256sum.
void CompareSha256(const std::string& path, const QString& qpath, size_t mib)
{
    bench::Span ignored;
    if (RunSeam(qpath, Algorithm::SHA256, &ignored) != RunTool("sha256sum", path, &ignored)) {
        std::fprintf(stderr, "bench_digest_file: SHA-256 digests differ\n");
        std::exit(1);
    }
    std::vector<bench::Span> ours, theirs;
    for (int r = 0; r < kRounds; ++r) {
        bench::Span a, b;
        if (r % 2 == 0) {
            RunSeam(qpath, Algorithm::SHA256, &a);
            RunTool("sha256sum", path, &b);
        } else {
            RunTool("sha256sum", path, &b);
            RunSeam(qpath, Algorithm::SHA256, &a);
        }
        ours.push_back(a);
        theirs.push_back(b);
    }
    const bench::Span o = bench::MedianSpan(ours);
    const bench::Span t = bench::MedianSpan(theirs);
    std::printf("SHA-256 vs sha256sum: %zu MiB page-cached file, median of %d, turns alternated\n", mib, kRounds);
    std::printf("  %-12s %10.3f %10.3f %10.1f\n", "sha256sum", t.wall, t.cpu, double(mib) / t.wall);
    std::printf("  %-12s %10.3f %10.3f %10.1f\n", "SHA-256", o.wall, o.cpu, double(mib) / o.wall);
    std::printf("SHA-256/sha256sum time ratio: %.3f wall time, %.3f CPU time (goal <= 0.30)%s\n",
                o.wall / t.wall, o.cpu / t.cpu, o.wall / t.wall <= 0.30 ? "" : "  MISSED");
}

} // namespace

int main(int argc, char** argv)
{
    const size_t mib = argc > 1 ? std::strtoul(argv[1], nullptr, 10) : 1024;
    if (mib == 0) {
        std::fprintf(stderr, "usage: bench_digest_file [size in MiB, default 1024]\n");
        return 2;
    }
    const std::string path = MakeFile(mib << 20);
    const QString qpath = QFile::decodeName(path.c_str());

    // Warm-up: both read the whole file once, which also checks that they agree.
    bench::Span ignored;
    const std::string ours = RunDigestFile(qpath, &ignored);
    const std::string theirs = RunMd5sum(path, &ignored);
    if (ours != theirs) {
        std::fprintf(stderr, "bench_digest_file: DigestFile %s, md5sum %s\n", ours.c_str(),
                     theirs.c_str());
        return 1;
    }

    std::vector<bench::Span> digestFile, md5sum;
    for (int r = 0; r < kRounds; ++r) {
        bench::Span a, b;
        if (r % 2 == 0) {
            RunDigestFile(qpath, &a);
            RunMd5sum(path, &b);
        } else {
            RunMd5sum(path, &b);
            RunDigestFile(qpath, &a);
        }
        digestFile.push_back(a);
        md5sum.push_back(b);
    }

    const bench::Span ours_ = bench::MedianSpan(digestFile);
    const bench::Span ref = bench::MedianSpan(md5sum);
    std::printf("DigestFile vs md5sum: %zu MiB page-cached file, median of %d, turns alternated\n",
                mib, kRounds);
    std::printf("  %-12s %10s %10s %10s\n", "", "wall s", "CPU s", "MiB/s");
    std::printf("  %-12s %10.3f %10.3f %10.1f\n", "md5sum", ref.wall, ref.cpu, double(mib) / ref.wall);
    std::printf("  %-12s %10.3f %10.3f %10.1f\n", "DigestFile", ours_.wall, ours_.cpu,
                double(mib) / ours_.wall);
    std::printf("DigestFile/md5sum time ratio: %.3f wall time, %.3f CPU time (goal <= 0.90)\n",
                ours_.wall / ref.wall, ours_.cpu / ref.cpu);
    CompareSha256(path, qpath, mib);
    return 0;
}
