// The list control's row operations and model signals, and the document's
// state at construction.
#include "CheckTestSupport.h"
#include "ListModel.h"
#include "RowFixture.h"

#include <array>
#include <deque>
#include <random>

using namespace checktest;

namespace {

// Counts the model signals an attached view would see.
struct SignalCounts {
    // The counters hold numbers of signals, not of rows or cells: one dataChanged over four rows
    // adds one to changed. That is what lets the tests below tell a single announcement from many.
    int inserted = 0, removed = 0, changed = 0, aboutToReset = 0, reset = 0;
    explicit SignalCounts(CListModel& model)
    {
        // These connections name no context object, so they last as long as the model while the
        // lambdas hold this. The counter must therefore stay at one address, never copied or
        // moved, and the model must send nothing once it is gone. Declaring it after the model, as
        // the tests do, destroys it first.
        QObject::connect(&model, &QAbstractItemModel::rowsInserted, [this] { ++inserted; });
        QObject::connect(&model, &QAbstractItemModel::rowsRemoved, [this] { ++removed; });
        QObject::connect(&model, &QAbstractItemModel::dataChanged, [this] { ++changed; });
        QObject::connect(&model, &QAbstractItemModel::modelAboutToBeReset, [this] { ++aboutToReset; });
        QObject::connect(&model, &QAbstractItemModel::modelReset, [this] { ++reset; });
    }
};

TEST(Document, StartsWithNoRowRemovedNothingPendingAndZeroCounters)
{
    const CvelmoraDoc doc;
    EXPECT_EQ(StateOf(doc), (DocState{false, false, 0, 0, 0}));
    EXPECT_TRUE(doc.GetPathName().isEmpty());
    EXPECT_FALSE(doc.IsModified());
}

TEST(ListCtrl, EmptyListHasNoRowsAndAnswersEmptyText)
{
    CListCtrl list;
    EXPECT_EQ(list.GetItemCount(), 0);
    // Qt compares a null and an empty QString as equal, so this accepts either and says only that
    // no text comes back.
    EXPECT_EQ(list.GetItemText(0, 0), QString());
    EXPECT_EQ(list.GetItemState(0, LVIS_SELECTED), 0u);
    EXPECT_FALSE(list.SetItemText(0, 0, QStringLiteral("x")));
    EXPECT_FALSE(list.DeleteItem(0));
    // Emptying a list that is already empty succeeds, whereas deleting row 0 of it fails because
    // there is no such row.
    EXPECT_TRUE(list.DeleteAllItems());
}

TEST(ListCtrl, InsertAtTopPushesTheOtherRowsDownAndLeavesTheOtherCellsEmpty)
{
    CListCtrl list;
    EXPECT_EQ(list.InsertItem(0, QStringLiteral("first")), 0);
    // Set while "first" is row 0; the next insert moves the row to index 1, and this cell has to
    // move with it.
    list.SetItemText(0, 2, QStringLiteral("digest of first"));
    EXPECT_EQ(list.InsertItem(0, QStringLiteral("second")), 0);
    // A command that sets cells of row 0 right after inserting addresses the new row.
    list.SetItemText(0, 1, QStringLiteral("name of second"));
    EXPECT_EQ(Rows(list), (std::vector<Row>{{"second", "name of second", "", ""},
                                            {"first", "", "digest of first", ""}}));
}

TEST(ListCtrl, InsertAtEndAndInTheMiddleAndRefusesIndicesOutside)
{
    CListCtrl list;
    list.InsertItem(0, QStringLiteral("a"));
    EXPECT_EQ(list.InsertItem(1, QStringLiteral("c")), 1);
    EXPECT_EQ(list.InsertItem(1, QStringLiteral("b")), 1);
    // With three rows the places to insert at are 0 to 3, where 3 appends. So 4 is the first index
    // refused, and a refusal answers -1 and adds no row.
    EXPECT_EQ(list.InsertItem(4, QStringLiteral("x")), -1);
    EXPECT_EQ(list.InsertItem(-1, QStringLiteral("x")), -1);
    ASSERT_EQ(list.GetItemCount(), 3);
    EXPECT_EQ(list.GetItemText(0, 0), "a");
    EXPECT_EQ(list.GetItemText(1, 0), "b");
    EXPECT_EQ(list.GetItemText(2, 0), "c");
}

TEST(ListCtrl, CellsOutsideTheRowsOrColumnsReadEmptyAndCannotBeSet)
{
    CListCtrl list;
    list.InsertItem(0, QStringLiteral("path"));
    // The list has one row of four columns, so row 1 and column 4 are the first indices past the
    // end and -1 is the one before the start. The last case is outside both ways.
    struct Case { int row, column; } cases[] = {{-1, 0}, {1, 0}, {0, -1}, {0, 4}, {5, 9}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "row " << c.row << " column " << c.column);
        EXPECT_FALSE(list.SetItemText(c.row, c.column, QStringLiteral("x")));
        EXPECT_EQ(list.GetItemText(c.row, c.column), QString());
    }
    EXPECT_EQ(Rows(list), (std::vector<Row>{{"path", "", "", ""}}));
}

