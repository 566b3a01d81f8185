// Child processes for the benchmarks: a reference tool such as md5sum, or the
// benchmark itself again so that a measurement has a process, and so a peak
// memory, of its own. Timed from outside: wall time around the whole run, CPU
// time and peak memory as the kernel counted them for the child.
#pragma once

#include "BenchClock.h"

#include <cerrno>
#include <fcntl.h>
#include <spawn.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace bench {

struct ChildRun {
    bool started = false;   // false: it could not be run at all (errno says why)
    bool ok = false;        // it ran and exited with status 0
    Span span;              // wall time around it, and the child's user + system time
    long maxRssKiB = 0;     // the child's peak resident memory
    std::string output;     // its standard output, when that was not sent to a file
};

// Runs `args` (args[0] is looked up on PATH unless it holds a slash). The
// child's standard output goes to the file `stdoutPath` (created or
// truncated) or, when that is null, into ChildRun::output; it works in
// `dir` when that is not null, and its standard error goes to the file
// `stderrPath` when that is not null.
inline ChildRun RunChild(const std::vector<std::string>& args, const char* stdoutPath = nullptr,
                         const char* dir = nullptr, const char* stderrPath = nullptr)
{
    ChildRun run;
    int pipeFds[2] = {-1, -1};
    if (!stdoutPath && ::pipe2(pipeFds, O_CLOEXEC) != 0)
        return run;

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (dir)
        posix_spawn_file_actions_addchdir_np(&actions, dir);
    if (stdoutPath)
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, stdoutPath,
                                         O_WRONLY | O_CREAT | O_TRUNC, 0644);
    else
        posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
    if (stderrPath)
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, stderrPath,
                                         O_WRONLY | O_CREAT | O_TRUNC, 0644);
    std::vector<char*> argv;
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);

    int status = 0;
    int spawnError = 0;
    rusage usage {};
    run.span = Measure([&] {
        pid_t pid = 0;
        spawnError = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
        if (pipeFds[1] >= 0)
            ::close(pipeFds[1]);
        if (spawnError != 0)
            return;
        run.started = true;
        if (pipeFds[0] >= 0) {
            char buf[4096];
            for (ssize_t n; (n = ::read(pipeFds[0], buf, sizeof buf)) > 0;)
                run.output.append(buf, size_t(n));
        }
        run.ok = ::wait4(pid, &status, 0, &usage) == pid && WIFEXITED(status)
                 && WEXITSTATUS(status) == 0;
    });
    if (pipeFds[0] >= 0)
        ::close(pipeFds[0]);
    posix_spawn_file_actions_destroy(&actions);
    run.span.cpu = CpuSeconds(usage);
    run.maxRssKiB = usage.ru_maxrss;
    if (spawnError != 0)
        errno = spawnError;
    return run;
}

} // namespace bench
