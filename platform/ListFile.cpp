#include "ListFile.h"
#include "FileException.h"

#include <cerrno>
#include <cstring>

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

bool CListFileReader::ReadString(QString& line)
{
    QByteArray partial;  // a line that runs over the end of a chunk
    bool any = false;
    for (;;) {
        if (m_pos == m_len && !Refill()) {
            if (!any)
                return false;
            line = QString::fromLatin1(partial);
            return true;
        }
        any = true;
        const char* start = m_chunk.get() + m_pos;
        const size_t avail = m_len - m_pos;
        const auto* nl = static_cast<const char*>(std::memchr(start, '\n', avail));
        if (!nl) {
            partial.append(start, static_cast<qsizetype>(avail));
            m_pos = m_len;
            continue;
        }
        const size_t n = static_cast<size_t>(nl - start);
        m_pos += n + 1;
        if (partial.isEmpty()) {
            size_t len = n;
            if (len > 0 && start[len - 1] == '\r')
                --len;
            line = QString::fromLatin1(start, static_cast<qsizetype>(len));
        } else {
            partial.append(start, static_cast<qsizetype>(n));
            if (partial.endsWith('\r'))
                partial.chop(1);
            line = QString::fromLatin1(partial);
        }
        return true;
    }
}

CListFileWriter::CListFileWriter(const QString& path)
    : m_path(path), m_file(path)
{
    errno = 0;
    if (!m_file.open(QIODevice::WriteOnly))
        Fail(EACCES);
}

CListFileWriter::~CListFileWriter()
{
    // Without a commit the temporary file is removed and the old file stays.
    if (m_file.isOpen())
        m_file.cancelWriting();
}

void CListFileWriter::Fail(int fallbackErrno)
{
    int err = errno != 0 ? errno : fallbackErrno;
    if (m_file.isOpen())
        m_file.cancelWriting();
    // A missing folder is a bad path for a file we are creating.
    if (err == ENOENT || err == ENOTDIR)
        throw CFileException(CFileException::badPath, err, m_path);
    throw CFileException::FromErrno(err, m_path);
}

void CListFileWriter::WriteString(const QString& text)
{
    const QChar* p = text.constData();
    const qsizetype n = text.size();
    qsizetype i = 0;
    while (i < n) {
        qsizetype j = i;
        while (j < n && p[j].unicode() <= 0xFF)
            ++j;
        if (j > i)
            m_pending.append(QStringView(p + i, j - i).toLatin1());
        i = j;
        while (j < n && p[j].unicode() > 0xFF)
            ++j;
        if (j > i)
            m_pending.append(QStringView(p + i, j - i).toUtf8());
        i = j;
    }
    if (m_pending.size() >= kFlushAt)
        Flush();
}

void CListFileWriter::Flush()
{
    if (m_pending.isEmpty())
        return;
    errno = 0;
    if (m_file.write(m_pending) != m_pending.size())
        Fail(EIO);
    m_pending.clear();
}

void CListFileWriter::Commit()
{
    Flush();
    errno = 0;
    if (!m_file.commit())
        Fail(EIO);
}
