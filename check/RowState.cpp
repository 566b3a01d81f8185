/*
 * Reads and writes the verdict of a check-list row, which is spread over four places: the state
 * and algorithm marks, the digest bytes, the file error and the text of the "MD5" cell. The
 * writers here that record an outcome update these together, so a reader never meets a digest or
 * error left from an earlier one. The cell's wording comes from checkrow::CellText, which is given
 * a temporary CheckRow describing the outcome.
 */
#include "RowState.h"

#include "Algorithms.h"
#include "CheckRow.h"
#include "FileException.h"
#include "ListCtrl.h"

#include <cstring>

namespace rowstate {

namespace {

// A row that holds neither a digest nor a file error: its state and its
// "MD5" cell from `shown` (pending, moved away, not here).
void SetWithoutResult(CListCtrl& list, int row, const checkrow::CheckRow& shown)
{
    list.SetItemDigest(row, QByteArrayView());
    list.SetItemError(row, CListCtrl::ItemError{});
    // The marks are read, changed and written back so that `kind`, the row's algorithm, survives.
    CListCtrl::ItemMarks marks = list.GetItemMarks(row);
    marks.state = static_cast<std::uint8_t>(shown.state);
    list.SetItemMarks(row, marks);
    list.SetItemText(row, checkrow::colMD5, checkrow::CellText(shown, checkrow::colMD5));
}

} // namespace

RowState StateOf(const CListCtrl& list, int row)
{
    // The mark is a plain byte, so a value past the last state is read as Pending instead of being
    // cast to an enumerator that does not exist.
    const std::uint8_t state = list.GetItemMarks(row).state;
    return state <= static_cast<std::uint8_t>(kLastRowState) ? static_cast<RowState>(state)
                                                                    : RowState::Pending;
}

Algorithm AlgorithmOf(const CListCtrl& list, int row)
{
    // `kind` is used as a position in Algorithms(); one outside that range falls back to MD5.
    const std::uint8_t kind = list.GetItemMarks(row).kind;
    return kind < Algorithms().size() ? static_cast<Algorithm>(kind) : Algorithm::MD5;
}

void SetAlgorithm(CListCtrl& list, int row, Algorithm algorithm)
{
    CListCtrl::ItemMarks marks = list.GetItemMarks(row);
    marks.kind = static_cast<std::uint8_t>(algorithm);
    list.SetItemMarks(row, marks);
}

std::optional<Digest> ComputedDigestOf(const CListCtrl& list, int row)
{
    // These four states mean the file's content is not known, so the row has no digest whatever
    // bytes are stored. A pending row is caught by the empty test below instead.
    const RowState state = StateOf(list, row);
    if (state == RowState::Missing || state == RowState::Unreadable || state == RowState::NotHere
        || state == RowState::Moved)
        return std::nullopt;
    const QByteArray bytes = list.GetItemDigest(row);
    if (bytes.isEmpty())
        return std::nullopt;
    return Digest(AlgorithmOf(list, row), reinterpret_cast<const std::uint8_t*>(bytes.constData()),
                  static_cast<std::size_t>(bytes.size()));
}

QString CellText(RowState state, const Digest& digest)
{
    checkrow::CheckRow row;
    row.state = state;
    row.result = digest;
    return checkrow::CellText(row, checkrow::colMD5);
}

void SetResult(CListCtrl& list, int row, RowState state, const Digest& digest)
{
    list.SetItemDigest(row, QByteArrayView(reinterpret_cast<const char*>(digest.data()),
                                           static_cast<qsizetype>(digest.size())));
    list.SetItemError(row, CListCtrl::ItemError{});
    // Replaces both marks, unlike the other writers: the row takes the algorithm the digest was
    // really computed with, which AlgorithmOf then needs to interpret the stored bytes.
    list.SetItemMarks(row, CListCtrl::ItemMarks{static_cast<std::uint8_t>(state),
                                                static_cast<std::uint8_t>(digest.algorithm())});
    list.SetItemText(row, checkrow::colMD5, CellText(state, digest));
}

void SetPending(CListCtrl& list, int row)
{
    SetWithoutResult(list, row, checkrow::CheckRow{});
}

bool HasExpectation(const CListCtrl& list, int row)
{
    return checkrow::ExpectsOf(list, row) != checkrow::Expects::Nothing;
}

bool NeedsDigest(RowState state)
{
    // Not the same set as IsProblem: Pending and NotHere rows are read by a run yet are no
    // problem, while a Moved row is a problem but is not read again.
    return state == RowState::Pending || state == RowState::Missing || state == RowState::Unreadable
           || state == RowState::NotHere;
}

bool IsProblem(RowState state)
{
    // Without a default label, compilers can warn when a new state is not sorted into one of the
    // two groups. The return after the switch covers values that match no enumerator.
    switch (state) {
    case RowState::Modified:
    case RowState::Missing:
    case RowState::Unreadable:
    case RowState::NewFile:
    case RowState::Moved:
    case RowState::MovedHere:
        return true;
    case RowState::Pending:
    case RowState::Digested:
    case RowState::Passed:
    case RowState::NotHere:
        return false;
    }
    return false;
}

RowState FailedState(const CFileException& error)
{
    return error.m_cause == CFileException::fileNotFound ? RowState::Missing : RowState::Unreadable;
}

void SetFailure(CListCtrl& list, int row, const CFileException& error)
{
    checkrow::CheckRow failed;
    failed.state = FailedState(error);
    failed.failure = error;
    list.SetItemDigest(row, QByteArrayView());
    // Only the cause and the system's number are stored. FailureOf builds the exception again from
    // them and takes the path from the row's own cell.
    list.SetItemError(row, CListCtrl::ItemError{true, static_cast<std::uint8_t>(error.m_cause), error.m_lOsError});
    CListCtrl::ItemMarks marks = list.GetItemMarks(row);
    marks.state = static_cast<std::uint8_t>(failed.state);
    list.SetItemMarks(row, marks);
    list.SetItemText(row, checkrow::colMD5, checkrow::CellText(failed, checkrow::colMD5));
}

void SetMoved(CListCtrl& list, int row, const QString& newName)
{
    // The new name goes only into the cell's text; no error is stored, so FailureOf gives nothing
    // for a moved row.
    checkrow::CheckRow moved;
    moved.state = RowState::Moved;
    moved.movedTo = newName;
    SetWithoutResult(list, row, moved);
}

void SetNotHere(CListCtrl& list, int row)
{
    checkrow::CheckRow skipped;
    skipped.state = RowState::NotHere;
    SetWithoutResult(list, row, skipped);
}

std::optional<CFileException> FailureOf(const CListCtrl& list, int row)
{
    const RowState state = StateOf(list, row);
    if (state != RowState::Missing && state != RowState::Unreadable)
        return std::nullopt;
    // The state alone is not enough: a row marked Missing or Unreadable without a recorded error
    // has no cause to report.
    const CListCtrl::ItemError error = list.GetItemError(row);
    if (!error.set)
        return std::nullopt;
    return CFileException(error.cause, error.code, list.GetItemText(row, checkrow::colFilePath));
}

QString ReasonText(const CFileException& error)
{
    QString text = error.GetErrorMessage();
    // Error number 0 means the system gave no reason, so no brackets are added. Number 2 on Linux,
    // for example, adds " (No such file or directory)" in the C locale. The text is converted at
    // once because strerror may reuse its buffer.
    if (error.m_lOsError != 0)
        text += QStringLiteral(" (") + QString::fromLocal8Bit(std::strerror(error.m_lOsError))
                + QLatin1Char(')');
    return text;
}

} // namespace rowstate
