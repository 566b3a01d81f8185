#include "ListFile.h"
#include "FileException.h"
#include "FileName.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <limits>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {
constexpr size_t kChunk = 256 * 1024;
constexpr qsizetype kFlushAt = 1 << 20;

int OpenUnnamed(const char* folder, int flags, mode_t mode)
{
    return ::open(folder, flags, mode);
}
}

ListFileCalls& ListFileSystemCalls()
{
    static ListFileCalls calls{OpenUnnamed, ::fchmod, ::fchown};
    return calls;
}

CListFileReader::CListFileReader(const QString& path)
    : m_file(std::in_place, path), m_chunk(new char[kChunk])
{
}

CListFileReader::CListFileReader(ByteSource source)
    : m_source(std::move(source)), m_chunk(new char[kChunk])
{
}

bool CListFileReader::Refill()
{
    // A list is read up to the size it had when it was opened: one that
    // another program is still writing ends there instead of for as long as
    // it grows.
    if (m_eof)
        return false;
    if (!m_file) {
        m_pos = 0;
        m_len = m_source(m_chunk.get(), kChunk);
        m_nBytesRead += m_len;
        m_eof = m_len == 0;
        if (m_len > 0 && m_tap)
            m_tap(m_chunk.get(), m_len);
        return !m_eof;
    }
    const uint64_t left = m_file->GetLength() - std::min(m_nBytesRead, m_file->GetLength());
    if (left == 0) {
        m_eof = true;
        return false;
    }
    m_pos = 0;
    m_len = m_file->Read(m_chunk.get(), static_cast<uint32_t>(std::min<uint64_t>(kChunk, left)));
    m_nBytesRead += m_len;
    // Short of the size at open: the rows read so far are not the list's.
    if (m_len == 0)
        throw CListChangedWhileRead();
    if (m_tap)
        m_tap(m_chunk.get(), m_len);
    return true;
}

namespace {

// The line's bytes into `line`'s own buffer, so a reused array costs no
// allocation per line.
void AssignBytes(QByteArray& line, const char* bytes, size_t n)
{
    line.resize(static_cast<qsizetype>(n));
    if (n > 0)
        std::memcpy(line.data(), bytes, n);
}

} // namespace

void CListFileReader::CheckLineLength(size_t bytes) const
{
    if (bytes > kMaxLineBytes)
        throw CListLineTooLong(m_nLinesRead + 1);
}

bool CListFileReader::ReadString(QByteArray& line)
{
    if (!NextLine(line))
        return false;
    // A list saved on Windows may start with a UTF-8 byte-order mark: it is
    // no part of the first line's digest or name.
    if (m_nLinesRead == 1 && line.startsWith(kUtf8Bom))
        line.remove(0, 3);
    return true;
}

bool CListFileReader::NextLine(QByteArray& line)
{
    m_partial.clear();   // a line that runs over the end of a chunk
    bool any = false;
    for (;;) {
        if (m_pos == m_len && !Refill()) {
            if (!any)
                return false;
            // The last line has no line end; a CR at its end is its own.
            CheckLineLength(static_cast<size_t>(m_partial.size()));
            AssignBytes(line, m_partial.constData(), static_cast<size_t>(m_partial.size()));
            ++m_nLinesRead;
            return true;
        }
        any = true;
        const char* start = m_chunk.get() + m_pos;
        const size_t avail = m_len - m_pos;
        const auto* nl = static_cast<const char*>(std::memchr(start, '\n', avail));
        if (!nl) {
            // Give up as soon as the line is surely too long: one more byte
            // than the limit may still be the CR of a CR LF.
            CheckLineLength(static_cast<size_t>(m_partial.size()) + avail - 1);
            m_partial.append(start, static_cast<qsizetype>(avail));
            m_pos = m_len;
            continue;
        }
        const size_t n = static_cast<size_t>(nl - start);
        m_pos += n + 1;
        if (m_partial.isEmpty()) {
            size_t len = n;
            if (len > 0 && start[len - 1] == '\r')
                --len;
            CheckLineLength(len);
            AssignBytes(line, start, len);
        } else {
            m_partial.append(start, static_cast<qsizetype>(n));
            if (m_partial.endsWith('\r'))
                m_partial.chop(1);
            CheckLineLength(static_cast<size_t>(m_partial.size()));
            AssignBytes(line, m_partial.constData(), static_cast<size_t>(m_partial.size()));
        }
        ++m_nLinesRead;
        return true;
    }
}

