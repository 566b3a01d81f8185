// The plumbing every progress task over an ordered run shares: its turns, stopping, waking and ending.
#pragma once

#include "OrderedRun.h"
#include "ProgressTask.h"

#include <exception>

// A task the window drives (IUiServices::RunProgress) over a COrderedRun,
// as the run's source and sink. Derived tasks write only their Next, their
// result callbacks and Progress; the run's turns, the stop and what ends the
// task are handled here once.
// Threads: every member is called on the window's thread, except
// RequestStop, which any thread may call.
class CJobTask : public IProgressTask, protected IRunSource, protected IRunSink
{
public:
    CJobTask(unsigned workers, COrderedRun::Engine engine, std::size_t lookAhead = 0,
             COrderedRun::AfterStop afterStop = COrderedRun::AfterStop::UpToGap)
        : m_run(*this, *this, workers, std::move(engine), lookAhead, afterStop)
    {
    }

    bool Pump() final
    {
        if (m_ended)
            return false;
        try {
            BeforeTurn();
            m_state = Turn();
            if (m_state == COrderedRun::State::Running)
                return true;
        } catch (...) {
            // Nothing may leave through the progress loop; the command
            // throws it again once the loop is over.
            m_run.Cancel();
            m_exception = std::current_exception();
        }
        m_ended = true;
        RunEnded();
        return false;
    }
    void WaitForWork(std::chrono::milliseconds timeout) override { m_run.Wait(timeout); }
    void RequestStop() override { m_run.RequestStop(); }
    void SetWakeHandler(std::function<void()> wake) override { m_run.SetWakeHandler(std::move(wake)); }

    // What ended the task other than a file error, or null.
    std::exception_ptr Exception() const { return m_exception; }
    // How the run ended; Running until it has.
    COrderedRun::State State() const { return m_state; }

protected:
    // Called before each turn: takes in what the task's own threads found.
    virtual void BeforeTurn() {}
    // One turn of the run; a task that brackets the results it applies
    // (announcing cells in batches) wraps it.
    virtual COrderedRun::State Turn() { return m_run.Turn(); }
    // Called once the run has ended, however it ended, its workers joined.
    virtual void RunEnded() {}

    COrderedRun m_run;

private:
    bool m_ended = false;
    COrderedRun::State m_state = COrderedRun::State::Running;
    std::exception_ptr m_exception;
};
