#include "ReadFault.h"

#include <atomic>
#include <dlfcn.h>
#include <cstring>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

namespace {

struct ReadFault {
    std::atomic<bool> armed {false};
    dev_t device = 0;
    ino_t inode = 0;
    int goodReads = 0;      // reads of the file that go through before the first failure
    int failures = 0;       // how many reads fail after that; -1 for all of them
    int error = EIO;
    bool pagesHidden = true;      // mincore() tells no page in memory
    std::atomic<int> reads {0};   // reads of the file seen while armed
    bool hold = false;            // reads after goodReads wait instead of failing
    std::atomic<bool> held {false};      // they wait now
    std::atomic<int> waiting {0};        // reads waiting now
};
ReadFault g_fault;

using ReadFn = ssize_t (*)(int, void*, size_t);

ReadFn NextRead()
{
    // The next definition after this executable's: the C library's, or the
    // sanitizer's wrapper around it.
    static const ReadFn next = reinterpret_cast<ReadFn>(::dlsym(RTLD_NEXT, "read"));
    return next;
}

bool IsFaultyFile(int fd)
{
    struct stat st {};
    return ::fstat(fd, &st) == 0 && st.st_dev == g_fault.device && st.st_ino == g_fault.inode;
}

using Preadv2Fn = ssize_t (*)(int, const struct iovec*, int, off_t, int);

Preadv2Fn NextPreadv2()
{
    static const Preadv2Fn next = reinterpret_cast<Preadv2Fn>(::dlsym(RTLD_NEXT, "preadv2"));
    return next;
}

// What an armed read of `fd` does: true to go through (after waiting, when
// held), false to fail with g_fault.error.
bool PassesFault(int fd)
{
    if (!g_fault.armed.load() || !IsFaultyFile(fd))
        return true;
    const int n = g_fault.reads++;
    if (g_fault.hold) {
        if (n >= g_fault.goodReads && g_fault.held.load()) {
            ++g_fault.waiting;
            while (g_fault.held.load() && g_fault.armed.load())
                ::usleep(1000);
            --g_fault.waiting;
        }
        return true;
    }
    return n < g_fault.goodReads || (g_fault.failures >= 0 && n >= g_fault.goodReads + g_fault.failures);
}

} // namespace

extern "C" ssize_t read(int fd, void* buffer, size_t count)
{
    if (!PassesFault(fd)) {
        errno = g_fault.error;
        return -1;
    }
    return NextRead()(fd, buffer, count);
}

// The file layer's first read of a file, made only if its bytes are in memory.
extern "C" ssize_t preadv2(int fd, const struct iovec* pieces, int count, off_t offset, int flags)
{
    if (!PassesFault(fd)) {
        errno = g_fault.error;
        return -1;
    }
    return NextPreadv2()(fd, pieces, count, offset, flags);
}

namespace {

using PreadFn = ssize_t (*)(int, void*, size_t, off_t);

PreadFn NextPread(const char* name)
{
    return reinterpret_cast<PreadFn>(::dlsym(RTLD_NEXT, name));
}

ssize_t FaultyPread(PreadFn next, int fd, void* buffer, size_t count, off_t offset)
{
    if (!PassesFault(fd)) {
        errno = g_fault.error;
        return -1;
    }
    return next(fd, buffer, count, offset);
}

} // namespace

// The reads of a long BLAKE3 file's pieces, at their offsets, from several
// threads; by either of the C library's names for it.
extern "C" ssize_t pread(int fd, void* buffer, size_t count, off_t offset)
{
    static const PreadFn next = NextPread("pread");
    return FaultyPread(next, fd, buffer, count, offset);
}

extern "C" ssize_t pread64(int fd, void* buffer, size_t count, off_t offset)
{
    static const PreadFn next = NextPread("pread64");
    return FaultyPread(next, fd, buffer, count, offset);
}

namespace {

using MincoreFn = int (*)(void*, size_t, unsigned char*);

MincoreFn NextMincore()
{
    static const MincoreFn next = reinterpret_cast<MincoreFn>(::dlsym(RTLD_NEXT, "mincore"));
    return next;
}

} // namespace

// Whether the pages of a long BLAKE3 file's mapping are in memory: none,
// while armed with them hidden, so that its pieces are read. (mmap() itself
// cannot be replaced here: ThreadSanitizer calls it before it is ready for
// an instrumented replacement.)
extern "C" int mincore(void* at, size_t size, unsigned char* pages)
{
    const int result = NextMincore()(at, size, pages);
    if (result == 0 && g_fault.armed.load() && g_fault.pagesHidden) {
        const auto page = static_cast<size_t>(::sysconf(_SC_PAGESIZE));
        std::memset(pages, 0, (size + page - 1) / page);
    }
    return result;
}

namespace readfault {

bool Installed()
{
    return NextRead() != nullptr && NextPreadv2() != nullptr && NextPread("pread") != nullptr
           && NextPread("pread64") != nullptr && NextMincore() != nullptr;
}

bool Arm(const char* path, int goodReads, int failures, int error, Pages pages)
{
    g_fault.armed = false;
    struct stat st {};
    if (::stat(path, &st) != 0)
        return false;
    g_fault.device = st.st_dev;
    g_fault.inode = st.st_ino;
    g_fault.goodReads = goodReads;
    g_fault.failures = failures;
    g_fault.error = error;
    g_fault.pagesHidden = pages == Pages::hidden;
    g_fault.hold = false;
    g_fault.reads = 0;
    g_fault.armed = true;
    return true;
}

bool Hold(const char* path, int goodReads)
{
    if (!Arm(path, goodReads))
        return false;
    g_fault.armed = false;
    g_fault.hold = true;
    g_fault.held = true;
    g_fault.armed = true;
    return true;
}

void Release()
{
    g_fault.held = false;
}

bool Waiting()
{
    return g_fault.waiting.load() > 0;
}

void Disarm()
{
    g_fault.armed = false;
}

int Reads()
{
    return g_fault.reads.load();
}

} // namespace readfault
