// The list view: columns, selection, no sorting or editing, the list commands.
#include "ShellFixture.h"
#include "CheckList.h"

#include <QClipboard>
#include <QMenu>
#include <QFile>
#include <QLineEdit>
#include <QItemSelectionModel>
#include <QTemporaryDir>

using ViewTest = ShellTest;

// Each column is compared with the table twice: heading and alignment come from the model, width
// and position from the header view. Later tests address columns by number (0 path, 1 name, 2
// digest, 3 expected digest), so they depend on this order.
TEST_F(ViewTest, StartsWithTheFourColumnsAndNoRow)
{
    struct Column { const char* heading; int width; };
    const Column expected[] = {{"FilePath", 200}, {"File Name", 120}, {"MD5", 200}, {"Verify MD5", 200}};
    QHeaderView* header = view()->horizontalHeader();
    // This has to stop the test, because the loop below asks for sections 0 to 3 whether or not
    // they exist.
    ASSERT_EQ(model().columnCount(), 4);
    for (int c = 0; c < 4; ++c) {
        SCOPED_TRACE(c);
        EXPECT_EQ(model().headerData(c, Qt::Horizontal, Qt::DisplayRole).toString(),
                  QString::fromLatin1(expected[c].heading));
        EXPECT_EQ(header->sectionSize(c), expected[c].width);
        // The visual index equals the logical one only while no section has been moved.
        EXPECT_EQ(header->visualIndex(c), c);
        const auto align = model().headerData(c, Qt::Horizontal, Qt::TextAlignmentRole).value<Qt::Alignment>();
        // Only the left bit is tested, so a vertical flag combined with it does not matter.
        EXPECT_TRUE(align & Qt::AlignLeft);
    }
    EXPECT_EQ(list().GetItemCount(), 0);
    EXPECT_EQ(view()->objectName(), QStringLiteral("checkList"));
    EXPECT_TRUE(view()->showGrid());
    EXPECT_EQ(view()->selectionBehavior(), QAbstractItemView::SelectRows);
    EXPECT_EQ(view()->selectionMode(), QAbstractItemView::ExtendedSelection);
    EXPECT_FALSE(view()->isSortingEnabled());
    EXPECT_FALSE(view()->verticalHeader()->isVisible());
    EXPECT_EQ(view()->model(), &model());
    EXPECT_EQ(frame->centralWidget(), view());
}

// Rows 1 and 3 are picked with a gap between them to catch deletion by stale index. If row 1 went
// first and index 3 were then used unchanged, it would hit r4, since r3 has moved up to 2, and the
// list would end as r0, r2, r3.
TEST_F(ViewTest, CtrlClickRowsOneAndThreeThenDeleteSelectedKeepsTheOthers)
{
    addRows(5);
    clickCell(1, 0);
    clickCell(3, 1, Qt::ControlModifier);
    EXPECT_EQ(selectedRows(), (std::vector<int>{1, 3}));

    QAction* deleteSelected = menuAction(res::ID_DELETE_SELECTED);
    ASSERT_NE(deleteSelected, nullptr);
    deleteSelected->trigger();
    EXPECT_EQ(column0(), (QStringList{"/data/r0", "/data/r2", "/data/r4"}));
    EXPECT_TRUE(selectedRows().empty());
    EXPECT_TRUE(ui.boxes.empty());
}

// The plain click on row 1 sets the anchor, so Shift on row 4 selects 1 to 4. Ctrl then toggles
// row 2 alone, and clicking it in another column makes no difference because whole rows are
// selected.
TEST_F(ViewTest, ShiftClickSelectsARangeAndCtrlClickTakesARowOut)
{
    addRows(6);
    clickCell(1, 2);
    clickCell(4, 2, Qt::ShiftModifier);
    EXPECT_EQ(selectedRows(), (std::vector<int>{1, 2, 3, 4}));
    clickCell(2, 3, Qt::ControlModifier);
    EXPECT_EQ(selectedRows(), (std::vector<int>{1, 3, 4}));
    clickCell(5, 0);   // a plain click starts over
    EXPECT_EQ(selectedRows(), (std::vector<int>{5}));
}

