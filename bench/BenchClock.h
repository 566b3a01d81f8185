// Timing helpers shared by the benchmarks: wall time, CPU time (this
// thread's, this process's, or a child's from its resource usage), medians.
#pragma once

#include <algorithm>
#include <chrono>
#include <ctime>
#include <sys/resource.h>
#include <sys/time.h>
#include <vector>

namespace bench {

// Wall-clock and CPU seconds of one measured stretch. CPU time stays steady
// when other work shares the machine; wall time is what a user waits.
struct Span {
    double wall = 0;
    double cpu = 0;
};

inline double ThreadCpuSeconds()
{
    timespec ts {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) * 1e-9;
}

// CPU time of the whole process so far, for work that may use more than the
// calling thread.
inline double ProcessCpuSeconds()
{
    timespec ts {};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) * 1e-9;
}

inline double Seconds(const timeval& tv)
{
    return double(tv.tv_sec) + double(tv.tv_usec) * 1e-6;
}

// User plus system time of a resource usage (a child's from wait4, or this
// thread's from getrusage).
inline double CpuSeconds(const rusage& usage)
{
    return Seconds(usage.ru_utime) + Seconds(usage.ru_stime);
}

// Runs `f` once and returns how long it took, its CPU time by `cpuClock`.
template <class F>
Span Measure(F&& f, double (*cpuClock)() = ThreadCpuSeconds)
{
    const auto w0 = std::chrono::steady_clock::now();
    const double c0 = cpuClock();
    f();
    const double c1 = cpuClock();
    const auto w1 = std::chrono::steady_clock::now();
    return {std::chrono::duration<double>(w1 - w0).count(), c1 - c0};
}

inline double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// Medians of the wall and CPU times of several spans.
inline Span MedianSpan(const std::vector<Span>& spans)
{
    std::vector<double> wall, cpu;
    for (const Span& s : spans) {
        wall.push_back(s.wall);
        cpu.push_back(s.cpu);
    }
    return {Median(wall), Median(cpu)};
}

} // namespace bench
