// Add Folder, headless through the commands, on two trees:
//
// speed   N small files (default 20,000; 1 to 64 KiB, log-uniform, as set (b))
//         in folders three levels deep, page-cached. OnAddFolder (walk,
//         digests and rows) and the CFolderAdd task alone (walk and digests)
//         against `find . -type f -print0 | sort -z | xargs -0 md5sum` run by
//         /bin/sh in the folder, output to /dev/null. Turn about, median of R.
//         Goal: at most 0.35x the pipeline's time.
// memory  M empty files (default 100,000; docs/benchmarks.md's figure is 1,000,000).
//         Each measurement in a process of its own, which reports its own
//         peak RSS (VmHWM): the walk (the CFolderAdd task to its end), a row store
//         holding the same M rows as Add Folder makes them without any walk,
//         and the whole OnAddFolder; each less a process that does nothing.
//         Goal: the walk's growth at most the row store's.
//
//   bench_add_folder [--part speed|memory|all] [--files N] [--walk-files M]
//                    [--threads T] [--repeat R] [--keep]
//
// --threads is the worker count (0, the default: one per CPU, as the
// program). The trees go to $TMPDIR (or /tmp)/velmora-bench-add-<N> and
// -walk-<M>; a tree left there (--keep) is reused, which spares writing a
// million files again.

#include "BenchClock.h"
#include "BenchProcess.h"
#include "BenchSets.h"
#include "CheckList.h"
#include "CheckRow.h"
#include "FolderAdd.h"
#include "ListCtrl.h"
#include "MD5Lanes.h"
#include "RowState.h"
#include "ScriptedUiServices.h"
#include "velmoraDoc.h"

#include <QString>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <random>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <unordered_map>
#include <vector>

