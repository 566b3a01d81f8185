// Add Folder's work: a walk of the folder on a thread of its own, feeding a digest job, under the progress loop.
#pragma once

#include "Digest.h"
#include "FileException.h"
#include "JobTask.h"

#include <QString>

#include <atomic>
#include <cstddef>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <unordered_map>
#include <utility>
#include <vector>

// Walks the folder `root` (its bytes, without a trailing '/') and calls
// `file` with the name, relative to `root`, of every regular file under it
// and every symbolic link to one, hidden ones included. It never enters a
// linked folder and never opens a FIFO, socket or device (only folders are
// opened). At the top level it leaves out the checksum lists a save would
// propose (MD5SUMS, SHA256SUMS, ..., CHECKSUMS), and the files a save
// names for the while (CListFileWriter::IsTemporaryName). `unreadable` gets
// the relative name of every folder that could not be opened or read ("" for
// `root` itself) and the error that said so. A folder met again (by device
// and inode, as find tells a loop through a bind mount) is not read again, so
// each file is named once, and a file system the kernel makes up (/proc,
// /sys, debugfs ...) met below `root` is not entered. Returns early once `stop` is set. Names are bytes, in the
// order the file system gives them. `folder`, when given, is called before
// each folder is opened (root first), on the walking thread; it may block,
// and a stop it sets is seen before that folder is read.
void WalkFolder(const std::string& root, const std::function<void(std::string&&)>& file,
                const std::function<void(std::string&&, int error)>& unreadable, const std::atomic<bool>& stop,
                const std::function<void()>& folder = {});

// A name a save proposes for a list is left out at a folder's top level:
// IsProposedListName of the algorithm registry.

// The task behind Add Folder. The walk runs on its own std::thread and
// hands the names it finds to the window's thread, which is the ordered
// run's source for them; every result is kept by the file's number.
// Threads: every member is called on the window's thread, except
// RequestStop (any thread); the walker touches only the found-names queue
// and its flags, behind m_mutex, and its own stop flag.
class CFolderAdd final : public CJobTask
{
public:
    // `folder`: the chosen folder's path (no trailing '/'; empty for the
    // root folder); `lookAhead` 0: the run's own for `workers`; `skip` tells
    // the paths already in the list, which are neither digested nor added.
    CFolderAdd(const QString& folder, Algorithm algorithm, unsigned workers, COrderedRun::Engine engine,
               std::size_t lookAhead, std::function<bool(const QString& path)> skip);
    // Stops the walk and waits for it (the run then ends its workers).
    ~CFolderAdd() override;

    void WaitForWork(std::chrono::milliseconds timeout) override;
    void SetWakeHandler(std::function<void()> wake) override;
    ProgressInfo Progress() const override;

    // The files found (and not skipped), numbered in the order found;
    // digested or not.
    std::size_t Found() const { return m_entries.size(); }
    // Found file i's name relative to the folder, as bytes.
    QByteArrayView NameOf(std::size_t i) const;
    // Found file i's full path.
    QString PathOf(std::size_t i) const;
    // Found file i's digest, once it was read to its end.
    std::optional<Digest> DigestOf(std::size_t i) const;
    // What kept found file i from being read, or null.
    const CFileException* ErrorOf(std::size_t i) const;
    // Folders that could not be read, in the order met: each one's full
    // path and what kept it from being read.
    const std::vector<CFileException>& UnreadableFolders() const { return m_unreadableFolders; }
    // True when a stop (or workers that gave files up) ended it: the files
    // without a result are added pending.
    bool Stopped() const { return State() == COrderedRun::State::Stopped; }

private:
    // The full path of a name relative to the folder.
    QString PathOfName(QByteArrayView name) const;
    void TakeFound();
    void StopWalk();

    // The task's part of the run: the found files in the order found, and
    // their results by number. A stop keeps every result in hand.
    void BeforeTurn() override { TakeFound(); }
    RunNext Next(RunItem& item) override;
    void Digested(std::size_t id, const Digest& digest) override;
    bool FileFailed(std::size_t id, const CFileException& error) override;
    void RunEnded() override;

    const QString m_folder;      // the chosen folder, no trailing '/'
    const Algorithm m_algorithm;
    const std::function<bool(const QString&)> m_skip;

    // Shared with the walker.
    mutable std::mutex m_mutex;
    std::vector<std::string> m_found;        // names found and not yet taken
    std::vector<std::pair<std::string, int>> m_badFolders;   // folders that could not be read and why, not yet taken
    bool m_walkDone = false;
    std::function<void()> m_wake;
    std::atomic<bool> m_walkStop{false};     // the walker is to end
    std::thread m_walker;

    // The window's thread only. A walk may find millions of files, so each
    // is kept in a few bytes beside its name and digest, no larger than the
    // row it becomes.
    enum class Status : std::uint8_t { pending, digested, failed };
    struct Entry {
        std::uint64_t nameAt = 0;       // where its name starts in m_names
        std::uint32_t nameLength = 0;   // the name's length in bytes
        Status status = Status::pending;
    };
    std::vector<Entry> m_entries;
    std::string m_names;                 // every found name, one after another
    std::vector<unsigned char> m_digests;   // the digests' bytes, m_digestSize per entry
    const std::size_t m_digestSize;
    std::unordered_map<std::size_t, CFileException> m_errors;   // by entry, the few that failed
    std::vector<CFileException> m_unreadableFolders;
    std::size_t m_nextToHand = 0;            // the next entry to give the run
    bool m_walkSeenDone = false;             // the walk's end has been taken
};
