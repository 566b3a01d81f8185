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

namespace {

// Each byte as the character of the same code, into `line`'s own buffer so a
// reused QString costs no allocation per line.
void AssignLatin1(QString& line, const char* bytes, size_t n)
{
    line.resize(static_cast<qsizetype>(n));
    char16_t* out = reinterpret_cast<char16_t*>(line.data());
    const auto* in = reinterpret_cast<const unsigned char*>(bytes);
    for (size_t i = 0; i < n; ++i)
        out[i] = in[i];
}

} // namespace

void CListFileReader::CheckLineLength(size_t bytes) const
{
    if (bytes > kMaxLineBytes)
        throw CListLineTooLong(m_nLinesRead + 1);
}

bool CListFileReader::ReadString(QString& line)
{
    m_partial.clear();   // a line that runs over the end of a chunk
    bool any = false;
    for (;;) {
        if (m_pos == m_len && !Refill()) {
            if (!any)
                return false;
            // The last line has no line end; a CR at its end is its own.
            CheckLineLength(static_cast<size_t>(m_partial.size()));
            AssignLatin1(line, m_partial.constData(), static_cast<size_t>(m_partial.size()));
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
            AssignLatin1(line, start, len);
        } else {
            m_partial.append(start, static_cast<qsizetype>(n));
            if (m_partial.endsWith('\r'))
                m_partial.chop(1);
            CheckLineLength(static_cast<size_t>(m_partial.size()));
            AssignLatin1(line, m_partial.constData(), static_cast<size_t>(m_partial.size()));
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
    // errno of the failing call when Qt left it; else what Qt's error says.
    int err = errno;
    if (err == 0)
        err = m_file.error() == QFileDevice::ResourceError ? ENOSPC : fallbackErrno;
    if (m_file.isOpen())
        m_file.cancelWriting();
    // A missing folder is a bad path for a file we are creating.
    if (err == ENOENT || err == ENOTDIR)
        throw CFileException(CFileException::badPath, err, m_path);
    throw CFileException::FromErrno(err, m_path);
}

void CListFileWriter::WriteString(QStringView text)
{
    bool fitsInByte = true;
    for (const QChar c : text) {
        if (c.unicode() > 0xFF) {
            fitsInByte = false;
            break;
        }
    }
    if (fitsInByte) {
        const qsizetype at = m_pending.size();
        m_pending.resize(at + text.size());
        char* out = m_pending.data() + at;
        for (qsizetype i = 0; i < text.size(); ++i)
            out[i] = static_cast<char>(text[i].unicode());
    } else {
        m_pending.append(text.toUtf8());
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
    m_pending.resize(0);   // keeps the capacity for the next lines
}

void CListFileWriter::Commit()
{
    Flush();
    errno = 0;
    if (!m_file.commit())
        Fail(EIO);
}
