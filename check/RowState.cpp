#include "RowState.h"

#include "Algorithms.h"
#include "CheckList.h"
#include "ListCtrl.h"

namespace rowstate {

RowState StateOf(const CListCtrl& list, int row)
{
    const std::uint8_t state = list.GetItemMarks(row).state;
    return state <= static_cast<std::uint8_t>(RowState::Modified) ? static_cast<RowState>(state)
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

} // namespace rowstate
