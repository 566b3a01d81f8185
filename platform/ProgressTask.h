// A long piece of work the window waits on (the verification run, a single-file digest, a list load), as the user-interface services drive it.
#pragma once

#include <QString>
#include <chrono>
#include <cstdint>
#include <functional>

// What the progress display shows; a snapshot taken on the window's thread.
struct ProgressInfo {
    std::int64_t filesDone = 0;      // files whose results have been applied
    std::int64_t filesTotal = 0;     // files the task digests in all
    std::uint64_t bytesDone = 0;     // bytes read so far
    std::uint64_t bytesTotal = 0;    // sizes of the files opened so far
    bool bytesTotalFinal = false;    // every file has been opened: bytesTotal is the whole
    QString tally;                   // what the task has found so far, in its own words; shown as it stands
    QString currentFile;             // the file being read most recently
    std::int64_t filesFound = -1;    // files a folder walk has found so far; -1 when no walk
    std::int64_t filesOpened = 0;    // files opened so far (for estimating the bytes still to come)
    std::int64_t linesRead = -1;     // lines a list load has read so far; -1 when no load
};

// Driven on the window's thread by IUiServices::RunProgress; the task's
// workers run on threads of their own and never touch the window.
class IProgressTask
{
public:
    virtual ~IProgressTask() = default;

    // Does the window's share of the work: applies what the workers have
    // finished and hands them more. False once the task has ended; it is not
    // called again then.
    virtual bool Pump() = 0;
    // Blocks until Pump has something to do, or `timeout` has passed.
    virtual void WaitForWork(std::chrono::milliseconds timeout) = 0;
    // Asks the task to end soon: the next Pump applies what is in hand and
    // ends (a list load once its reading thread has noticed, between two lines).
    virtual void RequestStop() = 0;
    // Installs a function that any thread may call to say Pump has work
    // (the Qt services post an event with it). Empty to remove it.
    virtual void SetWakeHandler(std::function<void()> wake) = 0;
    virtual ProgressInfo Progress() const = 0;
};