TEST(ListCtrl, CellsKeepAnyTextExactly)
{
    // One-byte, UTF-16 and long cells side by side in one row, replaced in
    // every order: each cell reads back exactly as it was set.
    const QString texts[] = {
        QString(),
        QStringLiteral("plain ascii"),
        QString::fromUtf8("caf\xc3\xa9 \xc3\xbf"),                       // up to U+00FF
        QString::fromUtf8("\xd1\x84\xd0\xb0\xd0\xb9\xd0\xbb.txt"),        // Cyrillic
        QString::fromUtf8("\xf0\x9f\x98\x80 emoji"),                      // surrogate pair
        QString(QChar(0)) + QStringLiteral("nul inside") + QChar(0),
        QString(5000, QLatin1Char('w')),                                  // a long cell
        QString(3000, QChar(0x4e2d)),                                     // a long wide cell
    };
    const int n = static_cast<int>(std::size(texts));
    CListCtrl list;
    list.InsertItem(0, QString());
    // The 64 passes reuse one row, so each pass overwrites the texts of the one before, and long
    // cells give way to short ones and the reverse. For a = 1 and b = 2 the cells take texts 1, 2,
    // 3 and 5, the last from (1 * 3 + 2) % 8.
    for (int a = 0; a < n; ++a) {
        for (int b = 0; b < n; ++b) {
            const QString cells[4] = {texts[a], texts[b], texts[(a + b) % n], texts[(a * 3 + b) % n]};
            // All four cells are written, right to left, before the first is read back. A write
            // that damaged a neighbouring cell would show here, which checking each cell straight
            // after setting it could miss.
            for (int c = 3; c >= 0; --c)
                ASSERT_TRUE(list.SetItemText(0, c, cells[c]));
            for (int c = 0; c < 4; ++c)
                ASSERT_EQ(list.GetItemText(0, c), cells[c]) << "a " << a << " b " << b << " c " << c;
        }
    }
}

TEST(ListCtrl, SelectionIsPerRowAndSurvivesTextChanges)
{
    CListCtrl list;
    for (int i = 0; i < 3; ++i)
        list.InsertItem(0, QString::number(i));
    // The second argument gives the new bits and the third the mask of bits to change. Further
    // down, a state of 0 under the same mask clears the selection.
    EXPECT_TRUE(list.SetItemState(1, LVIS_SELECTED, LVIS_SELECTED));
    EXPECT_EQ(list.GetItemState(0, LVIS_SELECTED), 0u);
    EXPECT_EQ(list.GetItemState(1, LVIS_SELECTED), LVIS_SELECTED);
    EXPECT_EQ(list.GetItemState(1, 0), 0u);   // only the bits asked for
    // The text grows from nothing to 4000 characters, so the selection has to outlast a large
    // change in what the row stores.
    list.SetItemText(1, 3, QString(4000, QLatin1Char('v')));
    EXPECT_EQ(list.GetItemState(1, LVIS_SELECTED), LVIS_SELECTED);
    // A new row at the top is not selected, and the selection moves down with its row.
    list.InsertItem(0, QStringLiteral("new"));
    EXPECT_EQ(list.GetItemState(0, LVIS_SELECTED), 0u);
    EXPECT_EQ(list.GetItemState(2, LVIS_SELECTED), LVIS_SELECTED);
    EXPECT_TRUE(list.SetItemState(2, 0, LVIS_SELECTED));
    EXPECT_EQ(list.GetItemState(2, LVIS_SELECTED), 0u);
    // The insert above made four rows, 0 to 3, so 4 is the first index without a row.
    EXPECT_FALSE(list.SetItemState(4, LVIS_SELECTED, LVIS_SELECTED));
}