namespace {

const char* const kPipeline = "find . -type f -print0 | sort -z | xargs -0 md5sum";

// The i-th file of a tree: a hundred files a folder, ten folders under each
// top folder, so 20,000 files make 20 x 10 folders and a million 1,000 x 10.
std::string TreeFileName(int i)
{
    const int leaf = i / 100;
    char name[48];
    std::snprintf(name, sizeof name, "d%04d/s%d/f%07d.bin", leaf / 10, leaf % 10, i);
    return name;
}

std::string TreeDir(const char* kind, int files)
{
    const char* tmp = std::getenv("TMPDIR");
    return std::string(tmp && *tmp ? tmp : "/tmp") + "/velmora-bench-" + kind + "-" + std::to_string(files);
}

// A tree is complete once its marker, beside it and so never walked, says so.
std::string MarkerOf(const std::string& dir)
{
    return dir + ".complete";
}

bool TreeComplete(const std::string& dir, int files)
{
    std::ifstream marker(MarkerOf(dir));
    int count = -1;
    return marker >> count && count == files;
}

// Writes `sizes.size()` files of those sizes (random bytes) under `dir`.
bool MakeTree(const std::string& dir, const std::vector<size_t>& sizes)
{
    std::remove(MarkerOf(dir).c_str());
    if (!bench::WriteSetFiles(dir, sizes, TreeFileName))
        return false;
    std::ofstream(MarkerOf(dir)) << sizes.size() << '\n';
    return true;
}

bool EnsureTree(const std::string& dir, const std::vector<size_t>& sizes)
{
    if (TreeComplete(dir, static_cast<int>(sizes.size())))
        return true;
    size_t total = 0;
    for (size_t s : sizes)
        total += s;
    std::printf("generating %zu files, %.2f GB, in %s\n", sizes.size(), static_cast<double>(total) / 1e9,
                dir.c_str());
    std::fflush(stdout);
    const bench::Span made = bench::Measure([&] {
        if (!MakeTree(dir, sizes))
            std::fprintf(stderr, "bench_add_folder: could not make the files in %s\n", dir.c_str());
    });
    if (!TreeComplete(dir, static_cast<int>(sizes.size())))
        return false;
    std::printf("  written in %.1f s\n", made.wall);
    return true;
}

void RemoveTree(const std::string& dir)
{
    std::remove(MarkerOf(dir).c_str());
    const std::string cmd = "rm -rf '" + dir + "'";
    if (std::system(cmd.c_str()) != 0)
        std::fprintf(stderr, "bench_add_folder: could not remove %s\n", dir.c_str());
}

std::string LoadAverage()
{
    std::ifstream in("/proc/loadavg");
    double one = 0;
    in >> one;
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", one);
    return text;
}

// The commands with nothing loaded, as the window holds them.
struct Commands {
    CListCtrl ctrl;
    CvelmoraDoc doc;
    ScriptedUiServices ui;
    CCheckList commands{ctrl, doc, ui};
};

// The task alone, driven as the commands drive it (same look-ahead, no
// paths already listed); returns how many files it found.
size_t RunTask(const std::string& dir, unsigned workers)
{
    CFolderAdd add(QString::fromStdString(dir), Algorithm::MD5, workers, RunDigestFeed,
                   COrderedRun::LookAheadFor(workers), nullptr);
    ScriptedUiServices ui;
    ui.RunProgress(add);
    return add.Found();
}

// ---- speed ----

bool RunSpeed(int files, unsigned threads, int repeat, bool keep)
{
    const std::string dir = TreeDir("add", files);
    const std::vector<size_t> sizes = bench::LogUniform(files, 10.0, 16.0);
    size_t total = 0;
    for (size_t s : sizes)
        total += s;
    if (!EnsureTree(dir, sizes))
        return false;
    // Nothing of the tree's writing may still be going to disk while either side is timed.
    ::sync();

    // Warm the page cache with both, and check that ours gives md5sum's digests.
    const bench::ChildRun warm = bench::RunChild({"/bin/sh", "-c", kPipeline}, nullptr, dir.c_str());
    if (!warm.ok) {
        std::fprintf(stderr, "bench_add_folder: the pipeline failed\n");
        return false;
    }
    std::unordered_map<std::string, std::string> expected;   // relative name -> hex digest
    for (size_t at = 0; at < warm.output.size();) {
        const size_t end = warm.output.find('\n', at);
        const std::string line = warm.output.substr(at, end - at);
        at = end == std::string::npos ? warm.output.size() : end + 1;
        if (line.size() > 36 && line.compare(32, 4, "  ./") == 0)
            expected[line.substr(36)] = line.substr(0, 32);
    }
    unsigned workers = 0;
    {
        Commands c;
        c.commands.SetWorkerCount(threads);
        workers = c.commands.WorkerCount();
        c.ui.AnswerFolderDialog(QString::fromStdString(dir));
        c.commands.OnAddFolder();
        const int rows = c.ctrl.GetItemCount();
        int wrong = 0;
        for (int row = 0; row < rows; ++row) {
            const auto it = expected.find(c.ctrl.GetItemText(row, checkrow::colFileName).toStdString());
            if (it == expected.end()
                || c.ctrl.GetItemText(row, checkrow::colMD5) != QString::fromStdString(it->second))
                ++wrong;
        }
        if (rows != files || static_cast<int>(expected.size()) != files || wrong != 0 || !c.ui.boxes.empty()) {
            std::fprintf(stderr, "bench_add_folder: %d rows, %zu listed by md5sum, %d not as md5sum has them\n",
                         rows, expected.size(), wrong);
            return false;
        }
    }

    const std::string loadBefore = LoadAverage();
    std::vector<bench::Span> refRuns, addRuns, taskRuns;
    for (int r = 0; r < repeat; ++r) {
        bench::Span ref;
        if (!bench::RunProcess(dir, {"/bin/sh", "-c", kPipeline}, nullptr, &ref)) {
            std::fprintf(stderr, "bench_add_folder: the pipeline failed\n");
            return false;
        }
        refRuns.push_back(ref);

        {
            Commands c;
            c.commands.SetWorkerCount(threads);
            c.ui.AnswerFolderDialog(QString::fromStdString(dir));
            addRuns.push_back(bench::Measure([&] { c.commands.OnAddFolder(); }, bench::ProcessCpuSeconds));
            if (c.ctrl.GetItemCount() != files) {
                std::fprintf(stderr, "bench_add_folder: Add Folder made %d rows\n", c.ctrl.GetItemCount());
                return false;
            }
        }

        size_t found = 0;
        taskRuns.push_back(bench::Measure([&] { found = RunTask(dir, workers); }, bench::ProcessCpuSeconds));
        if (found != static_cast<size_t>(files)) {
            std::fprintf(stderr, "bench_add_folder: the task found %zu files\n", found);
            return false;
        }
    }
    if (!keep)
        RemoveTree(dir);

    const bench::Span ref = bench::MedianSpan(refRuns);
    const bench::Span add = bench::MedianSpan(addRuns);
    const bench::Span task = bench::MedianSpan(taskRuns);
    const double goal = 0.35;
    std::printf("Add Folder on %d files of 1 to 64 KiB (log-uniform, %.2f GB) in %d folders, page-cached, "
                "%u workers, MD5 path %s, median of %d (load average %s before, %s after)\n",
                files, static_cast<double>(total) / 1e9, (files + 99) / 100 + (files + 999) / 1000, workers,
                MD5LanesIsaName(), repeat, loadBefore.c_str(), LoadAverage().c_str());
    std::printf("  OnAddFolder (walk, digests, rows): %.3f s (CPU %.3f s)\n", add.wall, add.cpu);
    std::printf("  CFolderAdd alone (walk, digests):  %.3f s (CPU %.3f s)\n", task.wall, task.cpu);
    std::printf("  %s: %.3f s (CPU %.3f s)\n", kPipeline, ref.wall, ref.cpu);
    std::printf("  OnAddFolder time ratio %.3fx (goal <= %.2fx)%s, CPU time ratio %.3fx\n", add.wall / ref.wall,
                goal, add.wall / ref.wall <= goal ? "" : "  MISSED", add.cpu / ref.cpu);
    std::printf("  CFolderAdd alone time ratio %.3fx, CPU time ratio %.3fx\n", task.wall / ref.wall,
                task.cpu / ref.cpu);
    std::fflush(stdout);
    return true;
}

// ---- memory ----

// The digest Add Folder gives every (empty) file of the walk tree.
Digest EmptyMd5()
{
    return *Digest::FromHex(Algorithm::MD5, QStringLiteral("d41d8cd98f00b204e9800998ecf8427e"));
}

// This process's peak resident memory in KiB (VmHWM). Read here rather than
// from the parent's wait4: a spawned child's ru_maxrss can carry the peak of
// the process it was spawned from.
long PeakRssKiB()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0)
            return std::atol(line.c_str() + 6);
    return -1;
}

