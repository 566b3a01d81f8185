// The main frame: title, menus, toolbar, status panes, keys, bars, recent files, drops.
#include "QtUiServices.h"
#include "Algorithms.h"
#include "ShellFixture.h"
#include "IdleHook.h"

#include <QDir>
#include <QClipboard>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QToolButton>
#include <QUrl>

using FrameTest = ShellTest;

TEST_F(FrameTest, TitleIsFixedWhateverIsOpened)
{
    const QString title = QStringLiteral("Velmora 1.1--Corvel");
    EXPECT_EQ(frame->windowTitle(), title);
    doc.SetPathName(QStringLiteral("/tmp/some file.iso"));
    view()->OnInitialUpdate();
    idle();
    EXPECT_EQ(frame->windowTitle(), title);
    // The one row proves that the file was taken in, so the title did not stay the same merely
    // because nothing was opened.
    EXPECT_EQ(list().GetItemCount(), 1);
}

TEST_F(FrameTest, ShowsTheEnglishMenuAndKeepsTheChineseOneOffTheWindow)
{
    QStringList titles;
    for (QAction* top : frame->menuBar()->actions())
        titles << top->text();
    EXPECT_EQ(titles, (QStringList{"File(&F)", "MD5(&M)", "Edit(&E)", "View(&V)", "Help(&H)"}));

    struct Item { unsigned id; const char* text; };
    // The texts are compared to the letter: the part after the tab is the shortcut, and the letter
    // after & is the mnemonic. Some items have the mnemonic in front, some at the end and some
    // none.
    const Item items[] = {
        {res::ID_FILE_NEW, "Open Single File\tCtrl+N(&N)"},
        {res::ID_FILE_OPEN, "Open MD5 MD5SUM* File...\tCtrl+O(&O)"},
        {res::ID_FILE_SAVE_AS, "Save(&A)..."},
        {res::ID_APP_EXIT, "Exit(&X)"},
        {res::ID_MD5_RUN, "Velmora"},
        {res::ID_DELETE_SELECTED, "(&D)Delete Select"},
        {res::ID_DELETE_ALL, "Delete All"},
        {res::ID_VIEW_TOOLBAR, "Tool Bar(&T)"},
        {res::ID_VIEW_STATUS_BAR, "Status Bar(&S)"},
        {res::ID_APP_ABOUT, "About velmora(&A)..."},
    };
    for (const Item& item : items) {
        SCOPED_TRACE(item.id);
        QAction* action = menuAction(item.id);
        ASSERT_NE(action, nullptr);
        EXPECT_EQ(action->text(), QString::fromUtf8(item.text));
        // The prompt of a command is its action's status tip, which is what the message pane shows
        // while the item is highlighted.
        EXPECT_EQ(action->statusTip(), res::Prompt(item.id));
    }
    QMenu* edit = menuNamed(QStringLiteral("Edit(&E)"));
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->actions().at(0)->text(), QStringLiteral("(&D)Delete Select"));

    QMenu* chinese = frame->DefaultMenu();
    ASSERT_NE(chinese, nullptr);
    EXPECT_FALSE(chinese->isVisible());
    // The size is asserted first because at() must not be called with an index past the end.
    ASSERT_EQ(chinese->actions().size(), 5);
    EXPECT_EQ(chinese->actions().at(0)->text(), QStringLiteral("文件(&F)"));
    EXPECT_EQ(chinese->actions().at(2)->menu()->actions().at(0)->text(), QStringLiteral("(&D)删除"));
    EXPECT_NE(chinese->window(), frame.get());
}

