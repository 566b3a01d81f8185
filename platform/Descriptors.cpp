#include "Descriptors.h"

#include <algorithm>
#include <dirent.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#ifndef CLOSE_RANGE_UNSHARE
#define CLOSE_RANGE_UNSHARE (1U << 1)   // <linux/close_range.h>
#endif

// ThreadSanitizer keeps one record per descriptor number for the whole
// process: one number open in two tables would look to it like one
// descriptor used on two threads without synchronisation. Its builds share.
#if defined(__SANITIZE_THREAD__)
#define VELMORA_OWN_TABLES 0
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define VELMORA_OWN_TABLES 0
#endif
#endif
#if !defined(VELMORA_OWN_TABLES) && defined(SYS_close_range)
#define VELMORA_OWN_TABLES 1
#elif !defined(VELMORA_OWN_TABLES)
#define VELMORA_OWN_TABLES 0
#endif

namespace descriptors {

namespace {

// Past this, a limit is as good as none: no run holds so many.
constexpr std::size_t kUnlimited = std::size_t(1) << 20;

} // namespace

std::size_t Limit()
{
    rlimit limit {};
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY)
        return kUnlimited;
    return static_cast<std::size_t>(std::min<rlim_t>(limit.rlim_cur, kUnlimited));
}

std::size_t OpenNow()
{
    if (DIR* dir = ::opendir("/proc/self/fd")) {
        std::size_t n = 0;
        while (const dirent* entry = ::readdir(dir))
            if (entry->d_name[0] != '.')
                ++n;
        ::closedir(dir);
        // Less the one that listed them.
        return n > 0 ? n - 1 : 0;
    }
    // Without /proc: the kernel hands out the lowest free numbers, so the
    // descriptors open are mostly the low ones.
    const std::size_t probe = std::min<std::size_t>(Limit(), 4096);
    std::size_t n = 0;
    for (std::size_t fd = 0; fd < probe; ++fd)
        if (::fcntl(static_cast<int>(fd), F_GETFD) != -1)
            ++n;
    return n;
}

std::size_t Spare()
{
    const std::size_t limit = Limit();
    const std::size_t open = OpenNow();
    return limit > open ? limit - open : 0;
}

bool TakeOwnTable()
{
#if VELMORA_OWN_TABLES
    // Through syscall, as the C library may be older than the call.
    return ::syscall(SYS_close_range, 3U, ~0U, CLOSE_RANGE_UNSHARE) == 0;
#else
    return false;
#endif
}

} // namespace descriptors