// Child: one measurement; prints "<seconds> <count> <peak KiB>".
int ChildMain(const std::string& what, const std::string& dir, int files, unsigned threads)
{
    Commands c;
    c.commands.SetWorkerCount(threads);
    const unsigned workers = c.commands.WorkerCount();
    size_t count = 0;
    bench::Span span;
    if (what == "walk") {
        span = bench::Measure([&] { count = RunTask(dir, workers); });
    } else if (what == "add") {
        c.ui.AnswerFolderDialog(QString::fromStdString(dir));
        span = bench::Measure([&] { c.commands.OnAddFolder(); });
        count = static_cast<size_t>(c.ctrl.GetItemCount());
    } else if (what == "rows") {
        // The rows Add Folder makes for the tree, made from their names alone.
        const Digest empty = EmptyMd5();
        const QString root = QString::fromStdString(dir) + QLatin1Char('/');
        span = bench::Measure([&] {
            c.ctrl.BeginBulkUpdate();
            for (int i = 0; i < files; ++i) {
                const QString name = QString::fromStdString(TreeFileName(i));
                const int row = c.ctrl.InsertItem(c.ctrl.GetItemCount(), root + name);
                c.ctrl.SetItemText(row, checkrow::colFileName, name);
                rowstate::SetAlgorithm(c.ctrl, row, Algorithm::MD5);
                rowstate::SetResult(c.ctrl, row, RowState::Digested, empty);
            }
            c.ctrl.EndBulkUpdate();
        });
        count = static_cast<size_t>(c.ctrl.GetItemCount());
    } else if (what != "base") {
        return 2;
    }
    std::printf("%.6f %zu %ld\n", span.wall, count, PeakRssKiB());
    return 0;
}

struct ChildResult {
    double seconds = 0;
    size_t count = 0;
    long maxRssKiB = 0;
    bool ok = false;
};

ChildResult SpawnChild(const char* what, const std::string& dir, int files, unsigned threads)
{
    const bench::ChildRun run = bench::RunChild(
        {"/proc/self/exe", "--child", what, dir, std::to_string(files), std::to_string(threads)});
    ChildResult r;
    r.ok = run.ok && std::sscanf(run.output.c_str(), "%lf %zu %ld", &r.seconds, &r.count, &r.maxRssKiB) == 3
           && r.maxRssKiB > 0;
    return r;
}

