// Loading and saving a checksum list of 1,000,000 lines through the commands
// themselves (OnOpenListFile, OnSaveListFile), and choosing a 512 MiB file
// without line ends (a disk image, say) as a list. Each measurement runs in
// a child process of its own, so its peak memory (ru_maxrss) is its own.
// Then a list of blank lines (20 MB: 20 million rows), read on the load's
// own thread: how long the window's thread is away from its event loop
// before the reading starts and after it ends (the progress loop keeps it
// meanwhile), and the rows' memory.
//
//   bench_check_listfile [--lines N] [--repeat R] [--blank-mb M]
//
// Goals: load and save each at most 1 s and 500 MB peak resident memory;
// the 512 MiB file refused within 1 s and under 64 MB above the peak of a
// process that loads nothing; the window's thread away at most 100 ms at a
// time for the blank lines.

#include "BenchClock.h"
#include "BenchProcess.h"
#include "CheckList.h"
#include "ListCtrl.h"
#include "ScriptedUiServices.h"
#include "velmoraDoc.h"

#include <QString>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <fcntl.h>
#include <unistd.h>
#include <vector>

namespace {

// Child: loads `list` and, for "save", writes it to `out`; prints the time of
// the measured command on stdout.
int ChildMain(const std::string& what, const std::string& list, const std::string& out)
{
    CListCtrl ctrl;
    CvelmoraDoc doc;
    ScriptedUiServices ui;
    CCheckList commands(ctrl, doc, ui);

    if (what == "blank") {
        // The window's thread is the one calling the command; between the
        // pumps of the progress loop it is free.
        using Clock = std::chrono::steady_clock;
        Clock::time_point first{}, last{};
        ui.onPump = [&](const ProgressInfo&) {
            last = Clock::now();
            if (first == Clock::time_point{})
                first = last;
        };
        const Clock::time_point start = Clock::now();
        const bench::Span load = bench::Measure([&] { commands.LoadListFile(QString::fromStdString(list)); },
                                                bench::ProcessCpuSeconds);
        const Clock::time_point end = Clock::now();
        if (!ui.boxes.empty() || first == Clock::time_point{}) {
            std::fprintf(stderr, "blank load failed\n");
            return 1;
        }
        const auto ms = [](Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); };
        std::printf("%.6f %.6f %d %.3f %.3f\n", load.wall, load.cpu, ctrl.GetItemCount(), ms(first - start),
                    ms(end - last));
        return 0;
    }
    if (what == "base") {
        // The same process and objects, with nothing loaded.
        std::printf("0 0 0\n");
        return 0;
    }
    ui.AnswerFileDialog(QString::fromStdString(list));
    if (what == "refuse") {
        const bench::Span refuse = bench::Measure([&] { commands.OnOpenListFile(); },
                                                  bench::ProcessCpuSeconds);
        if (ui.boxes.size() != 1 || ctrl.GetItemCount() != 0) {
            std::fprintf(stderr, "the file was not refused\n");
            return 1;
        }
        std::printf("%.6f %.6f 0\n", refuse.wall, refuse.cpu);
        return 0;
    }
    // CPU time of the whole process besides wall time: on a shared machine
    // the wall time also holds the time other processes had the cores.
    const bench::Span load = bench::Measure([&] { commands.OnOpenListFile(); },
                                            bench::ProcessCpuSeconds);
    if (!ui.boxes.empty() || doc.m_nFileCount <= 0) {
        std::fprintf(stderr, "load failed\n");
        return 1;
    }
    if (what == "load") {
        std::printf("%.6f %.6f %d\n", load.wall, load.cpu, ctrl.GetItemCount());
        return 0;
    }
    ui.AnswerFileDialog(QString::fromStdString(out));
    const bench::Span save = bench::Measure([&] { commands.OnSaveListFile(); },
                                            bench::ProcessCpuSeconds);
    if (!ui.boxes.empty()) {
        std::fprintf(stderr, "save failed\n");
        return 1;
    }
    std::printf("%.6f %.6f %d\n", save.wall, save.cpu, ctrl.GetItemCount());
    return 0;
}

