#include "CheckList.h"

#include "FileException.h"
#include "FileName.h"
#include "ListCtrl.h"
#include "ListFile.h"
#include "ProgressTask.h"
#include "UiServices.h"
#include "velmoraDoc.h"

#include <algorithm>
#include <atomic>
#include <deque>
#include <optional>
#include <thread>
#include <unordered_map>

namespace {

const QString kOpenListFilter =
    QStringLiteral("MD5SUMS File (MD5SUM*.*)|MD5SUMS.*|All Files (*.*)|*.*||");
const QString kSaveListFilter =
    QStringLiteral("MD5SUMS Files (MD5SUM*.*)|MD5SUMS.*|AllFiles (*.*)|*.*||");
const QString kCantOpen = QStringLiteral("Can't Open File Please Check it");

// Opens one of the list's ways of gathering announcements and closes it on
// every way out.
template <void (CListCtrl::*Begin)(), void (CListCtrl::*End)()>
class ListScope
{
public:
    explicit ListScope(CListCtrl& list) : m_list(list) { (m_list.*Begin)(); }
    ~ListScope() { (m_list.*End)(); }
    ListScope(const ListScope&) = delete;
    ListScope& operator=(const ListScope&) = delete;
private:
    CListCtrl& m_list;
};

// Spares a list the per-row announcements while many rows go in.
using BulkUpdate = ListScope<&CListCtrl::BeginBulkUpdate, &CListCtrl::EndBulkUpdate>;
// Keeps an attached view from hearing of each cell a batch of results sets.
using CellChanges = ListScope<&CListCtrl::BeginCellChanges, &CListCtrl::EndCellChanges>;

// The verification run's window side: hands the pending rows' paths to the
// job in row order, a look-ahead at a time, and applies the results in row
// order. Lives on the window's thread; the job's workers never see a row.
class RunCheckTask final : public IProgressTask
{
public:
    enum class End { none, completed, failed, stopped, exception };

    RunCheckTask(CListCtrl& list, CvelmoraDoc& doc, unsigned workers, CDigestJob::Engine engine)
        : m_list(list)
        , m_doc(doc)
        , m_job(workers, std::move(engine))
        , m_lookAhead(CCheckList::kLookAheadPerWorker * std::max(1u, workers))
        , m_count(list.GetItemCount())   // the number of rows is taken once
    {
        for (int row = 0; row < m_count; ++row)
            if (m_list.GetItemText(row, CCheckList::colMD5).isEmpty())
                ++m_filesTotal;
    }

    bool Pump() override
    {
        if (m_end != End::none)
            return false;
        try {
            return PumpOnce();
        } catch (...) {
            // Nothing may leave through the progress loop; the command
            // throws it again once the loop is over.
            m_job.Cancel();
            m_job.Join();
            m_exception = std::current_exception();
            m_end = End::exception;
            return false;
        }
    }
    void WaitForWork(std::chrono::milliseconds timeout) override { m_job.Wait(timeout); }
    void RequestStop() override { m_stop = true; }
    void SetWakeHandler(std::function<void()> wake) override { m_job.SetWakeHandler(std::move(wake)); }
    ProgressInfo Progress() const override
    {
        ProgressInfo info;
        info.filesDone = m_filesDone;
        info.filesTotal = m_filesTotal;
        info.bytesDone = m_job.BytesRead();
        info.bytesTotal = m_job.BytesOpened();
        info.bytesTotalFinal = m_nextRow >= m_count && m_job.Queued() == 0;
        info.passed = m_passed;
        info.modified = m_modified;
        const std::size_t current = m_job.CurrentId();
        if (current != CDigestJob::kNone)
            info.currentFile = m_list.GetItemText(static_cast<int>(current), CCheckList::colFilePath);
        return info;
    }

    End Outcome() const { return m_end; }
    const CFileException& Failure() const { return *m_failure; }
    std::exception_ptr Exception() const { return m_exception; }

private:
    bool PumpOnce()
    {
        // Known before the results are taken, so none can come after.
        const bool workersEnded = m_job.WorkersEnded();
        if (m_stop) {
            // What is in hand is applied up to the first row without a
            // result; everything from there on stays pending.
            m_job.Cancel();
            m_job.Join();
            Apply(true);
            m_end = End::stopped;
            return false;
        }
        if (!Apply(false)) {
            m_job.Cancel();
            m_job.Join();
            m_end = End::failed;
            return false;
        }
        if (const std::exception_ptr error = m_job.WorkerError()) {
            m_job.Cancel();
            m_job.Join();
            Apply(true);
            std::rethrow_exception(error);
        }
        Refill();
        if (m_inFlight.empty() && m_nextRow >= m_count) {
            m_job.EndInput();
            m_job.Join();
            m_end = End::completed;
            return false;
        }
        if (workersEnded) {
            // The workers are gone with rows still unanswered (an engine
            // that gave files up): those rows stay pending, as after a stop.
            m_job.Join();
            m_end = End::stopped;
            return false;
        }
        return true;
    }

