// DigestFile against md5sum on the same page-cached 1 GiB file, in one
// process: the two take turns, three rounds each, and the medians of their
// times are compared. The file goes in $TMPDIR (or /tmp) and is removed at
// the end. An optional argument gives the size in MiB instead.
#include "BenchClock.h"
#include "BenchProcess.h"
#include "MD5Checksum.h"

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
    return 0;
}
