// Folder descriptors held open while many files are opened, so that each folder's path is walked once.
#pragma once

#include <QByteArray>
#include <QHash>

#include <cstddef>
#include <mutex>

// Opening a file by its full path walks every folder of the path again; on a
// list of small files that walk is a good part of the cost of opening one.
// The cache keeps a descriptor (O_PATH) of each recent folder and opens the
// files in it by their last component alone. The folder is walked as the
// full path would be (symbolic links followed), once per cache slot.
//
// Descriptors are the process's, not a thread's: when the process runs out
// of them, ReleaseEveryCache lets every cache's folders go, whichever
// thread owns it.
//
// Threads: each cache has one owner thread, which alone calls Locate and
// uses what it gives, inside a Hold. Any thread may call ReleaseEveryCache.
class CFolderCache
{
public:
    // A cache of up to `capacity` folders; 0 holds none (every path whole).
    explicit CFolderCache(std::size_t capacity = kCapacity);
    ~CFolderCache();
    CFolderCache(const CFolderCache&) = delete;
    CFolderCache& operator=(const CFolderCache&) = delete;

    // Where to find the file `native` (a path's bytes, NUL-terminated by
    // QByteArray): a folder descriptor and the name within it. When the
    // folder cannot be opened, or the path has no folder part, AT_FDCWD and
    // the whole path, so every error is the one the full path gives.
    // Call it, and use the folder it gives, inside a Hold.
    struct Place {
        int folder;          // a descriptor for *at() calls, or AT_FDCWD
        const char* name;    // points into `native`
    };
    Place Locate(const QByteArray& native);

    // Keeps the cache's folders open while the owner uses a Place: another
    // thread's ReleaseEveryCache waits for the hold to end.
    [[nodiscard]] std::unique_lock<std::mutex> Hold() { return std::unique_lock(m_mutex); }

    // Folder descriptors held now (for tests).
    std::size_t Held() const;
    // Lets the folders of every cache in the process go, each once its
    // owner's hold has ended; call it outside any Hold. Returns how many
    // descriptors were closed.
    static std::size_t ReleaseEveryCache();

    // The most folders held at once unless a smaller capacity is given; when
    // it is reached they are all let go and the cache fills again. A list
    // visits its folders in runs, so a few hundred serve it, and every worker
    // holds its own.
    static constexpr std::size_t kCapacity = 256;

private:
    // With m_mutex held: closes every folder; returns how many.
    std::size_t ClearLocked();

    const std::size_t m_capacity;
    mutable std::mutex m_mutex;    // held by the owner's Hold, and by a release
    // A folder's path bytes, as the file paths give it, to its O_PATH descriptor.
    QHash<QByteArray, int> m_folders;
};
