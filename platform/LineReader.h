// Checksum lists read line by line: the one line reader of the window's list load and of --check.
#pragma once

#include <QByteArrayView>

#include <cstddef>
#include <cstdint>
#include <exception>

// A line longer than the reader allows: the file is no checksum list.
class CListLineTooLong : public std::exception
{
public:
    explicit CListLineTooLong(int64_t line) : m_nLine(line) {}
    const char* what() const noexcept override { return "checksum list line too long"; }

    int64_t m_nLine;   // the line's number, from 1
};

// The UTF-8 byte-order mark some Windows programs put at the start of a text file.
inline constexpr char kUtf8Bom[] = "\xEF\xBB\xBF";

// Where a reader's bytes come from.
class ILineSource
{
public:
    virtual ~ILineSource() = default;
    // Up to `count` bytes into `into`: how many were read, 0 at the end of
    // the input. A failure throws, or ends the input as the source says.
    virtual std::size_t Read(char* into, std::size_t count) = 0;
};

// A descriptor read to its end, as md5sum -c reads a list: a file, a pipe,
// standard input or a process substitution. A read that fails ends the
// input, and Error() gives its errno. The descriptor stays the caller's.
class CDescriptorSource final : public ILineSource
{
public:
    explicit CDescriptorSource(int fd) : m_fd(fd) {}
    std::size_t Read(char* into, std::size_t count) override;
    // The errno of the read that failed, or 0.
    int Error() const { return m_error; }

private:
    int m_fd;
    int m_error = 0;
};

// Cuts what a source gives into lines, holding the bytes in one buffer: a
// line is never copied, and the buffer is as large as the longest line (or
// the part of the input held for a rewind) needs, no larger for long.
//
// Every line is the bytes up to an LF, or up to the end of the input for a
// last line without one; the first loses a UTF-8 byte-order mark at its
// start, as no part of its digest or name.
class CLineReader
{
public:
    enum class LineEnd {
        Lf,     // an LF ends a line; a CR before it stays in the line (md5sum -c strips it itself)
        CrLf,   // a CR directly before the LF is part of the line end too
    };
    struct Rules {
        LineEnd end = LineEnd::CrLf;
        // The most bytes a line may hold without its line end; 0: any number.
        std::size_t maxLineBytes = 0;
    };

    CLineReader(ILineSource& source, Rules rules);
    ~CLineReader();
    CLineReader(const CLineReader&) = delete;
    CLineReader& operator=(const CLineReader&) = delete;

    // The next line, without its line end: a view into the reader's buffer,
    // good until the next call. False at the end of the input when nothing
    // is left. Throws CListLineTooLong for a line over the limit, having
    // taken no more of the input than the limit and a CR, and one read; what
    // the source throws passes through; std::bad_alloc when a line cannot be
    // held.
    bool Next(QByteArrayView& line);

    // Keeps every byte from the next line on, so that Rewind can hand the
    // same lines out again: a pipe, which cannot be read twice, is looked
    // at before it is used.
    void Mark();
    // Goes back to the line Mark was called before; the lines since are
    // handed out again, the first one's byte-order mark dropped again.
    void Rewind();

    // Lines handed out so far (as counted at the mark, after a rewind).
    int64_t LinesRead() const { return m_lines; }

private:
    // Reads more after the bytes held, making room first; false at the end.
    bool Fill();
    // Makes room for one more read: the bytes still needed moved to the
    // buffer's start, the buffer grown when they fill it (or given back
    // when a long line is over).
    void MakeRoom();
    void Resize(std::size_t capacity);
    void CheckLength(std::size_t bytes) const;

    ILineSource& m_source;
    const Rules m_rules;
    char* m_buffer = nullptr;     // malloc'ed, so that growing a large one moves no bytes
    std::size_t m_capacity = 0;   // bytes m_buffer has room for
    std::size_t m_begin = 0;      // first byte not yet handed out
    std::size_t m_end = 0;        // one past the last byte read
    std::size_t m_scanned = 0;    // bytes from m_begin on known to hold no LF
    std::size_t m_mark = 0;       // first byte kept for a rewind (m_marked)
    int64_t m_markLines = 0;      // lines handed out before the mark
    bool m_marked = false;
    bool m_ended = false;         // the source has no more bytes
    int64_t m_lines = 0;
};
