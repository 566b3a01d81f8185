// What a check-list row shows and copies beyond its cells: its verdict, its
// digest, the text copied for the selected rows, and its tooltip.
#pragma once

#include <QString>

class CListCtrl;

namespace rowtext {

// The digest computed for the row as hex text; empty for none.
QString ComputedDigest(const CListCtrl& list, int row);
// The digest a row is copied with: the computed one, else the expected one
// (its "Verify MD5" cell, verbatim). Empty when it has neither.
QString CopyDigest(const CListCtrl& list, int row);

enum class CopyWhat {
    ChecksumLines,   // "<digest>  <name>", as a checksum list holds them
    Digests,         // the digest alone
    Paths,           // the "FilePath" cell
};
// The selected rows, top to bottom, one line each, separated by LF with no
// LF after the last line (a single digest pastes into a search box as it
// is). Rows with no digest, or no path, are left out. Empty when nothing
// is left.
QString SelectedRowsText(const CListCtrl& list, CopyWhat what);

// A tooltip shows at most this many characters of a cell ("..." marks a cut),
// in lines of at most kToolTipLineChars.
inline constexpr int kMaxToolTipChars = 1024;
inline constexpr int kToolTipLineChars = 100;
// The tooltip of a cell: its whole text, cut as above; a modified row adds
// "Expected <algorithm>: " and "Computed <algorithm>: " lines under every
// cell's text, named for the row's algorithm ("Expected SHA-256: "); a
// missing or unreadable row adds a "Reason: " line with the file error.
// Empty when there is nothing to show.
QString ToolTipText(const CListCtrl& list, int row, int column);

} // namespace rowtext
