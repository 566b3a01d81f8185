// A verification run through the commands (OnOpenListFile, then OnRunCheck)
// against `md5sum -c` on the same list of 2,000 page-cached files of 1 KiB to
// 4 MiB (log-uniform, about 1 GB in all). Runs alternate, median of 3 each.
//
//   bench_check_run [--files N] [--repeat R] [--keep]
//
// The files go to $TMPDIR (or /tmp)/velmora-bench-run; a set left there by
// --keep is reused. Goal: our time at most 0.90x md5sum's.

#include "CheckList.h"
#include "ListCtrl.h"
#include "ScriptedUiServices.h"
#include "velmoraDoc.h"

#include <QString>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <random>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point from)
{
    return std::chrono::duration<double>(Clock::now() - from).count();
}

double CpuSeconds()
{
    timespec ts {};
    ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// Runs argv in `dir` with stdout to `out` (or /dev/null); returns wall
// seconds, CPU seconds of the child in `cpu`, and false when it failed.
bool RunProcess(const std::string& dir, const std::vector<std::string>& args,
                const char* out, double& wall, double& cpu)
{
    const auto start = Clock::now();
    const pid_t pid = ::fork();
    if (pid == 0) {
        if (::chdir(dir.c_str()) != 0)
            ::_exit(126);
        const int fd = ::open(out ? out : "/dev/null", O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (fd < 0)
            ::_exit(126);
        ::dup2(fd, STDOUT_FILENO);
        ::close(fd);
        std::vector<char*> argv;
        for (const std::string& a : args)
            argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        ::execvp(argv[0], argv.data());
        ::_exit(127);
    }
    int status = 0;
    struct rusage usage {};
    if (pid < 0 || ::wait4(pid, &status, 0, &usage) != pid)
        return false;
    wall = Seconds(start);
    cpu = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec)
          + static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) * 1e-6;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// The file sizes: log-uniform from 1 KiB to 4 MiB, so that 2,000 files come to
// about 1 GB.
std::vector<size_t> Sizes(int files)
{
    std::mt19937_64 rng(1321);
    std::uniform_real_distribution<double> exponent(10.0, 22.0);
    std::vector<size_t> sizes;
    for (int i = 0; i < files; ++i)
        sizes.push_back(static_cast<size_t>(std::pow(2.0, exponent(rng))));
    return sizes;
}

std::string FileName(int i)
{
    char name[32];
    std::snprintf(name, sizeof name, "data/%02d/f%05d.bin", i % 50, i);
    return name;
}

bool SetMatches(const std::string& dir, const std::vector<size_t>& sizes)
{
    for (size_t i = 0; i < sizes.size(); ++i) {
        struct stat st {};
        if (::stat((dir + "/" + FileName(static_cast<int>(i))).c_str(), &st) != 0
            || static_cast<size_t>(st.st_size) != sizes[i])
            return false;
    }
    struct stat st {};
    return ::stat((dir + "/MD5SUMS").c_str(), &st) == 0 && st.st_size > 0;
}

bool MakeSet(const std::string& dir, const std::vector<size_t>& sizes)
{
    std::string cmd = "rm -rf '" + dir + "' && mkdir -p '" + dir + "/data'";
    if (std::system(cmd.c_str()) != 0)
        return false;
    std::mt19937_64 rng(20240611);
    std::vector<uint64_t> block(1 << 16);
    for (size_t i = 0; i < sizes.size(); ++i) {
        const std::string path = dir + "/" + FileName(static_cast<int>(i));
        const std::string sub = path.substr(0, path.rfind('/'));
        ::mkdir(sub.c_str(), 0755);
        std::FILE* f = std::fopen(path.c_str(), "wb");
        if (!f)
            return false;
        size_t left = sizes[i];
        while (left > 0) {
            for (uint64_t& w : block)
                w = rng();
            const size_t n = std::min(left, block.size() * sizeof(uint64_t));
            std::fwrite(block.data(), 1, n, f);
            left -= n;
        }
        std::fclose(f);
    }
    // The list is md5sum's own, in its order.
    std::vector<std::string> args = {"md5sum"};
    for (size_t i = 0; i < sizes.size(); ++i)
        args.push_back(FileName(static_cast<int>(i)));
    double wall = 0, cpu = 0;
    const std::string list = dir + "/MD5SUMS";
    return RunProcess(dir, args, list.c_str(), wall, cpu);
}

} // namespace

