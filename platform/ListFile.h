// Checksum list files as bytes: read line by line, written so a failed save leaves the old file.
#pragma once

#include "File.h"

#include <QByteArray>
#include <QString>
#include <QByteArrayView>
#include <QStringView>
#include <cstdint>
#include <exception>
#include <functional>
#include <optional>
#include <memory>
#include <sys/types.h>

// A line longer than the reader allows: the file is no checksum list.
class CListLineTooLong : public std::exception
{
public:
    explicit CListLineTooLong(int64_t line) : m_nLine(line) {}
    const char* what() const noexcept override { return "checksum list line too long"; }

    int64_t m_nLine;   // the line's number, from 1
};

// The list ended before the size it had when it was opened: another program
// cut it short while it was read, and its last line read may be torn.
class CListChangedWhileRead : public std::exception
{
public:
    const char* what() const noexcept override { return "checksum list changed while it was read"; }
};

// The UTF-8 byte-order mark some Windows programs put at the start of a text file.
inline constexpr char kUtf8Bom[] = "\xEF\xBB\xBF";

class CListFileReader
{
public:
    // No real checksum line is longer than a path can be: a longer line
    // means the file is something else. Counted in bytes, without the line
    // end (LF, or CR LF).
    static constexpr size_t kMaxLineBytes = size_t{1} << 20;

    // Opens `path` for reading; throws CFileException when it cannot.
    explicit CListFileReader(const QString& path);
    // Bytes from somewhere else than a file (a stream another thread
    // writes): `source` fills up to `count` bytes of `buffer` and returns
    // how many, 0 at the end. The lines' rules are those of a file; Size()
    // is 0 and nothing is "changed while read".
    using ByteSource = std::function<size_t(char* buffer, size_t count)>;
    explicit CListFileReader(ByteSource source);

    // Hands every chunk of bytes read, as the file gives them (line ends
    // and byte-order mark included), to `tap` before it is cut into lines,
    // so that another reader (a signature check) sees exactly these bytes.
    using ByteTap = std::function<void(const char* bytes, size_t count)>;
    void SetTap(ByteTap tap) { m_tap = std::move(tap); }

    // The next line's bytes without its line end (LF, or CR LF), and for the
    // first line without a byte-order mark at its start. False at
    // the end of the file when nothing is left. Throws CFileException on a
    // read error, CListLineTooLong for a line of more than kMaxLineBytes
    // bytes, having read no more of the file than that line's first
    // kMaxLineBytes + 1 bytes and one chunk, and CListChangedWhileRead when
    // the file ends before its size at open. A file that grows is read up to
    // that size.
    bool ReadString(QByteArray& line);

    // The bytes the list is read up to: its size when it was opened.
    uint64_t Size() const { return m_file ? m_file->GetLength() : 0; }
    // The bytes taken from the file so far.
    uint64_t BytesRead() const { return m_nBytesRead; }

private:
    bool NextLine(QByteArray& line);
    bool Refill();
    // Throws CListLineTooLong when the line being read, `bytes` long without
    // its line end, is over the limit.
    void CheckLineLength(size_t bytes) const;

    std::optional<CFile> m_file;       // the list, unless the bytes come from m_source
    ByteSource m_source;
    ByteTap m_tap;
    std::unique_ptr<char[]> m_chunk;   // bytes read from the file, not yet cut into lines
    size_t m_pos = 0;                  // first byte of m_chunk not yet handed out
    size_t m_len = 0;                  // valid bytes in m_chunk
    QByteArray m_partial;              // a line that runs over the end of a chunk
    bool m_eof = false;                // the file has no more bytes
    int64_t m_nLinesRead = 0;          // lines handed out so far
    uint64_t m_nBytesRead = 0;         // bytes taken from the file so far
};

// The calls a save makes where file systems differ, through pointers a test
// may replace to play such a file system (FAT through FUSE, one without
// O_TMPFILE); the C library's own unless a test changed them.
struct ListFileCalls {
    int (*openUnnamed)(const char* folder, int flags, mode_t mode);   // open(2) of a folder with O_TMPFILE
    int (*fchmod)(int fd, mode_t mode);
    int (*fchown)(int fd, uid_t uid, gid_t gid);
};
ListFileCalls& ListFileSystemCalls();

// Saves a list the one way for every name (UTF-8 or not): the text goes to a
// new file in the target's folder, which is synced and then renamed over the
// target, so a failed save leaves the old file whole and no other file
// behind. A symlink is written through to the file it names. The target's
// mode, owner and group are kept; where the owner or group cannot be given
// to the new file (another user's file that we may write), the whole text is
// instead written into the existing file at Commit, as text editors do. A
// file system that has no owners or modes (FAT, exFAT) is saved to without
// them.
//
// The new file has no name until it is whole where the system allows
// (O_TMPFILE); elsewhere it is named ".velmora-PID-XXXXXX" for the while,
// and a save killed part way leaves it behind. Each save removes such files
// from its folder whose process is gone, and Add Folder passes them over.
class CListFileWriter
{
public:
    // Prepares to save to `path`. Throws CFileException naming `path` when
    // the save cannot be made: a target that is no regular file (folder,
    // FIFO, socket, device) or that we may not write, one that another
    // process holds open for writing (sharingViolation), a missing folder
    // (fileNotFound), a folder we may not write into.
    explicit CListFileWriter(const QString& path);
    ~CListFileWriter();
    CListFileWriter(const CListFileWriter&) = delete;
    CListFileWriter& operator=(const CListFileWriter&) = delete;

    // Appends text as the bytes FileName::Encode gives: UTF-8, with each
    // character reserved for an undecodable byte written as that byte.
    void WriteString(QStringView text);
    // Appends bytes as they are.
    void WriteBytes(QByteArrayView bytes);
    // Puts the new text in place; throws CFileException when that fails, in
    // which case the old file is as it was. Without Commit nothing changes.
    void Commit();

    // Whether `name` (a bare file name) is one a save gives its new file for
    // the while: ".velmora-", the process id, "-" and six letters or digits.
    static bool IsTemporaryName(QByteArrayView name);

private:
    // Throws when the target cannot be saved over now (see the constructor).
    void CheckTarget();
    // Opens the new file in the target's folder; false when the folder will
    // not take one and the existing file is to be written instead.
    bool CreateNewFile();
    // Gives the new file the old one's owner, group and mode (those of a new
    // file when there is none); false when the owner or group cannot be kept.
    bool TakeOwnerAndMode();
    // Removes what saves killed part way left in m_folder (see IsTemporaryName).
    void RemoveLeftovers();
    // mkostemp's template for a new file's name in m_folder.
    QByteArray TemporaryTemplate() const;
    void Flush();
    void CommitReplace();
    void CommitInPlace();
    void Discard();
    [[noreturn]] void Fail(int err);

    QString m_path;           // as the caller named it: every message names this
    QByteArray m_target;      // the bytes of the file written: `path`, its symlinks followed
    QByteArray m_folder;      // the folder that holds m_target
    QByteArray m_pending;     // bytes not yet handed to the file
    bool m_exists = false;    // m_target existed when the save began
    struct TargetInfo {
        unsigned uid = 0, gid = 0, mode = 0;
    } m_old;                  // its owner, group and permission bits then
    bool m_inPlace = false;   // the text goes into the existing file at Commit
    int m_fd = -1;            // the new file; unnamed until Commit where the system allows
    QByteArray m_temp;        // the new file's name while it has one
};
