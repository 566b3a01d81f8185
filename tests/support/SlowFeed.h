// A digest feed that makes chosen files wait before they are read: a slow
// file source, so that tests see workers finish rows out of order and runs
// last long enough to be watched and stopped. The wait is a sleep, or a spin
// that keeps a CPU busy as a large file would (a stop cuts it short).
#pragma once

#include "DigestFeed.h"

#include <chrono>
#include <functional>
#include <thread>

class SlowFeed final : public IDigestFeed
{
public:
    enum class Wait { Sleep, Spin };
    // `delayMs` gives each file handed out, by id, its wait in milliseconds.
    SlowFeed(IDigestFeed& inner, std::function<int(std::size_t)> delayMs, Wait wait = Wait::Sleep)
        : m_inner(inner), m_delayMs(std::move(delayMs)), m_wait(wait) {}
    FeedNext Next(FeedFile& file) override
    {
        const FeedNext next = m_inner.Next(file);
        if (next != FeedNext::File)
            return next;
        const int ms = m_delayMs(file.id);
        if (ms <= 0)
            return next;
        if (m_wait == Wait::Sleep) {
            std::this_thread::sleep_for(std::chrono::milliseconds(ms));
            return next;
        }
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        volatile unsigned sink = 0;
        while (std::chrono::steady_clock::now() < until && !m_inner.StopRequested())
            for (int i = 0; i < 1000; ++i)
                sink = sink + static_cast<unsigned>(i);
        return next;
    }
    void Opened(std::size_t id, std::uint64_t size) override { m_inner.Opened(id, size); }
    void Finished(std::size_t id, const Digest& digest) override { m_inner.Finished(id, digest); }
    void Failed(std::size_t id, const CFileException& e) override { m_inner.Failed(id, e); }
    void Read(std::uint64_t bytes) override { m_inner.Read(bytes); }
    bool StopRequested() const override { return m_inner.StopRequested(); }
    FeedLimits Limits() const override { return m_inner.Limits(); }
    bool GiveBack(const FeedFile& file) override { return m_inner.GiveBack(file); }
private:
    IDigestFeed& m_inner;
    std::function<int(std::size_t)> m_delayMs;
    Wait m_wait;
};
