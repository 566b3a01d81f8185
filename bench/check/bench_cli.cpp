// The command-line modes, run as the velmora binary, against coreutils on
// the files of set (b) (50,000 files of 1 to 64 KiB, page-cached):
//   velmora --check MD5SUMS      against md5sum -c MD5SUMS       goal <= 0.25x
//   velmora --check SHA256SUMS   against sha256sum -c SHA256SUMS goal <= 0.10x
//   velmora --digest FILE...     against md5sum FILE...          goal <= 0.25x
// and the lists of other algorithms, each made and checked by its own tool:
//   velmora --check B3SUMS       against b3sum -c B3SUMS         goal <= 0.40x
//   velmora --check SUMS.xxh128  against xxhsum -c (xxhsum -H2's list) <= 0.60x
//   velmora --check SUMS.sfv     against rhash -c (rhash --sfv's list) <= 0.40x
// b3sum -c digests each file of 16 KiB or more on several threads (it maps
// the file and hashes its chunks on every core); xxhsum and rhash use one.
// Each pair runs turn about, median of R; both sides' standard output must
// be byte for byte the same (rhash prints its own form: there velmora's
// output must say OK for every file, in order).
//
// Then the first-file trial: B3SUMS (and SHA256SUMS, and the XXH128 list)
// copied to a name that says nothing (sums-*.txt), so the 64 (32) digits
// are first read as SHA-256 (MD5) and the first file decides. Counted with
// strace: how often each of the set's files is opened, against the list under
// its own name; and the two timed turn about.
//
//   bench_cli [--part md5|lists|trial|all] [--repeat R] [--threads N] [--keep]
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
#include <sys/stat.h>
#include <unistd.h>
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
    const std::string* expected = nullptr;  // our output when the reference prints its own form
    std::string refName = {};               // the reference as printed, when not reference[0]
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
        if (ReadAll(ourOut) != (pair.expected ? *pair.expected : ReadAll(refOut))) {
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
                pair.refName.empty() ? pair.reference[0].c_str() : pair.refName.c_str(), ref.wall, ref.cpu);
    if (pair.goal > 0)
        std::printf("  time ratio %.3fx (goal <= %.2fx)%s, CPU time ratio %.3fx\n", ratio, pair.goal,
                    ratio <= pair.goal ? "" : "  MISSED", ours_.cpu / ref.cpu);
    else
        std::printf("  time ratio %.3fx, difference %+.3f s (CPU %+.3f s)\n", ratio, ours_.wall - ref.wall,
                    ours_.cpu - ref.cpu);
    std::fflush(stdout);
    return true;
}

// Lists of other algorithms: each made by its tool, checked by it, and by velmora.
bool RunLists(const std::string& dir, const std::vector<std::string>& files, const std::string& threads,
              int repeat)
{
    struct ListTool {
        std::vector<std::string> make;
        const char* list;
        const char* checker;
    };
    const ListTool tools[] = {
        {{"b3sum"}, "B3SUMS", "b3sum"},
        {{"xxhsum", "-H2"}, "SUMS.xxh128", "xxhsum"},
        {{"rhash", "--sfv"}, "SUMS.sfv", "rhash"},
    };
    for (const ListTool& t : tools) {
        if (!bench::ListSet(dir, files.size(), t.make, dir + "/" + t.list)) {
            std::fprintf(stderr, "bench_cli: %s could not list the set\n", t.make[0].c_str());
            return false;
        }
    }
    ::sync();
    // What velmora prints for a list every file of which is intact.
    static std::string allOk;
    allOk.clear();
    for (const std::string& f : files)
        allOk += f + ": OK\n";
    const Pair pairs[] = {
        {"--check over set b's B3SUMS (b3sum's list; b3sum -c hashes files >= 16 KiB on several threads)", 0.40,
         {"--check", "--threads", threads, "B3SUMS"}, {"b3sum", "-c", "B3SUMS"}},
        {"--check over set b's SUMS.xxh128 (xxhsum -H2's list)", 0.60,
         {"--check", "--threads", threads, "SUMS.xxh128"}, {"xxhsum", "-c", "SUMS.xxh128"}},
        {"--check over set b's SUMS.sfv (rhash --sfv's list, CRC-32)", 0.40,
         {"--check", "--threads", threads, "SUMS.sfv"}, {"rhash", "-c", "SUMS.sfv"}, &allOk},
    };
    bool ok = true;
    for (const Pair& pair : pairs)
        ok = RunPair(dir, pair, repeat) && ok;
    return ok;
}

// How often each of the set's files was opened by `velmora --check list`, by strace.
struct Opens {
    bool ok = false;
    long first = 0;    // opens of the list's first file
    long others = 0;   // opens of every other file of the set
};

Opens CountOpens(const std::string& dir, const std::string& firstName, const std::string& list,
                 const std::string& threads)
{
    Opens opens;
    const std::string trace = dir + "/bench-cli-strace.txt";
    const bench::ChildRun run = bench::RunChild(
        {"strace", "-f", "-qq", "-e", "trace=openat", "-o", trace, VELMORA_BINARY, "--check", "--threads", threads, list},
        "/dev/null", dir.c_str());
    if (!run.ok)
        return opens;
    // The run opens a file by its name in its folder (openat(folder, "f00000.bin")),
    // the trial by the listed path: the set's names end in unique fNNNNN.bin.
    std::ifstream in(trace);
    const std::string firstBase = "/" + firstName.substr(firstName.rfind('/') + 1) + "\"";
    const std::string firstAlone = "\"" + firstBase.substr(1);
    for (std::string line; std::getline(in, line);) {
        const size_t end = line.find(".bin\"");
        if (line.find("openat(") == std::string::npos || end == std::string::npos || end < 6
            || line[end - 6] != 'f')
            continue;
        const bool first = line.find(firstBase) != std::string::npos || line.find(firstAlone) != std::string::npos;
        ++(first ? opens.first : opens.others);
    }
    std::remove(trace.c_str());
    opens.ok = true;
    return opens;
}

