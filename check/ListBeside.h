// The checksum list beside a file: found in the file's own folder, naming the file, read on a thread of its own.
#pragma once

#include "Digest.h"
#include "ProgressTask.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace beside {

// A search opens at most this many lists, however many the folder holds.
inline constexpr int kMaxListsRead = 16;

// The names of the lists that may name the file called `fileName`, in the
// order they are tried: the file's own name with each list ending of the
// registry ("FILE.sha256", "FILE.sha512", "FILE.md5", ... then the longer
// endings, "FILE.sha256sum" ...), the registry's list names (SHA256SUMS,
// SHA512SUMS, SHA1SUMS, MD5SUMS, B2SUMS, B3SUMS, then the others), CHECKSUM,
// then the names in `folderNames` that end in "-CHECKSUM" or ".DIGESTS",
// those sharing the longest start with the file's name first. Names are
// compared as the file system does, case and all.
std::vector<QString> CandidateNames(QStringView fileName, const QStringList& folderNames);

// What the list that names a file expects of it.
struct Expectation {
    QString listPath;            // the list
    Algorithm algorithm = Algorithm::MD5;   // the line's: its tag, its list's name, or its length's usual one
    QByteArray digits;           // the expected digest's hex digits, as the line has them
    // The algorithm is only its digits' usual one, and another algorithm has
    // digests of that length too: a file that does not match is tried with
    // those as well, as the first file of such a list is.
    bool algorithmFromLength = false;
};

struct Search {
    std::optional<Expectation> found;   // nothing when no list tried names the file
    int listsRead = 0;                  // lists opened, at most kMaxListsRead
    std::int64_t linesRead = 0;
    bool stopped = false;               // `stop` was seen set before the search ended
};

// Looks in the folder of the file at `filePath`, and only there, for a list
// naming it, trying the names of CandidateNames in order and stopping at the
// first list with a line that names the file ("name", "./name", "*name" or
// the whole path, in any of the list forms ParseListLine reads, plain lines
// aside; in a list named for the file alone, also a line of nothing but a
// digest of that list's algorithm). Each list is read up to the size it had
// when it was opened; one that cannot be opened is passed over, one that
// turns out to be no list (a line over 1 MiB) or fails part way is passed
// over too, counted as read. Runs on any thread, touching only files and
// its arguments; `stop` (when given) is looked at between lines and lists,
// `lines` (when given) counts the lines read as the search goes.
Search FindListBeside(const QString& filePath, const std::atomic<bool>* stop = nullptr,
                      std::atomic<std::int64_t>* lines = nullptr);

} // namespace beside

// The search beside a file as a task of the progress loop: FindListBeside
// on a std::thread of its own, so a folder of large lists never holds the
// window. Threads: every member is called on the window's thread but
// RequestStop (any thread); the searching thread alone writes the result,
// which the window's thread reads only once Pump has joined it.
class CBesideSearch final : public IProgressTask
{
public:
    explicit CBesideSearch(const QString& filePath);
    ~CBesideSearch() override;
    CBesideSearch(const CBesideSearch&) = delete;
    CBesideSearch& operator=(const CBesideSearch&) = delete;

    bool Pump() override;
    void WaitForWork(std::chrono::milliseconds timeout) override;
    void RequestStop() override { m_stop = true; }
    void SetWakeHandler(std::function<void()> wake) override;
    ProgressInfo Progress() const override;

    // Once Pump has returned false: what the search found.
    const beside::Search& Result() const { return m_result; }

private:
    const QString m_filePath;
    beside::Search m_result;                  // the searching thread's until joined
    std::atomic<bool> m_stop{false};
    std::atomic<std::int64_t> m_lines{0};
    mutable std::mutex m_mutex;
    std::condition_variable m_doneChanged;
    bool m_threadDone = false;                // behind m_mutex
    std::function<void()> m_wake;             // behind m_mutex
    std::thread m_thread;
    bool m_joined = false;                    // the window's thread only
};
