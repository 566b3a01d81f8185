// Opening a checksum list: its lines made into rows on a thread of their own, under the progress loop.
#pragma once

#include "ListCtrl.h"
#include "ListLine.h"
#include "ProgressTask.h"
#include "Signatures.h"

#include <QString>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <exception>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

class CListFileReader;

// What a list's lines give the document besides its rows.
struct ListCounts {
    std::int64_t skippedLines = 0;   // lines that made no row
    std::int64_t digests = 0;        // rows with an expected digest
    std::int64_t checksumLines = 0;  // lines of a known checksum form (not cut by position)
    // Some row's algorithm was only its digits' usual one, and another
    // algorithm has digests of that length too: the run tries the first file.
    bool algorithmFromLength = false;
    // The form of the first line of a known checksum form; nothing when
    // every line was cut by position.
    std::optional<LineForm> firstForm;
    // The list is a clear-signed message: its rows are the signed text's lines.
    bool clearSigned = false;
};

// What ReadListRows does at a line that begins a clear-signed message.
enum class AtClearSigned {
    Read,   // reads it as any other line
    Stop,   // stops there, setting counts.clearSigned (the rows read so far are not the list's)
};

// How far a read has got, for whoever watches it from another thread.
struct ListReadProgress {
    std::atomic<std::int64_t> lines{0};   // lines taken from the list
    std::atomic<std::uint64_t> bytes{0};  // bytes taken from the file
};

// Reads the lines left in `reader`, the list at `listPath`, into `rows`
// (empty), the last line on top. Each row holds the file's path (the list's
// folder and the name, or the name alone when it starts at the root), the
// name, the expected digest and its algorithm. Plain lines make rows only
// while the list has no line of today's forms; once it has one, they are
// counted as skipped instead, those before it too. Returns false as soon as
// `stop` is seen set, `rows` then part-made; throws what the reader throws
// (CFileException, CListLineTooLong). `progress` is updated now and then.
// Runs on whatever thread calls it, touching nothing but its arguments.
bool ReadListRows(CListFileReader& reader, const QString& listPath, CListCtrl& rows, ListCounts& counts,
                  const std::atomic<bool>& stop, ListReadProgress& progress,
                  AtClearSigned atClearSigned = AtClearSigned::Read);

// The task behind opening a list. ReadListRows runs on a std::thread of its
// own into rows staged aside, which the window's thread takes only from a
// completed read: a stop, or a read that failed, leaves nothing to take.
// The window's thread meanwhile only drives the progress loop, so the window
// repaints however long the list.
// With a signature service, the list's signature is checked meanwhile, on a
// second thread: a detached one (LIST.gpg, LIST.asc, LIST.sig) over the very
// bytes the rows are read from, handed over as they are read; for a
// clear-signed list, the rows are read from the signed text as the check
// gives it, so lines outside it make no row.
// Threads: every member is called on the window's thread, except
// RequestStop (any thread). Until it ends, the reading thread alone touches
// the reader, the staged rows and the counts; it shares the progress
// counters and the stop flag (atomics), and its end and the wake handler
// (behind m_mutex). The join hands everything back to the window's thread.
class CListLoad final : public IProgressTask
{
public:
    enum class End { none, completed, stopped, failed };

    // Starts reading `reader`, opened on the list at `listPath`, and checks
    // the list's signature through `signatures` unless it is null.
    CListLoad(std::unique_ptr<CListFileReader> reader, const QString& listPath,
              ISignatureService* signatures = nullptr);
    // Stops the reading and waits for it.
    ~CListLoad() override;
    CListLoad(const CListLoad&) = delete;
    CListLoad& operator=(const CListLoad&) = delete;

    // Ends once the reading has: completed, failed, or (when a stop was asked
    // before the end was taken) stopped. After a stop it goes on until the
    // reading has noticed, which is within one line.
    bool Pump() override;
    void WaitForWork(std::chrono::milliseconds timeout) override;
    void RequestStop() override { m_stop = true; }
    void SetWakeHandler(std::function<void()> wake) override;
    ProgressInfo Progress() const override;

    End Outcome() const { return m_end; }
    // What ended a failed read.
    std::exception_ptr Failure() const { return m_failure; }
    // Once completed: the rows read, the last line on top, and the counts.
    CListCtrl& Rows() { return m_rows; }
    const ListCounts& Counts() const { return m_counts; }
    // Once completed: what the list's signature check found (Unsigned
    // without a service).
    const SignatureCheck& Signature() const { return m_signature; }

private:
    void Join();
    // The reading thread's work: the rows, and the signature beside them.
    bool Read();
    bool ReadWithDetached(const QString& signaturePath);
    bool ReadClearSigned();

    const QString m_listPath;
    const std::uint64_t m_size;                 // the bytes the list is read up to

    // The reading thread's until it is joined.
    std::unique_ptr<CListFileReader> m_reader;
    ISignatureService* const m_signatures;      // null: no signature is checked
    CListCtrl m_rows;                           // staged, announced as one bulk update
    ListCounts m_counts;
    SignatureCheck m_signature;
    std::exception_ptr m_failure;
    bool m_readAll = false;                     // the reading got to the end of the list

    // Shared.
    ListReadProgress m_progress;
    std::atomic<bool> m_stop{false};            // asked to stop (the user, or the destructor)
    mutable std::mutex m_mutex;
    std::condition_variable m_doneChanged;      // signalled when m_threadDone is set
    bool m_threadDone = false;                  // behind m_mutex: the reading has ended
    std::function<void()> m_wake;               // behind m_mutex
    std::thread m_thread;

    // The window's thread only.
    bool m_joined = false;
    End m_end = End::none;
};