TEST_F(FrameTest, ToolbarHasFiveLargeButtonsWithTooltipsAndPromptsThenAddFolder)
{
    QToolBar* bar = toolBar();
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(frame->toolBarArea(bar), Qt::TopToolBarArea);
    EXPECT_TRUE(bar->isMovable());
    EXPECT_TRUE(bar->isFloatable());
    EXPECT_EQ(bar->allowedAreas(), Qt::AllToolBarAreas);
    // A 32 by 32 icon in a 40 by 36 button leaves 4 pixels at each side and 2 above and below.
    EXPECT_EQ(bar->iconSize(), QSize(32, 32));

    struct Button { unsigned id; const char* tooltip; const char* prompt; };
    // Tooltip and prompt are separate texts and may differ, even in language. The first tooltip
    // begins with a space, which the comparison includes.
    const Button buttons[] = {
        {res::ID_FILE_NEW, " verify Single file MD5", "Open Single file"},
        {res::ID_FILE_OPEN, "Open MD5 list File(MD5SUMS etc)", "Open MD5 list File(MD5SUMS etc)"},
        {res::ID_FILE_SAVE_AS, "保存", "保存文档"},
        {res::ID_MD5_RUN, "Run MD5 Check", "Run MD5 Check"},
        {res::ID_APP_ABOUT, "About", "About"},
        {res::ID_FILE_ADD_FOLDER, "Add Folder", "Add every file under a folder, with its digest"},
    };
    const QList<QAction*> actions = bar->actions();
    // Other tests pick buttons by position, such as 0 for Open Single File, 2 for Save and 4 for
    // About. A new button or separator before the end would shift them.
    ASSERT_EQ(actions.size(), 6);
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        QAction* action = actions[i];
        EXPECT_FALSE(action->isSeparator());
        // The action carries its command number as data, which ties a button to its command
        // without going by its text.
        EXPECT_EQ(action->data().toUInt(), buttons[i].id);
        auto* button = qobject_cast<QToolButton*>(bar->widgetForAction(action));
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->size(), QSize(40, 36));
        EXPECT_TRUE(button->autoRaise());   // flat
        EXPECT_EQ(button->toolTip(), QString::fromUtf8(buttons[i].tooltip));
        EXPECT_EQ(button->statusTip(), QString::fromUtf8(buttons[i].prompt));
        EXPECT_FALSE(action->icon().isNull());
    }
}

TEST_F(FrameTest, PointerOnAButtonShowsItsPromptThenTheIdleText)
{
    QLabel* message = pane("paneMessage");
    ASSERT_NE(message, nullptr);
    // OK is the text the pane returns to whenever nothing is pointed at.
    EXPECT_EQ(message->text(), QStringLiteral("OK"));
    QWidget* button0 = toolBar()->widgetForAction(toolBar()->actions().at(0));
    QWidget* button2 = toolBar()->widgetForAction(toolBar()->actions().at(2));
    QTest::mouseMove(button0);
    EXPECT_TRUE(WaitFor([&] { return message->text() == QStringLiteral("Open Single file"); })) << message->text().toStdString();
    // The pointer goes straight from one button to another, so the second prompt has to replace
    // the first without the idle text being waited for between them.
    QTest::mouseMove(button2);
    EXPECT_TRUE(WaitFor([&] { return message->text() == QStringLiteral("保存文档"); })) << message->text().toStdString();
    // A point in the list is off the toolbar, so the pane must go back to its idle text.
    QTest::mouseMove(view()->viewport(), QPoint(5, 5));
    EXPECT_TRUE(WaitFor([&] { return message->text() == QStringLiteral("OK"); })) << message->text().toStdString();
}

TEST_F(FrameTest, HighlightedMenuItemShowsItsPrompt)
{
    QLabel* message = pane("paneMessage");
    QMenu* edit = menuNamed(QStringLiteral("Edit(&E)"));
    ASSERT_NE(edit, nullptr);
    // Alt+E opens the menu with its first item highlighted.
    QTest::keyClick(frame.get(), Qt::Key_E, Qt::AltModifier);
    ASSERT_TRUE(WaitFor([&] { return edit->isVisible(); }));
    EXPECT_TRUE(WaitFor([&] { return message->text() == QStringLiteral("Delete Selected file"); }))
        << message->text().toStdString();
    // Moving down goes from Delete Select to Delete All, so the pane must follow the highlight and
    // not just the opening of the menu.
    QTest::keyClick(edit, Qt::Key_Down);
    EXPECT_TRUE(WaitFor([&] { return message->text() == QStringLiteral("Delete All"); }))
        << message->text().toStdString();
    // The first Escape closes the open menu. The second goes to the menu bar, which can keep its
    // own highlight after Alt+E has opened a menu from it.
    QTest::keyClick(edit, Qt::Key_Escape);
    QTest::keyClick(frame->menuBar(), Qt::Key_Escape);
    EXPECT_TRUE(WaitFor([&] { return !edit->isVisible() && message->text() == QStringLiteral("OK"); }))
        << message->text().toStdString();
}

