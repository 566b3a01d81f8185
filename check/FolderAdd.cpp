#include "FolderAdd.h"

#include "Algorithms.h"
#include "FileName.h"
#include "ListFile.h"
#include "Texts.h"

#include <algorithm>
#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <set>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

namespace {

enum class Kind { File, Folder, Other };

// What `name` in the open folder `dirFd` is, never following a link to a
// folder; d_type spares a stat call where the file system gives it.
Kind KindOf(int dirFd, const dirent& entry)
{
    switch (entry.d_type) {
    case DT_REG:
        return Kind::File;
    case DT_DIR:
        return Kind::Folder;
    case DT_LNK: {
        // A link counts as what it reaches, but only when that is a file.
        struct stat st {};
        // With flag 0 fstatat follows the link, so a dangling one fails here and becomes Other,
        // like a link to a folder.
        if (::fstatat(dirFd, entry.d_name, &st, 0) == 0 && S_ISREG(st.st_mode))
            return Kind::File;
        return Kind::Other;
    }
    case DT_UNKNOWN: {
        struct stat st {};
        // The first look must not follow links, or a link to a folder would pass for a folder and
        // be entered. Only an entry known to be a link is looked up again, this time followed.
        if (::fstatat(dirFd, entry.d_name, &st, AT_SYMLINK_NOFOLLOW) != 0)
            return Kind::Other;
        if (S_ISREG(st.st_mode))
            return Kind::File;
        if (S_ISDIR(st.st_mode))
            return Kind::Folder;
        if (S_ISLNK(st.st_mode) && ::fstatat(dirFd, entry.d_name, &st, 0) == 0 && S_ISREG(st.st_mode))
            return Kind::File;
        return Kind::Other;
    }
    default:
        return Kind::Other;   // FIFO, socket, device: never opened
    }
}

// True for a folder on a file system the kernel makes up (/proc, /sys,
// debugfs ...): its "files" are no one's data, and reading some of them
// (/proc/kmsg) waits for ever. Asked only where a walk crosses into
// another file system, so a walk within one costs nothing more.
bool IsPseudoFileSystem(int fd)
{
    // statfs(2)'s f_type of each, as <linux/magic.h> names them.
    static constexpr unsigned long kPseudo[] = {
        0x9fa0,       // PROC_SUPER_MAGIC
        0x62656572,   // SYSFS_MAGIC
        0x1cd1,       // DEVPTS_SUPER_MAGIC
        0x64626720,   // DEBUGFS_MAGIC
        0x74726163,   // TRACEFS_MAGIC
        0x73636673,   // SECURITYFS_MAGIC
        0x27e0eb,     // CGROUP_SUPER_MAGIC
        0x63677270,   // CGROUP2_SUPER_MAGIC
        0xcafe4a11,   // BPF_FS_MAGIC
        0x6e736673,   // NSFS_MAGIC
        0x42494e4d,   // BINFMTFS_MAGIC
        0x6165676c,   // PSTOREFS_MAGIC
        0xf97cff8c,   // SELINUX_MAGIC
        0x19800202,   // MQUEUE_MAGIC
    };
    struct statfs fs {};
    if (::fstatfs(fd, &fs) != 0)
        return false;
    const auto type = static_cast<unsigned long>(fs.f_type);
    return std::find(std::begin(kPseudo), std::end(kPseudo), type) != std::end(kPseudo);
}

} // namespace

