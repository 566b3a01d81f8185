#include "VerificationRun.h"

#include "CheckRow.h"
#include "ListCtrl.h"
#include "ListScope.h"
#include "RowState.h"
#include "Texts.h"
#include "velmoraDoc.h"

#include <algorithm>

CVerificationRun::CVerificationRun(CListCtrl& list, CvelmoraDoc& doc, unsigned workers,
                                   COrderedRun::Engine engine, std::size_t lookAhead, Algorithm newDigests,
                                   bool keepGoing)
    : CJobTask(workers, std::move(engine), lookAhead)
    , m_list(list)
    , m_doc(doc)
    , m_newDigests(newDigests)
    , m_keepGoing(keepGoing)
    , m_count(list.GetItemCount())
{
    for (int row = 0; row < m_count; ++row)
        if (rowstate::NeedsDigest(rowstate::StateOf(m_list, row)))
            ++m_filesTotal;
}

CVerificationRun::End CVerificationRun::Outcome() const
{
    switch (State()) {
    case COrderedRun::State::Running:
        return End::none;
    case COrderedRun::State::Completed:
        return End::completed;
    case COrderedRun::State::Failed:
        return End::failed;
    case COrderedRun::State::Stopped:
        break;
    }
    return End::stopped;
}

ProgressInfo CVerificationRun::Progress() const
{
    ProgressInfo info;
    info.filesDone = m_filesDone;
    info.filesTotal = m_filesTotal;
    info.bytesDone = m_run.BytesRead();
    info.bytesTotal = m_run.BytesOpened();
    info.filesOpened = static_cast<std::int64_t>(m_run.FilesOpened());
    info.bytesTotalFinal = m_nextRow >= m_count && m_run.Queued() == 0;
    info.tally = res::text::ProgressTallyText(m_passed, m_modified);
    const std::size_t current = m_run.CurrentTag();
    if (current != COrderedRun::kNone)
        info.currentFile = m_list.GetItemText(static_cast<int>(current), checkrow::colFilePath);
    return info;
}

COrderedRun::State CVerificationRun::Turn()
{
    // The view hears of the cells a turn sets at once.
    CellChanges batch(m_list);
    return CJobTask::Turn();
}

// Hands out pending rows, and rows whose file could not be read before;
// rows already digested are passed over without reading their files. A row
// with an expected digest is digested with its list's algorithm, any other
// with the one chosen for new digests.
RunNext CVerificationRun::Next(RunItem& item)
{
    while (m_nextRow < m_count) {
        const int row = m_nextRow++;
        if (!rowstate::NeedsDigest(rowstate::StateOf(m_list, row)))
            continue;   // digested or verified before
        const bool expects = checkrow::ExpectsOf(m_list, row) != checkrow::Expects::Nothing;
        item.tag = static_cast<std::size_t>(row);
        item.path = m_list.GetItemText(row, checkrow::colFilePath);
        item.algorithm = expects ? rowstate::AlgorithmOf(m_list, row) : m_newDigests;
        if (m_known && m_known->first == row && m_known->second.algorithm() == item.algorithm)
            return RunNext::NoFile;   // Reached gives it the digest in hand
        return RunNext::File;
    }
    return RunNext::End;
}

void CVerificationRun::Digested(std::size_t row, const Digest& digest)
{
    ApplyRow(static_cast<int>(row), digest);
    ++m_filesDone;
}

void CVerificationRun::Reached(std::size_t row)
{
    if (m_known && m_known->first == static_cast<int>(row))
        Digested(row, m_known->second);
}

// A file that cannot be read ends the run at its row, unless the run keeps
// going past such files (while stopping it ends silently).
bool CVerificationRun::FileFailed(std::size_t row, const CFileException& error)
{
    const bool listedNotHere = rowstate::FailedState(error) == RowState::Missing
                               && rowstate::HasExpectation(m_list, static_cast<int>(row));
    if (listedNotHere && m_skipNotHere) {
        rowstate::SetNotHere(m_list, static_cast<int>(row));
        ++m_tally.notHere;
        ++m_filesDone;
        return true;
    }
    if (!m_keepGoing) {
        if (!m_run.Stopping()) {
            m_failure = error;
            m_endedNotHere = listedNotHere;
            ++m_tally.files;
            ++m_tally.unread;
        }
        return false;
    }
    ApplyFailure(static_cast<int>(row), error);
    ++m_filesDone;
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
    const checkrow::Expects expects = checkrow::ExpectsOf(m_list, row);
    const bool retried = (before == RowState::Missing || before == RowState::Unreadable
                          || before == RowState::NotHere)
                         && expects != checkrow::Expects::Nothing;
    if (!m_doc.m_bVerifyPending && !retried) {
        rowstate::SetResult(m_list, row, RowState::Digested, digest);
        ++m_tally.passed;
        return;
    }
    // Upper-case expected digests match, as with md5sum -c (they were read
    // as digests); a row expecting nothing, or text that spells no digest,
    // is modified.
    const std::optional<Digest> expected = checkrow::ExpectedOf(m_list, row);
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
