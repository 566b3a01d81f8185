// Timing helpers shared by the benchmarks: wall time, this thread's CPU time, medians.
#pragma once

#include <algorithm>
#include <chrono>
#include <ctime>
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

// Runs `f` once and returns how long it took.
template <class F>
Span Measure(F&& f)
{
    const auto w0 = std::chrono::steady_clock::now();
    const double c0 = ThreadCpuSeconds();
    f();
    const double c1 = ThreadCpuSeconds();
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
