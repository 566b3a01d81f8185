// BLAKE3, XXH128 and CRC-32 of one page-cached 1 GiB file, as the program
// runs them (velmora --digest --algorithm ...), against b3sum, xxhsum -H2 and
// rhash --crc32 on the same file in the same run: the two take turns,
// kProcessRounds rounds each, and the medians of their times are compared.
// Each also digests an empty file in the same turns: its time is the
// program's start and end, and what the large file takes beyond it is the
// digest's own. b3sum uses every core, as velmora does. Then BLAKE3's pieces of the same file in this
// process, read with pread against hashed from a mapping, and the BLAKE3
// engine's paths on bytes in memory.
// The file goes in $TMPDIR (or /tmp) and is removed at the end; an optional
// argument gives its size in MiB instead.
#include "BenchClock.h"
#include "BenchProcess.h"
#include "Blake3.h"
#include "Blake3Split.h"
#include "File.h"
#include "FileMapping.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <QString>

#include <optional>
#include <thread>

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

namespace {

constexpr int kRounds = 3;
// Runs of a whole program differ by milliseconds on a shared machine: more
// of them, for medians that hold still.
constexpr int kProcessRounds = 11;

[[noreturn]] void Die(const std::string& what)
{
    std::fprintf(stderr, "bench_blake3: %s: %s\n", what.c_str(), std::strerror(errno));
    std::exit(2);
}

std::vector<std::string> g_paths;
void RemoveFiles()
{
    for (const std::string& path : g_paths)
        ::unlink(path.c_str());
}

// Bytes from a xorshift generator: no pattern any engine could take a short cut on.
void Fill(std::vector<std::uint64_t>& words, std::uint64_t& s)
{
    for (auto& w : words) {
        s ^= s << 13;
        s ^= s >> 7;
        s ^= s << 17;
        w = s;
    }
}

std::string MakeFile(std::size_t bytes)
{
    const char* dir = std::getenv("TMPDIR");
    std::string path = std::string(dir && *dir ? dir : "/tmp") + "/velmora-bench-XXXXXX";
    const int fd = ::mkstemp(path.data());
    if (fd < 0)
        Die("cannot create a file in " + path);
    if (g_paths.empty())
        std::atexit(RemoveFiles);
    g_paths.push_back(path);
    std::vector<std::uint64_t> block((std::size_t{4} << 20) / 8);
    std::uint64_t s = 0x243f6a8885a308d3u;
    for (std::size_t done = 0; done < bytes;) {
        Fill(block, s);
        const std::size_t n = std::min(bytes - done, block.size() * 8);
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

// Runs `args` and returns the first word of its output (the hex of a GNU line).
std::string Run(const std::vector<std::string>& args, bench::Span* span)
{
    const bench::ChildRun run = bench::RunChild(args);
    if (!run.started || !run.ok) {
        std::fprintf(stderr, "bench_blake3: %s failed\n", args[0].c_str());
        std::exit(2);
    }
    *span = run.span;
    return run.output.substr(0, run.output.find(' '));
}

// One comparison: velmora --digest --algorithm `algorithm` against `tool`,
// on `path` and on the empty file `empty`. Returns false when the tool is missing.
bool Compare(const char* algorithm, const std::vector<std::string>& tool, const std::string& path,
             const std::string& empty, std::size_t mib, double goal)
{
    const std::vector<std::string> ours = {VELMORA_BINARY, "--digest", "--algorithm", algorithm};
    if (!bench::RunChild({"sh", "-c", "command -v " + tool[0] + " >/dev/null"}).ok) {
        std::printf("%s: %s is not installed, not compared\n", algorithm, tool[0].c_str());
        return false;
    }
    const auto on = [](std::vector<std::string> command, const std::string& file) {
        command.push_back(file);
        return command;
    };
    // Warm-up: both read the whole file once, which also checks that they agree.
    bench::Span ignored;
    const std::string a = Run(on(ours, path), &ignored), b = Run(on(tool, path), &ignored);
    if (a != b) {
        std::fprintf(stderr, "bench_blake3: %s: velmora %s, %s %s\n", algorithm, a.c_str(), tool[0].c_str(),
                     b.c_str());
        std::exit(1);
    }
    // [0] velmora, [1] the tool; each on the file and on the empty one.
    std::vector<bench::Span> full[2], start[2];
    for (int r = 0; r < kProcessRounds; ++r) {
        for (int turn = 0; turn < 2; ++turn) {
            const int who = (r + turn) % 2;
            const std::vector<std::string>& command = who == 0 ? ours : tool;
            bench::Span x, y;
            Run(on(command, path), &x);
            Run(on(command, empty), &y);
            full[who].push_back(x);
            start[who].push_back(y);
        }
    }
    const bench::Span o = bench::MedianSpan(full[0]), t = bench::MedianSpan(full[1]);
    const bench::Span o0 = bench::MedianSpan(start[0]), t0 = bench::MedianSpan(start[1]);
    std::string command;
    for (const std::string& word : tool)
        command += (command.empty() ? "" : " ") + word;
    std::printf("%s: velmora --digest against %s, %zu MiB page-cached file, median of %d, turns alternated\n",
                algorithm, command.c_str(), mib, kProcessRounds);
    std::printf("  %-24s %10s %10s %10s %14s\n", "", "wall s", "CPU s", "MiB/s", "empty file s");
    std::printf("  %-24s %10.3f %10.3f %10.1f %14.4f\n", command.c_str(), t.wall, t.cpu, double(mib) / t.wall,
                t0.wall);
    std::printf("  %-24s %10.3f %10.3f %10.1f %14.4f\n", "velmora", o.wall, o.cpu, double(mib) / o.wall, o0.wall);
    std::printf("%s velmora/%s time ratio: %.3f wall time, %.3f CPU time", algorithm, tool[0].c_str(),
                o.wall / t.wall, o.cpu / t.cpu);
    if (goal > 0)
        std::printf(" (goal <= %.2f wall)%s", goal, o.wall / t.wall <= goal ? "" : "  MISSED");
    std::printf("\n");
    // The medians' difference: what the file costs beyond starting and ending the program.
    std::printf("%s velmora/%s beyond the empty file's time: %.3f wall time (%.4f s against %.4f s)\n\n",
                algorithm, tool[0].c_str(), (o.wall - o0.wall) / (t.wall - t0.wall), o.wall - o0.wall,
                t.wall - t0.wall);
    return true;
}

// The engine's paths on 256 MiB in memory, in the engine's own read size.
void PathsInMemory()
{
    std::vector<std::uint64_t> words((std::size_t{256} << 20) / 8);
    std::uint64_t s = 0x13198a2e03707344u;
    Fill(words, s);
    const auto* data = reinterpret_cast<const std::uint8_t*>(words.data());
    const std::size_t size = words.size() * 8, piece = 256 * 1024;
    std::printf("BLAKE3 paths on %zu MiB in memory, %zu KiB a call, one thread, best of %d\n", size >> 20,
                piece >> 10, kRounds);
    for (const Blake3Isa isa : {Blake3Isa::scalar, Blake3Isa::avx2, Blake3Isa::avx512}) {
        const Blake3Path* path = Blake3PathFor(isa);
        if (!path)
            continue;
        double best = 1e30;
        for (int r = 0; r < kRounds; ++r) {
            CBlake3 blake3(*path);
            std::uint8_t digest[blake3::kCvBytes];
            const bench::Span span = bench::Measure([&] {
                for (std::size_t at = 0; at < size; at += piece)
                    blake3.Update(data + at, std::min(piece, size - at));
                blake3.Final(digest);
            });
            best = std::min(best, span.cpu);
        }
        std::printf("  %-8s %8.0f MiB/s CPU time%s\n", path->name, double(size >> 20) / best,
                    path == &Blake3Selected() ? "  (selected)" : "");
    }
}

// The page faults this process has taken that needed no disk.
long MinorFaults()
{
    rusage usage {};
    ::getrusage(RUSAGE_SELF, &usage);
    return usage.ru_minflt;
}

// The whole pieces of the page-cached file hashed on every core in this
// process, as velmora --digest hashes them but without its start-up: read
// piece by piece with pread, and straight from a mapping of them (mapping
// and unmapping counted in), with each piece's pages first checked to be in
// memory as the program does, and without that check. Turns rotate; medians.
void PiecesInProcess(const std::string& path, std::size_t mib)
{
    constexpr int kTurns = 15;
    CFile file(QString::fromStdString(path));
    const Blake3Pieces pieces = Blake3PlanPieces(file.GetLength(), 1024 * 1024);
    const unsigned threads = std::thread::hardware_concurrency();
    const auto keepGoing = [](std::uint64_t) { return true; };
    const Blake3ReadAt read = [&](std::uint64_t offset, std::uint8_t* buffer, std::size_t size) {
        return std::size_t(file.ReadAt(buffer, std::uint32_t(size), offset));
    };
    const struct Way {
        const char* name;
        bool mapped;
        Blake3FromMapping which;
    } ways[] = {
        {"read with pread", false, Blake3FromMapping::InMemory},
        {"mapped (as velmora)", true, Blake3FromMapping::InMemory},
        {"mapped, pages unchecked", true, Blake3FromMapping::Every},
    };
    constexpr std::size_t kWays = std::size(ways);
    std::vector<bench::Span> spans[kWays];
    std::vector<double> faults[kWays], unmaps;
    for (int turn = 0; turn < kTurns; ++turn) {
        for (std::size_t k = 0; k < kWays; ++k) {
            const std::size_t w = (std::size_t(turn) + k) % kWays;
            CBlake3 blake3;
            Blake3SplitEnd end = Blake3SplitEnd::Short;
            const long before = MinorFaults();
            const bench::Span span = bench::Measure(
                [&] {
                    if (!ways[w].mapped) {
                        end = Blake3HashPieces(blake3, pieces, threads, read, keepGoing);
                        return;
                    }
                    std::optional<CFileMapping> mapping;
                    mapping.emplace(file, pieces.count * pieces.pieceBytes);
                    if (!mapping->IsMapped()) {
                        std::fprintf(stderr, "bench_blake3: cannot map %s\n", path.c_str());
                        std::exit(2);
                    }
                    end = Blake3HashPieces(blake3, pieces, threads, *mapping, ways[w].which, read, keepGoing);
                    unmaps.push_back(bench::Measure([&] { mapping.reset(); }).wall);
                },
                bench::ProcessCpuSeconds);
            if (end != Blake3SplitEnd::Done) {
                std::fprintf(stderr, "bench_blake3: the pieces were not all hashed\n");
                std::exit(1);
            }
            spans[w].push_back(span);
            faults[w].push_back(double(MinorFaults() - before));
        }
    }
    std::printf("BLAKE3 pieces of the %zu MiB page-cached file in this process, %u threads, median of %d, turns "
                "rotated\n",
                mib, threads, kTurns);
    std::printf("  %-24s %10s %10s %10s %10s\n", "", "wall s", "CPU s", "MiB/s", "faults");
    for (std::size_t w = 0; w < kWays; ++w) {
        const bench::Span m = bench::MedianSpan(spans[w]);
        std::printf("  %-24s %10.4f %10.4f %10.1f %10.0f\n", ways[w].name, m.wall, m.cpu, double(mib) / m.wall,
                    bench::Median(faults[w]));
    }
    std::printf("  (unmapping: %.4f s of the mapped wall time)\n", bench::Median(unmaps));
    const bench::Span r = bench::MedianSpan(spans[0]), m = bench::MedianSpan(spans[1]);
    std::printf("mapped/pread time ratio: %.3f wall time, %.3f CPU time\n\n", m.wall / r.wall, m.cpu / r.cpu);
}

} // namespace

int main(int argc, char** argv)
{
    const std::size_t mib = argc > 1 ? std::strtoul(argv[1], nullptr, 10) : 1024;
    if (mib == 0) {
        std::fprintf(stderr, "usage: bench_blake3 [size in MiB, default 1024]\n");
        return 2;
    }
    const std::string path = MakeFile(mib << 20), empty = MakeFile(0);
    Compare("BLAKE3", {"b3sum"}, path, empty, mib, 1.0);
    Compare("XXH128", {"xxhsum", "-q", "-H2"}, path, empty, mib, 0);
    Compare("CRC32", {"rhash", "--crc32", "--simple"}, path, empty, mib, 0);
    PiecesInProcess(path, mib);
    PathsInMemory();
    return 0;
}
