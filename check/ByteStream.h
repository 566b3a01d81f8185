// Bytes handed from one thread to another, in order, through a bounded buffer: a pipe inside the process.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <mutex>
#include <vector>

// One thread writes, another reads; either may close its end. A writer that
// gets ahead of the reader by kMaxHeld bytes waits, so a fast producer (a
// file read) never holds a whole list in memory for a slow consumer (a
// signature check). A reader gone makes every write fail at once, so the
// writer never waits for nobody.
// Threads: Write and CloseWrite on the writing thread, Read and CloseRead on
// the reading thread; everything shared is behind m_mutex.
class CByteStream
{
public:
    static constexpr std::size_t kMaxHeld = 4 * 1024 * 1024;

    // Appends `count` bytes; false when the reader has closed its end (the
    // bytes are dropped then). Waits while kMaxHeld bytes are unread.
    bool Write(const char* bytes, std::size_t count);
    // No more bytes will come: the reader gets what is held, then the end.
    void CloseWrite();

    // Copies up to `count` bytes into `buffer`, waiting until some are
    // there or the writer has closed; 0 at the end.
    std::size_t Read(char* buffer, std::size_t count);
    // Nothing more will be read: writes fail from now on.
    void CloseRead();

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;      // bytes came, bytes went, or an end closed
    std::deque<std::vector<char>> m_held;   // written and not yet read, oldest first
    std::size_t m_heldBytes = 0;            // bytes in m_held not yet read
    std::size_t m_frontUsed = 0;            // bytes of m_held.front() already read
    bool m_writeClosed = false;
    bool m_readClosed = false;
};