TEST_F(FrameTest, CounterPanesShowZeroUntilIdleThenPrefixAndNumber)
{
    // A frame that has not been idle yet shows the panes' first texts.
    ScriptedUiServices otherUi;
    // This frame has its own document and services, and no idle() runs between building it and
    // reading its panes. As locals go in reverse order, it is destroyed before the two objects it
    // was built on.
    CvelmoraDoc otherDoc;
    CMainFrame fresh(otherDoc, otherUi);
    for (const char* name : {"paneFiles", "panePassed", "paneModified"})
        EXPECT_EQ(fresh.findChild<QLabel*>(QLatin1String(name))->text(), QStringLiteral("0")) << name;

    idle();
    EXPECT_EQ(pane("paneFiles")->text(), QStringLiteral("File Number 0"));
    EXPECT_EQ(pane("panePassed")->text(), QStringLiteral("Passed Files  0"));
    EXPECT_EQ(pane("paneModified")->text(), QStringLiteral("Modify Files 0"));

    // The document's counters are written directly; the panes read them at the next idle, with no
    // signal from the document. Note the two spaces after Passed Files, where the other two
    // prefixes have one.
    doc.m_nFileCount = 12;
    doc.m_nPassedCount = 7;
    doc.m_nModifiedCount = 5;
    idle();
    EXPECT_EQ(pane("paneFiles")->text(), QStringLiteral("File Number 12"));
    EXPECT_EQ(pane("panePassed")->text(), QStringLiteral("Passed Files  7"));
    EXPECT_EQ(pane("paneModified")->text(), QStringLiteral("Modify Files 5"));
}

TEST_F(FrameTest, PanesAreSizedToTheirTextAndACounterFromNineToTenWidensItsPane)
{
    QLabel* files = pane("paneFiles");
    doc.m_nFileCount = 9;
    idle();
    const int nine = files->width();
    const QFontMetrics fm(files->font());
    // The pane may be wider than its text because of margins, so only a lower limit is checked.
    EXPECT_GE(nine, fm.horizontalAdvance(QStringLiteral("File Number 9")));
    // One more digit must widen the pane, or the end of the number would be cut off.
    doc.m_nFileCount = 10;
    idle();
    EXPECT_EQ(files->text(), QStringLiteral("File Number 10"));
    EXPECT_GT(files->width(), nine);
    EXPECT_GE(files->width(), fm.horizontalAdvance(QStringLiteral("File Number 10")));
    // And narrower again when the number shrinks.
    doc.m_nFileCount = 3;
    idle();
    // The width must come back exactly, not just shrink. This counts on 3 and 9 being equally wide
    // in the pane's font.
    EXPECT_EQ(files->width(), nine);
}

TEST_F(FrameTest, PanesStayUnchangedWhileACommandRuns)
{
    RecordingTarget app;
    QString seenInside;
    // The application target stands in as the handler of About, so the test can look at the window
    // from inside a running command.
    app.Handle(res::ID_APP_ABOUT, [&] {
        doc.m_nFileCount = 42;
        // Idle work inside a command must leave the panes alone, or they would show counters from
        // the middle of an unfinished operation.
        idle();   // as a modal box inside the command would
        seenInside = pane("paneFiles")->text();
    });
    frame->SetAppTarget(&app);
    idle();
    menuAction(res::ID_APP_ABOUT)->trigger();
    // The idle() before the command had put 0 in the pane, so the 42 set inside was held back
    // until the command returned.
    EXPECT_EQ(seenInside, QStringLiteral("File Number 0"));
    idle();
    EXPECT_EQ(pane("paneFiles")->text(), QStringLiteral("File Number 42"));
}

