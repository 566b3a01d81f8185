// What rows copy to and what their tooltips say: verdicts, digests, copied
// lines for a table of selections, tooltips for each kind of row.
#include "CheckTestSupport.h"
#include "CheckRow.h"
#include "RowFixture.h"
#include "RowText.h"

using namespace checktest;
using rowtext::CopyWhat;

namespace {

// Stands for the computed digest of a modified row. It differs from kDigestAbc, the expected one
// there, so a mix-up of the two shows.
const QString kDigestAbd = QStringLiteral("4911e516e5aa21d327512e0c8b197616");

// One row of each kind, as the commands leave them; row i of the list is
// kRows[i]. `kept` is the digest kept beside the cells, if any.
struct KindRow {
    const char* kind;
    // In column order: path, name, the "MD5" cell with a verdict or a bare digest, and the
    // expected digest.
    Row cells;
    QString kept;
    RowState verdict;
};
// The tests refer to these rows by index, so a new kind belongs at the end, with the expected
// arrays, the "all" selection and the document's counts extended to match. Two rows differ only in
// where the computed digest is: "single file" has it in its cell alone, "digested, no list" also
// has it kept.
const KindRow kRows[] = {
    {"passed", {"/d/a", "a", checkrow::PassedText(kDigestA), kDigestA}, kDigestA, RowState::Passed},
    {"modified", {"/d/b", "sub/b", "File Modify", kDigestAbc}, kDigestAbd, RowState::Modified},
    {"pending, expected", {"/d/c", "c", "", kDigestMessageDigest}, "", RowState::Pending},
    {"pending, none expected", {"/d/e", "e", "", ""}, "", RowState::Pending},
    {"single file", {"/d/s", "s", kDigestEmpty, ""}, "", RowState::Digested},
    {"digested, no list", {"/d/r", "r", kDigestAbc, ""}, kDigestAbc, RowState::Digested},
    {"modified, none expected", {"/d/f", "f", "File Modify", ""}, kDigestA, RowState::Modified},
    {"pending, upper-case expected", {"/d/u", "u", "", kDigestA.toUpper()}, "", RowState::Pending},
};
constexpr int kRowCount = static_cast<int>(std::size(kRows));

class RowText : public CheckFixture
{
protected:
    void SetUp() override
    {
        CheckFixture::SetUp();
        // New rows go in at the top, so the table is added from its end to make list row i equal
        // kRows[i]. Each row is marked while it is still row 0; the next insertion moves it down.
        for (int i = kRowCount - 1; i >= 0; --i) {
            AddRow(m_list, kRows[i].cells);
            MarkRowFromCells(m_list, 0, kRows[i].kept);
        }
        // The counts agree with the table: eight rows, row 0 passed, rows 1 and 6 modified.
        m_doc.m_nFileCount = 8;
        m_doc.m_nPassedCount = 1;
        m_doc.m_nModifiedCount = 2;
    }
    // Makes `rows` the whole selection. The old one is cleared first, since selecting a row leaves
    // the others as they are.
    void Select(std::initializer_list<int> rows)
    {
        for (int r = 0; r < m_list.GetItemCount(); ++r)
            m_list.SetItemState(r, 0, LVIS_SELECTED);
        for (int r : rows)
            m_list.SetItemState(r, LVIS_SELECTED, LVIS_SELECTED);
    }
};

TEST_F(RowText, EachKindOfRowHasItsVerdictAndDigests)
{
    for (int r = 0; r < kRowCount; ++r) {
        SCOPED_TRACE(kRows[r].kind);
        EXPECT_EQ(rowstate::StateOf(m_list, r), kRows[r].verdict);
    }
    // Computed: kept, else a bare digest in the "MD5" cell.
    const QString computed[] = {kDigestA, kDigestAbd, "", "", kDigestEmpty, kDigestAbc, kDigestA, ""};
    // Copied with: computed, else expected.
    const QString copied[] = {kDigestA, kDigestAbd, kDigestMessageDigest, "", kDigestEmpty, kDigestAbc,
                              kDigestA, kDigestA.toUpper()};
    for (int r = 0; r < kRowCount; ++r) {
        SCOPED_TRACE(kRows[r].kind);
        // Row 1 shows why the kept digest comes first: its cell holds only the words "File
        // Modify". Row 4 has nothing kept, so its cell is read.
        EXPECT_EQ(rowtext::ComputedDigest(m_list, r), computed[r]);
        // Rows 2 and 7 have nothing computed and fall back to the expected digest, in its own
        // letter case. Row 3 has neither and gives an empty text.
        EXPECT_EQ(rowtext::CopyDigest(m_list, r), copied[r]);
    }
}

TEST_F(RowText, SelectionsCopyToChecksumLinesDigestsAndPaths)
{
    struct Case {
        const char* name;
        std::initializer_list<int> selected;
        QString lines, digests, paths;
    };
    // Rows without any digest drop out of the lines and digests but keep their path, so "all"
    // gives seven checksum lines and eight paths. The selection {5, 1, 3} is written out of order
    // to show that the output follows the list and not the order of selecting.
    const Case cases[] = {
        {"nothing selected", {}, "", "", ""},
        {"passed", {0}, kDigestA + "  a", kDigestA, "/d/a"},
        {"modified: the computed digest, not the expected", {1}, kDigestAbd + "  sub/b", kDigestAbd, "/d/b"},
        {"pending with an expected digest", {2}, kDigestMessageDigest + "  c", kDigestMessageDigest, "/d/c"},
        {"pending with none is left out", {3}, "", "", "/d/e"},
        {"single file", {4}, kDigestEmpty + "  s", kDigestEmpty, "/d/s"},
        {"expected digest verbatim", {7}, kDigestA.toUpper() + "  u", kDigestA.toUpper(), "/d/u"},
        {"top to bottom, LF between, none after", {5, 1, 3},
         kDigestAbd + "  sub/b\n" + kDigestAbc + "  r", kDigestAbd + "\n" + kDigestAbc,
         "/d/b\n/d/e\n/d/r"},
        {"all",
         {0, 1, 2, 3, 4, 5, 6, 7},
         kDigestA + "  a\n" + kDigestAbd + "  sub/b\n" + kDigestMessageDigest + "  c\n" + kDigestEmpty
             + "  s\n" + kDigestAbc + "  r\n" + kDigestA + "  f\n" + kDigestA.toUpper() + "  u",
         kDigestA + "\n" + kDigestAbd + "\n" + kDigestMessageDigest + "\n" + kDigestEmpty + "\n" + kDigestAbc
             + "\n" + kDigestA + "\n" + kDigestA.toUpper(),
         "/d/a\n/d/b\n/d/c\n/d/e\n/d/s\n/d/r\n/d/f\n/d/u"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Select(c.selected);
        // Taken after Select and before the first copy, so that any difference found below comes
        // from the copying.
        const std::vector<Row> rows = Rows(m_list);
        const DocState doc = StateOf(m_doc);
        QStringList kept;
        for (int r = 0; r < kRowCount; ++r)
            kept << KeptDigestText(m_list, r);
        EXPECT_EQ(rowtext::SelectedRowsText(m_list, CopyWhat::ChecksumLines), c.lines);
        EXPECT_EQ(rowtext::SelectedRowsText(m_list, CopyWhat::Digests), c.digests);
        EXPECT_EQ(rowtext::SelectedRowsText(m_list, CopyWhat::Paths), c.paths);
        // Copying changes nothing: cells, kept digests, selection, document.
        EXPECT_EQ(Rows(m_list), rows);
        EXPECT_EQ(StateOf(m_doc), doc);
        for (int r = 0; r < kRowCount; ++r) {
            EXPECT_EQ(KeptDigestText(m_list, r), kept[r]);
            // Compared as truth values, since GetItemState gives the state bits and not a bool.
            EXPECT_EQ(m_list.GetItemState(r, LVIS_SELECTED) != 0,
                      std::find(c.selected.begin(), c.selected.end(), r) != c.selected.end());
        }
    }
}

TEST_F(RowText, TooltipsShowTheWholeTextAndAModifiedRowsTwoDigests)
{
    const QString both = "\nExpected MD5: " + kDigestAbc + "\nComputed MD5: " + kDigestAbd;
    struct Case { int row, column; QString tip; };
    // A modified row adds both digests under the text of whichever cell is pointed at, not just
    // the verdict's. A missing expected digest is spelled "(none)" so that the line is not left
    // blank. The last case asks for a row one past the end and must get an empty text.
    const Case cases[] = {
        {0, 2, checkrow::PassedText(kDigestA)},
        {0, 0, "/d/a"},
        {1, 2, "File Modify" + both},
        {1, 0, "/d/b" + both},
        {1, 3, kDigestAbc + both},
        {6, 2, "File Modify\nExpected MD5: (none)\nComputed MD5: " + kDigestA},
        {2, 2, ""},   // an empty cell has no tooltip
        {2, 3, kDigestMessageDigest},
        {4, 2, kDigestEmpty},
        {kRowCount, 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "row " << c.row << " column " << c.column);
        EXPECT_EQ(rowtext::ToolTipText(m_list, c.row, c.column), c.tip);
    }
}

TEST_F(RowText, ALongCellsTooltipIsCutAndBrokenIntoLines)
{
    QString path;
    for (int i = 0; i < 3000; ++i)
        path += QChar(u'a' + i % 26);
    // Row 2 is pending, so no digest lines follow the cell's text and the line count below is that
    // of the path alone.
    m_list.SetItemText(2, 0, path);
    const QString tip = rowtext::ToolTipText(m_list, 2, 0);
    const QStringList lines = tip.split(QLatin1Char('\n'));
    ASSERT_EQ(lines.size(), 11);   // 1024 characters in lines of 100, then the mark
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(lines[i], path.mid(i * 100, 100));
    // Ten full lines take 1000 of the 1024 characters, which leaves 24 for the last. The mark
    // comes on top of the limit.
    EXPECT_EQ(lines[10], path.mid(1000, 24) + "...");

    // A short line of a cell is kept whole; only lines over 100 are broken.
    m_list.SetItemText(2, 0, "short\n" + path.left(150));
    // The 100 characters are counted from the start of each line and not of the cell: the 150
    // after "short" break into 100 and 50.
    EXPECT_EQ(rowtext::ToolTipText(m_list, 2, 0), "short\n" + path.left(100) + "\n" + path.mid(100, 50));
}

} // namespace
