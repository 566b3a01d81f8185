/*
 * Builds the text a check-list row gives outside its cells, for the clipboard and for tooltips.
 * Both read the list without changing it and get the computed digest through rowstate, so a row
 * without a valid result yields an empty string rather than stale digits. Copying falls back to
 * the expected digest and drops rows that yield nothing. Tooltips start with the cell's own text
 * and append lines chosen by the row's state, with cell and reason text cut and wrapped on the
 * way.
 */
#include "RowText.h"
#include "Texts.h"

#include "Algorithms.h"
#include "CheckRow.h"
#include "FileException.h"
#include "FileName.h"
#include "ListCtrl.h"
#include "ListLine.h"
#include "RowState.h"

namespace rowtext {

namespace {

// The first `count` characters of `text`, one fewer when the cut would split
// a surrogate pair.
qsizetype CutAt(QStringView text, qsizetype count)
{
    if (count >= text.size())
        return text.size();
    // With a count of 100 and a high surrogate at index 99, the cut moves to 99 and the whole pair
    // goes to the next piece.
    if (count > 0 && text[count - 1].isHighSurrogate())
        --count;
    return count;
}

// Cuts `text` to kMaxToolTipChars and breaks it into lines of at most
// kToolTipLineChars, so neither a long path nor a megabyte cell makes a
// tooltip wider than the screen.
QString ToolTipLines(QStringView text)
{
    QString out;
    const qsizetype shown = CutAt(text, kMaxToolTipChars);
    qsizetype lineStart = 0;
    qsizetype at = 0;
    while (at < shown) {
        // Searching only the part that is shown keeps a line break beyond the cut from being taken
        // as the end of this line.
        const qsizetype newline = text.left(shown).indexOf(QLatin1Char('\n'), at);
        const qsizetype end = newline < 0 ? shown : newline;
        lineStart = at;
        // A line of 250 ordinary characters becomes pieces of 100, 100 and 50. One of exactly 100
        // is not broken, so no empty line follows it. A piece is at least 99 characters long, so
        // the loop always advances.
        while (end - lineStart > kToolTipLineChars) {
            const qsizetype piece = CutAt(text.mid(lineStart), kToolTipLineChars);
            out += text.mid(lineStart, piece);
            out += QLatin1Char('\n');
            lineStart += piece;
        }
        out += text.mid(lineStart, end - lineStart);
        if (newline < 0)
            break;
        out += QLatin1Char('\n');
        at = newline + 1;
    }
    if (shown < text.size())
        out += QStringLiteral("...");
    return out;
}

} // namespace

QString ComputedDigest(const CListCtrl& list, int row)
{
    const std::optional<Digest> digest = rowstate::ComputedDigestOf(list, row);
    return digest ? digest->Hex() : QString();
}

QString CopyDigest(const CListCtrl& list, int row)
{
    // For a modified row this is the digest the file has now, not the one its list expected.
    QString digest = ComputedDigest(list, row);
    if (digest.isEmpty())
        digest = list.GetItemText(row, checkrow::colVerifyMD5);
    return digest;
}

QString SelectedRowsText(const CListCtrl& list, CopyWhat what)
{
    QString out;
    bool first = true;
    const int count = list.GetItemCount();
    for (int row = 0; row < count; ++row) {
        if (!list.GetItemState(row, LVIS_SELECTED))
            continue;
        QString line;
        if (what == CopyWhat::Paths) {
            line = list.GetItemText(row, checkrow::colFilePath);
        } else {
            // A row with no digest stays empty through the formatting step below, so it is dropped
            // instead of being copied as a name without digits.
            line = CopyDigest(list, row);
            // Copied as a save writes it, so a pasted line reads back the same.
            if (!line.isEmpty() && what == CopyWhat::ChecksumLines)
                line = FileName::Decode(FormatListLine(LineForm::Gnu, rowstate::AlgorithmOf(list, row),
                                                       FileName::Encode(line),
                                                       FileName::Encode(list.GetItemText(row, checkrow::colFileName)),
                                                       EscapeWhen::LineFeed));
        }
        // Tested before the separator is added, so a skipped row leaves no blank line.
        if (line.isEmpty())
            continue;
        if (!first)
            out += QLatin1Char('\n');
        out += line;
        first = false;
    }
    return out;
}

QString ToolTipText(const CListCtrl& list, int row, int column)
{
    // A row out of range, such as -1 for no row, gives no tooltip and is never used to read the
    // list.
    if (row < 0 || row >= list.GetItemCount())
        return QString();
    QString tip = ToolTipLines(list.GetItemText(row, column));
    if (rowstate::StateOf(list, row) == RowState::Modified) {
        const QString expected = list.GetItemText(row, checkrow::colVerifyMD5);
        const QString computed = ComputedDigest(list, row);
        const QString algorithm = DisplayName(rowstate::AlgorithmOf(list, row));
        if (!tip.isEmpty())
            tip += QLatin1Char('\n');
        // The expected digest is text from a cell and may have any length, so it is cut like one;
        // the computed digest is hex made from the stored bytes and is added whole.
        tip += res::text::ExpectedDigestTip(algorithm, ToolTipLines(expected));
        if (!computed.isEmpty())
            tip += QLatin1Char('\n') + res::text::ComputedDigestTip(algorithm, computed);
    } else if (const RowState state = rowstate::StateOf(list, row);
               state == RowState::NewFile || state == RowState::MovedHere) {
        // A new file's digest, which "New File" stands in for in its cell.
        const QString computed = ComputedDigest(list, row);
        // The digest comes first, and the error is looked at only when there is none. It is read
        // straight from the row because FailureOf answers only for Missing and Unreadable states.
        if (!computed.isEmpty()) {
            if (!tip.isEmpty())
                tip += QLatin1Char('\n');
            tip += res::text::ComputedDigestTip(DisplayName(rowstate::AlgorithmOf(list, row)), computed);
        } else if (const CListCtrl::ItemError error = list.GetItemError(row); error.set) {
            // A new file that could not be read.
            if (!tip.isEmpty())
                tip += QLatin1Char('\n');
            tip += res::text::ReasonTip(ToolTipLines(rowstate::ReasonText(
                CFileException(error.cause, error.code, list.GetItemText(row, checkrow::colFilePath)))));
        }
    } else if (const std::optional<CFileException> failure = rowstate::FailureOf(list, row)) {
        if (!tip.isEmpty())
            tip += QLatin1Char('\n');
        tip += res::text::ReasonTip(ToolTipLines(rowstate::ReasonText(*failure)));
    }
    return tip;
}

} // namespace rowtext
