#include "FolderCache.h"

#include <utility>
#include <fcntl.h>
#include <unistd.h>

CFolderCache::~CFolderCache()
{
    Clear();
}

void CFolderCache::Clear()
{
    for (const int fd : std::as_const(m_folders))
        ::close(fd);
    m_folders.clear();
}

CFolderCache::Place CFolderCache::Locate(const QByteArray& native)
{
    const Place whole{AT_FDCWD, native.constData()};
    const qsizetype cut = native.lastIndexOf('/');
    // No folder part, or a path ending in '/': the name alone would not do.
    if (cut < 0 || cut + 1 >= native.size())
        return whole;
    // "/name" lives in "/"; "a/b/name" in "a/b".
    const QByteArray folder = QByteArray::fromRawData(native.constData(), cut == 0 ? 1 : cut);
    const char* name = native.constData() + cut + 1;

    if (const auto it = m_folders.constFind(folder); it != m_folders.constEnd())
        return Place{it.value(), name};

    const QByteArray own(folder.constData(), folder.size());   // NUL-terminated, and kept
    const int fd = ::open(own.constData(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return whole;   // the full path reports whatever is wrong with the folder
    if (static_cast<std::size_t>(m_folders.size()) >= kCapacity)
        Clear();
    m_folders.insert(own, fd);
    return Place{fd, name};
}

std::size_t CFolderCache::Held() const
{
    return static_cast<std::size_t>(m_folders.size());
}
