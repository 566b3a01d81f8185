// Add Folder's work: a walk of the folder on a thread of its own, feeding a digest job, under the progress loop.
#pragma once

#include "Digest.h"
#include "DigestJob.h"
#include "FileException.h"
#include "ProgressTask.h"

#include <QString>

#include <atomic>
#include <cstddef>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

// Walks the folder `root` (its bytes, without a trailing '/') and calls
// `file` with the name, relative to `root`, of every regular file under it
// and every symbolic link to one, hidden ones included. It never enters a
// linked folder and never opens a FIFO, socket or device (only folders are
// opened). At the top level it leaves out the checksum lists a save would
// propose (MD5SUMS, SHA256SUMS, ..., CHECKSUMS). `unreadable` gets the
// relative name of every folder that could not be opened or read ("" for
// `root` itself). Returns early once `stop` is set. Names are bytes, in the
// order the file system gives them.
void WalkFolder(const std::string& root, const std::function<void(std::string&&)>& file,
                const std::function<void(std::string&&)>& unreadable, const std::atomic<bool>& stop);

// True for a name a save proposes for a list: left out at a folder's top level.
bool IsProposedListName(const std::string& name);

// The task behind Add Folder. The walk runs on its own std::thread and
// hands the names it finds to the window's thread, which passes them on to
// the digest job's workers a look-ahead at a time.
// Threads: every member is called on the window's thread, except
// RequestStop (any thread); the walker touches only the found-names queue
// and its flags, behind m_mutex, and the stop flag.
class CFolderAdd final : public IProgressTask
{
public:
    // One file found, and what became of it.
    struct Entry {
        std::string name;                       // relative to the folder, as bytes
        std::optional<Digest> digest;           // once read to its end
        std::optional<CFileException> error;    // when it could not be read
    };

    // `folder`: the chosen folder's path (no trailing '/'; empty for the
    // root folder); `skip` tells the
    // paths already in the list, which are neither digested nor added.
    CFolderAdd(const QString& folder, Algorithm algorithm, unsigned workers, CDigestJob::Engine engine,
               std::size_t lookAhead, std::function<bool(const QString& path)> skip);
    // Stops the walk and the workers and waits for them.
    ~CFolderAdd() override;

    bool Pump() override;
    void WaitForWork(std::chrono::milliseconds timeout) override;
    void RequestStop() override { m_stop = true; }
    void SetWakeHandler(std::function<void()> wake) override;
    ProgressInfo Progress() const override;

    // The files found (and not skipped), in the order found; digested or not.
    std::vector<Entry>& Entries() { return m_entries; }
    // The full path of a found file.
    QString PathOf(const Entry& entry) const;
    // Folders that could not be read, as full paths, in the order met.
    const std::vector<QString>& UnreadableFolders() const { return m_unreadableFolders; }
    bool Stopped() const { return m_stopped; }
    // What ended the task other than a file error, or null.
    std::exception_ptr Exception() const { return m_exception; }

private:
    bool PumpOnce();
    void TakeFound();
    void TakeResults();
    void StopAll();

    const QString m_folder;      // the chosen folder, no trailing '/'
    const Algorithm m_algorithm;
    const std::size_t m_lookAhead;
    const std::function<bool(const QString&)> m_skip;
    CDigestJob m_job;

    // Shared with the walker.
    mutable std::mutex m_mutex;
    std::vector<std::string> m_found;        // names found and not yet taken
    std::vector<std::string> m_badFolders;   // folders that could not be read, not yet taken
    bool m_walkDone = false;
    std::function<void()> m_wake;
    std::atomic<bool> m_stop{false};         // the user asked to stop
    std::atomic<bool> m_walkStop{false};     // the walker is to end
    std::thread m_walker;

    // The window's thread only.
    std::vector<Entry> m_entries;
    std::vector<QString> m_unreadableFolders;
    std::size_t m_nextToHand = 0;            // the next entry to hand to the job
    std::size_t m_inFlight = 0;              // handed out, no result yet
    std::int64_t m_done = 0;                 // entries with a result
    bool m_walkSeenDone = false;             // the walk's end has been taken
    bool m_inputEnded = false;
    bool m_ended = false;
    bool m_stopped = false;
    std::exception_ptr m_exception;
};
