// Checksum list files as bytes: read line by line, written so a failed save leaves the old file.
#pragma once

#include "File.h"

#include <QByteArray>
#include <QSaveFile>
#include <QString>
#include <QStringView>
#include <cstdint>
#include <exception>
#include <memory>

// A line longer than the reader allows: the file is no checksum list.
class CListLineTooLong : public std::exception
{
public:
    explicit CListLineTooLong(int64_t line) : m_nLine(line) {}
    const char* what() const noexcept override { return "checksum list line too long"; }

    int64_t m_nLine;   // the line's number, from 1
};

class CListFileReader
{
public:
    // No real checksum line is longer than a path can be: a longer line
    // means the file is something else. Counted in bytes, without the line
    // end (LF, or CR LF).
    static constexpr size_t kMaxLineBytes = size_t{1} << 20;

    // Opens `path` for reading; throws CFileException when it cannot.
    explicit CListFileReader(const QString& path);

    // The next line's bytes without its line end (LF, or CR LF). False at
    // the end of the file when nothing is left. Throws CFileException on a
    // read error, and CListLineTooLong for a line of more than kMaxLineBytes
    // bytes, having read no more of the file than that line's first
    // kMaxLineBytes + 1 bytes and one chunk.
    bool ReadString(QByteArray& line);

private:
    bool Refill();
    // Throws CListLineTooLong when the line being read, `bytes` long without
    // its line end, is over the limit.
    void CheckLineLength(size_t bytes) const;

    CFile m_file;
    std::unique_ptr<char[]> m_chunk;   // bytes read from the file, not yet cut into lines
    size_t m_pos = 0;                  // first byte of m_chunk not yet handed out
    size_t m_len = 0;                  // valid bytes in m_chunk
    QByteArray m_partial;              // a line that runs over the end of a chunk
    bool m_eof = false;                // the file has no more bytes
    int64_t m_nLinesRead = 0;          // lines handed out so far
};

class CListFileWriter
{
public:
    // Prepares to replace `path`; throws CFileException when it cannot be created.
    explicit CListFileWriter(const QString& path);
    ~CListFileWriter();

    // Appends text as the bytes FileName::Encode gives: UTF-8, with each
    // character reserved for an undecodable byte written as that byte.
    void WriteString(QStringView text);
    // Puts the new file in place; throws CFileException when that fails, in
    // which case the old file is as it was. Without Commit nothing is replaced.
    void Commit();

private:
    void Flush();
    void Discard();
    [[noreturn]] void Fail(int fallbackErrno);

    QString m_path;
    QSaveFile m_file;       // the replace, for a path Qt spells exactly
    QByteArray m_pending;   // bytes not yet handed to the file
    int m_fd = -1;          // else the temporary file, written directly
    QByteArray m_temp;      // its name
    QByteArray m_target;    // the exact bytes of the path it replaces
};