void WalkFolder(const std::string& root, const std::function<void(std::string&&)>& file,
                const std::function<void(std::string&&, int)>& unreadable, const std::atomic<bool>& stop,
                const std::function<void()>& folder)
{
    // Folders still to read, by their names relative to root ("" is root).
    std::vector<std::string> pending{std::string()};
    // Folders read, by device and inode: a bind mount can show a folder
    // inside itself, or twice.
    std::set<std::pair<dev_t, ino_t>> seen;
    dev_t rootDevice = 0;
    while (!pending.empty() && !stop.load(std::memory_order_relaxed)) {
        const std::string rel = std::move(pending.back());
        pending.pop_back();
        if (folder) {
            folder();
            if (stop.load(std::memory_order_relaxed))
                break;
        }
        const std::string path = rel.empty() ? root : root.ends_with('/') ? root + rel : root + '/' + rel;
        // O_NOFOLLOW: a folder swapped for a link since it was listed is not entered.
        const int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | (rel.empty() ? 0 : O_NOFOLLOW));
        struct stat st {};
        if (fd >= 0 && ::fstat(fd, &st) == 0 && !seen.emplace(st.st_dev, st.st_ino).second) {
            ::close(fd);
            continue;
        }
        if (fd >= 0 && rel.empty())
            rootDevice = st.st_dev;
        else if (fd >= 0 && st.st_dev != rootDevice && IsPseudoFileSystem(fd)) {
            ::close(fd);   // /proc, /sys and the like under a walk from the root
            continue;
        }
        DIR* dir = fd >= 0 ? ::fdopendir(fd) : nullptr;
        if (!dir) {
            const int error = errno;
            if (fd >= 0)
                ::close(fd);
            unreadable(std::string(rel), error);
            continue;
        }
        const std::string prefix = rel.empty() ? std::string() : rel + '/';
        for (;;) {
            errno = 0;
            const dirent* entry = ::readdir(dir);
            if (!entry) {
                if (errno != 0)
                    unreadable(std::string(rel), errno);
                break;
            }
            const std::string_view name(entry->d_name);
            if (name == "." || name == "..")
                continue;
            switch (KindOf(::dirfd(dir), *entry)) {
            case Kind::File:
                if (rel.empty() && IsProposedListName(QByteArrayView(name)))
                    break;   // a list never lists itself
                if (CListFileWriter::IsTemporaryName(QByteArrayView(name.data(), qsizetype(name.size()))))
                    break;   // a save's file for the while, or what a killed save left
                file(prefix + std::string(name));
                break;
            case Kind::Folder:
                pending.push_back(prefix + std::string(name));
                break;
            case Kind::Other:
                break;
            }
            if (stop.load(std::memory_order_relaxed))
                break;
        }
        ::closedir(dir);
    }
}

CFolderAdd::CFolderAdd(const QString& folder, Algorithm algorithm, unsigned workers, COrderedRun::Engine engine,
                       std::size_t lookAhead, std::function<bool(const QString&)> skip)
    : CJobTask(workers, std::move(engine), lookAhead, COrderedRun::AfterStop::All)
    , m_folder(folder)
    , m_algorithm(algorithm)
    , m_skip(std::move(skip))
    , m_digestSize(AlgorithmInfoOf(algorithm).size)
{
    const QByteArray rootBytes = folder.isEmpty() ? QByteArray("/") : FileName::Encode(folder);
    std::string root(rootBytes.constData(), static_cast<std::size_t>(rootBytes.size()));
    // Started in the constructor's body, when the members the walker reaches through `this` are
    // already constructed.
    m_walker = std::thread([this, root = std::move(root)] {
        // Names go over in batches, so the window is not woken per file.
        std::vector<std::string> batch;
        const auto flush = [this, &batch] {
            // The handler is called with m_mutex held, so SetWakeHandler cannot replace it during
            // a call; a handler that took this mutex would deadlock.
            std::lock_guard lock(m_mutex);
            for (std::string& name : batch)
                m_found.push_back(std::move(name));
            batch.clear();
            if (m_wake)
                m_wake();
        };
        WalkFolder(
            root,
            [&](std::string&& name) {
                batch.push_back(std::move(name));
                if (batch.size() >= 256)
                    flush();
            },
            [this](std::string&& name, int error) {
                std::lock_guard lock(m_mutex);
                m_badFolders.emplace_back(std::move(name), error);
            },
            m_walkStop);
        // Sends the last, partly filled batch: 600 names go over as 256, 256 and 88. This must
        // come before m_walkDone is set, so that whoever sees the walk done also finds its last
        // names.
        flush();
        std::lock_guard lock(m_mutex);
        m_walkDone = true;
        if (m_wake)
            m_wake();
    });
}

CFolderAdd::~CFolderAdd()
{
    StopWalk();
}

void CFolderAdd::StopWalk()
{
    // Called from both RunEnded and the destructor; the joinable test lets the second call pass.
    // The walker checks the flag before each folder and after each entry it handles, so the join
    // does not wait for the whole tree.
    m_walkStop = true;
    if (m_walker.joinable())
        m_walker.join();
}

void CFolderAdd::SetWakeHandler(std::function<void()> wake)
{
    {
        std::lock_guard lock(m_mutex);
        // Copied, not moved, because the run is given the handler too.
        m_wake = wake;
    }
    CJobTask::SetWakeHandler(std::move(wake));
}

void CFolderAdd::WaitForWork(std::chrono::milliseconds timeout)
{
    // The walker wakes the window through the wake handler only; while it
    // runs, a short wait keeps a caller without one (no window) moving.
    bool walking;
    {
        std::lock_guard lock(m_mutex);
        walking = !m_walkDone;
    }
    m_run.Wait(walking ? std::min(timeout, std::chrono::milliseconds(5)) : timeout);
}

