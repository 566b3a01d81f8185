// A verification run through the commands (OnOpenListFile, then OnRunCheck,
// with the run's worker threads) against `md5sum -c` on the same files, on
// four sets:
//   a  2,000 files of 1 KiB to 4 MiB (log-uniform, about 1 GB)   goal <= 0.08x
//   b  50,000 files of 1 to 64 KiB (log-uniform, about 0.8 GB)    goal <= 0.15x
//   c  one 1 GiB file and 2,000 files of 1 to 64 KiB             goal <= 0.90x
//   d  100,000 files shaped like a system's (see SetDSizes,
//      folders 4 to 10 deep, about 2.7 GB)                        goal <= 0.15x
// page-cached, or with --cold from a cold cache (the caches are dropped
// before every run of either side; that needs root)     goal <= 0.40x
// Runs alternate, median of R each.
//
// With --algorithm, the list is that algorithm's, made and checked by its
// own tool: sha256sum, b3sum, xxhsum -H2, rhash --sfv (goals 0.10x, 0.40x,
// 0.60x, 0.40x of the tool's -c).
//
//   bench_check_run [--set a|b|c|d|all] [--algorithm md5|sha256|blake3|xxh128|crc32] [--threads N]
//                   [--repeat R] [--cold] [--keep]
//
// --threads is the run's worker count (0, the default: the program's own
// default). Each set goes to $TMPDIR (or /tmp)/velmora-bench-run-<set> and
// is removed afterwards unless --keep; a set left there is reused.

#include "BenchClock.h"
#include "BenchProcess.h"
#include "BenchSets.h"
#include "CheckList.h"
#include "ListCtrl.h"
#include "MD5Lanes.h"
#include "ScriptedUiServices.h"
#include "velmoraDoc.h"

#include <QString>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

struct Set {
    char name;
    const char* what;
    double goal;               // our time over md5sum's
    std::vector<size_t> sizes;
};

Set MakeSetSpec(char name)
{
    switch (name) {
    case 'a':
        return {'a', "2,000 files of 1 KiB to 4 MiB", 0.08, bench::SetASizes()};
    case 'b':
        return {'b', "50,000 files of 1 to 64 KiB", 0.15, bench::SetBSizes()};
    case 'd':
        return {'d', "100,000 files shaped like a system's", 0.15, bench::SetDSizes()};
    default: {
        std::vector<size_t> sizes = bench::LogUniform(2000, 10.0, 16.0);
        sizes.insert(sizes.begin(), size_t(1) << 30);
        return {'c', "one 1 GiB file and 2,000 files of 1 to 64 KiB", 0.90, sizes};
    }
    }
}

bench::NameFn NamesOf(char set)
{
    return set == 'd' ? bench::NameFn(bench::SetDFileName) : bench::NameFn(bench::SetFileName);
}

// With --cold: the page cache is emptied before each timed run.
bool g_cold = false;
constexpr double kColdGoal = 0.40;

bool DropCaches()
{
    ::sync();
    std::FILE* f = std::fopen("/proc/sys/vm/drop_caches", "w");
    if (!f)
        return false;
    const bool ok = std::fputs("3\n", f) >= 0;
    return std::fclose(f) == 0 && ok;
}

// The checker a run is measured against, and the list it reads.
struct Checker {
    const char* tool;      // "md5sum", "sha256sum"
    const char* list;      // "MD5SUMS", "SHA256SUMS"
    double goal;           // our time over the tool's, 0 for the set's own goal
    std::vector<std::string> make = {};   // what writes the list, when not the tool alone
};
Checker g_checker = {"md5sum", "MD5SUMS", 0};

// Makes the set's list with the checker's tool, unless it is there already.
bool MakeList(const std::string& dir, const std::vector<size_t>& sizes, const bench::NameFn& nameOf)
{
    struct stat st {};
    if (::stat((dir + "/" + g_checker.list).c_str(), &st) == 0 && st.st_size > 0)
        return true;
    const std::vector<std::string> make =
        g_checker.make.empty() ? std::vector<std::string>{g_checker.tool} : g_checker.make;
    return bench::ListSet(dir, sizes.size(), make, dir + "/" + g_checker.list, nameOf);
}

