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
    Missing,       // the file was not there when last tried: the next run tries it again
    Unreadable,    // the file is there but could not be opened or read: tried again too
    NotHere,       // a listed file that does not exist, passed over while such files are skipped:
                   // no problem, neither passed nor modified; the next run tries it again
    // Found by Find New Files, which compares the list's folder with the list.
    NewFile,       // a file under the list's folder that the list does not name, with its digest
    Moved,         // a listed file that is gone, whose expected digest a new file has: moved there
    MovedHere,     // that new file: a file the list does not name, counted as the moved one
};
// The last of RowState's values.
inline constexpr RowState kLastRowState = RowState::MovedHere;

class CFileException;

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

// Puts a row back to pending: no digest, no verdict, an empty "MD5" cell;
// its algorithm and expected digest stay.
void SetPending(CListCtrl& list, int row);
// True when the row has a digest to be compared with (from its list).
bool HasExpectation(const CListCtrl& list, int row);

// True for the rows a run reads: pending ones and those whose file could
// not be read last time.
bool NeedsDigest(RowState state);
// True for the rows "Problems Only" shows: modified, missing, unreadable,
// new and moved.
bool IsProblem(RowState state);
// Records a file that could not be read: Missing when it does not exist,
// else Unreadable, with "File Missing" or "File Unreadable" in the "MD5"
// cell and the error's cause and number kept beside the cells, typed.
void SetFailure(CListCtrl& list, int row, const CFileException& error);
// The state a file error gives a row: Missing when the file does not exist, else Unreadable.
RowState FailedState(const CFileException& error);
// Records a listed file that is not there, passed over: NotHere, with
// "File Not Here" in the "MD5" cell and no digest or error beside it.
void SetNotHere(CListCtrl& list, int row);
// The error recorded by SetFailure, named for the row's path; nothing for
// any other row.
std::optional<CFileException> FailureOf(const CListCtrl& list, int row);
// Records that the row's file is gone and a file the list does not name,
// `newName` (its name as the list would give it), has the digest it
// expected: Moved, with "File Moved to " and the name in the "MD5" cell.
void SetMoved(CListCtrl& list, int row, const QString& newName);
// A file error as one line a person reads: the program's text for its
// cause, and the system's words when there is an error number.
QString ReasonText(const CFileException& error);

} // namespace rowstate