struct ChildResult {
    bench::Span span;   // of the command alone, as the child measured it
    long maxRssKiB = 0;
    bool ok = false;
};

// Runs one measurement in a child process of this executable; the child
// reports the times of the command, the kernel its peak memory.
ChildResult SpawnChild(const std::string& what, const std::string& list, const std::string& out)
{
    const bench::ChildRun run = bench::RunChild({"/proc/self/exe", "--child", what, list, out});
    ChildResult r;
    r.maxRssKiB = run.maxRssKiB;
    r.ok = run.ok && std::sscanf(run.output.c_str(), "%lf %lf", &r.span.wall, &r.span.cpu) == 2;
    return r;
}

// The blank-lines load: its times, the window thread's time away before
// the first pump and after the last, and the rows made.
struct BlankResult {
    bench::Span span;
    int rows = 0;
    double beforeMs = 0, afterMs = 0;
    long maxRssKiB = 0;
    bool ok = false;
};

BlankResult SpawnBlank(const std::string& list)
{
    const bench::ChildRun run = bench::RunChild({"/proc/self/exe", "--child", "blank", list, "-"});
    BlankResult r;
    r.maxRssKiB = run.maxRssKiB;
    r.ok = run.ok
           && std::sscanf(run.output.c_str(), "%lf %lf %d %lf %lf", &r.span.wall, &r.span.cpu, &r.rows,
                          &r.beforeMs, &r.afterMs) == 5;
    return r;
}