TEST_F(ViewTest, SelectionFollowsItsRowsWhenRowsAreInsertedOrDeleted)
{
    addRows(5);
    clickCell(1, 0);
    clickCell(3, 0, Qt::ControlModifier);
    // Inserting above the selection moves every row down by one, so the selected rows 1 and 3
    // become 2 and 4, and the new row 0 must not be selected.
    list().InsertItem(0, QStringLiteral("/data/new"));   // what an open does
    EXPECT_EQ(selectedRows(), (std::vector<int>{2, 4}));
    EXPECT_TRUE(view()->selectionModel()->isRowSelected(2, QModelIndex()));
    EXPECT_FALSE(view()->selectionModel()->isRowSelected(0, QModelIndex()));

    // Removing the unselected top row undoes the shift: 2 and 4 become 1 and 3 again.
    list().DeleteItem(0);
    EXPECT_EQ(selectedRows(), (std::vector<int>{1, 3}));
    list().DeleteItem(3);   // a selected row goes
    EXPECT_EQ(selectedRows(), (std::vector<int>{1}));
    EXPECT_EQ(list().GetItemText(1, 0), QStringLiteral("/data/r1"));
    // After the deletion r4 has moved up into row 3, where the selected r3 was. It must not
    // inherit the selection, so every remaining row is asked.
    for (int r = 0; r < list().GetItemCount(); ++r)
        EXPECT_EQ(view()->selectionModel()->isRowSelected(r, QModelIndex()), r == 1) << r;
}

// The new list has four rows, so the old selected positions 0 and 2 still exist in it. A selection
// kept by position would therefore show up here.
TEST_F(ViewTest, LoadingAListForgetsTheOldSelection)
{
    addRows(3);
    clickCell(0, 0);
    clickCell(2, 0, Qt::ControlModifier);
    QTemporaryDir dir;
    const QString listPath = dir.filePath(QStringLiteral("MD5SUMS"));
    QFile f(listPath);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("0123456789abcdef0123456789abcdef  a.txt\r\n"
            "0123456789abcdef0123456789abcdef  b.txt\r\n"
            "0123456789abcdef0123456789abcdef  c.txt\r\n"
            "0123456789abcdef0123456789abcdef  d.txt\r\n");
    // Closing flushes QFile's buffer, so the lines are on disk before the open command reads the
    // file by its path.
    f.close();
    // The answer has to be in place before the trigger, because the dialog is asked for while the
    // command runs.
    ui.AnswerFileDialog(listPath);
    menuAction(res::ID_FILE_OPEN)->trigger();
    ASSERT_EQ(list().GetItemCount(), 4);
    EXPECT_TRUE(selectedRows().empty());
    EXPECT_FALSE(view()->selectionModel()->hasSelection());
}