int main(int argc, char** argv)
{
    int files = 2000;
    int repeat = 3;
    bool keep = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--files") == 0 && i + 1 < argc)
            files = std::max(1, std::atoi(argv[++i]));
        else if (std::strcmp(argv[i], "--repeat") == 0 && i + 1 < argc)
            repeat = std::max(1, std::atoi(argv[++i]));
        else if (std::strcmp(argv[i], "--keep") == 0)
            keep = true;
    }

    const char* tmp = std::getenv("TMPDIR");
    const std::string dir = std::string(tmp && *tmp ? tmp : "/tmp") + "/velmora-bench-run";
    const std::vector<size_t> sizes = Sizes(files);
    size_t total = 0;
    for (size_t s : sizes)
        total += s;
    if (!SetMatches(dir, sizes)) {
        std::printf("generating %d files, %.2f GB, in %s\n", files, static_cast<double>(total) / 1e9,
                    dir.c_str());
        std::fflush(stdout);
        if (!MakeSet(dir, sizes)) {
            std::fprintf(stderr, "bench_check_run: could not make the files in %s\n", dir.c_str());
            return 1;
        }
    }

    // Warm the page cache and check the list once.
    double wall = 0, cpu = 0;
    if (!RunProcess(dir, {"md5sum", "--quiet", "-c", "MD5SUMS"}, nullptr, wall, cpu)) {
        std::fprintf(stderr, "bench_check_run: md5sum -c failed\n");
        return 1;
    }

    std::vector<double> oursWall, oursCpu, refWall, refCpu;
    const QString list = QString::fromStdString(dir + "/MD5SUMS");
    for (int r = 0; r < repeat; ++r) {
        if (!RunProcess(dir, {"md5sum", "-c", "MD5SUMS"}, nullptr, wall, cpu)) {
            std::fprintf(stderr, "bench_check_run: md5sum -c failed\n");
            return 1;
        }
        refWall.push_back(wall);
        refCpu.push_back(cpu);

        CListCtrl ctrl;
        CvelmoraDoc doc;
        ScriptedUiServices ui;
        CCheckList commands(ctrl, doc, ui);
        ui.AnswerFileDialog(list);
        const auto start = Clock::now();
        const double cpuStart = CpuSeconds();
        commands.OnOpenListFile();
        commands.OnRunCheck();
        oursWall.push_back(Seconds(start));
        oursCpu.push_back(CpuSeconds() - cpuStart);
        if (!ui.boxes.empty() || doc.m_nPassedCount != files || doc.m_nModifiedCount != 0) {
            std::fprintf(stderr, "bench_check_run: the run did not pass every file (%d of %d)\n",
                         doc.m_nPassedCount, files);
            return 1;
        }
    }

    if (!keep) {
        const std::string cmd = "rm -rf '" + dir + "'";
        if (std::system(cmd.c_str()) != 0)
            std::fprintf(stderr, "bench_check_run: could not remove %s\n", dir.c_str());
    }

    const double ours = Median(oursWall);
    const double ref = Median(refWall);
    const double ratio = ours / ref;
    std::printf("verification run of %d files, %.2f GB page-cached, median of %d\n", files,
                static_cast<double>(total) / 1e9, repeat);
    std::printf("  OnOpenListFile + OnRunCheck: %.3f s (CPU %.3f s)\n", ours, Median(oursCpu));
    std::printf("  md5sum -c:                   %.3f s (CPU %.3f s)\n", ref, Median(refCpu));
    std::printf("  time ratio %.3fx (goal <= 0.90x)%s, CPU time ratio %.3fx\n", ratio,
                ratio <= 0.90 ? "" : "  MISSED", Median(oursCpu) / Median(refCpu));
    return 0;
}
