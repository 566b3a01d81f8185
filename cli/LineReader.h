// A checksum list read line by line from a descriptor: a file, a pipe or standard input.
#pragma once

#include <QByteArray>

#include <memory>

// CListFileReader (platform/ListFile.h) reads only regular files and refuses
// lines over 1 MiB, as the window wants. The command line reads what
// md5sum -c reads: standard input, pipes and process substitutions too, and
// lines of any length. Lines are cut at LF only; the caller strips a CR.
class CLineReader
{
public:
    // Reads `fd`, which stays the caller's (it is not closed here).
    explicit CLineReader(int fd);

    // The next line's bytes without its LF (the first one without a
    // byte-order mark at its start). False at the end of the input
    // or on a read error (Error() tells which).
    bool Next(QByteArray& line);
    // The errno of a read that failed, or 0.
    int Error() const { return m_error; }

private:
    bool NextLine(QByteArray& line);
    bool Refill();

    int m_fd;
    std::unique_ptr<char[]> m_chunk;   // bytes read, not yet cut into lines
    size_t m_pos = 0;                  // first byte of m_chunk not yet handed out
    size_t m_len = 0;                  // valid bytes in m_chunk
    bool m_end = false;                // nothing more can be read
    int m_error = 0;
    bool m_first = true;               // no line handed out yet
};
