#include "File.h"
#include "FileException.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

CFile::CFile(const QString& path)
    : m_strFileName(path)
{
    if (path.isEmpty())
        throw CFileException(CFileException::fileNotFound, ENOENT, path);
    const QByteArray native = QFile::encodeName(path);
    if (native.contains('\0'))
        throw CFileException(CFileException::badPath, EINVAL, path);

    // O_NONBLOCK so that opening a FIFO with no writer returns at once; the
    // file type is checked before any read.
    const int fd = ::open(native.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        throw CFileException::FromErrno(errno, path);

    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        const int err = errno;
        ::close(fd);
        throw CFileException::FromErrno(err, path);
    }
    if (!S_ISREG(st.st_mode)) {
        ::close(fd);
        // A folder, FIFO, device or socket is nothing we can digest.
        throw CFileException(CFileException::accessDenied,
                             S_ISDIR(st.st_mode) ? EISDIR : EACCES, path);
    }
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0)
        ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    ::posix_fadvise(fd, 0, 0, POSIX_FADV_SEQUENTIAL);

    m_hFile = fd;
    m_buffer.reset(new unsigned char[kBufferSize]);
}

CFile::~CFile()
{
    Close();
}

void CFile::Close()
{
    if (m_hFile >= 0) {
        ::close(m_hFile);
        m_hFile = -1;
    }
}

void CFile::Fill()
{
    m_begin = m_end = 0;
    for (;;) {
        const ssize_t got = ::read(m_hFile, m_buffer.get(), kBufferSize);
        if (got > 0) {
            m_end = static_cast<size_t>(got);
            return;
        }
        if (got == 0) {
            m_eof = true;
            return;
        }
        if (errno != EINTR)
            throw CFileException::FromErrno(errno, m_strFileName);
    }
}

uint32_t CFile::Read(void* buffer, uint32_t count)
{
    if (m_hFile < 0)
        throw CFileException(CFileException::invalidFile, EBADF, m_strFileName);
    auto* out = static_cast<unsigned char*>(buffer);
    uint32_t done = 0;
    while (done < count) {
        if (m_begin == m_end) {
            if (m_eof)
                break;
            Fill();
            if (m_begin == m_end)
                break;
        }
        const size_t n = std::min<size_t>(count - done, m_end - m_begin);
        std::memcpy(out + done, m_buffer.get() + m_begin, n);
        m_begin += n;
        done += static_cast<uint32_t>(n);
    }
    return done;
}
