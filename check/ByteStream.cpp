/*
 * Moves blocks from a writing thread to a reading one through a locked queue, one condition
 * variable waking both sides when bytes move or an end closes.
 */
#include "ByteStream.h"

#include <algorithm>
#include <cstring>

bool CByteStream::Write(const char* bytes, std::size_t count)
{
    std::unique_lock lock(m_mutex);
    // Tested before the block is added, so one block may overshoot the limit: with kMaxHeld - 1
    // bytes held, 100 more still go in.
    m_changed.wait(lock, [this] { return m_readClosed || m_heldBytes < kMaxHeld; });
    if (m_readClosed)
        return false;
    if (count == 0)
        return true;
    m_held.emplace_back(bytes, bytes + count);
    m_heldBytes += count;
    m_changed.notify_all();
    return true;
}

void CByteStream::CloseWrite()
{
    std::lock_guard lock(m_mutex);
    m_writeClosed = true;
    m_changed.notify_all();
}

std::size_t CByteStream::Read(char* buffer, std::size_t count)
{
    std::unique_lock lock(m_mutex);
    m_changed.wait(lock, [this] { return m_writeClosed || m_heldBytes > 0; });
    std::size_t copied = 0;
    while (copied < count && !m_held.empty()) {
        const std::vector<char>& front = m_held.front();
        // Wanting 3 bytes from a 10-byte block with 4 used gives min(3, 6) = 3; the block stays,
        // m_frontUsed at 7.
        const std::size_t n = std::min(count - copied, front.size() - m_frontUsed);
        std::memcpy(buffer + copied, front.data() + m_frontUsed, n);
        copied += n;
        m_frontUsed += n;
        if (m_frontUsed == front.size()) {
            m_held.pop_front();
            m_frontUsed = 0;
        }
    }
    m_heldBytes -= copied;
    if (copied > 0)
        m_changed.notify_all();
    return copied;
}

void CByteStream::CloseRead()
{
    std::lock_guard lock(m_mutex);
    m_readClosed = true;
    m_held.clear();
    m_heldBytes = 0;
    m_frontUsed = 0;
    // Wakes a writer waiting for room, whose Write then returns false.
    m_changed.notify_all();
}
