/*
 * Cuts a descriptor's bytes into lines through one reused chunk. NextLine copies from the chunk
 * and calls Refill once it is used up, so a line may span many reads; Next then drops a leading
 * byte-order mark.
 */
#include "LineReader.h"

#include "ListFile.h"

#include <cerrno>
#include <cstring>
#include <unistd.h>

namespace {
constexpr size_t kChunk = 256 * 1024;
}

CLineReader::CLineReader(int fd) : m_fd(fd), m_chunk(new char[kChunk]) {}

bool CLineReader::Refill()
{
    if (m_end)
        return false;
    // Overwrites the chunk, so every byte in it must have been handed out.
    m_pos = 0;
    m_len = 0;
    for (;;) {
        const ssize_t n = ::read(m_fd, m_chunk.get(), kChunk);
        if (n > 0) {
            m_len = static_cast<size_t>(n);
            return true;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            m_error = errno;
        // Set on errors too, so later calls never read again.
        m_end = true;
        return false;
    }
}

bool CLineReader::Next(QByteArray& line)
{
    if (!NextLine(line))
        return false;
    // As the window's reader: a byte-order mark is no part of the first line.
    if (m_first && line.startsWith(kUtf8Bom))
        line.remove(0, 3);
    m_first = false;
    return true;
}

bool CLineReader::NextLine(QByteArray& line)
{
    line.resize(0);
    bool any = false;
    for (;;) {
        // An unterminated last line counts unless a read failed: "a\nb" gives "a", "b", then
        // false.
        if (m_pos == m_len && !Refill())
            return any && m_error == 0;
        any = true;
        const char* start = m_chunk.get() + m_pos;
        const size_t avail = m_len - m_pos;
        const auto* nl = static_cast<const char*>(std::memchr(start, '\n', avail));
        if (!nl) {
            line.append(start, static_cast<qsizetype>(avail));
            m_pos = m_len;
            continue;
        }
        line.append(start, static_cast<qsizetype>(nl - start));
        m_pos += static_cast<size_t>(nl - start) + 1;
        return true;
    }
}
