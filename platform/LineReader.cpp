#include "LineReader.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <new>
#include <unistd.h>

namespace {

// One read of the source: large enough that a list costs few system calls.
constexpr std::size_t kChunk = 256 * 1024;
// A buffer grown past this for a long line goes back to kChunk once the
// line is over, so one long line does not keep its memory for the rest.
constexpr std::size_t kKeepAtMost = 16 * kChunk;

} // namespace

std::size_t CDescriptorSource::Read(char* into, std::size_t count)
{
    if (m_error != 0)
        return 0;
    for (;;) {
        const ssize_t n = ::read(m_fd, into, count);
        if (n >= 0)
            return static_cast<std::size_t>(n);
        if (errno != EINTR) {
            m_error = errno;
            return 0;
        }
    }
}

CLineReader::CLineReader(ILineSource& source, Rules rules) : m_source(source), m_rules(rules)
{
    Resize(kChunk);
}

CLineReader::~CLineReader()
{
    std::free(m_buffer);
}

void CLineReader::Resize(std::size_t capacity)
{
    // realloc: a large block is remapped rather than copied, and the pages
    // of room not yet read into cost nothing.
    void* grown = std::realloc(m_buffer, capacity);
    if (!grown)
        throw std::bad_alloc();
    m_buffer = static_cast<char*>(grown);
    m_capacity = capacity;
}

void CLineReader::CheckLength(std::size_t bytes) const
{
    if (m_rules.maxLineBytes != 0 && bytes > m_rules.maxLineBytes)
        throw CListLineTooLong(m_lines + 1);
}

void CLineReader::MakeRoom()
{
    const std::size_t keep = m_marked ? m_mark : m_begin;   // bytes before this are done with
    const std::size_t held = m_end - keep;
    if (keep > 0) {
        if (held > 0)
            std::memmove(m_buffer, m_buffer + keep, held);
        m_begin -= keep;
        m_scanned -= keep;
        m_end = held;
        if (m_marked)
            m_mark = 0;
    }
    if (m_capacity > kKeepAtMost && held + kChunk <= kChunk * 2)
        Resize(kChunk * 2);   // a long line is over: its memory goes back
    else if (m_capacity - m_end < kChunk / 4)
        Resize(std::max(m_capacity * 2, m_end + kChunk));
}

bool CLineReader::Fill()
{
    if (m_ended)
        return false;
    if (m_capacity - m_end < kChunk / 4 || m_begin > 0 || (m_marked && m_mark > 0))
        MakeRoom();
    const std::size_t got = m_source.Read(m_buffer + m_end, std::min(kChunk, m_capacity - m_end));
    if (got == 0) {
        m_ended = true;
        return false;
    }
    m_end += got;
    return true;
}

bool CLineReader::Next(QByteArrayView& line)
{
    const std::size_t crAllowed = m_rules.end == LineEnd::CrLf ? 1 : 0;
    for (;;) {
        const auto* nl = m_scanned < m_end
                             ? static_cast<const char*>(std::memchr(m_buffer + m_scanned, '\n', m_end - m_scanned))
                             : nullptr;
        std::size_t length = 0;     // the line's bytes, without its line end
        std::size_t consumed = 0;   // and with it
        if (nl) {
            length = static_cast<std::size_t>(nl - m_buffer) - m_begin;
            consumed = length + 1;
            if (crAllowed && length > 0 && m_buffer[m_begin + length - 1] == '\r')
                --length;
        } else {
            m_scanned = m_end;
            // Given up as soon as the line is surely too long: one more byte
            // than the limit may still be the CR of a CR LF.
            if (m_end - m_begin > crAllowed)
                CheckLength(m_end - m_begin - crAllowed);
            if (Fill())
                continue;
            if (m_end == m_begin) {
                if (!m_marked && m_capacity > kKeepAtMost)
                    Resize(kChunk);   // the end: a long last line's memory goes back
                return false;
            }
            // The last line has no line end; a CR at its end is its own.
            length = consumed = m_end - m_begin;
        }
        CheckLength(length);
        QByteArrayView bytes(m_buffer + m_begin, static_cast<qsizetype>(length));
        m_begin += consumed;
        m_scanned = m_begin;
        // A list saved on Windows may start with a UTF-8 byte-order mark.
        if (m_lines == 0 && bytes.startsWith(kUtf8Bom))
            bytes = bytes.sliced(3);
        ++m_lines;
        line = bytes;
        return true;
    }
}

void CLineReader::Mark()
{
    m_mark = m_begin;
    m_markLines = m_lines;
    m_marked = true;
}

void CLineReader::Rewind()
{
    if (!m_marked)
        return;
    m_begin = m_mark;
    m_scanned = m_begin;
    m_marked = false;
    m_lines = m_markLines;
}