TEST(ListCtrl, DeleteOneMovesTheRowsBelowUpAndDeleteAllEmpties)
{
    CListCtrl list;
    // Each letter goes in at the top, so the list reads a, b, c, d, e and "d" is row 3.
    for (const char* p : {"e", "d", "c", "b", "a"})
        list.InsertItem(0, QString::fromLatin1(p));
    list.SetItemState(3, LVIS_SELECTED, LVIS_SELECTED);   // "d"
    EXPECT_TRUE(list.DeleteItem(1));
    ASSERT_EQ(list.GetItemCount(), 4);
    EXPECT_EQ(list.GetItemText(1, 0), "c");
    EXPECT_EQ(list.GetItemText(2, 0), "d");
    EXPECT_EQ(list.GetItemState(2, LVIS_SELECTED), LVIS_SELECTED);
    EXPECT_FALSE(list.DeleteItem(4));
    // The arguments are the first row and a count. After "b" went, the rows are a, c, d, e, so two
    // rows from index 1 are "c" and "d", the selected one among them.
    EXPECT_TRUE(list.DeleteItems(1, 2));
    ASSERT_EQ(list.GetItemCount(), 2);
    EXPECT_EQ(list.GetItemText(1, 0), "e");
    // A range running past the last row is refused as a whole call, not answered as a success for
    // the part that exists.
    EXPECT_FALSE(list.DeleteItems(1, 2));   // only one row left there
    EXPECT_TRUE(list.DeleteAllItems());
    EXPECT_EQ(list.GetItemCount(), 0);
    // The list is usable again after being emptied.
    list.InsertItem(0, QStringLiteral("again"));
    EXPECT_EQ(Rows(list), (std::vector<Row>{{"again", "", "", ""}}));
}

