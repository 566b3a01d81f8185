#include "FolderCache.h"

#include <algorithm>
#include <utility>
#include <vector>
#include <fcntl.h>
#include <unistd.h>

namespace {

// Every cache alive in the process, so that any thread short of descriptors
// can have them all let go. Never taken while a cache's own mutex is held.
std::mutex& RegistryMutex()
{
    static std::mutex m;
    return m;
}
std::vector<CFolderCache*>& Registry()
{
    static std::vector<CFolderCache*> caches;
    return caches;
}

} // namespace

CFolderCache::CFolderCache(std::size_t capacity)
    : m_capacity(capacity)
{
    std::lock_guard lock(RegistryMutex());
    Registry().push_back(this);
}

CFolderCache::~CFolderCache()
{
    {
        std::lock_guard lock(RegistryMutex());
        std::vector<CFolderCache*>& caches = Registry();
        caches.erase(std::find(caches.begin(), caches.end(), this));
    }
    // Out of the registry, no other thread reaches it now.
    ClearLocked();
}

std::size_t CFolderCache::ClearLocked()
{
    const auto n = static_cast<std::size_t>(m_folders.size());
    for (const int fd : std::as_const(m_folders))
        ::close(fd);
    m_folders.clear();
    return n;
}

std::size_t CFolderCache::ReleaseEveryCache()
{
    std::lock_guard lock(RegistryMutex());
    std::size_t closed = 0;
    for (CFolderCache* cache : Registry()) {
        std::lock_guard held(cache->m_mutex);
        closed += cache->ClearLocked();
    }
    return closed;
}

CFolderCache::Place CFolderCache::Locate(const QByteArray& native)
{
    const Place whole{AT_FDCWD, native.constData()};
    const qsizetype cut = native.lastIndexOf('/');
    // No folder part, or a path ending in '/': the name alone would not do.
    if (m_capacity == 0 || cut < 0 || cut + 1 >= native.size())
        return whole;
    // "/name" lives in "/"; "a/b/name" in "a/b".
    const QByteArray folder = QByteArray::fromRawData(native.constData(), cut == 0 ? 1 : cut);
    const char* name = native.constData() + cut + 1;

    if (const auto it = m_folders.constFind(folder); it != m_folders.constEnd())
        return Place{it.value(), name};

    // Full: start again before opening one more, so the cache never holds
    // more than its capacity, even for a moment.
    if (static_cast<std::size_t>(m_folders.size()) >= m_capacity)
        ClearLocked();
    const QByteArray own(folder.constData(), folder.size());   // NUL-terminated, and kept
    const int fd = ::open(own.constData(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return whole;   // the full path reports whatever is wrong with the folder
    m_folders.insert(own, fd);
    return Place{fd, name};
}

std::size_t CFolderCache::Held() const
{
    std::lock_guard lock(m_mutex);
    return static_cast<std::size_t>(m_folders.size());
}