// A list as md5sum writes it: digest, two spaces, a name in a few sub-folders.
void WriteList(const std::string& path, int lines)
{
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) {
        std::perror(path.c_str());
        std::exit(1);
    }
    std::mt19937_64 rng(20240611);
    static const char hex[] = "0123456789abcdef";
    std::string line;
    for (int i = 0; i < lines; ++i) {
        line.clear();
        for (int k = 0; k < 32; ++k)
            line.push_back(hex[rng() & 15]);
        char name[64];
        std::snprintf(name, sizeof name, "  photos/%03d/IMG_%07d.jpg\n", i % 1000, i);
        line += name;
        std::fwrite(line.data(), 1, line.size(), f);
    }
    std::fclose(f);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc >= 5 && std::strcmp(argv[1], "--child") == 0)
        return ChildMain(argv[2], argv[3], argv[4]);

    int lines = 1000000;
    int repeat = 3;
    int blankMB = 20;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--lines") == 0)
            lines = std::atoi(argv[i + 1]);
        else if (std::strcmp(argv[i], "--repeat") == 0)
            repeat = std::max(1, std::atoi(argv[i + 1]));
        else if (std::strcmp(argv[i], "--blank-mb") == 0)
            blankMB = std::max(1, std::atoi(argv[i + 1]));
    }

    const char* tmp = std::getenv("TMPDIR");
    std::string dirTemplate = std::string(tmp && *tmp ? tmp : "/tmp") + "/velmora-bench-list-XXXXXX";
    if (!::mkdtemp(dirTemplate.data())) {
        std::perror("mkdtemp");
        return 1;
    }
    const std::string dir = dirTemplate;
    const std::string list = dir + "/MD5SUMS";
    const std::string out = dir + "/MD5SUMS.saved";
    WriteList(list, lines);
    // 512 MiB of NUL bytes, no line end; sparse, so it costs no disk.
    const std::string image = dir + "/image.iso";
    {
        const int fd = ::open(image.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (fd < 0 || ::ftruncate(fd, off_t{512} << 20) != 0) {
            std::perror(image.c_str());
            return 1;
        }
        ::close(fd);
    }

    std::vector<bench::Span> loads, saves, refusals;
    long loadRss = 0, saveRss = 0, refuseRss = 0, baseRss = 0;
    bool ok = true;
    for (int i = 0; i < repeat && ok; ++i) {
        const ChildResult load = SpawnChild("load", list, out);
        const ChildResult save = SpawnChild("save", list, out);
        const ChildResult refuse = SpawnChild("refuse", image, out);
        const ChildResult base = SpawnChild("base", image, out);
        ok = load.ok && save.ok && refuse.ok && base.ok;
        loads.push_back(load.span);
        saves.push_back(save.span);
        refusals.push_back(refuse.span);
        loadRss = std::max(loadRss, load.maxRssKiB);
        saveRss = std::max(saveRss, save.maxRssKiB);
        refuseRss = std::max(refuseRss, refuse.maxRssKiB);
        baseRss = std::max(baseRss, base.maxRssKiB);
    }
    // 20 MB of blank lines: as many rows.
    const std::string blank = dir + "/blank.md5";
    {
        const std::string lf(1 << 20, '\n');
        std::FILE* f = std::fopen(blank.c_str(), "wb");
        for (int i = 0; f && i < blankMB; ++i)
            std::fwrite(lf.data(), 1, lf.size(), f);
        if (!f || std::fclose(f) != 0) {
            std::perror(blank.c_str());
            return 1;
        }
    }
    const BlankResult blankLoad = ok ? SpawnBlank(blank) : BlankResult{};
    ok = ok && blankLoad.ok;
    std::remove(blank.c_str());
    std::remove(list.c_str());
    std::remove(out.c_str());
    std::remove(image.c_str());
    ::rmdir(dir.c_str());
    if (!ok) {
        std::fprintf(stderr, "bench_check_listfile: a child failed\n");
        return 1;
    }

    const bench::Span load = bench::MedianSpan(loads);
    const bench::Span save = bench::MedianSpan(saves);
    const bench::Span refuse = bench::MedianSpan(refusals);
    const double aboveBaseMB = static_cast<double>(refuseRss - baseRss) * 1024 / 1e6;
    const double loadMB = static_cast<double>(loadRss) * 1024 / 1e6;
    const double saveMB = static_cast<double>(saveRss) * 1024 / 1e6;
    std::printf("list of %d lines, median of %d, each in its own process\n", lines, repeat);
    std::printf("  OnOpenListFile: %.3f s (CPU %.3f s), peak RSS %.0f MB "
                "(goal <= 1 s, <= 500 MB)%s\n",
                load.wall, load.cpu, loadMB, load.wall <= 1.0 && loadMB <= 500 ? "" : "  MISSED");
    std::printf("  OnSaveListFile: %.3f s (CPU %.3f s), peak RSS %.0f MB incl. the loaded list "
                "(goal <= 1 s, <= 500 MB)%s\n",
                save.wall, save.cpu, saveMB, save.wall <= 1.0 && saveMB <= 500 ? "" : "  MISSED");
    std::printf("  OnOpenListFile on 512 MiB without line ends: refused in %.3f s (CPU %.3f s), "
                "peak RSS %.1f MB above a process that loads nothing (goal <= 1 s, < 64 MB)%s\n",
                refuse.wall, refuse.cpu, aboveBaseMB,
                refuse.wall <= 1.0 && aboveBaseMB < 64 ? "" : "  MISSED");
    const double blankMBRss = static_cast<double>(blankLoad.maxRssKiB) * 1024 / 1e6;
    std::printf("  LoadListFile on %d MB of blank lines: %d rows in %.3f s (CPU %.3f s), peak RSS %.0f MB "
                "(%.0f bytes a row); the window's thread away %.1f ms before the reading, %.1f ms after it "
                "(goal <= 100 ms)%s\n",
                blankMB, blankLoad.rows, blankLoad.span.wall, blankLoad.span.cpu, blankMBRss,
                blankLoad.rows > 0 ? blankMBRss * 1e6 / blankLoad.rows : 0.0, blankLoad.beforeMs,
                blankLoad.afterMs, blankLoad.beforeMs <= 100 && blankLoad.afterMs <= 100 ? "" : "  MISSED");
    return 0;
}
