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

#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <sys/uio.h>
#include <unistd.h>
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

// Writes the file at `path` out and drops its bytes from the page cache, so
// that its next read must come from the disk. False where the file system
// keeps them (tmpfs holds files in memory) or the file is empty. Probes
// a file of its own to tell, as a probe of `path` could bring it back in.
inline bool DropFromMemory(const QString& path)
{
    const auto drop = [](const QByteArray& name) {
        const int fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            return false;
        const bool ok = ::fdatasync(fd) == 0 && ::posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED) == 0;
        ::close(fd);
        return ok;
    };
    const QString probe = path + QStringLiteral(".probe");
    const QByteArray probeName = QFile::encodeName(probe);
    bool dropped = false;
    // Now and then a page is still busy and stays: a few tries tell.
    for (int attempt = 0; attempt < 5 && !dropped; ++attempt) {
        {
            QFile f(probe);
            if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(QByteArray(8192, 'p')) != 8192)
                return false;
        }
        if (!drop(probeName))
            continue;
        const int fd = ::open(probeName.constData(), O_RDONLY | O_CLOEXEC);
        char byte;
        iovec piece{&byte, 1};
        dropped = fd >= 0 && ::preadv2(fd, &piece, 1, 0, RWF_NOWAIT) < 0 && errno == EAGAIN;
        if (fd >= 0)
            ::close(fd);
    }
    QFile::remove(probe);
    return dropped && QFileInfo(path).size() > 0 && drop(QFile::encodeName(path));
}

} // namespace testfiles
