// A digest feed that makes chosen files wait before they are read: a slow
// file source, so that tests see workers finish rows out of order and runs
// last long enough to be watched and stopped.
#pragma once

#include "DigestFeed.h"

#include <chrono>
#include <functional>
#include <thread>

class SlowFeed final : public IDigestFeed
{
public:
    // `delayMs` gives each file handed out, by id, its wait in milliseconds.
    SlowFeed(IDigestFeed& inner, std::function<int(std::size_t)> delayMs)
        : m_inner(inner), m_delayMs(std::move(delayMs)) {}
    bool Next(FeedFile& file) override
    {
        if (!m_inner.Next(file))
            return false;
        if (const int ms = m_delayMs(file.id); ms > 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(ms));
        return true;
    }
    void Opened(std::size_t id, std::uint64_t size) override { m_inner.Opened(id, size); }
    void Finished(std::size_t id, const Digest& digest) override { m_inner.Finished(id, digest); }
    void Failed(std::size_t id, const CFileException& e) override { m_inner.Failed(id, e); }
    void Read(std::uint64_t bytes) override { m_inner.Read(bytes); }
    bool StopRequested() const override { return m_inner.StopRequested(); }
private:
    IDigestFeed& m_inner;
    std::function<int(std::size_t)> m_delayMs;
};