// Measures one set; false when something failed.
bool RunSet(Set set, unsigned threads, int repeat, bool keep)
{
    if (g_checker.goal > 0)
        set.goal = g_checker.goal;
    if (g_cold)
        set.goal = kColdGoal;
    const bench::NameFn nameOf = NamesOf(set.name);
    const std::string dir = bench::SetDir(set.name);
    const std::vector<size_t>& sizes = set.sizes;
    const int files = static_cast<int>(sizes.size());
    size_t total = 0;
    for (size_t s : sizes)
        total += s;
    if (!bench::SetMatches(dir, sizes, nameOf)) {
        std::printf("generating %d files, %.2f GB, in %s\n", files, static_cast<double>(total) / 1e9,
                    dir.c_str());
        std::fflush(stdout);
        if (!bench::MakeSet(dir, sizes, nameOf)) {
            std::fprintf(stderr, "bench_check_run: could not make the files in %s\n", dir.c_str());
            return false;
        }
    }

    if (!MakeList(dir, sizes, nameOf)) {
        std::fprintf(stderr, "bench_check_run: %s could not list %s\n", g_checker.tool, dir.c_str());
        return false;
    }
    // Nothing of the set's writing may still be going to disk while either
    // side is timed.
    ::sync();
    // Warm the page cache and check the list once.
    if (!bench::RunProcess(dir, {g_checker.tool, "-c", g_checker.list}, nullptr)) {
        std::fprintf(stderr, "bench_check_run: %s -c failed\n", g_checker.tool);
        return false;
    }

    std::vector<bench::Span> oursRuns, refRuns;
    const QString list = QString::fromStdString(dir + "/" + g_checker.list);
    unsigned workers = 0;
    for (int r = 0; r < repeat; ++r) {
        if (g_cold && !DropCaches()) {
            std::printf("set %c: no cold-cache figure here: the page cache cannot be dropped (that needs root)\n",
                        set.name);
            return true;
        }
        bench::Span ref;
        if (!bench::RunProcess(dir, {g_checker.tool, "-c", g_checker.list}, nullptr, &ref)) {
            std::fprintf(stderr, "bench_check_run: %s -c failed\n", g_checker.tool);
            return false;
        }
        refRuns.push_back(ref);

        CListCtrl ctrl;
        CvelmoraDoc doc;
        ScriptedUiServices ui;
        CCheckList commands(ctrl, doc, ui);
        commands.SetWorkerCount(threads);
        workers = commands.WorkerCount();
        ui.AnswerFileDialog(list);
        if (g_cold)
            DropCaches();
        const bench::Span ours = bench::Measure(
            [&] {
                commands.OnOpenListFile();
                commands.OnRunCheck();
            },
            bench::ProcessCpuSeconds);
        oursRuns.push_back(ours);
        if (!ui.boxes.empty() || doc.m_nPassedCount != files || doc.m_nModifiedCount != 0) {
            std::fprintf(stderr, "bench_check_run: the run did not pass every file (%d of %d)\n",
                         doc.m_nPassedCount, files);
            return false;
        }
    }

    if (!keep) {
        const std::string cmd = "rm -rf '" + dir + "'";
        if (std::system(cmd.c_str()) != 0)
            std::fprintf(stderr, "bench_check_run: could not remove %s\n", dir.c_str());
    }

    const bench::Span ours = bench::MedianSpan(oursRuns);
    const bench::Span ref = bench::MedianSpan(refRuns);
    const double ratio = ours.wall / ref.wall;
    std::printf("set %c: verification run of %s (%s), %.2f GB %s, %u workers, MD5 path %s, median of %d\n",
                set.name, set.what, g_checker.list, static_cast<double>(total) / 1e9,
                g_cold ? "from a cold cache" : "page-cached", workers, MD5LanesIsaName(), repeat);
    std::printf("  OnOpenListFile + OnRunCheck: %.3f s (CPU %.3f s)\n", ours.wall, ours.cpu);
    std::printf("  %s -c:%*s%.3f s (CPU %.3f s)\n", g_checker.tool,
                static_cast<int>(25 - std::strlen(g_checker.tool)), "", ref.wall, ref.cpu);
    std::printf("  time ratio %.3fx (goal <= %.2fx)%s, CPU time ratio %.3fx\n", ratio, set.goal,
                ratio <= set.goal ? "" : "  MISSED", ours.cpu / ref.cpu);
    std::fflush(stdout);
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    std::string sets = "abc";
    unsigned threads = 0;
    int repeat = 3;
    bool keep = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--set") == 0 && i + 1 < argc) {
            sets = argv[++i];
            if (sets == "all")
                sets = "abcd";
        } else if (std::strcmp(argv[i], "--threads") == 0 && i + 1 < argc) {
            threads = static_cast<unsigned>(std::max(0, std::atoi(argv[++i])));
        } else if (std::strcmp(argv[i], "--repeat") == 0 && i + 1 < argc) {
            repeat = std::max(1, std::atoi(argv[++i]));
        } else if (std::strcmp(argv[i], "--algorithm") == 0 && i + 1 < argc) {
            // SHA-256 lists have their own goal: libcrypto against sha256sum.
            const std::string name = argv[++i];
            if (name == "sha256")
                g_checker = {"sha256sum", "SHA256SUMS", 0.10};
            // Lists of other algorithms, each made and checked by its own tool;
            // b3sum -c hashes files of 16 KiB or more on several threads.
            else if (name == "blake3")
                g_checker = {"b3sum", "B3SUMS", 0.40};
            else if (name == "xxh128")
                g_checker = {"xxhsum", "SUMS.xxh128", 0.60, {"xxhsum", "-H2"}};
            else if (name == "crc32")
                g_checker = {"rhash", "SUMS.sfv", 0.40, {"rhash", "--sfv"}};
            else if (name != "md5") {
                std::fprintf(stderr, "bench_check_run: --algorithm md5|sha256|blake3|xxh128|crc32\n");
                return 2;
            }
        } else if (std::strcmp(argv[i], "--cold") == 0) {
            g_cold = true;
        } else if (std::strcmp(argv[i], "--keep") == 0) {
            keep = true;
        }
    }
    bool ok = true;
    for (char name : sets) {
        if (name < 'a' || name > 'd') {
            std::fprintf(stderr, "bench_check_run: no set '%c' (a, b, c or d)\n", name);
            return 1;
        }
        ok = RunSet(MakeSetSpec(name), threads, repeat, keep) && ok;
    }
    return ok ? 0 : 1;
}