    // Applies the results in hand in row order, up to the first row still
    // without one. False at a row whose file could not be read (the run
    // ends there; while stopping it ends silently).
    bool Apply(bool stopping)
    {
        for (CDigestJob::Result& r : m_job.TakeResults()) {
            const std::size_t id = r.id;
            m_ready.emplace(id, std::move(r));
        }
        CellChanges batch(m_list);
        while (!m_inFlight.empty()) {
            const auto it = m_ready.find(static_cast<std::size_t>(m_inFlight.front()));
            if (it == m_ready.end())
                return true;
            if (it->second.error) {
                if (!stopping)
                    m_failure = it->second.error;
                return false;
            }
            ApplyRow(m_inFlight.front(), it->second.digest);
            m_ready.erase(it);
            m_inFlight.pop_front();
            ++m_filesDone;
        }
        return true;
    }

    void ApplyRow(int row, const QString& digest)
    {
        m_list.SetItemDigest(row, digest);   // kept when a verdict takes the cell
        if (!m_doc.m_bVerifyPending) {
            m_list.SetItemText(row, CCheckList::colMD5, digest);
        } else if (CCheckList::DigestsMatch(digest, m_list.GetItemText(row, CCheckList::colVerifyMD5))) {
            m_list.SetItemText(row, CCheckList::colMD5, CCheckList::PassedText(digest));
            ++m_doc.m_nPassedCount;
            ++m_passed;
        } else {
            m_list.SetItemText(row, CCheckList::colMD5, CCheckList::ModifiedText());
            ++m_doc.m_nModifiedCount;
            ++m_modified;
        }
    }

    // Hands out pending rows until the look-ahead is full; rows already
    // digested are passed over without reading their files.
    void Refill()
    {
        while (m_inFlight.size() < m_lookAhead && m_nextRow < m_count) {
            const int row = m_nextRow++;
            if (!m_list.GetItemText(row, CCheckList::colMD5).isEmpty())
                continue;   // digested or verified before
            m_job.Add(static_cast<std::size_t>(row), m_list.GetItemText(row, CCheckList::colFilePath));
            m_inFlight.push_back(row);
        }
        if (m_nextRow >= m_count)
            m_job.EndInput();
    }

    CListCtrl& m_list;
    CvelmoraDoc& m_doc;
    CDigestJob m_job;
    const std::size_t m_lookAhead;
    const int m_count;
    int m_nextRow = 0;                  // the next row to look at for handing out
    std::deque<int> m_inFlight;         // rows handed out and not applied, in row order
    std::unordered_map<std::size_t, CDigestJob::Result> m_ready;   // results ahead of the first gap
    std::int64_t m_filesTotal = 0;
    std::int64_t m_filesDone = 0;
    std::int32_t m_passed = 0;
    std::int32_t m_modified = 0;
    std::atomic<bool> m_stop{false};
    End m_end = End::none;
    std::optional<CFileException> m_failure;
    std::exception_ptr m_exception;
};

// Open Single File's digest: one file on one worker.
class SingleFileTask final : public IProgressTask
{
public:
    SingleFileTask(const QString& path, CDigestJob::Engine engine)
        : m_job(1, std::move(engine))
        , m_path(path)
    {
        m_job.Add(0, path);
        m_job.EndInput();
    }

    bool Pump() override
    {
        if (m_done)
            return false;
        if (m_stop) {
            m_job.Cancel();
            m_job.Join();
            m_done = true;   // the row stays pending
            return false;
        }
        const bool workersEnded = m_job.WorkersEnded();
        std::vector<CDigestJob::Result> results = m_job.TakeResults();
        if (!results.empty()) {
            if (results.front().error)
                m_failure = results.front().error;
            else
                m_digest = results.front().digest;
        } else if (!(m_exception = m_job.WorkerError()) && !workersEnded) {
            return true;
        }
        m_job.Join();
        m_done = true;
        return false;
    }
    void WaitForWork(std::chrono::milliseconds timeout) override { m_job.Wait(timeout); }
    void RequestStop() override { m_stop = true; }
    void SetWakeHandler(std::function<void()> wake) override { m_job.SetWakeHandler(std::move(wake)); }
    ProgressInfo Progress() const override
    {
        ProgressInfo info;
        info.filesDone = m_digest ? 1 : 0;
        info.filesTotal = 1;
        info.bytesDone = m_job.BytesRead();
        info.bytesTotal = m_job.BytesOpened();
        info.bytesTotalFinal = info.bytesTotal > 0 || m_done;
        info.currentFile = m_path;
        return info;
    }

