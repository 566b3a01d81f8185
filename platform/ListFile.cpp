#include "ListFile.h"
#include "FileException.h"
#include "FileName.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace {
constexpr size_t kChunk = 256 * 1024;
constexpr qsizetype kFlushAt = 1 << 20;
}

CListFileReader::CListFileReader(const QString& path)
    : m_file(path), m_chunk(new char[kChunk])
{
}

bool CListFileReader::Refill()
{
    if (m_eof)
        return false;
    m_pos = 0;
    m_len = m_file.Read(m_chunk.get(), static_cast<uint32_t>(kChunk));
    if (m_len == 0)
        m_eof = true;
    return m_len != 0;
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

CListFileWriter::CListFileWriter(const QString& path)
    : m_path(path), m_file(path)
{
    m_pending.reserve(kFlushAt + 4096);
    errno = 0;
    if (FileName::SpelledByQt(path)) {
        if (!m_file.open(QIODevice::WriteOnly))
            Fail(EACCES);
        return;
    }
    // A name with undecodable bytes: Qt would spell it otherwise, so the
    // same safe replace is done here on the exact bytes.
    if (!FileName::RoundTrips(path))
        throw CFileException(CFileException::badPath, EINVAL, path);
    m_target = FileName::Encode(path);
    if (m_target.contains('\0'))
        throw CFileException(CFileException::badPath, EINVAL, path);
    const qsizetype slash = m_target.lastIndexOf('/');
    m_temp = m_target.left(slash + 1) + ".velmora-XXXXXX";
    m_fd = ::mkostemp(m_temp.data(), O_CLOEXEC);
    if (m_fd < 0)
        Fail(EACCES);
    // The new file gets the old one's permissions, or those of a new file.
    struct stat st {};
    mode_t mode;
    if (::stat(m_target.constData(), &st) == 0) {
        mode = st.st_mode & 07777;
    } else {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        mode = 0666 & ~mask;
    }
    ::fchmod(m_fd, mode);
}

CListFileWriter::~CListFileWriter()
{
    // Without a commit the temporary file is removed and the old file stays.
    Discard();
}

void CListFileWriter::Discard()
{
    if (m_file.isOpen())
        m_file.cancelWriting();
    if (m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
        ::unlink(m_temp.constData());
    }
}

void CListFileWriter::Fail(int fallbackErrno)
{
    // errno of the failing call when Qt left it; else what Qt's error says.
    int err = errno;
    if (err == 0)
        err = m_file.error() == QFileDevice::ResourceError ? ENOSPC : fallbackErrno;
    Discard();
    // A missing folder is a bad path for a file we are creating.
    if (err == ENOENT || err == ENOTDIR)
        throw CFileException(CFileException::badPath, err, m_path);
    throw CFileException::FromErrno(err, m_path);
}

void CListFileWriter::WriteString(QStringView text)
{
    FileName::EncodeAppend(m_pending, text);
    if (m_pending.size() >= kFlushAt)
        Flush();
}

void CListFileWriter::Flush()
{
    if (m_pending.isEmpty())
        return;
    errno = 0;
    if (m_fd >= 0) {
        const char* p = m_pending.constData();
        size_t left = static_cast<size_t>(m_pending.size());
        while (left > 0) {
            const ssize_t put = ::write(m_fd, p, left);
            if (put < 0 && errno == EINTR)
                continue;
            if (put <= 0)
                Fail(EIO);
            p += put;
            left -= static_cast<size_t>(put);
        }
    } else if (m_file.write(m_pending) != m_pending.size()) {
        Fail(EIO);
    }
    m_pending.resize(0);   // keeps the capacity for the next lines
}

void CListFileWriter::Commit()
{
    Flush();
    errno = 0;
    if (m_fd < 0) {
        if (!m_file.commit())
            Fail(EIO);
        return;
    }
    if (::fsync(m_fd) != 0 || ::close(std::exchange(m_fd, -1)) != 0
        || ::rename(m_temp.constData(), m_target.constData()) != 0) {
        const int err = errno;
        if (m_fd < 0)
            ::unlink(m_temp.constData());
        errno = err;
        Fail(EIO);
    }
}