TEST(ListCtrl, MatchesASimpleModelUnderRandomOperations)
{
    // A reference store of plain QStrings; the compact store must agree with
    // it after every operation.
    using RefRow = std::array<QString, 4>;
    // One entry stands for one row: its four cells and whether it is selected.
    std::deque<std::pair<RefRow, bool>> ref;
    CListCtrl list;
    // The seed is fixed, and the standard fixes the sequence of mt19937. Results are reduced with
    // % and not with a library distribution, whose output may differ between implementations, so a
    // failing step number can be reached again.
    std::mt19937 rng(7);
    // A row index below n (n > 0) from the generator.
    const auto below = [&rng](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
    const QString pool[] = {QString(), QStringLiteral("a"), QStringLiteral("/tmp/x/y.txt"),
                            QString::fromUtf8("r\xc3\xa9sum\xc3\xa9"),
                            QString::fromUtf8("\xe4\xb8\xad\xe6\x96\x87"),
                            QString(3000, QLatin1Char('z'))};
    // Of ten equally likely draws, three insert, four set a cell, one sets the selection, one
    // deletes, and one empties the list in about 1 case of 50. Inserts outnumber deletes, so the
    // list grows by roughly one row in five steps until it is emptied, some forty times over the
    // run.
    for (int step = 0; step < 20000; ++step) {
        const int count = static_cast<int>(ref.size());
        const int op = static_cast<int>(rng() % 10);
        const QString& text = pool[rng() % std::size(pool)];
        // An empty list takes this branch whatever was drawn, which keeps below(0), a division by
        // zero, out of the branches that pick a row.
        if (op < 3 || count == 0) {
            // Draw 0 picks a place from 0 to count, so appending is included; draws 1 and 2 insert
            // at the top.
            const int at = op == 0 && count > 0 ? below(count + 1) : 0;
            ASSERT_EQ(list.InsertItem(at, text), at);
            ref.insert(ref.begin() + at, {RefRow{text, {}, {}, {}}, false});
        } else if (op < 7) {
            const int row = below(count);
            const int col = static_cast<int>(rng() % 4);
            ASSERT_TRUE(list.SetItemText(row, col, text));
            ref[static_cast<size_t>(row)].first[static_cast<size_t>(col)] = text;
        } else if (op == 7) {
            const int row = below(count);
            const bool on = rng() % 2;
            list.SetItemState(row, on ? LVIS_SELECTED : 0, LVIS_SELECTED);
            ref[static_cast<size_t>(row)].second = on;
        } else if (op == 8) {
            const int row = below(count);
            ASSERT_TRUE(list.DeleteItem(row));
            ref.erase(ref.begin() + row);
        } else if (rng() % 50 == 0) {
            list.DeleteAllItems();
            ref.clear();
        }
        ASSERT_EQ(list.GetItemCount(), static_cast<int>(ref.size()));
        if (!ref.empty()) {
            // The count is compared at each step, but the contents of just one random row. Damage
            // to another row comes to light only when that row is drawn, so the step reported may
            // be later than the one that caused it.
            const int row = static_cast<int>(rng() % ref.size());
            for (int c = 0; c < 4; ++c)
                ASSERT_EQ(list.GetItemText(row, c), ref[static_cast<size_t>(row)].first[static_cast<size_t>(c)])
                    << "step " << step;
            ASSERT_EQ(list.GetItemState(row, LVIS_SELECTED) != 0, ref[static_cast<size_t>(row)].second);
        }
    }
}

TEST(ListCtrl, AViewSeesOneSignalPerChangeAndOneResetForABulkUpdate)
{
    CListCtrl list;
    CListModel model(list);
    for (int i = 0; i < 4; ++i)
        list.InsertColumn(i, QStringLiteral("h%1").arg(i), LVCFMT_LEFT, 100);
    // Created after the columns are inserted, so nothing sent while setting up the headings is
    // counted.
    SignalCounts seen(model);
    list.InsertItem(0, QStringLiteral("a"));
    list.SetItemText(0, 2, QStringLiteral("d"));
    list.DeleteItem(0);
    EXPECT_EQ(seen.inserted, 1);
    EXPECT_EQ(seen.changed, 1);
    EXPECT_EQ(seen.removed, 1);

    // Between the two calls one emptying, 100 inserts and 100 cell changes take place. The row and
    // cell counters must stay at 1, and the attached view gets a single pair of reset signals
    // instead.
    list.BeginBulkUpdate();
    list.DeleteAllItems();
    for (int i = 0; i < 100; ++i) {
        list.InsertItem(0, QString::number(i));
        list.SetItemText(0, 1, QStringLiteral("n"));
    }
    list.EndBulkUpdate();
    EXPECT_EQ(seen.inserted, 1);
    EXPECT_EQ(seen.changed, 1);
    EXPECT_EQ(seen.aboutToReset, 1);
    EXPECT_EQ(seen.reset, 1);
    EXPECT_EQ(model.rowCount(), 100);
    // Inserting at the top reverses the order: the last number, 99, is row 0 and "0" is row 99.
    EXPECT_EQ(model.data(model.index(0, 0), Qt::DisplayRole).toString(), "99");
    EXPECT_EQ(model.data(model.index(99, 1), Qt::DisplayRole).toString(), "n");
    EXPECT_EQ(model.headerData(3, Qt::Horizontal, Qt::DisplayRole).toString(), "h3");
    EXPECT_FALSE(model.flags(model.index(0, 0)) & Qt::ItemIsEditable);

    // After the bulk update, changes are announced one by one again.
    list.DeleteItems(10, 20);
    // Twenty rows from index 10 go with a single rowsRemoved, leaving 100 - 20 = 80.
    EXPECT_EQ(seen.removed, 2);
    EXPECT_EQ(model.rowCount(), 80);
}

TEST(ListCtrl, CellChangesInABatchAreAnnouncedOnceOverTheRowsTheyTouched)
{
    CListCtrl list;
    CListModel model(list);
    for (int i = 0; i < 4; ++i)
        list.InsertColumn(i, QStringLiteral("h%1").arg(i), LVCFMT_LEFT, 100);
    for (int i = 0; i < 10; ++i)
        list.InsertItem(0, QString::number(i));
    // Row 4 lies between the rows changed below but is not changed itself, so its selection shows
    // that being inside the announced range does it no harm. It is selected before the counters
    // exist and so is not counted.
    list.SetItemState(4, LVIS_SELECTED, LVIS_SELECTED);
    SignalCounts seen(model);
    QModelIndex first, last;
    QObject::connect(&model, &QAbstractItemModel::dataChanged,
                     [&](const QModelIndex& a, const QModelIndex& b) { first = a; last = b; });

    list.BeginCellChanges();
    list.SetItemText(6, 2, QStringLiteral("x"));
    list.SetItemText(3, 2, QStringLiteral("y"));
    list.SetItemText(5, 2, QStringLiteral("z"));
    EXPECT_EQ(seen.changed, 0);
    list.EndCellChanges();
    EXPECT_EQ(seen.changed, 1);
    EXPECT_EQ(seen.reset, 0);
    // Changes to rows 6, 3 and 5 merge into the one range 3 to 6, whatever their order, and row 4
    // is covered as well. The range reaches the last column, 3, although only column 2 was set.
    EXPECT_EQ(first.row(), 3);
    EXPECT_EQ(last.row(), 6);
    EXPECT_EQ(last.column(), 3);
    EXPECT_EQ(list.GetItemText(5, 2), "z");
    EXPECT_TRUE(list.GetItemState(4, LVIS_SELECTED));

    // A batch that changes nothing says nothing; afterwards each change is announced.
    list.BeginCellChanges();
    list.EndCellChanges();
    list.SetItemText(0, 1, QStringLiteral("n"));
    // One from the first batch and one from the single change; the empty batch added none.
    EXPECT_EQ(seen.changed, 2);
}

} // namespace

