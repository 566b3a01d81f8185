// Peak resident memory of velmora --check against md5sum -c in the same run,
// each a child process of its own (ru_maxrss from wait4):
//   a list of one 100 MB line naming a file       goal <= 2.2x the line's size
//   a list of one 100 MB line of no form           goal <= 2.2x the line's size
//   yes | velmora --check, stopped after 20 s      goal <= 64 MB
//   a list of 5,000,000 lines over 1,000 files     goal <= 64 MB with two workers
// The first two are read from a file: their lines are one 100 MB name (which
// no open takes) and 100 MB of 'a'. The outputs of both sides must be the
// same, the program's name aside (yes | ... prints nothing but warnings).
//
//   bench_cli_memory [--line-mb M] [--yes-seconds S] [--lines N] [--part line|yes|lines|all]
//
// The files live in $TMPDIR (or /tmp)/velmora-bench-memory and are removed afterwards.

#include "BenchProcess.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <chrono>
#include <vector>

namespace {

// Whether velmora's outputs are md5sum's, the program's name aside. Compared
// by other processes: a line of 100 MB read in here would raise this
// process's peak, which a child started later reports as its own (a
// spawned child counts its parent's memory until it runs its program).
bool SameOutputs(const std::string& ours, const std::string& theirs, const std::string& oursErr,
                 const std::string& theirsErr)
{
    const std::string cmp = "cmp -s '" + ours + "' '" + theirs + "' && sed 's/^md5sum: /velmora: /' '" + theirsErr
                            + "' | cmp -s - '" + oursErr + "'";
    return std::system(cmp.c_str()) == 0;
}

struct Peak {
    bool ok = false;    // it ran, and its output was the reference's
    long ours = 0;      // KiB
    long theirs = 0;
};

void Print(const char* what, const Peak& peak, double goalMB, double sizeMB)
{
    const double ours = double(peak.ours) / 1024.0, theirs = double(peak.theirs) / 1024.0;
    std::printf("%s\n  peak RSS: velmora %.1f MB   md5sum %.1f MB   ratio %.2fx\n", what, ours * 1.048576,
                theirs * 1.048576, ours / theirs);
    if (sizeMB > 0) {
        const double times = ours * 1.048576 / sizeMB;
        std::printf("  velmora's peak is %.2fx the line's size (goal <= %.1fx)%s\n", times, goalMB,
                    times <= goalMB ? "" : "  MISSED");
    } else {
        std::printf("  goal <= %.0f MB%s\n", goalMB, ours * 1.048576 <= goalMB ? "" : "  MISSED");
    }
    std::fflush(stdout);
}

// velmora --check and md5sum -c on `list` in `dir`, one after the other.
Peak CheckBoth(const std::string& dir, const std::string& list, const std::vector<std::string>& options = {})
{
    Peak peak;
    const std::string out[2] = {dir + "/ours.out", dir + "/theirs.out"};
    const std::string err[2] = {dir + "/ours.err", dir + "/theirs.err"};
    const bench::ChildRun theirs = bench::RunChild({"md5sum", "-c", list}, out[1].c_str(), dir.c_str(), err[1].c_str());
    std::vector<std::string> args = {VELMORA_BINARY, "--check"};
    args.insert(args.end(), options.begin(), options.end());
    args.push_back(list);
    const bench::ChildRun ours = bench::RunChild(args, out[0].c_str(), dir.c_str(), err[0].c_str());
    peak.ours = ours.maxRssKiB;
    peak.theirs = theirs.maxRssKiB;
    peak.ok = ours.started && theirs.started && SameOutputs(out[0], out[1], err[0], err[1]);
    if (!peak.ok)
        std::fprintf(stderr, "bench_cli_memory: %s: velmora's output is not md5sum's\n", list.c_str());
    for (const std::string& f : {out[0], out[1], err[0], err[1]})
        std::remove(f.c_str());
    return peak;
}

bool WriteLongLine(const std::string& path, const std::string& head, std::size_t size)
{
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f)
        return false;
    std::fputs(head.c_str(), f);
    const std::string block(1 << 20, 'a');
    for (std::size_t left = size - head.size() - 1; left > 0;) {
        const std::size_t n = std::min(left, block.size());
        std::fwrite(block.data(), 1, n, f);
        left -= n;
    }
    std::fputc('\n', f);
    return std::fclose(f) == 0;
}

