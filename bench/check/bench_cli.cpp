// The command-line modes, run as the velmora binary, against coreutils on
// the files of set (b) (50,000 files of 1 to 64 KiB, page-cached):
//   velmora --check MD5SUMS      against md5sum -c MD5SUMS       goal <= 0.25x
//   velmora --check SHA256SUMS   against sha256sum -c SHA256SUMS goal <= 0.10x
//   velmora --digest FILE...     against md5sum FILE...          goal <= 0.25x
// Each pair runs turn about, median of R; both sides' standard output must
// be byte for byte the same.
//
//   bench_cli [--repeat R] [--threads N] [--keep]
//
// --threads is given to velmora (0, the default: velmora's own, one worker per CPU). The
// set is shared with bench_check_run, in $TMPDIR (or /tmp)/velmora-bench-run-b,
// and reused when it is there; it is removed afterwards unless --keep.

#include "BenchClock.h"
#include "BenchProcess.h"
#include "BenchSets.h"
#include "MD5Lanes.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

std::string ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

struct Pair {
    const char* what;
    double goal;
    std::vector<std::string> ours;        // after the binary's path
    std::vector<std::string> reference;
};

// Times one pair; false when either side failed or their outputs differ.
bool RunPair(const std::string& dir, const Pair& pair, int repeat)
{
    std::vector<bench::Span> ourSpans, refSpans;
    const std::string ourOut = dir + "/bench-cli-ours.out", refOut = dir + "/bench-cli-ref.out";
    std::vector<std::string> ours = {VELMORA_BINARY};
    ours.insert(ours.end(), pair.ours.begin(), pair.ours.end());
    for (int r = 0; r < repeat; ++r) {
        const bench::ChildRun ref = bench::RunChild(pair.reference, refOut.c_str(), dir.c_str());
        const bench::ChildRun run = bench::RunChild(ours, ourOut.c_str(), dir.c_str());
        if (!ref.ok || !run.ok) {
            std::fprintf(stderr, "bench_cli: %s: %s failed\n", pair.what, ref.ok ? "velmora" : pair.reference[0].c_str());
            return false;
        }
        if (ReadAll(ourOut) != ReadAll(refOut)) {
            std::fprintf(stderr, "bench_cli: %s: the outputs differ\n", pair.what);
            return false;
        }
        refSpans.push_back(ref.span);
        ourSpans.push_back(run.span);
    }
    std::remove(ourOut.c_str());
    std::remove(refOut.c_str());
    const bench::Span ours_ = bench::MedianSpan(ourSpans), ref = bench::MedianSpan(refSpans);
    const double ratio = ours_.wall / ref.wall;
    std::printf("%s\n", pair.what);
    std::printf("  velmora: %.3f s (CPU %.3f s)   %s: %.3f s (CPU %.3f s)\n", ours_.wall, ours_.cpu,
                pair.reference[0].c_str(), ref.wall, ref.cpu);
    std::printf("  time ratio %.3fx (goal <= %.2fx)%s\n", ratio, pair.goal, ratio <= pair.goal ? "" : "  MISSED");
    std::fflush(stdout);
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    int repeat = 3;
    std::string threads = "0";
    bool keep = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--repeat") == 0 && i + 1 < argc)
            repeat = std::max(1, std::atoi(argv[++i]));
        else if (std::strcmp(argv[i], "--threads") == 0 && i + 1 < argc)
            threads = argv[++i];
        else if (std::strcmp(argv[i], "--keep") == 0)
            keep = true;
    }

    const std::string dir = bench::SetDir('b');
    const std::vector<size_t> sizes = bench::SetBSizes();
    if (!bench::SetMatches(dir, sizes)) {
        std::printf("generating set b (%zu files) in %s\n", sizes.size(), dir.c_str());
        std::fflush(stdout);
        if (!bench::MakeSet(dir, sizes)) {
            std::fprintf(stderr, "bench_cli: could not make the files in %s\n", dir.c_str());
            return 1;
        }
    }
    std::vector<std::string> files;
    for (size_t i = 0; i < sizes.size(); ++i)
        files.push_back(bench::SetFileName(static_cast<int>(i)));
    std::vector<std::string> sha256 = {"sha256sum"};
    sha256.insert(sha256.end(), files.begin(), files.end());
    if (!bench::RunProcess(dir, sha256, (dir + "/SHA256SUMS").c_str())) {
        std::fprintf(stderr, "bench_cli: sha256sum could not list the set\n");
        return 1;
    }
    ::sync();
    // Page-cache the files (and check the list once).
    if (!bench::RunProcess(dir, {"md5sum", "--quiet", "-c", "MD5SUMS"}, nullptr)) {
        std::fprintf(stderr, "bench_cli: md5sum -c failed\n");
        return 1;
    }

    std::vector<std::string> digestOurs = {"--digest", "--threads", threads};
    digestOurs.insert(digestOurs.end(), files.begin(), files.end());
    std::vector<std::string> digestRef = {"md5sum"};
    digestRef.insert(digestRef.end(), files.begin(), files.end());
    const Pair pairs[] = {
        {"--check over set b's MD5SUMS (50,000 files of 1 to 64 KiB, 0.78 GB)", 0.25,
         {"--check", "--threads", threads, "MD5SUMS"}, {"md5sum", "-c", "MD5SUMS"}},
        {"--check over set b's SHA256SUMS", 0.10,
         {"--check", "--threads", threads, "SHA256SUMS"}, {"sha256sum", "-c", "SHA256SUMS"}},
        {"--digest over set b's files", 0.25, digestOurs, digestRef},
    };
    std::printf("velmora command line on set b, MD5 path %s, median of %d\n", MD5LanesIsaName(), repeat);
    bool ok = true;
    for (const Pair& pair : pairs)
        ok = RunPair(dir, pair, repeat) && ok;
    if (!keep) {
        const std::string cmd = "rm -rf '" + dir + "'";
        if (std::system(cmd.c_str()) != 0)
            std::fprintf(stderr, "bench_cli: could not remove %s\n", dir.c_str());
    }
    return ok ? 0 : 1;
}
