// Rows as a run leaves them, for tests that build a check list by hand.
#pragma once

#include "CheckRow.h"
#include "ListCtrl.h"
#include "RowState.h"
#include "RowText.h"

#include <QString>

// Gives row `row` the state its "MD5" cell's text says (empty: pending;
// "File Modify"; "File not Modify  " and a digest; else a bare digest) and
// keeps `keptHex` (an MD5 digest) beside its cells, as a run would have;
// with no `keptHex`, a bare digest in the cell is the kept one.
inline void MarkRowFromCells(CListCtrl& list, int row, const QString& keptHex = QString())
{
    const QString md5 = list.GetItemText(row, checkrow::colMD5);
    RowState state = RowState::Digested;
    if (md5.isEmpty())
        state = RowState::Pending;
    else if (md5 == checkrow::ModifiedText())
        state = RowState::Modified;
    else if (md5.startsWith(checkrow::PassedText(QString())))
        state = RowState::Passed;
    const QString hex = !keptHex.isEmpty() ? keptHex : state == RowState::Digested ? md5 : QString();
    if (const std::optional<Digest> digest = Digest::FromHex(Algorithm::MD5, hex))
        list.SetItemDigest(row, QByteArrayView(reinterpret_cast<const char*>(digest->data()),
                                               static_cast<qsizetype>(digest->size())));
    list.SetItemMarks(row, CListCtrl::ItemMarks{static_cast<std::uint8_t>(state), list.GetItemMarks(row).kind});
}

// The digest kept beside a row's cells, as hex; empty for none.
inline QString KeptDigestText(const CListCtrl& list, int row)
{
    return rowtext::ComputedDigest(list, row);
}