TEST_F(FrameTest, LockPanesAreEmptyWhereTheLocksAreUnknown)
{
    idle();
    for (const char* name : {"paneCaps", "paneNum", "paneScrl"}) {
        QLabel* p = pane(name);
        ASSERT_NE(p, nullptr) << name;
        // An empty pane stands for an unknown state, which also looks the same as a lock that is
        // off.
        EXPECT_TRUE(p->text().isEmpty()) << name;
        // The pane keeps the room for its word while empty, so the layout need not move when a
        // word appears.
        EXPECT_GE(p->width(), QFontMetrics(p->font()).horizontalAdvance(QStringLiteral("CAP")));
    }
    // Seven panes, in order, the message pane first.
    const QStringList order{"paneMessage", "paneFiles", "panePassed", "paneModified",
                            "paneCaps", "paneNum", "paneScrl"};
    // Starting at -1 lets the first pane stand at x 0. Each later one must lie strictly to the
    // right of the one before, so two panes in the same place fail too.
    int lastX = -1;
    for (const QString& name : order) {
        QLabel* p = frame->findChild<QLabel*>(name);
        ASSERT_NE(p, nullptr);
        EXPECT_GT(p->x(), lastX) << name.toStdString();
        lastX = p->x();
    }
}

TEST_F(FrameTest, HidingTheStatusBarStopsTheRefreshAndShowingItShowsCurrentCounters)
{
    idle();
    QAction* statusItem = menuAction(res::ID_VIEW_STATUS_BAR);
    ASSERT_TRUE(statusItem->isCheckable());
    EXPECT_TRUE(statusItem->isChecked());
    statusItem->trigger();
    // The bar and its tick change within the command itself; no idle() is needed before these
    // checks.
    EXPECT_FALSE(statusBar()->isVisible());
    EXPECT_FALSE(statusItem->isChecked());

    doc.m_nFileCount = 8;
    doc.m_nPassedCount = 6;
    idle();
    // A hidden status bar is not refreshed, so the pane still has the text from the idle() at the
    // start, though the document now counts 8 files.
    EXPECT_EQ(pane("paneFiles")->text(), QStringLiteral("File Number 0"));

    statusItem->trigger();
    EXPECT_TRUE(statusBar()->isVisible());
    EXPECT_TRUE(statusItem->isChecked());
    // The counters catch up at the first idle after the bar is shown.
    idle();
    EXPECT_EQ(pane("paneFiles")->text(), QStringLiteral("File Number 8"));
    EXPECT_EQ(pane("panePassed")->text(), QStringLiteral("Passed Files  6"));
}

TEST_F(FrameTest, ToolBarItemTogglesTheBarAndItsTick)
{
    idle();
    QAction* barItem = menuAction(res::ID_VIEW_TOOLBAR);
    ASSERT_TRUE(barItem->isCheckable());
    EXPECT_TRUE(barItem->isChecked());
    barItem->trigger();
    EXPECT_FALSE(toolBar()->isVisible());
    EXPECT_FALSE(barItem->isChecked());
    barItem->trigger();
    EXPECT_TRUE(toolBar()->isVisible());
    EXPECT_TRUE(barItem->isChecked());
    // The tick follows the bar however it is hidden.
    toolBar()->hide();
    idle();
    EXPECT_FALSE(barItem->isChecked());
}