bool RunMemory(int files, unsigned threads, bool keep)
{
    const std::string dir = TreeDir("walk", files);
    if (!EnsureTree(dir, std::vector<size_t>(static_cast<size_t>(files), 0)))
        return false;
    ::sync();

    // Page-cache the tree's folders and inodes first, so the walk's time is comparable.
    if (SpawnChild("walk", dir, files, threads).count != static_cast<size_t>(files)) {
        std::fprintf(stderr, "bench_add_folder: the walk did not find %d files\n", files);
        return false;
    }
    const ChildResult base = SpawnChild("base", dir, files, threads);
    const ChildResult walk = SpawnChild("walk", dir, files, threads);
    const ChildResult rows = SpawnChild("rows", dir, files, threads);
    const ChildResult add = SpawnChild("add", dir, files, threads);
    if (!keep)
        RemoveTree(dir);
    const size_t n = static_cast<size_t>(files);
    if (!base.ok || !walk.ok || !rows.ok || !add.ok || walk.count != n || rows.count != n || add.count != n) {
        std::fprintf(stderr, "bench_add_folder: a child failed (found %zu, rows %zu, added %zu of %d)\n",
                     walk.count, rows.count, add.count, files);
        return false;
    }
    const auto mb = [](long kib) { return static_cast<double>(kib) * 1024 / 1e6; };
    const double walkMB = mb(walk.maxRssKiB - base.maxRssKiB);
    const double rowsMB = mb(rows.maxRssKiB - base.maxRssKiB);
    const double addMB = mb(add.maxRssKiB - base.maxRssKiB);
    std::printf("Add Folder memory on %d empty files in %d folders, each in its own process, "
                "peak RSS above one that does nothing (%.1f MB)\n",
                files, (files + 99) / 100 + (files + 999) / 1000, mb(base.maxRssKiB));
    std::printf("  the walk (CFolderAdd to its end, %zu files): %.1f MB, %.1f bytes a file, %.2f s\n", walk.count,
                walkMB, walkMB * 1e6 / files, walk.seconds);
    std::printf("  the row store holding the same %zu rows, no walk: %.1f MB, %.1f bytes a row, %.2f s\n",
                rows.count, rowsMB, rowsMB * 1e6 / files, rows.seconds);
    std::printf("  OnAddFolder (walk, digests, rows): %.1f MB, %.2f s\n", addMB, add.seconds);
    std::printf("  walk over row store %.3fx (goal <= 1.00x)%s; OnAddFolder over row store %.3fx\n",
                walkMB / rowsMB, walkMB <= rowsMB ? "" : "  MISSED", addMB / rowsMB);
    std::fflush(stdout);
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc >= 6 && std::strcmp(argv[1], "--child") == 0)
        return ChildMain(argv[2], argv[3], std::atoi(argv[4]), static_cast<unsigned>(std::atoi(argv[5])));

    std::string part = "all";
    int files = 20000;
    int walkFiles = 100000;
    unsigned threads = 0;
    int repeat = 5;
    bool keep = false;
    for (int i = 1; i < argc; ++i) {
        const bool hasValue = i + 1 < argc;
        if (std::strcmp(argv[i], "--part") == 0 && hasValue)
            part = argv[++i];
        else if (std::strcmp(argv[i], "--files") == 0 && hasValue)
            files = std::max(1, std::atoi(argv[++i]));
        else if (std::strcmp(argv[i], "--walk-files") == 0 && hasValue)
            walkFiles = std::max(1, std::atoi(argv[++i]));
        else if (std::strcmp(argv[i], "--threads") == 0 && hasValue)
            threads = static_cast<unsigned>(std::max(0, std::atoi(argv[++i])));
        else if (std::strcmp(argv[i], "--repeat") == 0 && hasValue)
            repeat = std::max(1, std::atoi(argv[++i]));
        else if (std::strcmp(argv[i], "--keep") == 0)
            keep = true;
        else {
            std::fprintf(stderr, "usage: bench_add_folder [--part speed|memory|all] [--files N] "
                                 "[--walk-files M] [--threads T] [--repeat R] [--keep]\n");
            return 2;
        }
    }
    if (part != "speed" && part != "memory" && part != "all") {
        std::fprintf(stderr, "bench_add_folder: --part speed|memory|all\n");
        return 2;
    }
    bool ok = true;
    if (part != "memory")
        ok = RunSpeed(files, threads, repeat, keep) && ok;
    if (part != "speed")
        ok = RunMemory(walkFiles, threads, keep) && ok;
    return ok ? 0 : 1;
}
