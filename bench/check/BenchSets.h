// The benchmark file sets: log-uniform sizes, written once, listed by md5sum itself.
#pragma once

#include "BenchProcess.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace bench {

// Runs `args` in `dir` with stdout to `out` (or /dev/null); true when it exited with 0.
inline bool RunProcess(const std::string& dir, const std::vector<std::string>& args, const char* out,
                       Span* span = nullptr)
{
    const ChildRun run = RunChild(args, out ? out : "/dev/null", dir.c_str());
    if (span)
        *span = run.span;
    return run.ok;
}

// `files` sizes, log-uniform from 2^lo to 2^hi bytes.
inline std::vector<size_t> LogUniform(int files, double lo, double hi)
{
    std::mt19937_64 rng(1321);
    std::uniform_real_distribution<double> exponent(lo, hi);
    std::vector<size_t> sizes;
    for (int i = 0; i < files; ++i)
        sizes.push_back(static_cast<size_t>(std::pow(2.0, exponent(rng))));
    return sizes;
}

// Set (b): 50,000 files of 1 to 64 KiB.
inline std::vector<size_t> SetBSizes()
{
    return LogUniform(50000, 10.0, 16.0);
}

// The folder a set lives in: $TMPDIR (or /tmp)/velmora-bench-run-<name>.
inline std::string SetDir(char name)
{
    const char* tmp = std::getenv("TMPDIR");
    return std::string(tmp && *tmp ? tmp : "/tmp") + "/velmora-bench-run-" + name;
}

// The i-th file's name within its set's folder.
inline std::string SetFileName(int i)
{
    char name[32];
    std::snprintf(name, sizeof name, "data/%03d/f%05d.bin", i % 100, i);
    return name;
}

inline bool SetMatches(const std::string& dir, const std::vector<size_t>& sizes)
{
    for (size_t i = 0; i < sizes.size(); ++i) {
        struct stat st {};
        if (::stat((dir + "/" + SetFileName(static_cast<int>(i))).c_str(), &st) != 0
            || static_cast<size_t>(st.st_size) != sizes[i])
            return false;
    }
    struct stat st {};
    return ::stat((dir + "/MD5SUMS").c_str(), &st) == 0 && st.st_size > 0;
}

// Writes the files of `sizes` into `dir` and their MD5SUMS, md5sum's own.
inline bool MakeSet(const std::string& dir, const std::vector<size_t>& sizes)
{
    std::string cmd = "rm -rf '" + dir + "' && mkdir -p '" + dir + "/data'";
    if (std::system(cmd.c_str()) != 0)
        return false;
    std::mt19937_64 rng(20240611);
    std::vector<uint64_t> block(1 << 16);
    for (size_t i = 0; i < sizes.size(); ++i) {
        const std::string path = dir + "/" + SetFileName(static_cast<int>(i));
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
        args.push_back(SetFileName(static_cast<int>(i)));
    const std::string list = dir + "/MD5SUMS";
    return RunProcess(dir, args, list.c_str());
}

} // namespace bench
