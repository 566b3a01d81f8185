#include "File.h"
#include "FileException.h"
#include "FileName.h"
#include "FolderCache.h"

#include <algorithm>
#include <mutex>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

namespace {

// What the probe for other writers found. Leases exist only on regular
// files, so every answer but "unknown" also says the file is one.
enum class Writers { elsewhere, none, noneLeaseHeld, unknown };

// A read lease can only be taken when no descriptor has the file open for
// writing. Unless `keepLease`, it is let go at once, so writers are never
// held up; as no owner is set for the descriptor no lease-break signal can
// reach us while it is held. "unknown" stands for "cannot be told": another
// user's file without CAP_LEASE, a file system without leases, or no
// regular file at all.
Writers ProbeWriters(int fd, bool keepLease)
{
    if (::fcntl(fd, F_SETLEASE, F_RDLCK) != 0)
        return errno == EAGAIN ? Writers::elsewhere : Writers::unknown;
    if (keepLease)
        return Writers::noneLeaseHeld;
    ::fcntl(fd, F_SETLEASE, F_UNLCK);
    return Writers::none;
}

// A folder, FIFO, device or socket is nothing we can digest.
[[noreturn]] void RefuseNotRegular(mode_t mode, const QString& path)
{
    throw CFileException(CFileException::accessDenied, S_ISDIR(mode) ? EISDIR : EACCES, path);
}

} // namespace

void CFile::AllowManyOpenFiles()
{
    // Workers keep files and folders open by the hundred; a desktop session
    // starts programs with a soft limit of 1,024 descriptors and a far
    // higher hard one, which a program that never uses select() may take.
    rlimit limit {};
    if (::getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur < limit.rlim_max) {
        limit.rlim_cur = limit.rlim_max;
        ::setrlimit(RLIMIT_NOFILE, &limit);
    }
}

void CFile::LookUp(const QString& path)
{
    const QByteArray native = FileName::Encode(path);
    struct stat st {};
    if (!native.isEmpty() && !native.contains('\0'))
        (void)::fstatat(AT_FDCWD, native.constData(), &st, 0);
}

bool CFile::OpenForWritingElsewhere(int fd)
{
    return ProbeWriters(fd, false) == Writers::elsewhere;
}

CFile::CFile(const QString& path)
    : m_strFileName(path)
{
    // Before the open, so that nothing can leak the descriptor.
    m_ownBuffer.reset(new unsigned char[kBufferSize]);
    m_buffer = m_ownBuffer.get();
    Open(path, nullptr, Reading::Later);
}

CFile::CFile(const QString& path, unsigned char* buffer)
    : m_strFileName(path)
    , m_buffer(buffer)
{
    Open(path, nullptr, Reading::Later);
}

CFile::CFile(const QString& path, unsigned char* buffer, CFolderCache* folders, Reading reading)
    : m_strFileName(path)
    , m_buffer(buffer)
{
    Open(path, folders, reading);
}

