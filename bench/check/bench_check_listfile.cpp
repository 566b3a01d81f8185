// Loading and saving a checksum list of 1,000,000 lines through the commands
// themselves (OnOpenListFile, OnSaveListFile). Each measurement runs in a
// child process of its own, so its peak memory (ru_maxrss) is its own.
//
//   bench_check_listfile [--lines N] [--repeat R]
//
// Goals: each at most 1 s and 500 MB peak resident memory.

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
#include <ctime>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point from)
{
    return std::chrono::duration<double>(Clock::now() - from).count();
}

// CPU time of this process so far: on a shared machine the wall time also
// holds the time other processes had the cores.
double CpuSeconds()
{
    timespec ts {};
    ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

// Child: loads `list` and, for "save", writes it to `out`; prints the time of
// the measured command on stdout.
int RunChild(const std::string& what, const std::string& list, const std::string& out)
{
    CListCtrl ctrl;
    CvelmoraDoc doc;
    ScriptedUiServices ui;
    CCheckList commands(ctrl, doc, ui);

    ui.AnswerFileDialog(QString::fromStdString(list));
    const auto loadStart = Clock::now();
    const double loadCpuStart = CpuSeconds();
    commands.OnOpenListFile();
    const double loadTime = Seconds(loadStart);
    const double loadCpu = CpuSeconds() - loadCpuStart;
    if (!ui.boxes.empty() || doc.m_nFileCount <= 0) {
        std::fprintf(stderr, "load failed\n");
        return 1;
    }
    if (what == "load") {
        std::printf("%.6f %.6f %d\n", loadTime, loadCpu, ctrl.GetItemCount());
        return 0;
    }
    ui.AnswerFileDialog(QString::fromStdString(out));
    const auto saveStart = Clock::now();
    const double saveCpuStart = CpuSeconds();
    commands.OnSaveListFile();
    const double saveTime = Seconds(saveStart);
    const double saveCpu = CpuSeconds() - saveCpuStart;
    if (!ui.boxes.empty()) {
        std::fprintf(stderr, "save failed\n");
        return 1;
    }
    std::printf("%.6f %.6f %d\n", saveTime, saveCpu, ctrl.GetItemCount());
    return 0;
}

struct ChildResult {
    double seconds = 0;
    double cpuSeconds = 0;
    long maxRssKiB = 0;
    bool ok = false;
};

ChildResult SpawnChild(const std::string& what, const std::string& list, const std::string& out)
{
    ChildResult r;
    int fds[2];
    if (::pipe(fds) != 0)
        return r;
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(fds[1], STDOUT_FILENO);
        ::close(fds[0]);
        ::close(fds[1]);
        ::execl("/proc/self/exe", "bench_check_listfile", "--child", what.c_str(),
                list.c_str(), out.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(fds[1]);
    std::string text;
    char buf[256];
    ssize_t n;
    while ((n = ::read(fds[0], buf, sizeof buf)) > 0)
        text.append(buf, static_cast<size_t>(n));
    ::close(fds[0]);
    int status = 0;
    struct rusage usage {};
    if (::wait4(pid, &status, 0, &usage) != pid)
        return r;
    r.maxRssKiB = usage.ru_maxrss;
    r.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0
           && std::sscanf(text.c_str(), "%lf %lf", &r.seconds, &r.cpuSeconds) == 2;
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

double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

} // namespace

int main(int argc, char** argv)
{
    if (argc >= 5 && std::strcmp(argv[1], "--child") == 0)
        return RunChild(argv[2], argv[3], argv[4]);

    int lines = 1000000;
    int repeat = 3;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--lines") == 0)
            lines = std::atoi(argv[i + 1]);
        else if (std::strcmp(argv[i], "--repeat") == 0)
            repeat = std::max(1, std::atoi(argv[i + 1]));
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

    std::vector<double> loadTimes, saveTimes, loadCpus, saveCpus;
    long loadRss = 0, saveRss = 0;
    bool ok = true;
    for (int i = 0; i < repeat && ok; ++i) {
        const ChildResult load = SpawnChild("load", list, out);
        const ChildResult save = SpawnChild("save", list, out);
        ok = load.ok && save.ok;
        loadTimes.push_back(load.seconds);
        saveTimes.push_back(save.seconds);
        loadCpus.push_back(load.cpuSeconds);
        saveCpus.push_back(save.cpuSeconds);
        loadRss = std::max(loadRss, load.maxRssKiB);
        saveRss = std::max(saveRss, save.maxRssKiB);
    }
    std::remove(list.c_str());
    std::remove(out.c_str());
    ::rmdir(dir.c_str());
    if (!ok) {
        std::fprintf(stderr, "bench_check_listfile: a child failed\n");
        return 1;
    }

    const double load = Median(loadTimes);
    const double save = Median(saveTimes);
    const double loadMB = static_cast<double>(loadRss) * 1024 / 1e6;
    const double saveMB = static_cast<double>(saveRss) * 1024 / 1e6;
    std::printf("list of %d lines, median of %d, each in its own process\n", lines, repeat);
    std::printf("  OnOpenListFile: %.3f s (CPU %.3f s), peak RSS %.0f MB "
                "(goal <= 1 s, <= 500 MB)%s\n",
                load, Median(loadCpus), loadMB, load <= 1.0 && loadMB <= 500 ? "" : "  MISSED");
    std::printf("  OnSaveListFile: %.3f s (CPU %.3f s), peak RSS %.0f MB incl. the loaded list "
                "(goal <= 1 s, <= 500 MB)%s\n",
                save, Median(saveCpus), saveMB, save <= 1.0 && saveMB <= 500 ? "" : "  MISSED");
    return 0;
}