// The first-file trial: the same list under its own name and under one that says nothing.
bool RunTrial(const std::string& dir, const std::vector<std::string>& files, const std::vector<size_t>& sizes,
              const std::string& threads, int repeat)
{
    struct Case {
        const char* named;      // the list under its own name (made by RunLists or main)
        const char* plain;      // the same bytes under a name that says nothing
        const char* firstRead;  // what the digits alone say
        const char* found;      // what the first file shows
    };
    const Case cases[] = {
        {"B3SUMS", "sums-b3.txt", "SHA-256", "BLAKE3"},
        {"SHA256SUMS", "sums-sha256.txt", "SHA-256", "SHA-256 (the first reading stands)"},
        {"SUMS.xxh128", "sums-xxh128.txt", "MD5", "XXH128"},
    };
    const bool haveStrace = bench::RunChild({"strace", "-V"}, "/dev/null").ok;
    std::printf("the first-file trial: the list's first file, %s, is %zu bytes\n", files[0].c_str(), sizes[0]);
    bool ok = true;
    for (const Case& c : cases) {
        struct stat st {};
        if (::stat((dir + "/" + c.named).c_str(), &st) != 0) {
            // B3SUMS and SUMS.xxh128 come from the lists part.
            if (!bench::ListSet(dir, files.size(),
                                std::string(c.named) == "B3SUMS" ? std::vector<std::string>{"b3sum"}
                                                                 : std::vector<std::string>{"xxhsum", "-H2"},
                                dir + "/" + c.named)) {
                std::fprintf(stderr, "bench_cli: could not make %s\n", c.named);
                return false;
            }
        }
        const std::string copy = "cp '" + dir + "/" + c.named + "' '" + dir + "/" + c.plain + "'";
        if (std::system(copy.c_str()) != 0) {
            std::fprintf(stderr, "bench_cli: could not copy %s\n", c.named);
            return false;
        }
        std::printf("%s as %s: read first as %s, found %s\n", c.named, c.plain, c.firstRead, c.found);
        if (haveStrace) {
            const Opens named = CountOpens(dir, files[0], c.named, threads);
            const Opens plain = CountOpens(dir, files[0], c.plain, threads);
            if (!named.ok || !plain.ok) {
                std::fprintf(stderr, "bench_cli: velmora --check under strace failed\n");
                ok = false;
                continue;
            }
            const long extra = plain.first - named.first;
            std::printf("  opens of the first file: %ld (as %s: %ld); of the set's other %zu files: %ld (%ld)\n",
                        plain.first, c.named, named.first, files.size() - 1, plain.others, named.others);
            std::printf("  extra digests: %ld of the first file, %ld of the others (goal: one of one file)%s\n",
                        extra, plain.others - named.others,
                        extra <= 1 && plain.others == named.others ? "" : "  MISSED");
        } else {
            std::printf("  no strace here: the opens are not counted\n");
        }
        const std::string what = std::string("  velmora --check ") + c.plain + " against velmora --check " + c.named;
        Pair pair = {what.c_str(), 0, {"--check", "--threads", threads, c.plain},
                     {VELMORA_BINARY, "--check", "--threads", threads, c.named}};
        pair.refName = std::string("as ") + c.named;
        ok = RunPair(dir, pair, repeat) && ok;
        std::remove((dir + "/" + c.plain).c_str());
    }
    return ok;
}

} // namespace

int main(int argc, char** argv)
{
    int repeat = 3;
    std::string threads = "0";
    std::string part = "all";
    bool keep = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--repeat") == 0 && i + 1 < argc)
            repeat = std::max(1, std::atoi(argv[++i]));
        else if (std::strcmp(argv[i], "--threads") == 0 && i + 1 < argc)
            threads = argv[++i];
        else if (std::strcmp(argv[i], "--part") == 0 && i + 1 < argc)
            part = argv[++i];
        else if (std::strcmp(argv[i], "--keep") == 0)
            keep = true;
    }
    if (part != "md5" && part != "lists" && part != "trial" && part != "all") {
        std::fprintf(stderr, "bench_cli: --part md5|lists|trial|all\n");
        return 2;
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
    if (part == "md5" || part == "all")
        for (const Pair& pair : pairs)
            ok = RunPair(dir, pair, repeat) && ok;
    if (part == "lists" || part == "all")
        ok = RunLists(dir, files, threads, repeat) && ok;
    if (part == "trial" || part == "all")
        ok = RunTrial(dir, files, sizes, threads, repeat) && ok;
    if (!keep) {
        const std::string cmd = "rm -rf '" + dir + "'";
        if (std::system(cmd.c_str()) != 0)
            std::fprintf(stderr, "bench_cli: could not remove %s\n", dir.c_str());
    }
    return ok ? 0 : 1;
}
