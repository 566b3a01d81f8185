/*
 * Finds the files in a folder that a list does not name, then digests them, as two tasks driven by
 * a progress loop. The walk runs on its own thread and looks up each file's relative name among
 * the listed ones, marking it seen or keeping it as unlisted. Flags behind a mutex carry its pause
 * and its end to Pump, which joins the thread before the result may be read. The digest task hands
 * out paths by index, and each result is stored under that index.
 */
#include "NewFiles.h"

#include "FolderAdd.h"
#include "Signatures.h"

#include <algorithm>

namespace newfiles {

std::string CleanName(std::string_view name)
{
    std::string clean;
    clean.reserve(name.size());
    if (name.starts_with('/'))
        clean += '/';
    std::size_t at = 0;
    // A trailing '/' leaves `at` equal to the size; that last pass finds an empty part and ends
    // the loop. "/a//./b/" becomes "/a/b".
    while (at <= name.size()) {
        std::size_t end = name.find('/', at);
        if (end == std::string_view::npos)
            end = name.size();
        const std::string_view part = name.substr(at, end - at);
        if (!part.empty() && part != ".") {
            if (!clean.empty() && clean.back() != '/')
                clean += '/';
            clean += part;
        }
        at = end + 1;
    }
    return clean;
}

// CleanName would keep "/" as "/", and the separator test in operator() would then fail for every
// path, so the root is held as an empty string.
CNamesUnder::CNamesUnder(std::string_view folder)
    : m_folder(folder.empty() || folder == "/" ? std::string() : CleanName(folder))
{
}

std::optional<std::string> CNamesUnder::operator()(std::string_view path) const
{
    const std::string cleanPath = CleanName(path);
    if (m_folder.empty())
        return cleanPath.starts_with('/') ? std::optional<std::string>(cleanPath.substr(1)) : std::nullopt;
    // The length test comes first so that the index is in range. With folder "/a/b", "/a/b/c"
    // gives "c", while "/a/bc" has 'c' where the '/' must be.
    if (cleanPath.size() <= m_folder.size() + 1 || !cleanPath.starts_with(m_folder)
        || cleanPath[m_folder.size()] != '/')
        return std::nullopt;
    return cleanPath.substr(m_folder.size() + 1);
}

std::optional<std::string> NameUnder(std::string_view folder, std::string_view path)
{
    return CNamesUnder(folder)(path);
}

bool IsListOrSignature(std::string_view name, std::string_view listName)
{
    // An empty list name is a prefix of everything, and a file named just like an ending would
    // pass for a signature.
    if (listName.empty() || !name.starts_with(listName))
        return false;
    const std::string_view rest = name.substr(listName.size());
    return rest.empty()
           || std::any_of(std::begin(signatures::kDetachedEndings), std::end(signatures::kDetachedEndings),
                          [rest](const char* ending) { return rest == ending; });
}

WalkResult WalkUnlisted(const std::string& root, const ListedNames& listed, std::string_view listName,
                        const std::atomic<bool>& stop, const std::function<void()>& folder,
                        std::atomic<std::size_t>* files)
{
    WalkResult result;
    // Sized by the highest number, not the count, so gaps are harmless: numbers 0, 1 and 4 need
    // five slots. An empty map has no maximum to dereference.
    result.seen.assign(listed.empty() ? 0 : std::max_element(listed.begin(), listed.end(), [](const auto& a, const auto& b) {
                                                 return a.second < b.second;
                                             })->second + 1,
                       0);
    WalkFolder(
        root,
        [&](std::string&& name) {
            ++result.files;
            if (files)
                files->store(result.files, std::memory_order_relaxed);
            if (const auto it = listed.find(name); it != listed.end()) {
                result.seen[it->second] = 1;
                return;
            }
            // Looked up in the list first, so a signature the list itself names still counts as
            // seen.
            if (name.find('/') == std::string::npos && IsListOrSignature(name, listName))
                return;
            result.unlisted.push_back(std::move(name));
        },
        [&](std::string&& name, int error) { result.unreadableFolders.emplace_back(std::move(name), error); }, stop,
        folder);
    return result;
}

} // namespace newfiles

CNewFilesWalk::CNewFilesWalk(std::string root, newfiles::ListedNames listed, std::string listName,
                             std::size_t folderLimit)
    : m_root(std::move(root))
    , m_listed(std::move(listed))
    , m_listName(std::move(listName))
    , m_folderLimit(folderLimit)
{
    m_walker = std::thread([this] { Walk(); });
}

CNewFilesWalk::~CNewFilesWalk()
{
    // The stop must come before the join, or a walker waiting at an unanswered question would
    // never end.
    RequestStop();
    Join();
}