namespace {

// Symlinks followed one by one, as the kernel does, before it gives up.
constexpr int kMaxLinks = 40;

// The folder part of a path's bytes: "." for a bare name.
QByteArray FolderOf(const QByteArray& path)
{
    const qsizetype slash = path.lastIndexOf('/');
    if (slash < 0)
        return QByteArrayLiteral(".");
    if (slash == 0)
        return QByteArrayLiteral("/");
    return path.left(slash);
}

// The file that writing to `path` reaches: each symlink of the last part
// replaced by what it names (relative to the link's folder), until a name
// that is no symlink or does not exist. The folders on the way need no
// resolving: a rename inside the final folder lands where an open would.
QByteArray FollowLinks(QByteArray path, int& err)
{
    for (int hops = 0; hops < kMaxLinks; ++hops) {
        struct stat st {};
        if (::lstat(path.constData(), &st) != 0 || !S_ISLNK(st.st_mode))
            return path;
        QByteArray dest(static_cast<qsizetype>(st.st_size > 0 ? st.st_size : 255) + 1, '\0');
        for (;;) {
            const ssize_t n = ::readlink(path.constData(), dest.data(), static_cast<size_t>(dest.size()));
            if (n < 0) {
                err = errno;
                return {};
            }
            if (n < dest.size()) {
                dest.truncate(n);
                break;
            }
            dest.resize(dest.size() * 2);   // the link changed since the lstat
        }
        path = dest.startsWith('/') ? dest : FolderOf(path) + '/' + dest;
    }
    err = ELOOP;
    return {};
}

mode_t NewFileMode()
{
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

// Writes all of `bytes` at `offset` (or at the file position when negative);
// false with errno set when a write fails.
bool WriteAll(int fd, const char* p, size_t left, off_t offset = -1)
{
    while (left > 0) {
        const ssize_t put = offset < 0 ? ::write(fd, p, left) : ::pwrite(fd, p, left, offset);
        if (put < 0 && errno == EINTR)
            continue;
        if (put <= 0) {
            if (put == 0)
                errno = EIO;
            return false;
        }
        p += put;
        left -= static_cast<size_t>(put);
        if (offset >= 0)
            offset += put;
    }
    return true;
}

} // namespace

CListFileWriter::CListFileWriter(const QString& path)
    : m_path(path)
{
    // A path with NUL or text no byte string decodes to has no exact bytes:
    // writing its nearest bytes could reach another file.
    if (path.isEmpty() || !FileName::RoundTrips(path))
        throw CFileException(CFileException::badPath, EINVAL, path);
    const QByteArray named = FileName::Encode(path);
    if (named.contains('\0'))
        throw CFileException(CFileException::badPath, EINVAL, path);
    int err = 0;
    m_target = FollowLinks(named, err);
    if (m_target.isEmpty())
        Fail(err);
    m_folder = FolderOf(m_target);

    CheckTarget();
    if (!CreateNewFile() || !TakeOwnerAndMode()) {
        Discard();
        m_inPlace = true;
        return;
    }
    m_pending.reserve(kFlushAt + 4096);
}

void CListFileWriter::CheckTarget()
{
    struct stat st {};
    if (::stat(m_target.constData(), &st) != 0) {
        if (errno != ENOENT)
            Fail(errno);
        m_exists = false;   // a new file; a missing folder shows when it is made
        return;
    }
    m_exists = true;
    m_old = {st.st_uid, st.st_gid, st.st_mode & 07777};
    // A FIFO, socket or device would be replaced by a plain file: refused, as
    // a load refuses them.
    if (!S_ISREG(st.st_mode))
        Fail(S_ISDIR(st.st_mode) ? EISDIR : EACCES);
    // A file we may not write is not replaced behind its back (EROFS too).
    if (::faccessat(AT_FDCWD, m_target.constData(), W_OK, AT_EACCESS) != 0)
        Fail(errno);
    // Another process's later writes would go to the replaced file and be
    // lost: refused as a load refuses it. O_NONBLOCK: a file under another's
    // write lease fails at once instead of waiting.
    const int fd = ::open(m_target.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        if (errno == EWOULDBLOCK)
            throw CFileException(CFileException::sharingViolation, errno, m_path);
        return;   // a file we may write but not read: nothing more to learn
    }
    const bool busy = CFile::OpenForWritingElsewhere(fd);
    ::close(fd);
    if (busy)
        throw CFileException(CFileException::sharingViolation, EAGAIN, m_path);
}

namespace {
constexpr char kTemporaryPrefix[] = ".velmora-";
constexpr qsizetype kTemporaryRandom = 6;   // the letters mkostemp puts for XXXXXX
}

bool CListFileWriter::IsTemporaryName(QByteArrayView name)
{
    if (!name.startsWith(kTemporaryPrefix))
        return false;
    const QByteArrayView rest = name.sliced(qsizetype(sizeof kTemporaryPrefix) - 1);
    const qsizetype digits = rest.size() - kTemporaryRandom - 1;
    if (digits < 1 || rest[digits] != '-')
        return false;
    const auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
    const auto isAlnum = [&](char c) { return isDigit(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); };
    return std::all_of(rest.begin(), rest.begin() + digits, isDigit)
           && std::all_of(rest.begin() + digits + 1, rest.end(), isAlnum);
}

QByteArray CListFileWriter::TemporaryTemplate() const
{
    // The process id in the name tells a later save whether its writer is gone.
    return m_folder + '/' + kTemporaryPrefix + QByteArray::number(::getpid()) + "-XXXXXX";
}

void CListFileWriter::RemoveLeftovers()
{
    DIR* dir = ::opendir(m_folder.constData());
    if (!dir)
        return;   // the save itself will say what is wrong with the folder
    std::vector<QByteArray> gone;
    while (const dirent* entry = ::readdir(dir)) {
        const QByteArrayView name(entry->d_name);
        if (!IsTemporaryName(name))
            continue;
        const QByteArrayView pid = name.sliced(qsizetype(sizeof kTemporaryPrefix) - 1).chopped(kTemporaryRandom + 1);
        bool ok = false;
        const long long id = pid.toLongLong(&ok);
        if (ok && id > 0 && id <= std::numeric_limits<pid_t>::max() && ::kill(static_cast<pid_t>(id), 0) != 0
            && errno == ESRCH)
            gone.push_back(name.toByteArray());
    }
    ::closedir(dir);
    for (const QByteArray& name : gone) {
        const QByteArray path = m_folder + '/' + name;
        // A writer that this process cannot see (another process id space)
        // still holds its file open for writing: that one stays.
        const int fd = ::open(path.constData(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY);
        if (fd < 0)
            continue;
        struct stat st {};
        const bool leftover = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && !CFile::OpenForWritingElsewhere(fd);
        ::close(fd);
        if (leftover)
            ::unlink(path.constData());
    }
}

bool CListFileWriter::CreateNewFile()
{
    RemoveLeftovers();
    // Unnamed until it is complete, so no kill can leave it behind.
    m_fd = ListFileSystemCalls().openUnnamed(m_folder.constData(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
    if (m_fd >= 0)
        return true;
    if (errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL) {
        // A file system without unnamed files: a hidden name for the while.
        m_temp = TemporaryTemplate();
        m_fd = ::mkostemp(m_temp.data(), O_CLOEXEC);
        if (m_fd >= 0)
            return true;
        m_temp.clear();
    }
    // A folder that takes no new file, holding a file we may write (checked
    // above): that file is written instead.
    if ((errno == EACCES || errno == EPERM) && m_exists)
        return false;
    Fail(errno);
}

namespace {

// FAT and exFAT (through FUSE or the kernel's vfat) keep no owner or mode,
// and say so with one of these: the save goes on without them, as only the
// data must not be lost.
bool NotKept(int err)
{
    return err == ENOSYS || err == EOPNOTSUPP || err == EPERM;
}

} // namespace

bool CListFileWriter::TakeOwnerAndMode()
{
    const ListFileCalls& calls = ListFileSystemCalls();
    if (!m_exists) {
        if (calls.fchmod(m_fd, NewFileMode()) != 0 && !NotKept(errno))
            Fail(errno);
        return true;
    }
    struct stat mine {};
    if (::fstat(m_fd, &mine) != 0)
        Fail(errno);
    if (mine.st_uid != m_old.uid || mine.st_gid != m_old.gid) {
        const uid_t uid = mine.st_uid != m_old.uid ? m_old.uid : static_cast<uid_t>(-1);
        const gid_t gid = mine.st_gid != m_old.gid ? m_old.gid : static_cast<gid_t>(-1);
        if (calls.fchown(m_fd, uid, gid) != 0) {
            // Another user's file we may write: the text goes into it.
            if (errno == EPERM)
                return false;
            if (!NotKept(errno))
                Fail(errno);
        }
    }
    // After the owner: a change of owner clears the set-user and set-group bits.
    if (calls.fchmod(m_fd, m_old.mode) != 0 && !NotKept(errno))
        Fail(errno);
    return true;
}

CListFileWriter::~CListFileWriter()
{
    // Without a commit the new file goes and the old file stays.
    Discard();
}

void CListFileWriter::Discard()
{
    if (m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
    }
    if (!m_temp.isEmpty()) {
        ::unlink(m_temp.constData());
        m_temp.clear();
    }
}

void CListFileWriter::Fail(int err)
{
    if (err == 0)
        err = EIO;
    Discard();
    throw CFileException::FromErrno(err, m_path);
}

void CListFileWriter::WriteString(QStringView text)
{
    FileName::EncodeAppend(m_pending, text);
    // Written into the existing file only once the whole text is there.
    if (!m_inPlace && m_pending.size() >= kFlushAt)
        Flush();
}

void CListFileWriter::WriteBytes(QByteArrayView bytes)
{
    m_pending.append(bytes);
    if (!m_inPlace && m_pending.size() >= kFlushAt)
        Flush();
}

void CListFileWriter::Flush()
{
    if (m_pending.isEmpty())
        return;
    if (!WriteAll(m_fd, m_pending.constData(), static_cast<size_t>(m_pending.size())))
        Fail(errno);
    m_pending.resize(0);   // keeps the capacity for the next lines
}

void CListFileWriter::Commit()
{
    if (m_inPlace)
        CommitInPlace();
    else
        CommitReplace();
}

void CListFileWriter::CommitReplace()
{
    Flush();
    if (::fsync(m_fd) != 0)
        Fail(errno);
    // The target may have changed while the text was written.
    if (m_exists)
        CheckTarget();
    if (m_temp.isEmpty()) {
        // A name for the unnamed file, beside the target, so that the rename
        // replaces the target in one step.
        const QByteArray self = "/proc/self/fd/" + QByteArray::number(m_fd);
        for (int attempt = 0; m_temp.isEmpty(); ++attempt) {
            QByteArray name = TemporaryTemplate();
            const int probe = ::mkostemp(name.data(), O_CLOEXEC);   // a free name, reserved
            if (probe < 0)
                Fail(errno);
            ::close(probe);
            ::unlink(name.constData());
            if (::linkat(AT_FDCWD, self.constData(), AT_FDCWD, name.constData(), AT_SYMLINK_FOLLOW) == 0)
                m_temp = name;
            else if (errno != EEXIST || attempt > 100)
                Fail(errno);
        }
    }
    if (::close(std::exchange(m_fd, -1)) != 0 || ::rename(m_temp.constData(), m_target.constData()) != 0)
        Fail(errno);
    m_temp.clear();
    // The rename itself on the disk: the folder's entry is synced too.
    const int folder = ::open(m_folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder >= 0) {
        ::fsync(folder);
        ::close(folder);
    }
}

void CListFileWriter::CommitInPlace()
{
    CheckTarget();
    m_fd = ::open(m_target.constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (m_fd < 0)
        Fail(errno);
    struct stat st {};
    if (::fstat(m_fd, &st) != 0)
        Fail(errno);
    if (!S_ISREG(st.st_mode))   // swapped since the check
        Fail(S_ISDIR(st.st_mode) ? EISDIR : EACCES);
    const auto size = static_cast<off_t>(m_pending.size());
    // The space first: a full disk then fails before a byte is changed.
    if (size > st.st_size) {
        const int err = ::posix_fallocate(m_fd, 0, size);
        if (err != 0 && err != EOPNOTSUPP && err != EINVAL)
            Fail(err);
    }
    if (!WriteAll(m_fd, m_pending.constData(), static_cast<size_t>(size), 0)
        || ::ftruncate(m_fd, size) != 0 || ::fsync(m_fd) != 0)
        Fail(errno);
    if (::close(std::exchange(m_fd, -1)) != 0)
        Fail(errno);
}
