// A check-list row's state and algorithm as values: what the run, the view's marks and copying ask.
#pragma once

#include "Digest.h"

#include <QString>

#include <cstdint>
#include <optional>

class CListCtrl;

// Where a row stands. Kept in the row beside its cells; every writer of a
// result sets it together with the "MD5" cell's text.
enum class RowState : std::uint8_t {
    Pending = 0,   // not digested yet: the next run reads it
    Digested,      // its digest, with no list being verified
    Passed,        // the digest its list expected
    Modified,      // another digest than its list expected
};

namespace rowstate {

RowState StateOf(const CListCtrl& list, int row);
// The algorithm of the row's digest: its list's, or the one it was digested with.
Algorithm AlgorithmOf(const CListCtrl& list, int row);
void SetAlgorithm(CListCtrl& list, int row, Algorithm algorithm);
// The digest computed for the row, kept beside its cells; nothing while pending.
std::optional<Digest> ComputedDigestOf(const CListCtrl& list, int row);
// Records a result: the state, the digest beside the cells and the "MD5"
// cell's text for them (the digest, "File not Modify  " and the digest, or
// "File Modify").
void SetResult(CListCtrl& list, int row, RowState state, const Digest& digest);
// The "MD5" cell's text for a result.
QString CellText(RowState state, const Digest& digest);

} // namespace rowstate
