// A read() that fails or waits on purpose. An executable that links this piece
// has the C library's read(), preadv2(), pread() and mincore() replaced: every call goes through to the next
// definition (the C library's, or a sanitizer's wrapper around it), except
// that once armed, the reads of one chosen file fail after a given number of
// them succeeded, or (held) wait until they are let go. The file is known by device and inode, so every descriptor open
// on it counts, whatever name it was opened by.
#pragma once

#include <cerrno>

namespace readfault {

// True when the next read() was found; without it nothing here can work.
bool Installed();

// Whether mincore() tells pages in memory while a file is armed. Hidden, it
// tells none (as for a file this process neither owns nor may write), so
// that a long BLAKE3 file's pieces are read, not hashed from its mapping.
enum class Pages { hidden, told };

// Arms the fault on the file at `path`: its first `goodReads` reads go
// through, the `failures` after them fail with `error` (-1: every one after
// them), and any later ones go through again. Starts the count of reads anew.
// Returns false, and stays disarmed, when the file cannot be found.
bool Arm(const char* path, int goodReads, int failures = -1, int error = EIO, Pages pages = Pages::hidden);

// Holds the file at `path`: its first `goodReads` reads go through, and the
// reads after them wait until Release (or Disarm). Starts the count anew.
// False, and disarmed, when the file cannot be found.
bool Hold(const char* path, int goodReads);

// Lets the held reads go, and every later one.
void Release();

// True while a read of the held file is waiting.
bool Waiting();

// Lets every read through again; the count of reads is kept.
void Disarm();

// Reads of the armed file seen since it was armed, the failed ones included.
int Reads();

} // namespace readfault