// The edit keys other than copy, Ctrl+S and F6/Shift+F6 are used up by the
// window and do nothing, also while the list has the focus. (Ctrl+C and
// Ctrl+Insert copy: CopyTest.)
TEST_F(FrameTest, EditKeysOtherThanCopySaveAndPaneKeysDoNothing)
{
    addRows(3);
    clickCell(1, 0);
    view()->setFocus();
    ASSERT_TRUE(view()->hasFocus());
    // A cut or copy would replace this text, so finding it unchanged shows that no key touched the
    // clipboard.
    QApplication::clipboard()->setText(QStringLiteral("sentinel"));
    idle();
    // These three commands have no handler here and are disabled, but their keys must still be
    // used up and not reach the list as ordinary input.
    EXPECT_FALSE(frame->Route().IsEnabled(res::ID_FILE_SAVE));
    EXPECT_FALSE(frame->Route().IsEnabled(res::ID_NEXT_PANE));
    EXPECT_FALSE(frame->Route().IsEnabled(res::ID_PREV_PANE));

    struct Key { Qt::Key key; Qt::KeyboardModifiers mods; const char* name; };
    const Key keys[] = {
        {Qt::Key_V, Qt::ControlModifier, "Ctrl+V"},
        {Qt::Key_X, Qt::ControlModifier, "Ctrl+X"},
        {Qt::Key_Z, Qt::ControlModifier, "Ctrl+Z"},
        {Qt::Key_Backspace, Qt::AltModifier, "Alt+Backspace"},
        {Qt::Key_Delete, Qt::ShiftModifier, "Shift+Delete"},
        {Qt::Key_Insert, Qt::ShiftModifier, "Shift+Insert"},
        {Qt::Key_S, Qt::ControlModifier, "Ctrl+S"},
        {Qt::Key_F6, Qt::NoModifier, "F6"},
        {Qt::Key_F6, Qt::ShiftModifier, "Shift+F6"},
    };
    // The rows are kept from before the first key, and each key is checked against them. A change
    // made by one key therefore shows under that key's name.
    const QStringList rows = column0();
    for (const Key& k : keys) {
        SCOPED_TRACE(k.name);
        QTest::keyClick(view(), k.key, k.mods);
        idle(5);
        EXPECT_TRUE(ui.dialogs.empty());
        EXPECT_TRUE(ui.boxes.empty());
        EXPECT_EQ(column0(), rows);
        EXPECT_EQ(selectedRows(), (std::vector<int>{1}));
        EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("sentinel"));
        // F6 and Shift+F6 would show here if they moved the focus to another pane.
        EXPECT_TRUE(view()->hasFocus());
    }
}

TEST_F(FrameTest, AcceleratorsReachTheirCommands)
{
    // The dialog is recorded and then cancelled, so the filter can be checked without opening
    // anything.
    ui.CancelFileDialog();
    QTest::keyClick(view(), Qt::Key_O, Qt::ControlModifier);
    ASSERT_EQ(ui.dialogs.size(), 1u);
    EXPECT_TRUE(ui.dialogs[0].bOpenFileDialog);
    // The filter is in the Windows form: name and pattern in turn, separated by bars, with two
    // bars at the end.
    EXPECT_EQ(ui.dialogs[0].filter, QStringLiteral("Checksum lists|") + ListFilePatterns()
                                          + QStringLiteral("|MD5SUMS File (MD5SUM*.*)|MD5SUMS.*|All Files (*.*)|*.*||"));

    // As the dialog shows it: the first filter shows every list Velmora
    // reads (a SHA256SUMS it has just saved among them), MD5 lists second.
    const QStringList groups =
        QtUiServices::NameFilterFromWindowsFilter(ui.dialogs[0].filter).split(QStringLiteral(";;"));
    ASSERT_EQ(groups.size(), 3);
    EXPECT_TRUE(groups[0].startsWith(QStringLiteral("Checksum lists ("))) << groups[0].toStdString();
    // On Windows MD5SUMS.* also finds a name with no extension, but in Qt's wildcards the dot must
    // be there. The conversion therefore adds plain MD5SUMS to the pattern.
    EXPECT_EQ(groups[1], QStringLiteral("MD5SUMS File (MD5SUM*.*) (MD5SUMS.* MD5SUMS)"));
    // The patterns are what stands between the brackets. For "Checksum lists (a b)" the bracket is
    // at 15 and the size is 20, so 20 - 15 - 2 = 3 characters are taken: "a b", without the
    // closing bracket.
    const qsizetype open = groups[0].indexOf(QLatin1Char('('));
    const QStringList first = groups[0].mid(open + 1, groups[0].size() - open - 2).split(QLatin1Char(' '));
    // One matching pattern is enough for a name. The names cover plain list names, a long name
    // ending in CHECKSUM and lists called after their file with an extension added.
    for (const char* name : {"MD5SUMS", "SHA256SUMS", "SHA512SUMS", "B2SUMS", "B3SUMS", "CHECKSUMS",
                             "Fedora-Workstation-40-1.14-x86_64-CHECKSUM", "image.iso.sha256", "a.b3",
                             "a.xxh128", "disc.sfv"})
        EXPECT_TRUE(QDir::match(first, QString::fromLatin1(name))) << name;
    // This rules out a pattern that lets everything through, which would pass all the names above.
    EXPECT_FALSE(QDir::match(first, QStringLiteral("image.iso"))) << "an image is no list";
}

