// Finding the problems in the window: Problems Only with the selection
// commands on it, F8 and Shift+F8, the run's message bar, the keep-going
// switch, F5, and Add Folder from its key and its toolbar button.
#include "ShellFixture.h"
#include "MessageBar.h"
#include "RowState.h"

#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QToolButton>

namespace {

// Works the list window through key presses, menu actions and mouse clicks, then checks the list,
// the view's model, the selection and the message bar against each other. The list holds every
// row, while the model holds just the rows shown, so the tests keep list rows and view rows apart.
// One pair of tests starts from six rows with preset states; the others put real files in a
// temporary folder and let the check set the states.
class ProblemsTest : public ShellTest
{
protected:
    // Rows r0..r5 (top down), each copied as "d<i>  r<i>"; r1 modified,
    // r3 missing, r4 unreadable, the others passed.
    void addStates()
    {
        addRows(6);
        // The index is the list row, so the problem rows are 1, 3 and 4; the row numbers expected
        // in the tests come from here.
        const RowState states[] = {RowState::Passed, RowState::Modified, RowState::Passed,
                                   RowState::Missing, RowState::Unreadable, RowState::Passed};
        for (int row = 0; row < 6; ++row) {
            // Column 3 is where a copied line takes its first field from, so the row number in it
            // shows which row a line came from.
            list().SetItemText(row, 3, QStringLiteral("d%1").arg(row));
            list().SetItemMarks(row, CListCtrl::ItemMarks{static_cast<std::uint8_t>(states[row]), 0});
        }
    }
    void key(Qt::Key k, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        // The key goes straight to the view, and idle() runs before returning, so callers can
        // check the outcome at once.
        QTest::keyClick(view(), k, mods);
        idle();
    }
    QStringList shownNames() const
    {
        // Read from the model rather than the list, so rows hidden by the filter are missing here
        // though the list still has them.
        QStringList names;
        for (int row = 0; row < view()->model()->rowCount(); ++row)
            names << view()->model()->index(row, 1).data().toString();
        return names;
    }
    // Looked up by object name on each call and null if there is no such child, which is why
    // barShown() tests the pointer first.
    CMessageBar* bar() const { return frame->findChild<CMessageBar*>(QStringLiteral("messageBar")); }
    bool barShown() const { return bar() && bar()->isVisible(); }
};

TEST_F(ProblemsTest, ProblemsOnlyShowsTheProblemRowsAndSelectAllCopyAndDeleteActOnThemOnly)
{
    addStates();
    QAction* problemsOnly = menuAction(res::ID_VIEW_PROBLEMS_ONLY);
    ASSERT_NE(problemsOnly, nullptr);
    EXPECT_TRUE(problemsOnly->isCheckable());
    // A selection made in the full view does not survive into the filtered one.
    clickCell(0, 0);
    key(Qt::Key_P, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_TRUE(view()->ProblemsOnly());
    EXPECT_TRUE(problemsOnly->isChecked());
    // r0, r2 and r5 passed, so three of the six rows remain.
    EXPECT_EQ(shownNames(), (QStringList{"r1", "r3", "r4"}));
    EXPECT_TRUE(selectedRows().empty());

    key(Qt::Key_A, Qt::ControlModifier);
    // selectedRows() gives list rows: the three selected lines are rows 0 to 2 in the view but 1,
    // 3 and 4 in the list.
    EXPECT_EQ(selectedRows(), (std::vector<int>{1, 3, 4}));
    // A known text goes in first, so a copy that did nothing could not pass by way of an older
    // clipboard.
    QGuiApplication::clipboard()->setText(QStringLiteral("before"));
    key(Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("d1  r1\nd3  r3\nd4  r4"));

    // Only r3 selected, then deleted; the others stay, shown or not.
    QTest::mouseClick(view()->viewport(), Qt::LeftButton, Qt::NoModifier,
                      view()->visualRect(view()->model()->index(1, 0)).center());
    // The click was on view row 1, which the filter maps to list row 3.
    EXPECT_EQ(selectedRows(), (std::vector<int>{3}));
    menuAction(res::ID_DELETE_SELECTED)->trigger();
    idle();
    EXPECT_EQ(column0(), (QStringList{"/data/r0", "/data/r1", "/data/r2", "/data/r4", "/data/r5"}));
    // r4 has moved up from list row 4 to 3, and the filtered view must follow that shift.
    EXPECT_EQ(shownNames(), (QStringList{"r1", "r4"}));

    // Back to every row; Delete All still deletes every one.
    key(Qt::Key_P, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_FALSE(view()->ProblemsOnly());
    EXPECT_EQ(view()->model()->rowCount(), 5);
    // The filter goes back on before Delete All, so an empty list afterwards proves that the
    // hidden rows went too.
    key(Qt::Key_P, Qt::ControlModifier | Qt::ShiftModifier);
    menuAction(res::ID_DELETE_ALL)->trigger();
    idle();
    EXPECT_EQ(list().GetItemCount(), 0);
}

TEST_F(ProblemsTest, F8AndShiftF8GoToTheNextAndPreviousProblemWrappingInBothViews)
{
    addStates();
    // Turns the current view row into its list row, so the same numbers can be expected with the
    // filter on or off.
    const auto current = [this] { return view()->ListRowOf(view()->currentIndex().row()); };
    key(Qt::Key_F8);
    EXPECT_EQ(current(), 1);
    EXPECT_EQ(selectedRows(), (std::vector<int>{1}));
    key(Qt::Key_F8);
    EXPECT_EQ(current(), 3);
    key(Qt::Key_F8);
    // The two presses go from row 3 to 4, then past the end to row 1.
    key(Qt::Key_F8);
    EXPECT_EQ(current(), 1);   // round to the top
    key(Qt::Key_F8, Qt::ShiftModifier);
    EXPECT_EQ(current(), 4);   // and back round to the bottom
    EXPECT_EQ(selectedRows(), (std::vector<int>{4}));

    key(Qt::Key_P, Qt::ControlModifier | Qt::ShiftModifier);
    // With the filter on, list rows 1 and 4 are the first and last of three view rows, so the two
    // keys step between the ends.
    key(Qt::Key_F8);
    EXPECT_EQ(current(), 1);
    key(Qt::Key_F8, Qt::ShiftModifier);
    EXPECT_EQ(current(), 4);
    EXPECT_EQ(selectedRows(), (std::vector<int>{4}));
}

TEST_F(ProblemsTest, TheMessageBarGivesThisRunsResultAndClosesAtTheNextCommand)
{
    QTemporaryDir tmp;
    const QString dir = tmp.path() + '/';
    for (const char* name : {"a", "b", "c"}) {
        QFile f(dir + name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(name);
    }
    for (const char* name : {"a", "b", "c"}) {
        // Setting the path and then calling OnInitialUpdate() adds one row, so the pair must be
        // repeated for each file.
        doc.SetPathName(dir + name);
        view()->OnInitialUpdate();
    }
    ASSERT_NE(bar(), nullptr);
    EXPECT_FALSE(barShown());

    // F5 (Check Again) runs the check; every file is digested.
    key(Qt::Key_F5);
    // Read without waiting, since the run is over by the time key() returns; the bar is given time
    // to appear.
    EXPECT_EQ(list().GetItemText(0, 2), QStringLiteral("4a8a08f09d37b73795649038408b5f33"));
    ASSERT_TRUE(WaitFor([&] { return barShown(); }));
    EXPECT_EQ(bar()->Text(), QStringLiteral("All 3 files passed"));
    EXPECT_EQ(bar()->CurrentKind(), CMessageBar::Kind::Positive);
    // The bar must not take the focus, or the next key would miss the list.
    EXPECT_TRUE(view()->hasFocus());
    // Any command closes it.
    key(Qt::Key_F8);
    EXPECT_FALSE(barShown());

    // Keep going on: a missing file is marked, and the bar offers the filter.
    QAction* keepGoing = menuAction(res::ID_MD5_KEEP_GOING);
    ASSERT_NE(keepGoing, nullptr);
    keepGoing->trigger();
    idle();
    EXPECT_TRUE(view()->GetCheckList().KeepGoing());
    EXPECT_TRUE(keepGoing->isChecked());
    // No file of this name was created, so this row is bound to fail.
    doc.SetPathName(dir + "gone");
    view()->OnInitialUpdate();
    menuAction(res::ID_MD5_RUN)->trigger();   // the run that reads only the new row
    ASSERT_TRUE(WaitFor([&] { return barShown(); }));
    EXPECT_EQ(bar()->CurrentKind(), CMessageBar::Kind::Warning);
    // The total is 1, not 4: the three files that passed earlier are not part of this run.
    EXPECT_EQ(bar()->Text(), QStringLiteral("0 modified, 1 missing or unreadable, of 1 files"));
    // The newest row is on top, so row 0 is now the missing file.
    EXPECT_EQ(list().GetItemText(0, 2), QStringLiteral("File Missing"));
    // The count covers both runs, as nothing in this test clears the recorded boxes.
    ASSERT_EQ(ui.boxes.size(), 1u);
    EXPECT_EQ(ui.boxes[0].caption, QStringLiteral("velmora"));
    EXPECT_TRUE(view()->hasFocus());
    auto* action = bar()->findChild<QToolButton*>(QStringLiteral("messageBarAction"));
    ASSERT_NE(action, nullptr);
    EXPECT_EQ(action->text(), QStringLiteral("Show Problems Only"));
    // Without a focus policy the button can be clicked while the keyboard stays with the list.
    EXPECT_EQ(action->focusPolicy(), Qt::NoFocus);
    QTest::mouseClick(action, Qt::LeftButton);
    idle();
    EXPECT_TRUE(view()->ProblemsOnly());
    EXPECT_EQ(shownNames(), (QStringList{"gone"}));
    // The bar's own button counts as a command as well, so it closes the bar.
    EXPECT_FALSE(barShown());
}

TEST_F(ProblemsTest, AddFolderComesFromItsKeyItsMenuItemAndASixthToolbarButton)
{
    QTemporaryDir tmp;
    QDir().mkpath(tmp.path() + "/sub");
    for (const char* name : {"b", "sub/a", "MD5SUMS"}) {
        QFile f(tmp.path() + '/' + name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    QAction* item = menuAction(res::ID_FILE_ADD_FOLDER);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->text(), QStringLiteral("Add Folder...\tCtrl+Shift+N(&D)"));

    ui.AnswerFolderDialog(tmp.path());
    key(Qt::Key_N, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(ui.folderDialogs, 1);
    // MD5SUMS lies in the folder too but gets no row.
    EXPECT_EQ(column0(), (QStringList{tmp.path() + "/b", tmp.path() + "/sub/a"}));
    // Column 1 holds the path relative to the chosen folder, while column 0 holds the full path.
    EXPECT_EQ(list().GetItemText(1, 1), QStringLiteral("sub/a"));
    // The digest is there with no further command, so adding the folder also ran the check.
    EXPECT_EQ(list().GetItemText(1, 2), QStringLiteral("d41d8cd98f00b204e9800998ecf8427e"));

    // Index 5 is the sixth action; value() gives null when there are fewer, which the next check
    // catches.
    QAction* button = toolBar()->actions().value(5);
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->data().toUInt(), res::ID_FILE_ADD_FOLDER);
    ui.CancelFolderDialog();
    QTest::mouseClick(toolBar()->widgetForAction(button), Qt::LeftButton);
    idle();
    // The unchanged row count alone would also fit a dead button; the second dialog shows that the
    // click arrived.
    EXPECT_EQ(ui.folderDialogs, 2);
    EXPECT_EQ(list().GetItemCount(), 2);
}

} // namespace
