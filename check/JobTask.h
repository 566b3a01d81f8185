// The plumbing every progress task over a digest job shares: waiting, stopping, waking, cancelling and joining.
#pragma once

#include "DigestJob.h"
#include "ProgressTask.h"

#include <atomic>
#include <exception>

// A task the window drives (IUiServices::RunProgress) over a CDigestJob.
// Derived tasks write only their Pump and Progress; the job's workers and
// the stop flag are handled here once.
// Threads: every member is called on the window's thread, except
// RequestStop, which any thread may call.
class CJobTask : public IProgressTask
{
public:
    CJobTask(unsigned workers, CDigestJob::Engine engine) : m_job(workers, std::move(engine)) {}

    bool Pump() final
    {
        if (m_ended)
            return false;
        try {
            if (PumpOnce())
                return true;
        } catch (...) {
            // Nothing may leave through the progress loop; the command
            // throws it again once the loop is over.
            CancelAndJoin();
            m_exception = std::current_exception();
        }
        m_ended = true;
        return false;
    }
    void WaitForWork(std::chrono::milliseconds timeout) override { m_job.Wait(timeout); }
    void RequestStop() override { m_stop = true; }
    void SetWakeHandler(std::function<void()> wake) override { m_job.SetWakeHandler(std::move(wake)); }

    // What ended the task other than a file error, or null.
    std::exception_ptr Exception() const { return m_exception; }

protected:
    // One turn of the window's share of the work; false once the task is done.
    virtual bool PumpOnce() = 0;

    bool StopRequested() const { return m_stop.load(); }
    // Tells the workers to drop what they hold and waits for every one.
    void CancelAndJoin()
    {
        m_job.Cancel();
        m_job.Join();
    }
    // Tells the workers no more files come and waits for every one.
    void FinishAndJoin()
    {
        m_job.EndInput();
        m_job.Join();
    }

    CDigestJob m_job;

private:
    std::atomic<bool> m_stop{false};
    bool m_ended = false;
    std::exception_ptr m_exception;
};