void CFile::Open(const QString& path, CFolderCache* folders, Reading reading)
{
    if (path.isEmpty())
        throw CFileException(CFileException::fileNotFound, ENOENT, path);
    // The name's own bytes. A path that holds NUL, or text no byte string
    // decodes to, has no exact bytes: opening its nearest bytes could reach
    // another file, so it is refused.
    const QByteArray native = FileName::Encode(path);
    if (native.contains('\0') || !FileName::RoundTrips(path))
        throw CFileException(CFileException::badPath, EINVAL, path);

    // The type first, by name: even a non-blocking open of a FIFO would wake
    // a writer waiting on it, which then dies of SIGPIPE when we close. The
    // open file is checked again (by the writers' probe, or by its type), as
    // the name can be swapped in between.
    // The cache's folders stay open until the file is (see ReleaseEveryCache).
    std::unique_lock<std::mutex> held;
    if (folders)
        held = folders->Hold();
    const CFolderCache::Place place
        = folders ? folders->Locate(native) : CFolderCache::Place{AT_FDCWD, native.constData()};
    struct stat named {};
    if (::fstatat(place.folder, place.name, &named, 0) != 0)
        throw CFileException::FromErrno(errno, path);
    if (!S_ISREG(named.st_mode))
        RefuseNotRegular(named.st_mode, path);

    // O_NONBLOCK so that opening a FIFO with no writer returns at once (and
    // a file under another's write lease fails instead of waiting); the file
    // type is checked before any read.
    constexpr int kFlags = O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY;
    int fd = ::openat(place.folder, place.name, kFlags);
    int err = fd < 0 ? errno : 0;
    if (held)
        held.unlock();
    if (fd < 0 && (err == EMFILE || err == ENFILE) && CFolderCache::ReleaseEveryCache() > 0) {
        // The folders every worker holds open are what is spare: let them
        // all go and try again, rather than fail the file.
        fd = ::openat(AT_FDCWD, native.constData(), kFlags);
        err = fd < 0 ? errno : 0;
    }
    if (fd < 0) {
        if (err == EWOULDBLOCK)
            throw CFileException(CFileException::sharingViolation, err, path);
        throw CFileException::FromErrno(err, path);
    }

    // Other writers are refused the way Linux allows: a file that someone
    // holds open for writing is not opened. Writers that come later are not
    // stopped; Linux has no sharing modes and advisory locks bind no one.
    // A reader at once keeps the lease until its first read, never longer.
    const Writers writers = ProbeWriters(fd, reading == Reading::AtOnce);
    if (writers == Writers::elsewhere) {
        ::close(fd);
        throw CFileException(CFileException::sharingViolation, EAGAIN, path);
    }
    m_leaseHeld = writers == Writers::noneLeaseHeld;
    // The probe's answer proves a regular file, and then the size read by
    // name serves: it only says where the reads will end, and a file that
    // was swapped in between is still read to its own end. Only when the
    // probe could not tell is the open file itself asked (a system call per
    // file, a tenth of the work on a list of small files).
    uint64_t size = static_cast<uint64_t>(named.st_size);
    if (writers == Writers::unknown) {
        struct stat st {};
        if (::fstat(fd, &st) != 0) {
            const int statErr = errno;
            ::close(fd);
            throw CFileException::FromErrno(statErr, path);
        }
        if (!S_ISREG(st.st_mode)) {
            ::close(fd);
            RefuseNotRegular(st.st_mode, path);
        }
        size = static_cast<uint64_t>(st.st_size);
    }
    // O_NONBLOCK stays set: reads of a regular file never wait on it, and
    // clearing it would cost two more system calls per file.
    // Read-ahead advice pays only for files longer than one buffer.
    if (size > kBufferSize)
        ::posix_fadvise(fd, 0, 0, POSIX_FADV_SEQUENTIAL);

    m_nLength = size;
    m_hFile = fd;
}

CFile::~CFile()
{
    Close();
}

void CFile::Close()
{
    m_closedAtEnd = false;
    if (m_hFile >= 0) {
        ::close(m_hFile);
        m_hFile = -1;
    }
}

void CFile::DropLease()
{
    m_leaseHeld = false;
    if (m_eof) {
        // The close that is due anyway lets the lease go.
        Close();
        m_closedAtEnd = true;
    } else {
        ::fcntl(m_hFile, F_SETLEASE, F_UNLCK);
    }
}

void CFile::NoteRead(size_t got, size_t asked)
{
    m_nRead += got;
    // A short read that ends exactly at the size the file had when it was
    // opened is its end: the read of nothing that would confirm it costs a
    // system call per file, a tenth of the work on a list of small files.
    // A file that grew since reads on, as its size no longer matches.
    if (got < asked && m_nRead == m_nLength)
        m_eof = true;
}

void CFile::Took(size_t got, size_t asked)
{
    NoteRead(got, asked);
    if (got == 0)
        m_eof = true;
    if (m_leaseHeld)
        DropLease();
}

