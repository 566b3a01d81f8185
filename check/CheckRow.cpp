/*
 * Converts between a CheckRow value and the form in which the list control stores a row. Insert
 * packs a row into a NewItem, with state, algorithm, failure and digests as bytes beside the cell
 * texts, and Read rebuilds the row from them. CellText derives what a column shows from the row's
 * fields, and Insert uses it for the digest column. The new name of a moved file is the exception:
 * it lives only in the shown text, so Read has to cut it out again.
 */
#include "CheckRow.h"

#include "ListCtrl.h"
#include "Texts.h"

namespace checkrow {

QString NamePart(const QString& path)
{
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    // Without a slash the whole path is the name; "a/b.txt" gives "b.txt", and a path ending in a
    // slash gives an empty name.
    return slash < 0 ? path : path.mid(slash + 1);
}

QString PassedText(const QString& digest)
{
    return res::text::PassedCell(digest);
}

QString ModifiedText()
{
    return res::text::ModifiedCell();
}

QString MissingText()
{
    return res::text::MissingCell();
}

QString UnreadableText()
{
    return res::text::UnreadableCell();
}

QString NotHereText()
{
    return res::text::NotHereCell();
}

QString NewFileText()
{
    return res::text::NewFileText();
}

QString MovedText(const QString& newName)
{
    return res::text::MovedToText(newName);
}

// The returns after the inner switches catch a state or expectation outside the listed cases and
// leave the cell empty. NewFile and MovedHere share one text, so the two can be told apart only by
// the row's state.
QString CellText(const CheckRow& row, int column)
{
    switch (column) {
    case colFilePath:
        return row.path;
    case colFileName:
        return row.name;
    case colMD5:
        switch (row.state) {
        case RowState::Pending:
            return QString();
        case RowState::Digested:
            return row.result ? row.result->Hex() : QString();
        case RowState::Passed:
            return PassedText(row.result ? row.result->Hex() : QString());
        case RowState::Modified:
            return ModifiedText();
        case RowState::Missing:
            return MissingText();
        case RowState::Unreadable:
            return UnreadableText();
        case RowState::NotHere:
            return NotHereText();
        case RowState::NewFile:
        case RowState::MovedHere:
            return NewFileText();
        case RowState::Moved:
            return MovedText(row.movedTo);
        }
        return QString();
    case colVerifyMD5:
        switch (row.expects) {
        case Expects::Nothing:
            return QString();
        case Expects::Text:
            return row.expectedText;
        case Expects::Digest:
            // Digits written in mixed case can't be rebuilt from the digest's bytes, so the kept
            // text is shown instead.
            if (row.expectedCase == HexCase::AsWritten || !row.expected)
                return row.expectedText;
            return row.expectedCase == HexCase::Upper ? row.expected->Hex().toUpper() : row.expected->Hex();
        }
        return QString();
    default:
        return QString();
    }
}

HexCase CaseOf(QByteArrayView hex)
{
    bool lower = false, upper = false;
    for (const char c : hex) {
        lower = lower || (c >= 'a' && c <= 'f');
        upper = upper || (c >= 'A' && c <= 'F');
    }
    // "AB12" gives Upper and "aB12" AsWritten; digits without letters, such as "0123", give Lower,
    // as does empty input.
    return lower && upper ? HexCase::AsWritten : upper ? HexCase::Upper : HexCase::Lower;
}

void Insert(CListCtrl& list, int index, const CheckRow& row)
{
    CListCtrl::NewItem item;
    item.cells[colFilePath] = row.path;
    item.cells[colFileName] = row.name;
    const QString md5 = CellText(row, colMD5);
    item.cells[colMD5] = md5;
    item.state = static_cast<std::uint8_t>(row.state);
    item.kind = static_cast<std::uint8_t>(row.algorithm);
    if (row.result)
        item.digest = QByteArrayView(reinterpret_cast<const char*>(row.result->data()),
                                     static_cast<qsizetype>(row.result->size()));
    // The separate flag lets a failure whose cause and code are both 0 still be told from no
    // failure.
    if (row.failure) {
        item.errorSet = true;
        item.errorCause = static_cast<std::uint8_t>(row.failure->m_cause);
        item.errorCode = row.failure->m_lOsError;
    }
    item.expectedWhat = static_cast<std::uint8_t>(row.expects);
    // In hexCells, the bit numbered colVerifyMD5 marks the cell as made from bytes, and the bit
    // four places higher marks upper case. Column 3, for example, would give 0x88; a higher column
    // would push the case bit out of the byte.
    if (row.expects == Expects::Digest && row.expected) {
        item.expected = QByteArrayView(reinterpret_cast<const char*>(row.expected->data()),
                                       static_cast<qsizetype>(row.expected->size()));
        // The digits are kept as the digest's bytes, half their size, unless
        // the list wrote them in both cases.
        if (row.expectedCase == HexCase::AsWritten)
            item.cells[colVerifyMD5] = row.expectedText;
        else
            item.hexCells = static_cast<std::uint8_t>((1u << colVerifyMD5)
                                                      | (row.expectedCase == HexCase::Upper ? 0x10u << colVerifyMD5 : 0u));
    } else if (row.expects == Expects::Text) {
        item.cells[colVerifyMD5] = row.expectedText;
    }
    list.InsertItem(index, item);
}

Expects ExpectsOf(const CListCtrl& list, int index)
{
    const std::uint8_t what = list.GetItemExpectedWhat(index);
    // A stored byte above Text reads as Nothing, so an enumerator placed after Text would be lost
    // here.
    return what <= static_cast<std::uint8_t>(Expects::Text) ? static_cast<Expects>(what) : Expects::Nothing;
}

std::optional<Digest> ExpectedOf(const CListCtrl& list, int index)
{
    if (ExpectsOf(list, index) != Expects::Digest)
        return std::nullopt;
    const QByteArray bytes = list.GetItemExpected(index);
    // The stored bytes don't name their algorithm; the row's own is applied, so the two must be
    // kept in step.
    return Digest(rowstate::AlgorithmOf(list, index), reinterpret_cast<const std::uint8_t*>(bytes.constData()),
                  static_cast<std::size_t>(bytes.size()));
}

CheckRow Read(const CListCtrl& list, int index)
{
    CheckRow row;
    row.path = list.GetItemText(index, colFilePath);
    row.name = list.GetItemText(index, colFileName);
    row.algorithm = rowstate::AlgorithmOf(list, index);
    row.expects = ExpectsOf(list, index);
    row.expected = ExpectedOf(list, index);
    row.expectedText = list.GetItemText(index, colVerifyMD5);
    // The text just read already has its final case, so AsWritten makes CellText return it
    // unchanged. Inserting such a row again stores its digits as text.
    row.expectedCase = HexCase::AsWritten;
    row.state = rowstate::StateOf(list, index);
    row.result = rowstate::ComputedDigestOf(list, index);
    row.failure = rowstate::FailureOf(list, index);
    if (row.state == RowState::Moved) {
        // The new name is kept in the cell alone; it is text, not state.
        const QString cell = list.GetItemText(index, colMD5);
        // An empty name yields the fixed words before it, which works only while the name comes
        // last in the text. A cell that doesn't start with them gives an empty movedTo.
        const QString prefix = MovedText(QString());
        row.movedTo = cell.startsWith(prefix) ? cell.mid(prefix.size()) : QString();
    }
    return row;
}

} // namespace checkrow
