// Find New Files (OnFindNewFiles, after OnOpenListFile) over set (d)'s
// 100,000 files with no new file, against `find . -type f | LC_ALL=C sort`
// on the same tree, page-cached, turn about, median of R. Goal <= 1.5x:
// the walk costs about what find's does, and nothing is digested.
// With --new N, N new files are put in first and their digests counted too.
//
//   bench_new_files [--repeat R] [--new N] [--keep]
//
// The set goes to $TMPDIR (or /tmp)/velmora-bench-run-d, shared with
// bench_check_run, and is removed afterwards unless --keep; a set left
// there is reused.

#include "BenchClock.h"
#include "BenchProcess.h"
#include "BenchSets.h"
#include "CheckList.h"
#include "ListCtrl.h"
#include "RowState.h"
#include "ScriptedUiServices.h"
#include "velmoraDoc.h"

#include <QString>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr double kGoal = 1.5;

bool EnsureSetD(const std::string& dir)
{
    const std::vector<size_t> sizes = bench::SetDSizes();
    if (bench::SetMatches(dir, sizes, bench::SetDFileName))
        return true;
    std::printf("generating set (d) in %s\n", dir.c_str());
    std::fflush(stdout);
    return bench::MakeSet(dir, sizes, bench::SetDFileName);
}

} // namespace

int main(int argc, char** argv)
{
    int repeat = 5;
    int added = 0;
    bool keep = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--repeat") == 0 && i + 1 < argc)
            repeat = std::max(1, std::atoi(argv[++i]));
        else if (std::strcmp(argv[i], "--new") == 0 && i + 1 < argc)
            added = std::max(0, std::atoi(argv[++i]));
        else if (std::strcmp(argv[i], "--keep") == 0)
            keep = true;
    }
    const std::string dir = bench::SetDir('d');
    if (!EnsureSetD(dir)) {
        std::fprintf(stderr, "bench_new_files: could not make set (d) in %s\n", dir.c_str());
        return 1;
    }
    std::vector<std::string> newNames;
    for (int i = 0; i < added; ++i) {
        newNames.push_back(dir + "/usr/new" + std::to_string(i % 10) + "/added" + std::to_string(i) + ".bin");
        const std::string folder = newNames.back().substr(0, newNames.back().rfind('/'));
        ::mkdir((dir + "/usr").c_str(), 0755);
        ::mkdir(folder.c_str(), 0755);
        if (std::FILE* f = std::fopen(newNames.back().c_str(), "wb")) {
            std::fputs("a new file", f);
            std::fclose(f);
        }
    }

    // The list loaded once; each run of ours starts from the loaded rows.
    CListCtrl list;
    CvelmoraDoc doc;
    ScriptedUiServices ui;
    CCheckList commands(list, doc, ui);
    ui.AnswerFileDialog(QString::fromStdString(dir + "/MD5SUMS"));
    commands.OnOpenListFile();
    const int listed = list.GetItemCount();
    std::printf("set (d): %d files listed, %d new\n", listed, added);

    std::vector<double> ours, theirs;
    std::int64_t found = -1;
    for (int r = 0; r < repeat; ++r) {
        bench::Span find;
        if (!bench::RunProcess(dir, {"sh", "-c", "find . -type f | LC_ALL=C sort"}, nullptr, &find)) {
            std::fprintf(stderr, "bench_new_files: find failed\n");
            return 1;
        }
        theirs.push_back(find.wall);
        // Back to the loaded list's rows: the new rows of the last run go.
        if (list.GetItemCount() > listed)
            list.DeleteItems(0, list.GetItemCount() - listed);
        const bench::Span span = bench::Measure([&] { commands.OnFindNewFiles(); }, bench::ProcessCpuSeconds);
        ours.push_back(span.wall);
        found = list.GetItemCount() - listed;
    }
    std::int64_t digested = 0;
    for (int row = 0; row < list.GetItemCount(); ++row)
        if (rowstate::ComputedDigestOf(list, row))
            ++digested;
    const double a = bench::Median(ours), b = bench::Median(theirs);
    std::printf("Find New Files:              %.3f s (median of %d)\n", a, repeat);
    std::printf("find -type f | LC_ALL=C sort: %.3f s\n", b);
    std::printf("new files found: %lld; rows with a digest: %lld (only the new files)\n",
                static_cast<long long>(found), static_cast<long long>(digested));
    std::printf("ratio %.2fx (goal <= %.1fx) %s\n", a / b, kGoal, a / b <= kGoal ? "met" : "MISSED");

    for (const std::string& name : newNames)
        std::remove(name.c_str());
    if (!keep) {
        const std::string cmd = "rm -rf '" + dir + "'";
        if (std::system(cmd.c_str()) != 0)
            std::fprintf(stderr, "bench_new_files: could not remove %s\n", dir.c_str());
    }
    return found == added && digested == added ? 0 : 1;
}