TEST_F(ViewTest, HeaderClicksChangeNeitherOrderNorSelection)
{
    // Each insert goes to the top, which gives /a, /c, /b. That is neither ascending nor
    // descending, so a sort in either direction would change it.
    list().InsertItem(0, QStringLiteral("/b"));
    list().InsertItem(0, QStringLiteral("/c"));
    list().InsertItem(0, QStringLiteral("/a"));
    clickCell(1, 0);
    QHeaderView* header = view()->horizontalHeader();
    for (int c = 0; c < 4; ++c) {
        const QPoint at(header->sectionViewportPosition(c) + header->sectionSize(c) / 2,
                        header->height() / 2);
        QTest::mouseClick(header->viewport(), Qt::LeftButton, Qt::NoModifier, at);
        // A sortable header reverses its direction on a second click, so both directions get their
        // chance. The middle of the section is clicked to stay clear of the resize handles at its
        // edges.
        QTest::mouseClick(header->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    }
    EXPECT_EQ(column0(), (QStringList{"/a", "/c", "/b"}));
    EXPECT_EQ(selectedRows(), (std::vector<int>{1}));
}

TEST_F(ViewTest, AClickOnTheMD5CellSelectsTheWholeRow)
{
    addRows(4);
    clickCell(2, 2);
    EXPECT_EQ(selectedRows(), (std::vector<int>{2}));
    const QModelIndexList cells = view()->selectionModel()->selectedIndexes();
    // Four selected cells, all in row 2, make one for each of the four columns, hence the whole
    // row.
    EXPECT_EQ(cells.size(), 4);
    for (const QModelIndex& cell : cells)
        EXPECT_EQ(cell.row(), 2);
}

TEST_F(ViewTest, CellsCannotBeEdited)
{
    addRows(2);
    // Double-click, F2 and typing are the usual ways to start an edit in a Qt view. The
    // double-click also makes the cell current, which the keys need, and Return would commit the
    // text if an editor had opened.
    QTest::mouseDClick(view()->viewport(), Qt::LeftButton, Qt::NoModifier, cellCenter(0, 1));
    QTest::keyClick(view(), Qt::Key_F2);
    QTest::keyClicks(view(), QStringLiteral("zz"));
    QTest::keyClick(view(), Qt::Key_Return);
    EXPECT_EQ(view()->indexWidget(model().index(0, 1)), nullptr);
    EXPECT_EQ(view()->findChild<QLineEdit*>(), nullptr);   // no editor opened
    EXPECT_EQ(list().GetItemText(0, 1), QStringLiteral("r0"));
    // Without this flag a Qt view opens no editor, whatever its edit triggers are.
    EXPECT_FALSE(model().flags(model().index(0, 1)) & Qt::ItemIsEditable);
}

TEST_F(ViewTest, MapsTheSixListCommands)
{
    const unsigned ids[] = {res::ID_FILE_NEW, res::ID_MD5_RUN, res::ID_DELETE_SELECTED,
                            res::ID_DELETE_ALL, res::ID_FILE_OPEN, res::ID_FILE_SAVE_AS};
    for (unsigned id : ids)
        EXPECT_TRUE(view()->HasCommandHandler(id)) << id;
    // Two commands the view does not handle serve as the counter-check: a lookup that said yes to
    // every id would pass the loop above.
    EXPECT_FALSE(view()->HasCommandHandler(res::ID_FILE_SAVE));
    EXPECT_FALSE(view()->HasCommandHandler(res::ID_APP_ABOUT));
}

// Every list command is enabled with an empty list and runs without a box;
// the three that ask for a file get a dialog (cancelled here).
TEST_F(ViewTest, EveryListCommandIsEnabledAndRunsWithAnEmptyList)
{
    idle();
    const unsigned ids[] = {res::ID_FILE_NEW, res::ID_FILE_OPEN, res::ID_FILE_SAVE_AS,
                            res::ID_MD5_RUN, res::ID_DELETE_SELECTED, res::ID_DELETE_ALL};
    for (unsigned id : ids) {
        SCOPED_TRACE(id);
        QAction* item = menuAction(id);
        ASSERT_NE(item, nullptr);
        EXPECT_TRUE(item->isEnabled());
        EXPECT_TRUE(frame->Route().IsEnabled(id));
        // A cancellation is prepared for each of the six commands, though only three ask for a
        // file; the dialog count after the loop shows that.
        ui.CancelFileDialog();
        item->trigger();
    }
    EXPECT_EQ(ui.dialogs.size(), 3u);
    EXPECT_TRUE(ui.boxes.empty());
    EXPECT_EQ(list().GetItemCount(), 0);
    // Neither the cancelled open nor the run over no rows leaves a verification pending.
    EXPECT_FALSE(doc.m_bVerifyPending);
}

// The same command is fired by shortcut, menu and toolbar. The path is never created, so each
// round ends in one box and one more row without a digest.
TEST_F(ViewTest, OpenSingleFileOnAMissingFileShowsTheStopBoxAndKeepsThePendingRow)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("gone.bin"));
    struct Case { const char* how; std::function<void()> fire; };
    const Case cases[] = {
        {"Ctrl+N", [&] { QTest::keyClick(view(), Qt::Key_N, Qt::ControlModifier); }},
        {"menu", [&] { menuAction(res::ID_FILE_NEW)->trigger(); }},
        {"toolbar", [&] {
             // The click goes to the button that the toolbar made for its first action, so the
             // real mouse route is exercised rather than the action's trigger.
             QTest::mouseClick(toolBar()->widgetForAction(toolBar()->actions().at(0)), Qt::LeftButton);
         }},
    };
    int rows = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        // Boxes are cleared in each round so that the count of one below belongs to this way of
        // firing alone.
        ui.boxes.clear();
        ui.AnswerFileDialog(path);
        c.fire();
        ASSERT_EQ(ui.boxes.size(), 1u);
        EXPECT_EQ(ui.boxes[0].caption, QStringLiteral("velmora"));
        EXPECT_EQ(ui.boxes[0].text, path + QStringLiteral(" was not found."));
        EXPECT_EQ(ui.boxes[0].icon(), MB_ICONSTOP);
        // Rows pile up over the rounds, 1, 2, 3, since the same path is added again and not
        // merged. The newest is at the top, which is why row 0 is examined.
        ASSERT_EQ(list().GetItemCount(), ++rows);
        EXPECT_EQ(list().GetItemText(0, 0), path);
        EXPECT_EQ(list().GetItemText(0, 1), QStringLiteral("gone.bin"));
        EXPECT_TRUE(list().GetItemText(0, 2).isEmpty());
        EXPECT_TRUE(frame->isVisible());
    }
}