// `program` reading `yes` through a pipe for `seconds`, then stopped: its peak.
long UnderYes(const std::vector<std::string>& program, int seconds, const std::string& errPath)
{
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0)
        return -1;
    pid_t yes = 0, reader = 0;
    posix_spawn_file_actions_t yesActions, readerActions;
    posix_spawn_file_actions_init(&yesActions);
    posix_spawn_file_actions_adddup2(&yesActions, fds[1], STDOUT_FILENO);
    posix_spawn_file_actions_init(&readerActions);
    posix_spawn_file_actions_adddup2(&readerActions, fds[0], STDIN_FILENO);
    posix_spawn_file_actions_addopen(&readerActions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&readerActions, STDERR_FILENO, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
    char yesName[] = "yes";
    char* yesArgv[] = {yesName, nullptr};
    std::vector<char*> argv;
    for (const std::string& a : program)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    const bool started = posix_spawnp(&yes, "yes", &yesActions, nullptr, yesArgv, environ) == 0
                         && posix_spawnp(&reader, argv[0], &readerActions, nullptr, argv.data(), environ) == 0;
    ::close(fds[0]);
    ::close(fds[1]);
    posix_spawn_file_actions_destroy(&yesActions);
    posix_spawn_file_actions_destroy(&readerActions);
    long peak = -1;
    if (started) {
        std::this_thread::sleep_for(std::chrono::seconds(seconds));
        ::kill(reader, SIGTERM);
        int status = 0;
        rusage usage {};
        if (::wait4(reader, &status, 0, &usage) == reader)
            peak = usage.ru_maxrss;
    }
    if (yes > 0) {
        ::kill(yes, SIGTERM);
        ::waitpid(yes, nullptr, 0);
    }
    return peak;
}

} // namespace

int main(int argc, char** argv)
{
    std::size_t lineMB = 100;
    int yesSeconds = 20;
    long lines = 5000000;
    std::string part = "all";
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--line-mb") == 0 && i + 1 < argc)
            lineMB = std::max(1, std::atoi(argv[++i]));
        else if (std::strcmp(argv[i], "--yes-seconds") == 0 && i + 1 < argc)
            yesSeconds = std::max(1, std::atoi(argv[++i]));
        else if (std::strcmp(argv[i], "--lines") == 0 && i + 1 < argc)
            lines = std::max(1L, std::atol(argv[++i]));
        else if (std::strcmp(argv[i], "--part") == 0 && i + 1 < argc)
            part = argv[++i];
    }
    const char* tmp = std::getenv("TMPDIR");
    const std::string dir = std::string(tmp && *tmp ? tmp : "/tmp") + "/velmora-bench-memory";
    if (std::system(("rm -rf '" + dir + "' && mkdir -p '" + dir + "'").c_str()) != 0) {
        std::fprintf(stderr, "bench_cli_memory: cannot make %s\n", dir.c_str());
        return 1;
    }
    bool ok = true;
    if (part == "line" || part == "all") {
        const std::size_t size = lineMB * 1000000;
        const std::string named = dir + "/LONG-NAME", noForm = dir + "/LONG-LINE";
        if (!WriteLongLine(named, "d41d8cd98f00b204e9800998ecf8427e  ", size) || !WriteLongLine(noForm, "", size)) {
            std::fprintf(stderr, "bench_cli_memory: cannot write the long lines\n");
            return 1;
        }
        const std::string what = "a list of one " + std::to_string(lineMB) + " MB line ";
        const Peak a = CheckBoth(dir, named);
        Print((what + "naming a file").c_str(), a, 2.2, double(size) / 1e6);
        const Peak b = CheckBoth(dir, noForm);
        Print((what + "of no form").c_str(), b, 2.2, double(size) / 1e6);
        ok = a.ok && b.ok && ok;
        std::remove(named.c_str());
        std::remove(noForm.c_str());
    }
    if (part == "yes" || part == "all") {
        const std::string err[2] = {dir + "/ours.err", dir + "/theirs.err"};
        Peak p;
        p.ours = UnderYes({VELMORA_BINARY, "--check"}, yesSeconds, err[0]);
        p.theirs = UnderYes({"md5sum", "-c"}, yesSeconds, err[1]);
        p.ok = p.ours > 0 && p.theirs > 0;
        Print(("yes | velmora --check, stopped after " + std::to_string(yesSeconds) + " s").c_str(), p, 64, 0);
        ok = p.ok && ok;
    }
    if (part == "lines" || part == "all") {
        constexpr int kFiles = 1000;
        for (int i = 0; i < kFiles; ++i) {
            const std::string path = dir + "/f" + std::to_string(i);
            std::FILE* f = std::fopen(path.c_str(), "wb");
            if (!f)
                return 1;
            std::fclose(f);   // empty: d41d8cd98f00b204e9800998ecf8427e
        }
        std::FILE* f = std::fopen((dir + "/MD5SUMS").c_str(), "wb");
        if (!f)
            return 1;
        for (long i = 0; i < lines; ++i)
            std::fprintf(f, "d41d8cd98f00b204e9800998ecf8427e  f%ld\n", i % kFiles);
        std::fclose(f);
        // Each worker owns its read buffers and its share of the look-ahead
        // (16,384 files), whatever the list's length: the goal is for two
        // workers, the figure for one per CPU is shown beside it.
        const std::string what = "a list of " + std::to_string(lines) + " lines over 1,000 empty files";
        const Peak two = CheckBoth(dir, "MD5SUMS", {"--threads", "2"});
        Print((what + ", --threads 2").c_str(), two, 64, 0);
        const Peak all = CheckBoth(dir, "MD5SUMS");
        std::printf("  with one worker per CPU (%u): velmora %.1f MB\n", std::thread::hardware_concurrency(),
                    double(all.ours) * 1.024 / 1000.0);
        ok = two.ok && all.ok && ok;
    }
    std::system(("rm -rf '" + dir + "'").c_str());
    return ok ? 0 : 1;
}