void CNewFilesWalk::Walk()
{
    // Past the limit, the walker waits for the window's answer once.
    bool asked = false;
    const auto folder = [this, &asked] {
        const std::size_t read = m_folders.fetch_add(1, std::memory_order_relaxed) + 1;
        if (asked || m_folderLimit == 0 || read <= m_folderLimit)
            return;
        asked = true;
        std::unique_lock lock(m_mutex);
        m_asking = true;
        // Runs with m_mutex held, so the handler must not call back into a member that locks it.
        if (m_wake)
            m_wake();
        m_changed.notify_all();
        // Waiting releases the mutex, so Pump and Answer can get in. A stop also ends the wait,
        // and a missing answer then counts as no.
        m_answered.wait(lock, [this] { return m_answer.has_value() || m_stop.load(); });
        m_asking = false;
        if (!m_answer.value_or(false))
            m_stop = true;
    };
    m_result = newfiles::WalkUnlisted(m_root, m_listed, m_listName, m_stop, folder, &m_files);
    std::lock_guard lock(m_mutex);
    m_walkDone = true;
    if (m_wake)
        m_wake();
    m_changed.notify_all();
}

void CNewFilesWalk::Join()
{
    if (m_walker.joinable())
        m_walker.join();
}

bool CNewFilesWalk::Pump()
{
    bool done, asking;
    {
        std::lock_guard lock(m_mutex);
        done = m_walkDone;
        // m_asking stays set until the walker wakes, so an answer already given must hide the
        // question from the next Pump.
        asking = m_asking && !m_answer && !m_stop.load();
    }
    if (done) {
        Join();
        // A stop requested after the walk ended but before this call still gives Stopped.
        m_state = m_stop.load() ? State::Stopped : State::Done;
        return false;
    }
    if (asking) {
        m_state = State::Question;
        return false;
    }
    m_state = State::Walking;
    return true;
}

void CNewFilesWalk::WaitForWork(std::chrono::milliseconds timeout)
{
    std::unique_lock lock(m_mutex);
    m_changed.wait_for(lock, timeout, [this] { return m_walkDone || (m_asking && !m_answer && !m_stop.load()); });
}

void CNewFilesWalk::RequestStop()
{
    // Without the lock, a stop set between the walker's check and its sleep would lose the
    // notification.
    std::lock_guard lock(m_mutex);
    m_stop = true;
    m_answered.notify_all();
}

void CNewFilesWalk::Answer(bool goOn)
{
    std::lock_guard lock(m_mutex);
    m_answer = goOn;
    m_answered.notify_all();
    m_state = State::Walking;
}

void CNewFilesWalk::SetWakeHandler(std::function<void()> wake)
{
    std::lock_guard lock(m_mutex);
    m_wake = std::move(wake);
}

ProgressInfo CNewFilesWalk::Progress() const
{
    ProgressInfo info;
    info.filesFound = static_cast<std::int64_t>(m_files.load(std::memory_order_relaxed));
    return info;
}

// Results are sized from m_paths, since `paths` has been moved from by then.
CNewFilesDigest::CNewFilesDigest(std::vector<QString> paths, Algorithm algorithm, unsigned workers,
                                 COrderedRun::Engine engine)
    : CJobTask(workers, std::move(engine), 0, COrderedRun::AfterStop::All)
    , m_paths(std::move(paths))
    , m_algorithm(algorithm)
    , m_digests(m_paths.size())
    , m_errors(m_paths.size())
{
}

RunNext CNewFilesDigest::Next(RunItem& item)
{
    if (m_next == m_paths.size())
        return RunNext::End;
    item.tag = m_next;
    item.path = m_paths[m_next];
    item.algorithm = m_algorithm;
    ++m_next;
    return RunNext::File;
}

ProgressInfo CNewFilesDigest::Progress() const
{
    ProgressInfo info;
    info.filesDone = m_run.ResultsIn();
    info.filesTotal = static_cast<std::int64_t>(m_paths.size());
    info.bytesDone = m_run.BytesRead();
    info.bytesTotal = m_run.BytesOpened();
    info.filesOpened = static_cast<std::int64_t>(m_run.FilesOpened());
    // The byte total grows as files are opened, so it is not final while paths remain to be given
    // or queued.
    info.bytesTotalFinal = m_next == m_paths.size() && m_run.Queued() == 0;
    const std::size_t current = m_run.CurrentTag();
    if (current != COrderedRun::kNone && current < m_paths.size())
        info.currentFile = m_paths[current];
    return info;
}