void CFile::Fill()
{
    m_begin = m_end = 0;
    m_end = ReadDirect(m_buffer, kBufferSize);
}

size_t CFile::ReadDirect(unsigned char* out, size_t count)
{
    for (;;) {
        const ssize_t got = ::read(m_hFile, out, count);
        if (got >= 0) {
            Took(static_cast<size_t>(got), count);
            return static_cast<size_t>(got);
        }
        if (errno != EINTR)
            throw CFileException::FromErrno(errno, m_strFileName);
    }
}

bool CFile::ReadIfCached(void* buffer, uint32_t count, uint32_t& got)
{
    got = 0;
    if (m_hFile < 0 || m_nRead != 0 || m_eof || count < kDirectRead) {
        got = Read(buffer, count);
        return true;
    }
    iovec piece{buffer, count};
    for (;;) {
        const ssize_t n = ::preadv2(m_hFile, &piece, 1, -1, RWF_NOWAIT);
        if (n >= 0) {
            Took(static_cast<size_t>(n), count);
            got = static_cast<uint32_t>(n);
            return true;
        }
        if (errno == EINTR)
            continue;
        if (errno != EAGAIN) {
            // A file system that cannot read without waiting: read as ever.
            if (errno == EOPNOTSUPP || errno == EINVAL) {
                got = Read(buffer, count);
                return true;
            }
            throw CFileException::FromErrno(errno, m_strFileName);
        }
        // The file waits aside; no writer waits for it meanwhile.
        if (m_leaseHeld)
            DropLease();
        // The start of the file: the kernel's own read-ahead takes over
        // once reading has begun.
        ::posix_fadvise(m_hFile, 0, static_cast<off_t>(std::min<uint64_t>(m_nLength, kAdviseAhead)),
                        POSIX_FADV_WILLNEED);
        return false;
    }
}

uint32_t CFile::ReadAt(void* buffer, uint32_t count, uint64_t offset) const
{
    auto* out = static_cast<unsigned char*>(buffer);
    uint32_t done = 0;
    while (m_hFile >= 0 && done < count) {
        const ssize_t got = ::pread(m_hFile, out + done, count - done, static_cast<off_t>(offset + done));
        if (got < 0) {
            if (errno == EINTR)
                continue;
            throw CFileException::FromErrno(errno, m_strFileName);
        }
        if (got == 0)
            break;
        done += static_cast<uint32_t>(got);
    }
    return done;
}

void CFile::Seek(uint64_t offset)
{
    if (m_hFile < 0)
        throw CFileException(CFileException::invalidFile, EBADF, m_strFileName);
    if (::lseek(m_hFile, static_cast<off_t>(offset), SEEK_SET) < 0)
        throw CFileException::FromErrno(errno, m_strFileName);
    m_begin = m_end = 0;
    m_nRead = offset;
    m_eof = false;
}

void CFile::UseBuffer(unsigned char* buffer)
{
    if (m_begin == m_end)
        m_buffer = buffer;
}

uint32_t CFile::Read(void* buffer, uint32_t count)
{
    if (m_hFile < 0 && !m_closedAtEnd)
        throw CFileException(CFileException::invalidFile, EBADF, m_strFileName);
    auto* out = static_cast<unsigned char*>(buffer);
    uint32_t done = 0;
    while (done < count) {
        if (m_begin == m_end) {
            if (m_eof)
                break;
            if (count - done >= kDirectRead) {
                // A large request goes straight into the caller's memory:
                // copying it through our buffer would only cost time.
                const size_t got = ReadDirect(out + done, count - done);
                if (got == 0) {
                    m_eof = true;
                    break;
                }
                done += static_cast<uint32_t>(got);
                continue;
            }
            Fill();
            if (m_begin == m_end)
                break;
        }
        const size_t n = std::min<size_t>(count - done, m_end - m_begin);
        std::memcpy(out + done, m_buffer + m_begin, n);
        m_begin += n;
        done += static_cast<uint32_t>(n);
    }
    return done;
}