    const std::optional<QString>& Digest() const { return m_digest; }
    const std::optional<CFileException>& Failure() const { return m_failure; }
    std::exception_ptr Exception() const { return m_exception; }

private:
    CDigestJob m_job;
    const QString m_path;
    std::atomic<bool> m_stop{false};
    bool m_done = false;
    std::optional<QString> m_digest;
    std::optional<CFileException> m_failure;
    std::exception_ptr m_exception;
};

} // namespace

QString CCheckList::NotAListText(const QString& path, int64_t line)
{
    return path + QStringLiteral(" is not a checksum list: line ") + QString::number(line)
           + QStringLiteral(" is longer than 1 MiB.");
}

QString CCheckList::NamePart(const QString& path)
{
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    return slash < 0 ? path : path.mid(slash + 1);
}

QString CCheckList::PassedText(const QString& digest)
{
    return QStringLiteral("File not Modify  ") + digest;
}

QString CCheckList::ModifiedText()
{
    return QStringLiteral("File Modify");
}

bool CCheckList::DigestsMatch(const QString& computed, const QString& expected)
{
    if (computed.size() != expected.size())
        return false;
    for (qsizetype i = 0; i < computed.size(); ++i) {
        const char16_t a = computed[i].unicode();
        const char16_t b = expected[i].unicode();
        if (a == b)
            continue;
        const auto lowerHexLetter = [](char16_t c) -> char16_t {
            return (c >= u'A' && c <= u'F') ? static_cast<char16_t>(c - u'A' + u'a') : c;
        };
        const char16_t la = lowerHexLetter(a);
        if (la < u'a' || la > u'f' || la != lowerHexLetter(b))
            return false;
    }
    return true;
}

void CCheckList::OnOpenListFile()
{
    FileDialogRequest request;
    request.bOpenFileDialog = true;
    request.flags = OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT;
    request.filter = kOpenListFilter;
    const std::optional<FileDialogResult> chosen = m_ui.DoModalFileDialog(request);
    if (!chosen)
        return;
    LoadListFile(chosen->pathName);
}

bool CCheckList::LoadListFile(const QString& listPath)
{
    // Open before emptying the list, so a list that cannot be read costs nothing.
    std::optional<CListFileReader> reader;
    try {
        reader.emplace(listPath);
    } catch (const CFileException& e) {
        m_ui.AfxMessageBox(e.GetErrorMessage(), MB_OK | MB_ICONEXCLAMATION);
        return false;
    }

    // The folder comes from the chosen path itself, with its trailing '/'.
    const QString folder = listPath.left(listPath.lastIndexOf(QLatin1Char('/')) + 1);

    // The rows are built aside and replace the old ones only once the whole
    // file has been read: a file that turns out to be no list, or a read
    // error, leaves the rows and the document as they were.
    CListCtrl staged;
    std::optional<BulkUpdate> bulk(std::in_place, staged);
    // Each line is cut by bytes, and each part decoded on its own: the name
    // keeps every byte the list gave, whatever the digest field holds.
    QByteArray line;
    QString text, expectedText, nameText;
    QString path = folder;
    try {
        while (reader->ReadString(line)) {
            const QByteArrayView bytes(line);
            QStringView expected, name;
            if (FileName::IsAscii(bytes)) {
                // One character per byte: the whole line is widened once and
                // cut in place, as fast as a list of plain names can be read.
                FileName::DecodeInto(text, bytes);
                expected = QStringView(text).left(32);
                name = QStringView(text).mid(std::min<qsizetype>(34, text.size()));
            } else {
                FileName::DecodeInto(expectedText, bytes.first(std::min<qsizetype>(32, bytes.size())));
                FileName::DecodeInto(nameText, bytes.sliced(std::min<qsizetype>(34, bytes.size())));
                expected = expectedText;
                name = nameText;
            }
            path.resize(folder.size());
            path += name;
            staged.InsertItem(0, path);
            staged.SetItemText(0, colFileName, name);
            staged.SetItemText(0, colVerifyMD5, expected);
        }
    } catch (const CListLineTooLong& e) {
        m_ui.AfxMessageBox(NotAListText(listPath, e.m_nLine), MB_OK | MB_ICONEXCLAMATION);
        return false;
    }
    reader.reset();
    bulk.reset();

    m_list.SwapRows(staged);
    if (m_list.GetItemCount() > 0)
        m_doc.m_bVerifyPending = true;
    m_doc.m_nFileCount = m_list.GetItemCount();
    return true;
}

