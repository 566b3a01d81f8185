#include "VerificationRun.h"

#include "CheckList.h"
#include "ListCtrl.h"
#include "ListScope.h"
#include "RowState.h"
#include "velmoraDoc.h"

#include <algorithm>

CVerificationRun::CVerificationRun(CListCtrl& list, CvelmoraDoc& doc, unsigned workers,
                                   CDigestJob::Engine engine, std::size_t lookAhead, Algorithm newDigests,
                                   bool keepGoing)
    : CJobTask(workers, std::move(engine))
    , m_list(list)
    , m_doc(doc)
    , m_lookAhead(lookAhead)
    , m_newDigests(newDigests)
    , m_keepGoing(keepGoing)
    , m_count(list.GetItemCount())
{
    for (int row = 0; row < m_count; ++row)
        if (rowstate::NeedsDigest(rowstate::StateOf(m_list, row)))
            ++m_filesTotal;
}

ProgressInfo CVerificationRun::Progress() const
{
    ProgressInfo info;
    info.filesDone = m_filesDone;
    info.filesTotal = m_filesTotal;
    info.bytesDone = m_job.BytesRead();
    info.bytesTotal = m_job.BytesOpened();
    info.filesOpened = static_cast<std::int64_t>(m_job.FilesOpened());
    info.bytesTotalFinal = m_nextRow >= m_count && m_job.Queued() == 0;
    info.passed = m_passed;
    info.modified = m_modified;
    const std::size_t current = m_job.CurrentId();
    if (current != CDigestJob::kNone)
        info.currentFile = m_list.GetItemText(static_cast<int>(current), CCheckList::colFilePath);
    return info;
}

bool CVerificationRun::PumpOnce()
{
    // Known before the results are taken, so none can come after.
    const bool workersEnded = m_job.WorkersEnded();
    if (StopRequested()) {
        // What is in hand is applied up to the first row without a result;
        // everything from there on stays pending.
        CancelAndJoin();
        Apply(true);
        m_end = End::stopped;
        return false;
    }
    if (!Apply(false)) {
        CancelAndJoin();
        m_end = End::failed;
        return false;
    }
    if (const std::exception_ptr error = m_job.WorkerError()) {
        CancelAndJoin();
        Apply(true);
        std::rethrow_exception(error);
    }
    Refill();
    if (m_inFlight.empty() && m_nextRow >= m_count) {
        FinishAndJoin();
        m_end = End::completed;
        return false;
    }
    if (workersEnded) {
        // The workers are gone with rows still unanswered (an engine that
        // gave files up): those rows stay pending, as after a stop.
        m_job.Join();
        m_end = End::stopped;
        return false;
    }
    return true;
}

// Applies the results in hand in row order, up to the first row still
// without one. False at a row whose file could not be read, unless the run
// keeps going past such files (the run ends there; while stopping it ends
// silently).
bool CVerificationRun::Apply(bool stopping)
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
        if (it->second.error && !m_keepGoing) {
            if (!stopping) {
                m_failure = it->second.error;
                ++m_tally.files;
                ++m_tally.unread;
            }
            return false;
        }
        if (it->second.error)
            ApplyFailure(m_inFlight.front(), *it->second.error);
        else
            ApplyRow(m_inFlight.front(), it->second.digest);
        m_ready.erase(it);
        m_inFlight.pop_front();
        ++m_filesDone;
    }
    return true;
}

void CVerificationRun::ApplyFailure(int row, const CFileException& error)
{
    rowstate::SetFailure(m_list, row, error);
    ++m_tally.files;
    ++m_tally.unread;
    if (m_unread.size() < kMaxReported)
        m_unread.push_back(error);
}

void CVerificationRun::ApplyRow(int row, const Digest& digest)
{
    ++m_tally.files;
    // A row that failed before is compared with its expected digest when it
    // has one, even once the list's run has completed.
    const RowState before = rowstate::StateOf(m_list, row);
    const bool retried = (before == RowState::Missing || before == RowState::Unreadable)
                         && !m_list.GetItemText(row, CCheckList::colVerifyMD5).isEmpty();
    if (!m_doc.m_bVerifyPending && !retried) {
        rowstate::SetResult(m_list, row, RowState::Digested, digest);
        ++m_tally.passed;
        return;
    }
    // Upper-case expected digests match, as with md5sum -c.
    const std::optional<Digest> expected
        = Digest::FromHex(digest.algorithm(), m_list.GetItemText(row, CCheckList::colVerifyMD5));
    if (expected && *expected == digest) {
        rowstate::SetResult(m_list, row, RowState::Passed, digest);
        ++m_doc.m_nPassedCount;
        ++m_passed;
        ++m_tally.passed;
    } else {
        rowstate::SetResult(m_list, row, RowState::Modified, digest);
        ++m_doc.m_nModifiedCount;
        ++m_modified;
        ++m_tally.modified;
    }
}

// Hands out pending rows, and rows whose file could not be read before,
// until the look-ahead is full; rows already digested are passed over
// without reading their files. A row with an expected digest
// is digested with its list's algorithm, any other with the one chosen for
// new digests.
void CVerificationRun::Refill()
{
    while (m_inFlight.size() < m_lookAhead && m_nextRow < m_count) {
        const int row = m_nextRow++;
        if (!rowstate::NeedsDigest(rowstate::StateOf(m_list, row)))
            continue;   // digested or verified before
        const bool expects = !m_list.GetItemText(row, CCheckList::colVerifyMD5).isEmpty();
        const Algorithm algorithm = expects ? rowstate::AlgorithmOf(m_list, row) : m_newDigests;
        m_job.Add(static_cast<std::size_t>(row), m_list.GetItemText(row, CCheckList::colFilePath), algorithm);
        m_inFlight.push_back(row);
    }
    if (m_nextRow >= m_count)
        m_job.EndInput();
}