QByteArrayView CFolderAdd::NameOf(std::size_t i) const
{
    // The view points into m_names, so it holds only until TakeFound appends more names.
    const Entry& entry = m_entries[i];
    return QByteArrayView(m_names.data() + entry.nameAt, static_cast<qsizetype>(entry.nameLength));
}

QString CFolderAdd::PathOf(std::size_t i) const
{
    return PathOfName(NameOf(i));
}

QString CFolderAdd::PathOfName(QByteArrayView name) const
{
    return m_folder + QLatin1Char('/') + FileName::Decode(name);
}

std::optional<Digest> CFolderAdd::DigestOf(std::size_t i) const
{
    if (m_entries[i].status != Status::digested)
        return std::nullopt;
    return Digest(m_algorithm, m_digests.data() + i * m_digestSize, m_digestSize);
}

const CFileException* CFolderAdd::ErrorOf(std::size_t i) const
{
    const auto it = m_errors.find(i);
    return it == m_errors.end() ? nullptr : &it->second;
}

void CFolderAdd::TakeFound()
{
    std::vector<std::string> found;
    std::vector<std::pair<std::string, int>> bad;
    {
        // The names and the done flag are taken under one lock, so a flag seen as true means no
        // name can come after these. Swapping keeps the lock short, and m_skip runs outside it.
        std::lock_guard lock(m_mutex);
        found.swap(m_found);
        bad.swap(m_badFolders);
        m_walkSeenDone = m_walkDone;
    }
    for (const std::string& name : found) {
        if (m_skip && m_skip(PathOfName(name)))
            continue;
        Entry entry;
        entry.nameAt = m_names.size();
        entry.nameLength = static_cast<std::uint32_t>(name.size());
        m_names += name;
        m_entries.push_back(entry);
    }
    // Sized ahead of the results, so digests can be written in whatever order they arrive: with
    // 16-byte digests, entry 3 owns bytes 48 to 63.
    m_digests.resize(m_entries.size() * m_digestSize);
    for (const auto& [name, error] : bad)
        m_unreadableFolders.push_back(CFileException::FromErrno(
            error, name.empty() ? (m_folder.isEmpty() ? QStringLiteral("/") : m_folder) : PathOfName(name)));
}

RunNext CFolderAdd::Next(RunItem& item)
{
    if (m_nextToHand < m_entries.size()) {
        const std::size_t id = m_nextToHand++;
        item.tag = id;
        item.path = PathOf(id);
        item.algorithm = m_algorithm;
        return RunNext::File;
    }
    // This asks the flag TakeFound copied, not m_walkDone: the walker may finish after the last
    // take with names still in m_found, and End would then close the run without them.
    return m_walkSeenDone ? RunNext::End : RunNext::NotNow;
}

void CFolderAdd::Digested(std::size_t id, const Digest& digest)
{
    m_entries[id].status = Status::digested;
    // The smaller size is copied, so a longer digest cannot run into the next entry's bytes.
    std::copy_n(digest.data(), std::min(digest.size(), m_digestSize),
                m_digests.begin() + static_cast<std::ptrdiff_t>(id * m_digestSize));
}

bool CFolderAdd::FileFailed(std::size_t id, const CFileException& error)
{
    m_entries[id].status = Status::failed;
    m_errors.emplace(id, error);
    return true;
}

void CFolderAdd::RunEnded()
{
    // Names the walk found before it noticed a stop are added, pending.
    StopWalk();
    TakeFound();
}

ProgressInfo CFolderAdd::Progress() const
{
    ProgressInfo info;
    info.filesFound = static_cast<std::int64_t>(m_entries.size());
    info.filesDone = m_run.ResultsIn();
    info.filesTotal = static_cast<std::int64_t>(m_entries.size());
    info.bytesDone = m_run.BytesRead();
    info.bytesTotal = m_run.BytesOpened();
    info.filesOpened = static_cast<std::int64_t>(m_run.FilesOpened());
    info.bytesTotalFinal = m_walkSeenDone && m_nextToHand == m_entries.size() && m_run.Queued() == 0;
    // Nothing is compared: the counts the window shows for every digest run stay at zero.
    info.tally = res::text::ProgressTallyText(0, 0);
    const std::size_t current = m_run.CurrentTag();
    if (current != COrderedRun::kNone && current < m_entries.size())
        info.currentFile = PathOf(current);
    return info;
}