void CCheckList::OnSaveListFile()
{
    FileDialogRequest request;
    request.bOpenFileDialog = false;
    request.fileName = QStringLiteral("MD5SUMS");
    request.flags = OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT;
    request.filter = kSaveListFilter;
    const std::optional<FileDialogResult> chosen = m_ui.DoModalFileDialog(request);
    if (!chosen)
        return;

    // Written to a temporary file that replaces the chosen one only when
    // complete: a failure leaves the old list as it was.
    try {
        CListFileWriter writer(chosen->pathName);
        const int count = m_list.GetItemCount();
        for (int row = 0; row < count; ++row) {
            writer.WriteString(m_list.GetItemText(row, colMD5));
            writer.WriteString(u"  ");
            writer.WriteString(m_list.GetItemText(row, colFileName));
            writer.WriteString(u"\r\n");
        }
        writer.Commit();
    } catch (const CFileException& e) {
        m_ui.AfxMessageBox(e.GetErrorMessage(), MB_OK | MB_ICONEXCLAMATION);
    }
}

unsigned CCheckList::WorkerCount() const
{
    if (m_nWorkers > 0)
        return m_nWorkers;
    return std::max(1u, std::thread::hardware_concurrency());
}

void CCheckList::RequestStop()
{
    if (m_pActiveTask)
        m_pActiveTask->RequestStop();
}

void CCheckList::RunTask(IProgressTask& task)
{
    struct Active {
        IProgressTask*& slot;
        Active(IProgressTask*& s, IProgressTask& t) : slot(s) { slot = &t; }
        ~Active() { slot = nullptr; }
    } active(m_pActiveTask, task);
    m_ui.RunProgress(task);
}

void CCheckList::OnRunCheck()
{
    RunCheckTask run(m_list, m_doc, WorkerCount(), m_engine);
    RunTask(run);
    switch (run.Outcome()) {
    case RunCheckTask::End::completed:
        m_doc.m_bVerifyPending = false;
        break;
    case RunCheckTask::End::failed:
        // The next run resumes with the failing row.
        m_ui.AfxMessageBox(run.Failure().m_strFileName + kCantOpen, MB_OK);
        break;
    case RunCheckTask::End::none:       // never left so by the progress loop
    case RunCheckTask::End::stopped:
        break;
    case RunCheckTask::End::exception:
        std::rethrow_exception(run.Exception());
    }
}

void CCheckList::OnOpenSingleFile()
{
    FileDialogRequest request;
    request.bOpenFileDialog = true;
    request.defaultExt = QStringLiteral("*.*");
    request.fileName = QStringLiteral("*.*");
    request.flags = OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT;
    const std::optional<FileDialogResult> chosen = m_ui.DoModalFileDialog(request);
    if (!chosen)
        return;
    const QString& path = chosen->pathName;
    m_list.InsertItem(0, path);
    m_list.SetItemText(0, colFileName, NamePart(path));

    SingleFileTask digest(path, m_engine);
    RunTask(digest);
    if (digest.Exception())
        std::rethrow_exception(digest.Exception());
    // A CFileException leaves here on purpose: the caller's error box reports
    // it, and the row stays pending for the next run. So does a stop.
    if (digest.Failure())
        throw *digest.Failure();
    if (digest.Digest())
        m_list.SetItemText(0, colMD5, *digest.Digest());
}

void CCheckList::OnInitialUpdate()
{
    const QString path = m_doc.GetPathName();
    m_list.InsertItem(0, path);
    if (path.contains(QLatin1Char('/')))
        m_list.SetItemText(0, colFileName, NamePart(path));
    if (!m_doc.m_bFirstUpdateDone) {
        // Only the empty start-up document leaves no row; a file named at
        // start-up keeps its row.
        if (path.isEmpty())
            m_list.DeleteItem(0);
        m_doc.m_bFirstUpdateDone = true;
    }
    m_doc.m_nFileCount = m_list.GetItemCount();
}

void CCheckList::OnDeleteSelected()
{
    const int count = m_list.GetItemCount();
    // Bottom up, so the rows still to visit keep their indices. Neighbouring
    // selected rows go in one removal, so selecting all of a large list and
    // deleting it does not announce a million single removals to the view.
    int row = count - 1;
    while (row >= 0) {
        if (!m_list.GetItemState(row, LVIS_SELECTED)) {
            --row;
            continue;
        }
        const int last = row;
        while (row > 0 && m_list.GetItemState(row - 1, LVIS_SELECTED))
            --row;
        m_list.DeleteItems(row, last - row + 1);
        --row;
    }
}

void CCheckList::OnDeleteAll()
{
    if (m_list.GetItemCount() > 0)
        m_list.DeleteAllItems();
}
