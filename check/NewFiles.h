// A list's folder against the list: the walk that finds the files it does not name, and the digests of those files.
#pragma once

#include "Digest.h"
#include "FileException.h"
#include "JobTask.h"
#include "ProgressTask.h"

#include <QString>

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <unordered_map>
#include <utility>
#include <vector>

namespace newfiles {

// `name` with empty and "." parts dropped and runs of '/' made one, so that
// "./a//b" and "a/b" are one name; ".." stays as it is. Lexical only.
std::string CleanName(std::string_view name);
// The part of `path` below `folder` (no trailing '/'; "" for the root),
// cleaned; nothing when `path` is not under it.
std::optional<std::string> NameUnder(std::string_view folder, std::string_view path);
// NameUnder over the paths of many rows in one folder, which is cleaned once.
class CNamesUnder
{
public:
    explicit CNamesUnder(std::string_view folder);
    std::optional<std::string> operator()(std::string_view path) const;

private:
    std::string m_folder;   // cleaned; empty for the root
};
// True for the list itself and its signatures (LIST.gpg, LIST.asc,
// LIST.sig), which sit beside it and are never new files.
bool IsListOrSignature(std::string_view name, std::string_view listName);

// The names a list gives, relative to its folder and cleaned, each with a
// number of its own (several rows may give one name).
using ListedNames = std::unordered_map<std::string, std::size_t>;

// What the walk found.
struct WalkResult {
    std::vector<std::string> unlisted;         // names below the folder the list does not give, in the order met
    std::vector<char> seen;                    // by a listed name's number: 1 when the walk met it
    std::vector<std::pair<std::string, int>> unreadableFolders;   // relative name ("" the folder) and errno
    std::size_t files = 0;                     // regular files met, listed or not
};

// Walks `root` (bytes, no trailing '/'; "/" for the root) as Add Folder
// does (no linked folder entered, no FIFO or device opened, a save's
// leftovers and top-level proposed list names left out), leaving out the
// list `listName` and its signatures at the top. Runs on the calling
// thread; ends early once `stop` is set. `folder` is called before each
// folder is read (it may block, or set `stop`); `files`, when given,
// counts the regular files met as the walk goes.
WalkResult WalkUnlisted(const std::string& root, const ListedNames& listed, std::string_view listName,
                        const std::atomic<bool>& stop, const std::function<void()>& folder = {},
                        std::atomic<std::size_t>* files = nullptr);

} // namespace newfiles

// The walk of Find New Files, on a thread of its own under the progress
// loop. It can pause: past `folderLimit` folders (0: never) the walk waits,
// and the progress loop ends with State() Question until Answer() says
// whether to go on; a caller that goes on runs the loop again.
// Threads: every member is called on the window's thread, except
// RequestStop (any thread). The walker owns its result until it ends; it
// shares the counters (atomics) and the question, its end and the wake
// handler (behind m_mutex). The join hands the result to the window's thread.
class CNewFilesWalk final : public IProgressTask
{
public:
    enum class State { Walking, Question, Done, Stopped };

    CNewFilesWalk(std::string root, newfiles::ListedNames listed, std::string listName, std::size_t folderLimit);
    // Stops the walk and waits for it.
    ~CNewFilesWalk() override;
    CNewFilesWalk(const CNewFilesWalk&) = delete;
    CNewFilesWalk& operator=(const CNewFilesWalk&) = delete;

    // False once the walk has ended, or paused at the question.
    bool Pump() override;
    void WaitForWork(std::chrono::milliseconds timeout) override;
    void RequestStop() override;
    void SetWakeHandler(std::function<void()> wake) override;
    ProgressInfo Progress() const override;

    State CurrentState() const { return m_state; }
    // True once a stop was asked for: a question the walk reached meanwhile
    // is then not to be asked.
    bool StopRequested() const { return m_stop.load(); }
    // Answers the question: go on walking, or stop there (the walk ends Stopped).
    void Answer(bool goOn);
    // Once Done: what the walk found.
    newfiles::WalkResult& Result() { return m_result; }

private:
    void Walk();
    void Join();

    const std::string m_root;
    const newfiles::ListedNames m_listed;   // read-only while the walker runs
    const std::string m_listName;
    const std::size_t m_folderLimit;

    newfiles::WalkResult m_result;          // the walker's until joined

    // Shared.
    std::atomic<bool> m_stop{false};
    std::atomic<std::size_t> m_folders{0};
    std::atomic<std::size_t> m_files{0};
    mutable std::mutex m_mutex;
    std::condition_variable m_changed;      // the walker ended or asks (window's side waits)
    std::condition_variable m_answered;     // the question was answered (walker's side waits)
    bool m_asking = false;                  // behind m_mutex: the walker waits for an answer
    std::optional<bool> m_answer;           // behind m_mutex
    bool m_walkDone = false;                // behind m_mutex
    std::function<void()> m_wake;           // behind m_mutex
    std::thread m_walker;

    // The window's thread only.
    State m_state = State::Walking;
};

// The digests of the new files, in the list's algorithm, on the workers;
// every result kept by the file's number. A stop keeps what came in.
class CNewFilesDigest final : public CJobTask
{
public:
    CNewFilesDigest(std::vector<QString> paths, Algorithm algorithm, unsigned workers, COrderedRun::Engine engine);

    ProgressInfo Progress() const override;

    const std::optional<Digest>& DigestOf(std::size_t i) const { return m_digests[i]; }
    const std::optional<CFileException>& ErrorOf(std::size_t i) const { return m_errors[i]; }
    bool Stopped() const { return State() == COrderedRun::State::Stopped; }

private:
    RunNext Next(RunItem& item) override;
    void Digested(std::size_t id, const Digest& digest) override { m_digests[id] = digest; }
    bool FileFailed(std::size_t id, const CFileException& error) override
    {
        m_errors[id] = error;
        return true;
    }

    const std::vector<QString> m_paths;
    const Algorithm m_algorithm;
    std::vector<std::optional<Digest>> m_digests;
    std::vector<std::optional<CFileException>> m_errors;
    std::size_t m_next = 0;
};
