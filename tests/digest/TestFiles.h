// Small helpers for tests that need real files: a private folder, files with
// given bytes, the descriptors this process holds open.
#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace testfiles {

// Writes `bytes` to `path`, replacing what was there; the file is closed on return.
inline void Write(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    ASSERT_EQ(f.write(bytes), bytes.size());
    f.close();
}

// The targets of every descriptor this process has open, sorted.
inline std::vector<std::string> OpenDescriptors()
{
    std::vector<std::string> out;
    for (const auto& e : std::filesystem::directory_iterator("/proc/self/fd")) {
        std::error_code ec;
        const auto target = std::filesystem::read_symlink(e.path(), ec);
        out.push_back(e.path().filename().string() + " -> " + (ec ? "?" : target.string()));
    }
    std::sort(out.begin(), out.end());
    return out;
}

// True when some descriptor of this process refers to `path`.
inline bool IsOpen(const QString& path)
{
    const std::string wanted = std::filesystem::weakly_canonical(path.toStdString()).string();
    for (const auto& e : std::filesystem::directory_iterator("/proc/self/fd")) {
        std::error_code ec;
        if (std::filesystem::read_symlink(e.path(), ec).string() == wanted && !ec)
            return true;
    }
    return false;
}

} // namespace testfiles
