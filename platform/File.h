// File access for digesting: one regular file, read-only, raw bytes, failures as CFileException.
#pragma once

#include <QString>
#include <cstdint>
#include <memory>

class CFolderCache;

class CFile
{
public:
    // When the caller reads the file: at once, straight after opening it (a
    // digest engine), or at some later time.
    enum class Reading { Later, AtOnce };

    // Opens `path` for reading. Throws CFileException (with `path` as its name)
    // when the file cannot be opened or is not a regular file (accessDenied),
    // or when another descriptor holds it open for writing (sharingViolation).
    // Never blocks: FIFOs, devices and sockets are refused before they are opened.
    // The path's bytes are FileName::Encode(path); a path holding NUL or text
    // that does not round-trip through that codec is refused (badPath).
    explicit CFile(const QString& path);
    // The same, reading through `buffer`, which the caller owns and keeps
    // alive for the file's life; it must hold kBufferSize bytes. A worker
    // that digests many files this way allocates its buffer once.
    CFile(const QString& path, unsigned char* buffer);
    // The same, opening the file relative to a folder `folders` holds open
    // (may be null). With Reading::AtOnce the caller's first Read follows at
    // once: the probe for other writers then lets its lease go with that
    // read (a file read whole in it is closed there), which saves a system
    // call per small file and holds a writer up for one read at most.
    CFile(const QString& path, unsigned char* buffer, CFolderCache* folders, Reading reading);
    ~CFile();
    CFile(const CFile&) = delete;
    CFile& operator=(const CFile&) = delete;

    // Copies up to `count` bytes into `buffer`; returns the number copied,
    // 0 only at the end of the file. Throws CFileException on a read error.
    uint32_t Read(void* buffer, uint32_t count);

    // The first Read of a file, made only if its bytes are in memory. False
    // when they must come from the disk: the kernel is then asked to start
    // reading them and nothing is read (the writers' probe lets its lease go),
    // so the caller can go on with other files and come back with Read,
    // which waits. True otherwise, with `got` bytes read as Read would
    // (files on systems that cannot tell are read at once). Only for the
    // first read, of at least kDirectRead bytes.
    bool ReadIfCached(void* buffer, uint32_t count, uint32_t& got);
    // Makes `buffer` (kBufferSize bytes, owned by the caller) the one Read
    // serves small requests from, for a file put aside before any read and
    // taken up by a reader with a buffer of its own.
    void UseBuffer(unsigned char* buffer);

    // Copies up to `count` bytes from `offset` of the file into `buffer`,
    // apart from the reads above: it neither uses nor moves their position
    // and buffer, and several threads may call it at once. Returns the
    // number copied, fewer only at the end of the file; 0 once the file is
    // closed. Throws CFileException on a read error.
    uint32_t ReadAt(void* buffer, uint32_t count, uint64_t offset) const;
    // Makes Read go on from `offset` of the file, forgetting what it had
    // read ahead. Throws CFileException when the file cannot be sought.
    void Seek(uint64_t offset);
    // Whether the file is still open (a file read whole in its first read is
    // closed by then).
    bool IsOpen() const { return m_hFile >= 0; }

    // Closes the file; further reads throw. Safe to call twice.
    void Close();

    const QString& GetFilePath() const { return m_strFileName; }

    // Whether another descriptor, in this process or another, holds the file
    // behind `fd` (opened read-only) open for writing. False when that cannot
    // be told: another user's file without CAP_LEASE, a file system without
    // leases.
    static bool OpenForWritingElsewhere(int fd);
    // Raises this process's soft limit of open descriptors to its hard one;
    // called once at start.
    static void AllowManyOpenFiles();
    // Looks `path` up by name and nothing more, so that its folders' entries
    // and its inode are in memory when it is opened: on a cold disk each one
    // is a read that an open would otherwise wait for. Errors are ignored;
    // the open reports them.
    static void LookUp(const QString& path);
    // The file's size in bytes when it was opened.
    uint64_t GetLength() const { return m_nLength; }

    // Size of the internal buffer that serves Read: large reads keep the
    // number of system calls low while callers ask for small pieces.
    static constexpr size_t kBufferSize = 256 * 1024;
    // Requests at least this large bypass the internal buffer when it is
    // empty (a lane of the multi-lane engine reads 64 KiB at a time).
    static constexpr size_t kDirectRead = 64 * 1024;
    // How much of a file not yet in memory ReadIfCached asks the kernel to
    // bring in: small files whole, the start of large ones.
    static constexpr uint64_t kAdviseAhead = 512 * 1024;

private:
    friend class CFileMapping;   // maps the open descriptor

    void Open(const QString& path, CFolderCache* folders, Reading reading);
    // After a read: a lease still held is let go, by closing the file when
    // its end has been read, or else by giving the lease up.
    void DropLease();
    void Fill();
    // Counts `got` bytes of a read that asked for `asked`, and notes the end
    // of the file when the read stopped short at its size.
    void NoteRead(size_t got, size_t asked);
    // After any read that gave `got` bytes of `asked`: counts them, notes the
    // end (a read of nothing), and lets a lease still held go.
    void Took(size_t got, size_t asked);
    // One read() of up to `count` bytes into `out`; 0 at the end of the file.
    size_t ReadDirect(unsigned char* out, size_t count);

    int m_hFile = -1;                 // the open descriptor, -1 once closed
    QString m_strFileName;            // the path as the caller gave it
    std::unique_ptr<unsigned char[]> m_ownBuffer; // m_buffer when the file allocated it
    unsigned char* m_buffer = nullptr; // bytes read ahead from the file
    uint64_t m_nLength = 0;           // size at open
    uint64_t m_nRead = 0;             // bytes the OS has handed over so far
    size_t m_begin = 0;               // first byte of m_buffer not yet handed out
    size_t m_end = 0;                 // one past the last valid byte of m_buffer
    bool m_eof = false;               // the OS reported the end of the file
    bool m_leaseHeld = false;         // the writers' probe still holds its read lease
    bool m_closedAtEnd = false;       // closed by DropLease once the end was read
};