TEST_F(ViewTest, TheDigestColumnNamesTheRowsAlgorithmAndTheAlgorithmMenuChoosesNewDigests)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("f"));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("abc");
    f.close();
    // Both lambdas ask the model afresh at each call, as the headings change with the rows during
    // the test.
    const auto heading = [this] { return model().headerData(2, Qt::Horizontal, Qt::DisplayRole).toString(); };
    const auto expectedHeading = [this] { return model().headerData(3, Qt::Horizontal, Qt::DisplayRole).toString(); };
    EXPECT_EQ(heading(), QStringLiteral("MD5"));
    EXPECT_EQ(expectedHeading(), QStringLiteral("Verify MD5"));

    // The MD5 menu's "Algorithm" group: SHA-256 for the next digest.
    auto* algorithms = frame->findChild<QMenu*>(QStringLiteral("algorithmMenu"));
    ASSERT_NE(algorithms, nullptr);
    QStringList offered;
    for (QAction* a : algorithms->actions())
        offered << a->text();
    // The comparison covers order as well as content, so a new algorithm in the menu has to be
    // added here at its place.
    EXPECT_EQ(offered, (QStringList{"MD5", "SHA-1", "SHA-256", "SHA-512", "BLAKE2b", "XXH64", "XXH3-64",
                                    "XXH128", "CRC-32", "BLAKE3"}));
    auto* sha256 = frame->findChild<QAction*>(QStringLiteral("algorithmSHA256"));
    ASSERT_NE(sha256, nullptr);
    sha256->trigger();
    EXPECT_EQ(view()->GetCheckList().GetAlgorithm(), Algorithm::SHA256);
    ui.AnswerFileDialog(path);
    menuAction(res::ID_FILE_NEW)->trigger();
    // The SHA-256 digest of the three bytes "abc" written above. It is the only row, so both
    // headings take its algorithm's name.
    EXPECT_EQ(list().GetItemText(0, 2),
              QStringLiteral("ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"));
    EXPECT_EQ(heading(), QStringLiteral("SHA-256"));
    EXPECT_EQ(expectedHeading(), QStringLiteral("Verify SHA-256"));

    // Rows of two algorithms: "Digest".
    frame->findChild<QAction*>(QStringLiteral("algorithmMD5"))->trigger();
    // The same file is added again, now with MD5. The SHA-256 row stays below it, and that mixture
    // is what turns the headings to "Digest".
    ui.AnswerFileDialog(path);
    menuAction(res::ID_FILE_NEW)->trigger();
    EXPECT_EQ(list().GetItemText(0, 2), QStringLiteral("900150983cd24fb0d6963f7d28e17f72"));
    EXPECT_EQ(heading(), QStringLiteral("Digest"));
    EXPECT_EQ(expectedHeading(), QStringLiteral("Verify Digest"));
    menuAction(res::ID_DELETE_ALL)->trigger();
    // With no rows left to name, the heading is MD5 again, which is also the algorithm chosen
    // last.
    EXPECT_EQ(heading(), QStringLiteral("MD5"));
    EXPECT_EQ(expectedHeading(), QStringLiteral("Verify MD5"));
}
