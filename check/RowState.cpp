#include "RowState.h"

#include "Algorithms.h"
#include "CheckList.h"
#include "FileException.h"
#include "ListCtrl.h"

#include <cstring>

namespace rowstate {

RowState StateOf(const CListCtrl& list, int row)
{
    const std::uint8_t state = list.GetItemMarks(row).state;
    return state <= static_cast<std::uint8_t>(RowState::Unreadable) ? static_cast<RowState>(state)
                                                                    : RowState::Pending;
}

Algorithm AlgorithmOf(const CListCtrl& list, int row)
{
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
    // A failed row keeps its cause where a digest would be.
    const RowState state = StateOf(list, row);
    if (state == RowState::Missing || state == RowState::Unreadable)
        return std::nullopt;
    const QByteArray bytes = list.GetItemDigest(row);
    if (bytes.isEmpty())
        return std::nullopt;
    return Digest(AlgorithmOf(list, row), reinterpret_cast<const std::uint8_t*>(bytes.constData()),
                  static_cast<std::size_t>(bytes.size()));
}

QString CellText(RowState state, const Digest& digest)
{
    switch (state) {
    case RowState::Pending:
        return QString();
    case RowState::Digested:
        return digest.Hex();
    case RowState::Passed:
        return CCheckList::PassedText(digest.Hex());
    case RowState::Modified:
        return CCheckList::ModifiedText();
    case RowState::Missing:
        return CCheckList::MissingText();
    case RowState::Unreadable:
        return CCheckList::UnreadableText();
    }
    return QString();
}

void SetResult(CListCtrl& list, int row, RowState state, const Digest& digest)
{
    list.SetItemDigest(row, QByteArrayView(reinterpret_cast<const char*>(digest.data()),
                                           static_cast<qsizetype>(digest.size())));
    list.SetItemMarks(row, CListCtrl::ItemMarks{static_cast<std::uint8_t>(state),
                                                static_cast<std::uint8_t>(digest.algorithm())});
    list.SetItemText(row, CCheckList::colMD5, CellText(state, digest));
}

void SetPending(CListCtrl& list, int row)
{
    list.SetItemDigest(row, QByteArrayView());
    CListCtrl::ItemMarks marks = list.GetItemMarks(row);
    marks.state = static_cast<std::uint8_t>(RowState::Pending);
    list.SetItemMarks(row, marks);
    list.SetItemText(row, CCheckList::colMD5, QString());
}

bool HasExpectation(const CListCtrl& list, int row)
{
    return !list.GetItemText(row, CCheckList::colVerifyMD5).isEmpty();
}

bool NeedsDigest(RowState state)
{
    return state == RowState::Pending || state == RowState::Missing || state == RowState::Unreadable;
}

bool IsProblem(RowState state)
{
    return state == RowState::Modified || state == RowState::Missing || state == RowState::Unreadable;
}

namespace {

// What SetFailure keeps beside the cells: the cause, then the error number
// as four bytes, least significant first.
constexpr qsizetype kFailureBytes = 5;

} // namespace

void SetFailure(CListCtrl& list, int row, const CFileException& error)
{
    const RowState state = error.m_cause == CFileException::fileNotFound ? RowState::Missing
                                                                          : RowState::Unreadable;
    const auto err = static_cast<std::uint32_t>(error.m_lOsError);
    const char kept[kFailureBytes] = {static_cast<char>(error.m_cause), static_cast<char>(err & 0xFF),
                                      static_cast<char>((err >> 8) & 0xFF),
                                      static_cast<char>((err >> 16) & 0xFF),
                                      static_cast<char>((err >> 24) & 0xFF)};
    list.SetItemDigest(row, QByteArrayView(kept, kFailureBytes));
    CListCtrl::ItemMarks marks = list.GetItemMarks(row);
    marks.state = static_cast<std::uint8_t>(state);
    list.SetItemMarks(row, marks);
    list.SetItemText(row, CCheckList::colMD5, state == RowState::Missing ? CCheckList::MissingText()
                                                                         : CCheckList::UnreadableText());
}

std::optional<CFileException> FailureOf(const CListCtrl& list, int row)
{
    const RowState state = StateOf(list, row);
    if (state != RowState::Missing && state != RowState::Unreadable)
        return std::nullopt;
    const QByteArray kept = list.GetItemDigest(row);
    if (kept.size() != kFailureBytes)
        return std::nullopt;
    const auto byte = [&kept](int i) { return static_cast<std::uint32_t>(static_cast<unsigned char>(kept[i])); };
    const std::uint32_t err = byte(1) | byte(2) << 8 | byte(3) << 16 | byte(4) << 24;
    return CFileException(static_cast<int>(byte(0)), static_cast<int>(err),
                          list.GetItemText(row, CCheckList::colFilePath));
}

QString ReasonText(const CFileException& error)
{
    QString text = error.GetErrorMessage();
    if (error.m_lOsError != 0)
        text += QStringLiteral(" (") + QString::fromLocal8Bit(std::strerror(error.m_lOsError))
                + QLatin1Char(')');
    return text;
}

} // namespace rowstate
