// The benchmark file sets: sizes drawn from a fixed seed, written once, listed by md5sum itself.
#pragma once

#include "BenchProcess.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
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

// Set (a): 2,000 files of 1 KiB to 4 MiB.
inline std::vector<size_t> SetASizes()
{
    return LogUniform(2000, 10.0, 22.0);
}

// Set (b): 50,000 files of 1 to 64 KiB.
inline std::vector<size_t> SetBSizes()
{
    return LogUniform(50000, 10.0, 16.0);
}

// Set (d), shaped like a system's files: 100,000 files, most of a few KB
// (log-normal around 2 KiB), 300 of 1 to 20 MiB and 5 of 50 to 130 MiB at
// places drawn at random; about 2.7 GB.
inline std::vector<size_t> SetDSizes()
{
    constexpr int kFiles = 100000;
    std::mt19937_64 rng(1994);
    std::lognormal_distribution<double> small(std::log(2048.0), 1.4);
    std::vector<size_t> sizes;
    for (int i = 0; i < kFiles; ++i)
        sizes.push_back(static_cast<size_t>(std::min(small(rng), 900.0 * 1024)));
    std::uniform_int_distribution<int> where(0, kFiles - 1);
    std::uniform_real_distribution<double> large(20.0, std::log2(20.0 * 1024 * 1024));
    for (int k = 0; k < 300; ++k)
        sizes[size_t(where(rng))] = static_cast<size_t>(std::pow(2.0, large(rng)));
    std::uniform_real_distribution<double> huge(50.0 * 1024 * 1024, 130.0 * 1024 * 1024);
    for (int k = 0; k < 5; ++k)
        sizes[size_t(where(rng))] = static_cast<size_t>(huge(rng));
    return sizes;
}

// The i-th file of set (d): twenty files to a folder, folders 4 to 10 deep
// as in a system's tree, names with the endings such trees have.
inline std::string SetDFileName(int i)
{
    static const char* const kEndings[] = {".so", ".h", ".py", ".txt", ".png", "", ".conf", ".gz"};
    const int folder = i / 20;
    std::string path = "usr/a" + std::to_string(folder % 10) + "/b" + std::to_string(folder / 10 % 10)
                       + "/c" + std::to_string(folder / 100);
    const int deeper = (folder * 7919) % 7;   // 0 to 6 more levels
    for (int d = 0; d < deeper; ++d)
        path += "/lib" + std::to_string(d);
    return path + "/file" + std::to_string(i) + kEndings[i % 8];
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

// How a set names its files.
using NameFn = std::function<std::string(int)>;

inline bool SetMatches(const std::string& dir, const std::vector<size_t>& sizes,
                       const NameFn& nameOf = SetFileName)
{
    for (size_t i = 0; i < sizes.size(); ++i) {
        struct stat st {};
        if (::stat((dir + "/" + nameOf(static_cast<int>(i))).c_str(), &st) != 0
            || static_cast<size_t>(st.st_size) != sizes[i])
            return false;
    }
    struct stat st {};
    return ::stat((dir + "/MD5SUMS").c_str(), &st) == 0 && st.st_size > 0;
}

// Runs `tool` (with its options, `tool[0]` the program) over the set's files
// in its folder, a few thousand names at a time (a command line holds no
// more), its output in `out`, in file order.
inline bool ListSet(const std::string& dir, size_t files, const std::vector<std::string>& tool,
                    const std::string& out, const NameFn& nameOf = SetFileName)
{
    const std::string part = out + ".part";
    std::FILE* list = std::fopen(out.c_str(), "wb");
    if (!list)
        return false;
    bool ok = true;
    for (size_t first = 0; ok && first < files; first += 5000) {
        std::vector<std::string> args = tool;
        for (size_t i = first; i < std::min(files, first + 5000); ++i)
            args.push_back(nameOf(static_cast<int>(i)));
        ok = RunProcess(dir, args, part.c_str());
        std::FILE* in = ok ? std::fopen(part.c_str(), "rb") : nullptr;
        ok = in != nullptr;
        char buf[1 << 16];
        size_t n = 0;
        while (in && (n = std::fread(buf, 1, sizeof buf, in)) > 0)
            ok = std::fwrite(buf, 1, n, list) == n && ok;
        if (in)
            std::fclose(in);
    }
    std::remove(part.c_str());
    return std::fclose(list) == 0 && ok;
}

inline bool ListSet(const std::string& dir, size_t files, const char* tool, const std::string& out,
                    const NameFn& nameOf = SetFileName)
{
    return ListSet(dir, files, std::vector<std::string>{tool}, out, nameOf);
}

// Empties `dir` and writes the files of `sizes` there under their names,
// random bytes from a fixed seed, making the folders on the way.
inline bool WriteSetFiles(const std::string& dir, const std::vector<size_t>& sizes, const NameFn& nameOf)
{
    std::string cmd = "rm -rf '" + dir + "' && mkdir -p '" + dir + "'";
    if (std::system(cmd.c_str()) != 0)
        return false;
    std::mt19937_64 rng(20240611);
    std::vector<uint64_t> block(1 << 16);
    std::string madeFolder;
    for (size_t i = 0; i < sizes.size(); ++i) {
        const std::string path = dir + "/" + nameOf(static_cast<int>(i));
        const std::string sub = path.substr(0, path.rfind('/'));
        if (sub != madeFolder) {
            // Every folder on the way, as mkdir -p does.
            for (size_t slash = dir.size() + 1; slash != std::string::npos; slash = sub.find('/', slash + 1))
                ::mkdir(sub.substr(0, slash).c_str(), 0755);
            ::mkdir(sub.c_str(), 0755);
            madeFolder = sub;
        }
        std::FILE* f = std::fopen(path.c_str(), "wb");
        if (!f)
            return false;
        bool written = true;
        size_t left = sizes[i];
        while (left > 0 && written) {
            const size_t n = std::min(left, block.size() * sizeof(uint64_t));
            for (size_t w = 0; w < (n + 7) / 8; ++w)
                block[w] = rng();
            written = std::fwrite(block.data(), 1, n, f) == n;
            left -= n;
        }
        if (std::fclose(f) != 0 || !written)
            return false;
    }
    return true;
}

// Writes the files of `sizes` into `dir` and their MD5SUMS, md5sum's own.
inline bool MakeSet(const std::string& dir, const std::vector<size_t>& sizes,
                    const NameFn& nameOf = SetFileName)
{
    // The list is md5sum's own, in its order.
    return WriteSetFiles(dir, sizes, nameOf)
           && ListSet(dir, sizes.size(), "md5sum", dir + "/MD5SUMS", nameOf);
}

} // namespace bench
