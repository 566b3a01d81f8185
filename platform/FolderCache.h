// Folder descriptors held open while many files are opened, so that each folder's path is walked once.
#pragma once

#include <QByteArray>

#include <cstddef>
#include <QHash>

// Opening a file by its full path walks every folder of the path again; on a
// list of small files that walk is a good part of the cost of opening one.
// The cache keeps a descriptor (O_PATH) of each recent folder and opens the
// files in it by their last component alone. The folder is walked as the
// full path would be (symbolic links followed), once per cache slot.
//
// Threads: one cache per thread; it is not shared.
class CFolderCache
{
public:
    CFolderCache() = default;
    ~CFolderCache();
    CFolderCache(const CFolderCache&) = delete;
    CFolderCache& operator=(const CFolderCache&) = delete;

    // Where to find the file `native` (a path's bytes, NUL-terminated by
    // QByteArray): a folder descriptor and the name within it. When the
    // folder cannot be opened, or the path has no folder part, AT_FDCWD and
    // the whole path, so every error is the one the full path gives.
    struct Place {
        int folder;          // a descriptor for *at() calls, or AT_FDCWD
        const char* name;    // points into `native`
    };
    Place Locate(const QByteArray& native);

    // Folder descriptors held now (for tests).
    std::size_t Held() const;

    // Lets every folder go (the file layer does so when the process runs
    // out of descriptors).
    void Clear();

    // The most folders held at once; when it is reached they are all let go
    // and the cache fills again. A list visits its folders in runs, so a
    // few hundred serve it, and every worker holds its own.
    static constexpr std::size_t kCapacity = 256;

private:
    // A folder's path bytes, as the file paths give it, to its O_PATH descriptor.
    QHash<QByteArray, int> m_folders;
};
