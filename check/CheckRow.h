// A check-list row as values: its columns, what its list line expects, its state and result, and the one function that makes its cells.
#pragma once

#include "Digest.h"
#include "FileException.h"
#include "RowState.h"

#include <QString>
#include <QStringView>

#include <cstdint>
#include <optional>

class CListCtrl;

namespace checkrow {

// Column indices of a row's cells.
enum Column : int { colFilePath = 0, colFileName = 1, colMD5 = 2, colVerifyMD5 = 3 };

// What a row's list line expects.
enum class Expects : std::uint8_t {
    Nothing = 0,   // no digest: the row is digested with the algorithm chosen for new digests
    Digest,        // a digest, parsed once where the line was read
    Text,          // a plain line's text that spells no digest: the cell shows it, and it never matches
};

// How the "Verify MD5" cell shows an expected digest: as the list wrote it.
enum class HexCase : std::uint8_t { Lower, Upper, AsWritten };

// One row, every part typed. The cells are made from it by CellText alone.
struct CheckRow {
    QString path;                            // the file: the list's folder and the name
    QString name;                            // the name as the list gave it, its bytes kept
    Algorithm algorithm = Algorithm::MD5;    // the list's, or the one the row was digested with
    Expects expects = Expects::Nothing;
    std::optional<Digest> expected;          // with Expects::Digest
    HexCase expectedCase = HexCase::Lower;   // how its digits were written
    QString expectedText;                    // the line's text, for Text and AsWritten
    RowState state = RowState::Pending;
    std::optional<Digest> result;            // Digested, Passed, Modified: the digest computed
    std::optional<CFileException> failure;   // Missing, Unreadable: what kept the file from being read
    QString movedTo;                         // Moved: the name the file is found under now
};

// The one function that makes the cells: what `column` of `row` shows.
//   "FilePath", "File Name": the path and the name.
//   "MD5": nothing while pending; the digest; "File not Modify  " and the
//   digest; "File Modify"; "File Missing"; "File Unreadable"; "File Not Here";
//   "New File" (for a new file and a moved file's new name); "File Moved to "
//   and the new name.
//   "Verify MD5": the expected digest as the list wrote it, a plain line's
//   text, or nothing.
QString CellText(const CheckRow& row, int column);

// The "File Name" cell of a path alone: the text after its last '/'.
QString NamePart(const QString& path);

// The "MD5" cell's texts.
QString PassedText(const QString& digest);   // "File not Modify  " and the digest
QString ModifiedText();                      // "File Modify"
QString MissingText();                       // "File Missing"
QString UnreadableText();                    // "File Unreadable"
QString NotHereText();                       // "File Not Here"
QString NewFileText();                       // "New File"
QString MovedText(const QString& newName);   // "File Moved to " and the new name

// The case `hex` (hexadecimal digits) is written in; AsWritten when it mixes both.
HexCase CaseOf(QByteArrayView hex);

// Puts `row` into the list at `index` (0 the top) as a new row: its cells
// and everything typed beside them.
void Insert(CListCtrl& list, int index, const CheckRow& row);
// Row `index` of the list, every part but its cells' texts read from what
// is kept beside them (path, name, expected text and a moved file's new
// name are the cells').
CheckRow Read(const CListCtrl& list, int index);

// What the row's list line expects, and the digest when it is one.
Expects ExpectsOf(const CListCtrl& list, int index);
std::optional<Digest> ExpectedOf(const CListCtrl& list, int index);

} // namespace checkrow
