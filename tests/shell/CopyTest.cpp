// Verdict marks, colours and tooltips in the view; copying the selected
// rows with Ctrl+C, Ctrl+Insert and the list's context menu.
#include "ShellFixture.h"
#include "RowFixture.h"

#include "RowText.h"
#include "VerdictRoles.h"

#include <QClipboard>
#include <QContextMenuEvent>
#include <QIcon>

#include <cmath>

namespace {

// Puts a list of five rows, one per verdict state, in front of the shell's view, then checks what
// the model's roles report for them and what copying puts on the clipboard. The fixture fills the
// rows and the document's counters by hand, so no digest run is needed, and drives the view
// through simulated mouse, key and context menu events. Tests take a snapshot of cells, selection
// and counters before acting and compare it afterwards, which shows that copying alters nothing.
// Each opened menu has to be closed before the next input.
const QString kDigestA = QStringLiteral("0cc175b9c0f1b6a831c399e269772661");
const QString kDigestAbc = QStringLiteral("900150983cd24fb0d6963f7d28e17f72");
const QString kDigestAbd = QStringLiteral("4911e516e5aa21d327512e0c8b197616");
const QString kDigestEmpty = QStringLiteral("d41d8cd98f00b204e9800998ecf8427e");

// WCAG contrast ratio of two colours.
double Contrast(const QColor& a, const QColor& b)
{
    const auto luminance = [](const QColor& c) {
        const auto channel = [](double v) {
            v /= 255.0;
            return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * channel(c.red()) + 0.7152 * channel(c.green()) + 0.0722 * channel(c.blue());
    };
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

class CopyTest : public ShellTest
{
protected:
    // Rows 0..4: passed, modified, pending with an expected digest, pending
    // with none, a single file's row. The document counts as after a run.
    void addKinds()
    {
        // The kept digest is passed to the marking call and never written to a cell. Row "b" shows
        // why it matters: its cells hold only "File Modify" and the expected digest, so the
        // computed one is found nowhere else.
        struct R { const char* path; const char* name; QString md5, verify, kept; };
        const R rows[] = {
            {"/d/a", "a", QStringLiteral("File not Modify  ") + kDigestA, kDigestA, kDigestA},
            {"/d/b", "b", QStringLiteral("File Modify"), kDigestAbc, kDigestAbd},
            {"/d/c", "c", "", kDigestAbc, ""},
            {"/d/e", "e", "", "", ""},
            {"/d/s", "s", kDigestEmpty, "", ""},
        };
        // Every insert goes in at the top, so the array is walked backwards: "s" goes in first and
        // ends as row 4, "a" goes in last and ends as row 0. It also means the row being filled is
        // always row 0.
        for (int i = static_cast<int>(std::size(rows)) - 1; i >= 0; --i) {
            list().InsertItem(0, QString::fromLatin1(rows[i].path));
            list().SetItemText(0, 1, QString::fromLatin1(rows[i].name));
            list().SetItemText(0, 2, rows[i].md5);
            list().SetItemText(0, 3, rows[i].verify);
            // Marked last, once all four cells of the row hold their text.
            MarkRowFromCells(list(), 0, rows[i].kept);
        }
        doc.m_nFileCount = 5;
        doc.m_nPassedCount = 1;
        doc.m_nModifiedCount = 1;
    }
    QVariant role(int row, int column, int r) const { return model().data(model().index(row, column), r); }

    // The defaulted comparison covers every member, so a new field joins the "nothing changed"
    // checks without further work.
    struct Snapshot {
        QStringList cells;
        std::vector<int> selected;
        int files, passed, modified;
        bool operator==(const Snapshot&) const = default;
    };
    Snapshot snapshot() const
    {
        // Filled by position, so the values must follow the order in which the members are
        // declared. The cell texts start empty and are added row by row below.
        Snapshot s{{}, selectedRows(), doc.m_nFileCount, doc.m_nPassedCount, doc.m_nModifiedCount};
        for (int r = 0; r < list().GetItemCount(); ++r)
            for (int c = 0; c < 4; ++c)
                s.cells << list().GetItemText(r, c);
        return s;
    }
    // Returns the open menu, or null if none appeared. It depends on the event handler returning
    // while the menu is still up; a handler that blocked until the menu closed would never reach
    // the wait.
    QMenu* openMenuByMouse(int row)
    {
        // A right press selects the row under the pointer, as a left one does.
        const QPoint at = cellCenter(row, 1);
        QTest::mousePress(view()->viewport(), Qt::RightButton, Qt::NoModifier, at);
        QTest::mouseRelease(view()->viewport(), Qt::RightButton, Qt::NoModifier, at);
        // The menu request is sent explicitly after the click, with the same point given in
        // viewport and in global coordinates.
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, view()->viewport()->mapToGlobal(at));
        QApplication::sendEvent(view()->viewport(), &event);
        return shownMenu();
    }
    // Null means either that no popup came up in time or that the popup is not a QMenu, so callers
    // assert on the result before using it.
    QMenu* shownMenu() const
    {
        if (!WaitFor([] { return QApplication::activePopupWidget() != nullptr; }, 2000))
            return nullptr;
        return qobject_cast<QMenu*>(QApplication::activePopupWidget());
    }
    // Looks the action up by object name, not by its visible text, and passes a null menu on as a
    // null action.
    static QAction* item(QMenu* menu, const char* name)
    {
        return menu ? menu->findChild<QAction*>(QLatin1String(name)) : nullptr;
    }
    // Triggering an action from code does not dismiss its menu, so it is closed here. The wait
    // keeps a leftover popup from swallowing the next input or being taken for the next menu.
    void closeMenu(QMenu* menu)
    {
        if (menu && menu->isVisible())
            menu->close();
        WaitFor([] { return QApplication::activePopupWidget() == nullptr; }, 2000);
        activate();
    }
};

TEST_F(CopyTest, VerdictRolesMarkEachKindOfRow)
{
    addKinds();
    const QPalette palette = view()->palette();
    // Icons only in the "MD5" column: a warning for modified, a mark for passed.
    const QIcon modifiedIcon = role(1, 2, Qt::DecorationRole).value<QIcon>();
    const QIcon passedIcon = role(0, 2, Qt::DecorationRole).value<QIcon>();
    EXPECT_FALSE(modifiedIcon.isNull());
    EXPECT_FALSE(passedIcon.isNull());
    // Two valid icons could still be the same picture; differing cache keys rule out one icon
    // object serving both verdicts.
    EXPECT_NE(modifiedIcon.cacheKey(), passedIcon.cacheKey());
    // Row 4 does have a digest, but nothing to compare it with, so it gets no mark either.
    for (int r : {2, 3, 4})
        EXPECT_FALSE(role(r, 2, Qt::DecorationRole).isValid()) << "row " << r;
    for (int c : {0, 1, 3})
        EXPECT_FALSE(role(1, c, Qt::DecorationRole).isValid()) << "column " << c;

    // The modified row is tinted from end to end; no other row is.
    for (int r = 0; r < 5; ++r)
        for (int c = 0; c < 4; ++c) {
            SCOPED_TRACE(testing::Message() << "row " << r << " column " << c);
            if (r == 1) {
                EXPECT_EQ(role(r, c, Qt::BackgroundRole).value<QColor>(), CVerdictRoles::ModifiedBackground(palette));
                EXPECT_EQ(role(r, c, Qt::ForegroundRole).value<QColor>(), palette.color(QPalette::Text));
            } else {
                // An invalid value, unlike some default colour, leaves the painting to the view's
                // own palette.
                EXPECT_FALSE(role(r, c, Qt::BackgroundRole).isValid());
                EXPECT_FALSE(role(r, c, Qt::ForegroundRole).isValid());
            }
        }

    // Tooltips: the whole text; the modified row's also both digests.
    EXPECT_EQ(role(0, 2, Qt::ToolTipRole).toString(), QStringLiteral("File not Modify  ") + kDigestA);
    // The expected digest matches the row's fourth cell, the computed one the kept digest, as the
    // MD5 cell says only "File Modify".
    EXPECT_EQ(role(1, 0, Qt::ToolTipRole).toString(),
              "/d/b\nExpected MD5: " + kDigestAbc + "\nComputed MD5: " + kDigestAbd);
    EXPECT_FALSE(role(3, 2, Qt::ToolTipRole).isValid());
    // A long cell shows only its start; the cell keeps the rest.
    const QString longPath = QStringLiteral("/d/") + QString(100000, QLatin1Char('p'));
    // 100,003 characters in all, the three of the prefix included.
    list().SetItemText(3, 0, longPath);
    EXPECT_EQ(role(3, 0, Qt::DisplayRole).toString(), longPath.left(CListModel::kMaxDisplayChars));
    EXPECT_LE(role(3, 0, Qt::ToolTipRole).toString().size(), rowtext::kMaxToolTipChars + 20);
    // The shortening happens only in what the roles return, never in the stored text, so code
    // reading the cell still gets the full path.
    EXPECT_EQ(list().GetItemText(3, 0), longPath);
    // Markup in a name shows as written.
    list().SetItemText(3, 1, QStringLiteral("<b>bold</b>.txt"));
    // Qt renders tooltip text that looks like HTML as rich text, so the angle brackets must arrive
    // escaped.
    EXPECT_TRUE(role(3, 1, Qt::ToolTipRole).toString().contains(QStringLiteral("&lt;b&gt;bold")));
}

TEST_F(CopyTest, ModifiedRowsReadInLightAndDarkPalettes)
{
    addKinds();
    struct Theme { const char* name; QColor base, text; };
    const Theme themes[] = {
        {"light", QColor(255, 255, 255), QColor(0, 0, 0)},
        {"dark", QColor(30, 30, 30), QColor(230, 230, 230)},
        {"solarized dark", QColor(0, 43, 54), QColor(147, 161, 161)},
    };
    for (const Theme& t : themes) {
        SCOPED_TRACE(t.name);
        QPalette palette = view()->palette();
        palette.setColor(QPalette::Base, t.base);
        palette.setColor(QPalette::Text, t.text);
        view()->setPalette(palette);
        // The roles are read again after each palette change without refilling the rows, so the
        // colours must follow the view's current palette and not the one in force when the row was
        // marked.
        const QColor tint = role(1, 0, Qt::BackgroundRole).value<QColor>();
        const QColor text = role(1, 0, Qt::ForegroundRole).value<QColor>();
        EXPECT_EQ(text, t.text);
        // Reads as a problem: redder than the base it was mixed from...
        EXPECT_GT(tint.red() - std::max(tint.green(), tint.blue()),
                  t.base.red() - std::max(t.base.green(), t.base.blue()) + 40);
        // ...and the text stays legible on it.
        EXPECT_GE(Contrast(tint, text), 4.5);
        EXPECT_FALSE(role(0, 2, Qt::DecorationRole).value<QIcon>().isNull());
    }
}

TEST_F(CopyTest, CtrlCAndCtrlInsertCopyTheSelectedRowsAndChangeNothing)
{
    addKinds();
    clickCell(0, 0);
    clickCell(1, 0, Qt::ControlModifier);
    clickCell(3, 0, Qt::ControlModifier);
    clickCell(4, 0, Qt::ControlModifier);
    idle();
    const Snapshot before = snapshot();
    // Row 3 is selected too but has no digest, so it adds no line, not even a blank one. The
    // verdict text before row 0's digest is dropped, row 1 gives its computed digest, not the
    // expected one, and no newline follows the last line.
    const QString expected = kDigestA + "  a\n" + kDigestAbd + "  b\n" + kDigestEmpty + "  s";
    for (const auto& [mods, key] : {std::pair{Qt::ControlModifier, Qt::Key_C}, std::pair{Qt::ControlModifier, Qt::Key_Insert}}) {
        SCOPED_TRACE(key == Qt::Key_C ? "Ctrl+C" : "Ctrl+Insert");
        // Reset on every pass; otherwise the text left by Ctrl+C would let a dead Ctrl+Insert
        // pass.
        QApplication::clipboard()->setText(QStringLiteral("sentinel"));
        QTest::keyClick(view(), key, mods);
        idle(5);
        EXPECT_EQ(QApplication::clipboard()->text(), expected);
        EXPECT_EQ(snapshot(), before);
        EXPECT_TRUE(ui.boxes.empty());
        EXPECT_TRUE(view()->hasFocus());
    }
    // Nothing worth copying selected: the clipboard stays as it was.
    clickCell(3, 0);
    QApplication::clipboard()->setText(QStringLiteral("sentinel"));
    QTest::keyClick(view(), Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("sentinel"));
    // Paste and cut still do nothing.
    for (const auto& [mods, key] : {std::pair{Qt::ControlModifier, Qt::Key_V}, std::pair{Qt::ControlModifier, Qt::Key_X},
                                    std::pair{Qt::ShiftModifier, Qt::Key_Insert}, std::pair{Qt::ShiftModifier, Qt::Key_Delete}}) {
        // Taken afresh, because the click on row 3 has changed the selection since the first
        // snapshot.
        const Snapshot now = snapshot();
        QTest::keyClick(view(), key, mods);
        EXPECT_EQ(snapshot(), now);
        EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("sentinel"));
    }
    EXPECT_FALSE(menuAction(res::ID_EDIT_COPY));   // Edit > Copy stays out of the menu bar
}

TEST_F(CopyTest, RightClickMenuCopiesLinesDigestsAndPaths)
{
    addKinds();
    // Clicked from the bottom up on purpose: the expected texts list "b" before "c", so copies
    // follow row order, not click order.
    clickCell(2, 0);
    clickCell(1, 0, Qt::ControlModifier);
    idle();
    const Snapshot before = snapshot();

    // A right-click on a selected row keeps the selection.
    struct Case { const char* action; QString text; };
    // Row 2 has no computed digest yet, so its expected one is copied, while modified row 1 again
    // gives the computed one.
    const Case cases[] = {
        {"copyAction", kDigestAbd + "  b\n" + kDigestAbc + "  c"},
        {"copyDigestAction", kDigestAbd + "\n" + kDigestAbc},
        {"copyPathAction", QStringLiteral("/d/b\n/d/c")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.action);
        QApplication::clipboard()->setText(QStringLiteral("sentinel"));
        QMenu* menu = openMenuByMouse(2);
        ASSERT_NE(menu, nullptr);
        EXPECT_EQ(menu, view()->ContextMenu());
        QAction* action = item(menu, c.action);
        ASSERT_NE(action, nullptr);
        EXPECT_TRUE(action->isEnabled());
        action->trigger();
        closeMenu(menu);
        EXPECT_EQ(QApplication::clipboard()->text(), c.text);
        // The selection is part of the snapshot, so this also shows that right-clicking row 2 left
        // row 1 selected.
        EXPECT_EQ(snapshot(), before);
    }

    // The menu's items, in order.
    QStringList texts;
    for (QAction* a : view()->ContextMenu()->actions())
        texts << (a->isSeparator() ? QStringLiteral("-") : a->text());
    EXPECT_EQ(texts, (QStringList{"&Copy\tCtrl+C", "Copy &Digest", "Copy &Path", "-", "(&D)Delete Select",
                                  "Delete All"}));

    // A right-click on another row selects it alone; a row with nothing to
    // copy but its path offers only Copy Path.
    QMenu* menu = openMenuByMouse(3);
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(selectedRows(), (std::vector<int>{3}));
    EXPECT_FALSE(item(menu, "copyAction")->isEnabled());
    EXPECT_FALSE(item(menu, "copyDigestAction")->isEnabled());
    EXPECT_TRUE(item(menu, "copyPathAction")->isEnabled());
    closeMenu(menu);
}

TEST_F(CopyTest, MenuKeyAndShiftF10OpenTheMenuAndItsDeletesUseTheCommands)
{
    addKinds();
    clickCell(1, 0);
    clickCell(3, 0, Qt::ControlModifier);
    for (const auto& [mods, key] : {std::pair{Qt::NoModifier, Qt::Key_Menu}, std::pair{Qt::ShiftModifier, Qt::Key_F10}}) {
        SCOPED_TRACE(key == Qt::Key_Menu ? "Menu" : "Shift+F10");
        QTest::keyClick(view(), key, mods);
        QMenu* menu = shownMenu();
        ASSERT_NE(menu, nullptr);
        EXPECT_EQ(menu, view()->ContextMenu());
        // Near the current row, inside the list.
        EXPECT_TRUE(view()->viewport()->rect().contains(view()->viewport()->mapFromGlobal(menu->pos())));
        closeMenu(menu);
    }
    // Opening the menu from the keyboard, unlike a right-click on an unselected row, leaves a
    // multiple selection alone; the delete below relies on both rows still being selected.
    EXPECT_EQ(selectedRows(), (std::vector<int>{1, 3}));

    // Delete Select and Delete All take the route's handlers.
    QTest::keyClick(view(), Qt::Key_Menu);
    QMenu* menu = shownMenu();
    ASSERT_NE(menu, nullptr);
    item(menu, "deleteSelectedAction")->trigger();
    closeMenu(menu);
    // Rows 1 and 3 are gone, and the remaining three keep their order.
    EXPECT_EQ(column0(), (QStringList{"/d/a", "/d/c", "/d/s"}));
    EXPECT_EQ(doc.m_nFileCount, 5);   // deleting leaves the counters

    // Opened while rows remain but after the selected ones were deleted, so the menu must not
    // depend on the earlier selection.
    QTest::keyClick(view(), Qt::Key_F10, Qt::ShiftModifier);
    menu = shownMenu();
    ASSERT_NE(menu, nullptr);
    item(menu, "deleteAllAction")->trigger();
    closeMenu(menu);
    EXPECT_EQ(list().GetItemCount(), 0);
    EXPECT_TRUE(ui.boxes.empty());
}

TEST_F(CopyTest, TheMenusCopyGoesAlongTheRouteAndTheViewTakesIt)
{
    RecordingTarget app;
    // The recording target is set up to accept the copy command. Without that, its empty record
    // would not prove that the view came first.
    app.Handle(res::ID_EDIT_COPY);
    frame->SetAppTarget(&app);
    addKinds();
    clickCell(0, 0);
    QMenu* menu = openMenuByMouse(0);
    ASSERT_NE(menu, nullptr);
    // Set once the menu is open, so the text found at the end can come only from the triggered
    // action.
    QApplication::clipboard()->setText(QStringLiteral("sentinel"));
    item(menu, "copyAction")->trigger();
    closeMenu(menu);
    // The view takes the copy before the application would.
    EXPECT_TRUE(app.received.empty());
    EXPECT_EQ(QApplication::clipboard()->text(), kDigestA + "  a");
}

} // namespace