TEST_F(FrameTest, AnEscapedExceptionGivesTheErrorBoxAndTheWindowGoesOn)
{
    RecordingTarget app;
    // The handler throws an empty text in mode 0 and one of 600 characters in mode 1, the two ends
    // of what the error box must cope with.
    int mode = 0;
    app.Handle(res::ID_APP_ABOUT, [&] {
        if (mode == 0)
            throw std::runtime_error("");
        throw std::runtime_error(std::string(600, 'x'));
    });
    frame->SetAppTarget(&app);
    idle();
    struct Case { const char* how; std::function<void()> fire; QString expected; };
    const Case cases[] = {
        {"toolbar", [&] { QTest::mouseClick(toolBar()->widgetForAction(toolBar()->actions().at(4)), Qt::LeftButton); },
         QStringLiteral("Internal application error.")},
        {"menu", [&] { menuAction(res::ID_APP_ABOUT)->trigger(); }, QStringLiteral("Command failed.")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        ui.boxes.clear();
        // The mode is set back for each case, as the one before left it at 1.
        mode = 0;
        c.fire();
        ASSERT_EQ(ui.boxes.size(), 1u);
        EXPECT_EQ(ui.boxes[0].caption, QStringLiteral("velmora"));
        EXPECT_EQ(ui.boxes[0].text, c.expected);
        EXPECT_EQ(ui.boxes[0].icon(), MB_ICONSTOP);
        mode = 1;
        c.fire();
        ASSERT_EQ(ui.boxes.size(), 2u);
        // A text of 600 characters is cut to its first 511.
        EXPECT_EQ(ui.boxes[1].text, QString(511, QLatin1Char('x')));
    }
    EXPECT_TRUE(frame->isVisible());
    // Two ways of starting the command, twice each, make 4. The command was still delivered after
    // every earlier exception.
    EXPECT_EQ(app.received.size(), 4u);
}

TEST_F(FrameTest, RouteOffersViewDocumentFrameThenApplication)
{
    RecordingTarget app;
    // The application could handle this command too, which makes the test tell something: the view
    // comes first on the route and takes it.
    app.Handle(res::ID_FILE_NEW);            // the view's: never reaches the application
    app.Handle(res::ID_APP_ABOUT);
    app.Handle(res::ID_FILE_SAVE);
    frame->SetAppTarget(&app);
    ui.CancelFileDialog();
    menuAction(res::ID_FILE_NEW)->trigger();
    // The recorded dialog shows that the view did run the command, so its absence from the
    // application's list is no lost command.
    EXPECT_EQ(ui.dialogs.size(), 1u);
    menuAction(res::ID_APP_ABOUT)->trigger();
    // Ctrl+S does nothing while no target handles the command. Giving the application a handler is
    // enough to make the key work.
    QTest::keyClick(view(), Qt::Key_S, Qt::ControlModifier);   // reaches a handler when there is one
    EXPECT_EQ(app.received, (std::vector<unsigned>{res::ID_APP_ABOUT, res::ID_FILE_SAVE}));
}

TEST_F(FrameTest, ExitClosesTheWindow)
{
    menuAction(res::ID_APP_EXIT)->trigger();
    EXPECT_FALSE(frame->isVisible());
}

TEST_F(FrameTest, FileMenuShowsReFileGrayedUntilThereAreRecentFiles)
{
    QMenu* file = menuNamed(QStringLiteral("File(&F)"));
    ASSERT_NE(file, nullptr);
    // Separators and hidden items are left out, so the result is what a user would read in the
    // menu from top to bottom.
    const auto visibleTexts = [file] {
        QStringList texts;
        for (QAction* a : file->actions())
            if (a->isVisible() && !a->isSeparator())
                texts << a->text();
        return texts;
    };
    // Unlike visibleTexts this also finds hidden actions, and it gives null when no action has the
    // text.
    const auto findText = [file](const QString& text) -> QAction* {
        for (QAction* a : file->actions())
            if (a->text() == text)
                return a;
        return nullptr;
    };

    // popup() returns at once, so the test waits for the menu to be shown, which is when the
    // recent files part is brought up to date. An action keeps its visible and enabled flags after
    // the menu is hidden, so they can be read then.
    file->popup(frame->mapToGlobal(QPoint(5, 5)));
    ASSERT_TRUE(WaitFor([&] { return file->isVisible(); }));
    file->hide();
    QAction* placeholder = findText(QStringLiteral("ReFile"));
    ASSERT_NE(placeholder, nullptr);
    EXPECT_TRUE(placeholder->isVisible());
    EXPECT_FALSE(placeholder->isEnabled());

    // The first path is long, to show that it is not shortened. The second has an ampersand, which
    // the menu must double or Qt would take it for a mnemonic and hide it.
    QStringList recent{QStringLiteral("/home/u/a very long folder name/with spaces/and more/file one.iso"),
                       QStringLiteral("/tmp/R&D/two.bin")};
    // The provider refers to the local list instead of copying it, so the later recent.clear()
    // reaches the menu without a new provider.
    frame->SetRecentFileProvider([&recent] { return recent; });
    RecordingTarget app;
    // Command numbers count from 0 and labels from 1, so the entry labelled 2 has the first number
    // plus 1.
    app.Handle(res::ID_FILE_MRU_FILE1 + 1);
    frame->SetAppTarget(&app);

    file->popup(frame->mapToGlobal(QPoint(5, 5)));
    ASSERT_TRUE(WaitFor([&] { return file->isVisible(); }));
    // The placeholder is hidden, not deleted; the same pointer is used again once the list is
    // empty.
    EXPECT_FALSE(placeholder->isVisible());
    EXPECT_EQ(visibleTexts(),
              (QStringList{"Open Single File\tCtrl+N(&N)", "Open MD5 MD5SUM* File...\tCtrl+O(&O)",
                           "Add Folder...\tCtrl+Shift+N(&D)", "Save(&A)...", QString::fromUtf16(u"Save Digests As\u2026\tCtrl+Shift+S(&G)"),
                           "&1 " + recent[0], "&2 /tmp/R&&D/two.bin", "Exit(&X)"}));
    QAction* second = findText(QStringLiteral("&2 /tmp/R&&D/two.bin"));
    ASSERT_NE(second, nullptr);
    EXPECT_TRUE(second->isEnabled());
    EXPECT_EQ(second->statusTip(), QStringLiteral("Check this file"));
    second->trigger();
    file->hide();
    EXPECT_EQ(app.received, (std::vector<unsigned>{res::ID_FILE_MRU_FILE1 + 1}));

    // With the list empty again the next opening must bring the placeholder back and take the old
    // entries out.
    recent.clear();
    file->popup(frame->mapToGlobal(QPoint(5, 5)));
    ASSERT_TRUE(WaitFor([&] { return file->isVisible(); }));
    file->hide();
    EXPECT_TRUE(placeholder->isVisible());
    EXPECT_FALSE(findText(QStringLiteral("&1 ") + QStringLiteral("/home/u/a very long folder name/with spaces/and more/file one.iso")));
}

namespace {

// Drags `urls` onto the window as the window system would deliver them.
bool DropUrls(QWidget* window, const QList<QUrl>& urls)
{
    // The events only point to this data, so it must live until both have been handled.
    QMimeData mime;
    mime.setUrls(urls);
    const QPoint at = window->rect().center();
    QDragEnterEvent enter(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    // The events go to the native window's object and not to the widget, so they pass through Qt's
    // own delivery to the widgets inside.
    QCoreApplication::sendEvent(window->windowHandle(), &enter);
    // After a refused entry no drop is sent, as with a real drag.
    if (!enter.isAccepted())
        return false;
    QDropEvent drop(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(window->windowHandle(), &drop);
    return drop.isAccepted();
}

} // namespace

TEST_F(FrameTest, DroppedLocalFilesReachTheHandlerInOrder)
{
    // The web address stands between the two local files, so leaving it out must not disturb their
    // order.
    const QList<QUrl> urls{QUrl::fromLocalFile(QStringLiteral("/tmp/one.txt")),
                           QUrl(QStringLiteral("https://example.com/x")),
                           QUrl::fromLocalFile(QStringLiteral("/tmp/two words.txt"))};
    // No handler yet: the window refuses drops.
    EXPECT_FALSE(DropUrls(frame.get(), urls));

    std::vector<QStringList> drops;
    frame->SetDropHandler([&](const QStringList& paths) { drops.push_back(paths); });
    EXPECT_TRUE(DropUrls(frame.get(), urls));
    // The handler may run after the drop event has returned, so the test waits for it.
    ASSERT_TRUE(WaitFor([&] { return drops.size() == 1u; }));
    // One drop gives one call with all its local paths, not a call for each file.
    EXPECT_EQ(drops[0], (QStringList{"/tmp/one.txt", "/tmp/two words.txt"}));

    // A name's bytes that are not UTF-8 arrive percent-encoded and are kept.
    drops.clear();
    EXPECT_TRUE(DropUrls(frame.get(), {QUrl::fromEncoded("file:///tmp/caf%E9%20x.txt")}));
    ASSERT_TRUE(WaitFor([&] { return drops.size() == 1u; }));
    // The byte E9 is not valid UTF-8 before a space, so it is kept as the lone surrogate DC00 + E9
    // = DCE9, from which the byte can be restored. The %20 is decoded to a space as usual.
    EXPECT_EQ(drops[0], QStringList{QString::fromUtf16(u"/tmp/caf\xdce9 x.txt")});

    // A handler that throws ends in the error box; the window goes on.
    frame->SetDropHandler([](const QStringList&) { throw std::runtime_error("drop failed"); });
    EXPECT_TRUE(DropUrls(frame.get(), urls));
    ASSERT_TRUE(WaitFor([&] { return ui.boxes.size() == 1u; }));
    EXPECT_EQ(ui.boxes[0].text, QStringLiteral("drop failed"));
    EXPECT_TRUE(frame->isVisible());
}

TEST(IdleHookTest, RunsHandlersWhenTheLoopWaitsAndStopsAfterRemoval)
{
    int runs = 0;
    // The token is the only handle for taking the handler out again.
    const int token = IdleHook::Instance().Add([&runs] { ++runs; });
    QEventLoop loop;
    // The loop has nothing to do until the timer ends it after 20 ms, so it goes to wait, and that
    // is when the handlers run.
    QTimer::singleShot(20, &loop, &QEventLoop::quit);
    loop.exec();
    // How often the loop waits is not fixed, so only one run at least is asked for.
    EXPECT_GT(runs, 0);
    IdleHook::Instance().Remove(token);
    // The count is taken after the removal, and a second loop of the same length must not change
    // it.
    const int before = runs;
    QTimer::singleShot(20, &loop, &QEventLoop::quit);
    loop.exec();
    EXPECT_EQ(runs, before);
}