namespace {

// Two values of different lengths, 16 and 64 bytes, so that replacing one by the other changes the
// size of what a row has to hold. The list stores the bytes as given and does not work them out
// from the cells.
const QByteArray kBytesA = QByteArray::fromHex("0cc175b9c0f1b6a831c399e269772661");
const QByteArray kBytes64 = QByteArray(64, '\x5a');

TEST(ListCtrlDigest, IsKeptBesideTheCellsAndGoesWithItsRow)
{
    CListCtrl list;
    for (int i = 0; i < 3; ++i)
        list.InsertItem(0, QStringLiteral("row%1").arg(i));   // row2, row1, row0
    EXPECT_TRUE(list.GetItemDigest(0).isEmpty());

    // Digests of any length up to 255 bytes: MD5's 16, SHA-512's 64.
    EXPECT_TRUE(list.SetItemDigest(1, kBytesA));
    EXPECT_TRUE(list.SetItemDigest(2, kBytes64));
    EXPECT_EQ(list.GetItemDigest(1), kBytesA);
    EXPECT_EQ(list.GetItemDigest(2), kBytes64);

    // Cells change around it, wide text included, and the row's selection and marks.
    list.SetItemText(1, 2, QStringLiteral("File Modify"));
    list.SetItemText(1, 1, QStringLiteral("\u540d\u524d.txt"));
    list.SetItemState(1, LVIS_SELECTED, LVIS_SELECTED);
    // The marks are a state and a kind, in that order, kept apart from the LVIS bits: setting them
    // must leave the selection made just before in place.
    list.SetItemMarks(1, CListCtrl::ItemMarks{3, 5});
    EXPECT_EQ(list.GetItemDigest(1), kBytesA);
    EXPECT_EQ(Rows(list)[1], (Row{"row1", "\u540d\u524d.txt", "File Modify", ""}));
    EXPECT_EQ(list.GetItemState(1, LVIS_SELECTED), LVIS_SELECTED);
    EXPECT_EQ(list.GetItemMarks(1).state, 3);
    EXPECT_EQ(list.GetItemMarks(1).kind, 5);

    // A digest of another length replaces the first; the cells stay.
    EXPECT_TRUE(list.SetItemDigest(1, kBytes64));
    EXPECT_EQ(list.GetItemDigest(1), kBytes64);
    EXPECT_EQ(Rows(list)[1], (Row{"row1", "\u540d\u524d.txt", "File Modify", ""}));
    EXPECT_EQ(list.GetItemMarks(1).kind, 5);

    // Too long, or no such row: nothing kept.
    EXPECT_FALSE(list.SetItemDigest(0, QByteArray(256, 'x')));
    EXPECT_FALSE(list.SetItemDigest(3, kBytesA));
    EXPECT_TRUE(list.GetItemDigest(0).isEmpty());

    // Deleting a row takes its digest along; the rows below keep theirs.
    list.DeleteItem(0);
    // The list was row2, row1, row0. With row2 gone, row1 is at index 0 with the 64 bytes that
    // replaced its first digest, and row0 is at index 1 with its own.
    EXPECT_EQ(list.GetItemDigest(0), kBytes64);
    EXPECT_EQ(list.GetItemDigest(1), kBytes64);
    list.DeleteItem(0);
    EXPECT_EQ(list.GetItemText(0, 0), "row0");
    EXPECT_EQ(list.GetItemDigest(0), kBytes64);
    // A new row in a freed place starts without one, and with zero marks.
    list.DeleteAllItems();
    list.InsertItem(0, QStringLiteral("new"));
    EXPECT_TRUE(list.GetItemDigest(0).isEmpty());
    EXPECT_EQ(list.GetItemMarks(0).state, 0);
    EXPECT_EQ(list.GetItemMarks(0).kind, 0);
}

TEST(ListCtrlKinds, TheSingleKindFollowsInsertsMarksDeletesAndSwapsAndIsAnnounced)
{
    CListCtrl list;
    CListModel model(list);
    list.InsertColumn(0, QStringLiteral("h"), LVCFMT_LEFT, 100);
    int announced = 0;
    QObject::connect(&model, &QAbstractItemModel::headerDataChanged, [&] { ++announced; });
    // No value is the answer both for a list without rows and for one whose rows differ in kind.
    EXPECT_EQ(list.SingleKind(), std::nullopt);
    list.InsertItem(0, QStringLiteral("a"));
    list.InsertItem(0, QStringLiteral("b"));
    // New rows have zero marks, and kind 0 counts as a kind like the others, distinct from no
    // value.
    EXPECT_EQ(list.SingleKind(), std::optional<std::uint8_t>(0));
    list.SetItemMarks(0, CListCtrl::ItemMarks{0, 3});
    EXPECT_EQ(list.SingleKind(), std::nullopt);   // mixed
    // The two rows now have states 0 and 1 but share kind 3, and only the kinds are compared.
    list.SetItemMarks(1, CListCtrl::ItemMarks{1, 3});
    EXPECT_EQ(list.SingleKind(), std::optional<std::uint8_t>(3));
    const int before = announced;
    list.SetItemMarks(1, CListCtrl::ItemMarks{2, 3});   // a state alone changes no kind
    EXPECT_EQ(announced, before);
    list.DeleteItem(0);
    EXPECT_EQ(list.SingleKind(), std::optional<std::uint8_t>(3));
    EXPECT_GT(announced, 0);

    // Rows whose predicate is true go, in one sweep; kinds are recounted.
    CListCtrl staged;
    for (int i = 0; i < 6; ++i) {
        staged.InsertItem(0, QString::number(i));   // rows 5..0 top to bottom
        staged.SetItemMarks(0, CListCtrl::ItemMarks{0, static_cast<std::uint8_t>(i % 2 ? 1 : 4)});
    }
    // The predicate reads the list it is sweeping, so the row index it is given must still be
    // valid for GetItemMarks at the moment of the call. The kinds from top to bottom are 1, 4, 1,
    // 4, 1, 4, so rows "5", "3" and "1" go, and the result is the number removed.
    EXPECT_EQ(staged.DeleteItemsIf([&](int row) { return staged.GetItemMarks(row).kind == 1; }), 3);
    EXPECT_EQ(staged.GetItemCount(), 3);
    EXPECT_EQ(staged.GetItemText(0, 0), "4");
    EXPECT_EQ(staged.GetItemText(2, 0), "0");
    EXPECT_EQ(staged.SingleKind(), std::optional<std::uint8_t>(4));
    // The lists hold one row of kind 3 and three of kind 4. What SingleKind answers from has to
    // change sides together with the rows, or both lists would report the other's kind.
    list.SwapRows(staged);
    EXPECT_EQ(list.SingleKind(), std::optional<std::uint8_t>(4));
    EXPECT_EQ(staged.SingleKind(), std::optional<std::uint8_t>(3));
    list.DeleteAllItems();
    EXPECT_EQ(list.SingleKind(), std::nullopt);
}

TEST(ListCtrlDigest, ACellOfAMegabyteKeepsItsDigestAndIsShownCut)
{
    CListCtrl list;
    CListModel model(list);
    list.InsertColumn(0, QStringLiteral("h"), LVCFMT_LEFT, 100);
    list.InsertColumn(1, QStringLiteral("h"), LVCFMT_LEFT, 100);
    const QString big(1 << 20, QLatin1Char('x'));
    list.InsertItem(0, big);
    list.SetItemDigest(0, kBytesA);
    list.SetItemText(0, 1, QStringLiteral("short"));
    EXPECT_EQ(list.GetItemText(0, 0), big);   // the cell keeps its whole text
    EXPECT_EQ(list.GetItemDigest(0), kBytesA);
    // The cut is made only in what the model hands to a view; the cell and its digest stay as they
    // were set.
    EXPECT_EQ(model.data(model.index(0, 0), Qt::DisplayRole).toString(), big.left(CListModel::kMaxDisplayChars));
    EXPECT_EQ(model.data(model.index(0, 1), Qt::DisplayRole).toString(), "short");

    // Wide text is cut the same way, never between the halves of a surrogate pair.
    QString wide = QString(CListModel::kMaxDisplayChars - 1, QChar(0x4e2d)) + QString::fromUtf16(u"\U0001F600") + "tail";
    list.SetItemText(0, 0, wide);
    const QString shown = model.data(model.index(0, 0), Qt::DisplayRole).toString();
    // The surrogate pair takes the units at kMaxDisplayChars - 1 and kMaxDisplayChars. Cutting at
    // the limit would keep its first half alone, so the text shown ends one unit earlier.
    EXPECT_EQ(shown, wide.left(CListModel::kMaxDisplayChars - 1));
    EXPECT_EQ(list.GetItemText(0, 0), wide);
    // One character fewer in front moves the pair back by one, so both halves fit and the cut
    // falls exactly at the limit.
    wide.remove(0, 1);
    list.SetItemText(0, 0, wide);
    EXPECT_EQ(model.data(model.index(0, 0), Qt::DisplayRole).toString(), wide.left(CListModel::kMaxDisplayChars));
}

TEST(ListCtrlDigest, SwapRowsExchangesRowsAndDigestsAsOneReset)
{
    CListCtrl shown, staged;
    shown.InsertColumn(0, QStringLiteral("h"), LVCFMT_LEFT, 100);
    shown.InsertItem(0, QStringLiteral("old"));
    shown.SetItemState(0, LVIS_SELECTED, LVIS_SELECTED);
    // No column was inserted into this list: columns supply the model's headings, and rows can be
    // filled without them. Inserting "new1" first makes it row 1, the row given the digest.
    staged.InsertItem(0, QStringLiteral("new1"));
    staged.InsertItem(0, QStringLiteral("new0"));
    staged.SetItemDigest(1, kBytesA);
    CListModel model(shown);
    SignalCounts seen(model);
    shown.SwapRows(staged);
    EXPECT_EQ(seen.aboutToReset, 1);
    EXPECT_EQ(seen.reset, 1);
    EXPECT_EQ(shown.GetItemCount(), 2);
    EXPECT_EQ(shown.GetItemText(0, 0), "new0");
    EXPECT_EQ(shown.GetItemDigest(1), kBytesA);
    // Selection belongs to the row, not to its position: the selected row 0 was "old", which is
    // now in the other list.
    EXPECT_EQ(shown.GetItemState(0, LVIS_SELECTED), 0u);
    EXPECT_EQ(staged.GetItemCount(), 1);
    EXPECT_EQ(staged.GetItemText(0, 0), "old");
    // Both lists go on working with what they got.
    shown.InsertItem(0, QStringLiteral("more"));
    staged.DeleteAllItems();
    // Emptying one list must not touch the rows it handed over: the two swapped in and the one
    // added since are still here.
    EXPECT_EQ(shown.GetItemCount(), 3);
    EXPECT_EQ(staged.GetItemCount(), 0);
}

} // namespace
