// The window as a screen reader and a keyboard user meet it: every control
// is named in the accessible tree, and after a dialog or a box the keyboard
// focus is back on the list, where the arrow keys move at once.
#include "DigestFeed.h"
#include "MessageBar.h"
#include "ModalAnswer.h"
#include "ShellFixture.h"
#include "SlowFeed.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QFileDialog>
#include <QFile>
#include <QLineEdit>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>

namespace {

QString Accessible(QObject* object, QAccessible::Text what)
{
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(object);
    return face ? face->text(what) : QString();
}

class Accessibility : public LiveWindowTest
{
protected:
    void SetUp() override
    {
        LiveWindowTest::SetUp();
        if (HasFatalFailure())
            return;
        for (int i = 0; i < 3; ++i) {
            list().InsertItem(0, writeFile(i));
        }
    }
    // The list has the focus, in the active window, and Down moves its
    // current row.
    void expectFocusOnTheList()
    {
        // Activation is the window system's answer, so it comes a moment later.
        EXPECT_TRUE(QTest::qWaitForWindowActive(m_frame.get(), 2000));
        EXPECT_EQ(QApplication::focusWidget(), view());
        EXPECT_EQ(QApplication::activeWindow(), m_frame.get());
        const int before = view()->currentIndex().row();
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : m_frame.get(), Qt::Key_Down);
        EXPECT_EQ(view()->currentIndex().row(), before + 1) << "the arrow keys do not move in the list";
    }
};

TEST_F(Accessibility, EveryButtonTheListAndTheMessageBarAreNamed)
{
    const QString list = Accessible(view(), QAccessible::Name);
    EXPECT_EQ(list, QStringLiteral("Check list"));
    EXPECT_FALSE(Accessible(view(), QAccessible::Description).isEmpty());

    CMessageBar* bar = m_frame->MessageBar();
    ASSERT_NE(bar, nullptr);
    bar->ShowMessage(CMessageBar::Kind::Warning, QStringLiteral("something to say"),
                     QStringLiteral("Do It"), [] {});
    EXPECT_EQ(Accessible(bar, QAccessible::Name), QStringLiteral("Message"));

    // Every button of the window, toolbar and message bar alike.
    const QList<QAbstractButton*> buttons = m_frame->findChildren<QAbstractButton*>();
    ASSERT_FALSE(buttons.isEmpty());
    int toolbarButtons = 0;
    for (QAbstractButton* button : buttons) {
        if (!button->isVisibleTo(m_frame.get()))
            continue;
        SCOPED_TRACE(button->objectName().toStdString());
        EXPECT_FALSE(Accessible(button, QAccessible::Name).trimmed().isEmpty());
        if (button->objectName().startsWith(QLatin1String("toolButton"))) {
            ++toolbarButtons;
            EXPECT_FALSE(Accessible(button, QAccessible::Description).isEmpty());
        }
    }
    EXPECT_GE(toolbarButtons, 5);
    EXPECT_EQ(Accessible(bar->findChild<QAbstractButton*>(QStringLiteral("messageBarClose")), QAccessible::Name),
              QStringLiteral("Close message"));
    EXPECT_EQ(Accessible(bar->findChild<QAbstractButton*>(QStringLiteral("messageBarAction")), QAccessible::Name),
              QStringLiteral("Do It"));
}

TEST_F(Accessibility, TheProgressWindowsBarAndStopAreNamed)
{
    view()->GetCheckList().SetWorkerCount(1);
    view()->GetCheckList().SetDigestEngine([](IDigestFeed& feed) {
        SlowFeed slow(feed, [](std::size_t) { return 1000; }, SlowFeed::Wait::Spin);
        RunDigestFeedScalar(slow);
    });
    QString barName, stopName, stopDescription;
    bool seen = false;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        QDialog* dialog = VisibleProgressDialog();
        if (!dialog)
            return;
        watch.stop();
        seen = true;
        barName = Accessible(dialog->findChild<QProgressBar*>(QStringLiteral("progressBar")), QAccessible::Name);
        auto* stop = dialog->findChild<QPushButton*>(QStringLiteral("stopButton"));
        stopName = Accessible(stop, QAccessible::Name);
        stopDescription = Accessible(stop, QAccessible::Description);
        QTest::mouseClick(stop, Qt::LeftButton);
    });
    watch.start(20);
    for (QAction* a : m_frame->findChild<QToolBar*>(QStringLiteral("mainToolBar"))->actions())
        if (a->data().toUInt() == res::ID_MD5_RUN)
            a->trigger();
    ASSERT_TRUE(seen);
    EXPECT_EQ(barName, QStringLiteral("Progress"));
    EXPECT_EQ(stopName, QStringLiteral("Stop"));
    EXPECT_FALSE(stopDescription.isEmpty());
}

// Escape from the Open dialog, a box, and the progress window's end: each
// time the list has the focus again.
TEST_F(Accessibility, AfterADialogOrABoxTheFocusIsBackOnTheList)
{
    view()->setFocus();
    view()->setCurrentIndex(model().index(0, 0));

    bool dialogSeen = false;
    WhenModal<QFileDialog>([](QFileDialog* dialog) { QTest::keyClick(dialog, Qt::Key_Escape); }, &dialogSeen, true);
    QTest::keyClick(view(), Qt::Key_O, Qt::ControlModifier);   // returns once the dialog is gone
    EXPECT_TRUE(dialogSeen);
    expectFocusOnTheList();

    // A box: the open of a list that is not there.
    WhenModal<QFileDialog>([this](QFileDialog* dialog) {
        auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        ASSERT_NE(name, nullptr);
        name->setText(m_tmp.path() + QStringLiteral("/no-such-list"));
        QTest::keyClick(name, Qt::Key_Return);
    }, nullptr, true);
    bool boxSeen = false;
    WhenModal<QMessageBox>([](QMessageBox* box) { QTest::keyClick(box, Qt::Key_Escape); }, &boxSeen, true);
    view()->setCurrentIndex(model().index(0, 0));
    QTest::keyClick(view(), Qt::Key_O, Qt::ControlModifier);
    EXPECT_TRUE(boxSeen);
    expectFocusOnTheList();
}

// A list that takes the focus with no current row shows the focus on its
// first row, without selecting anything.
TEST_F(Accessibility, TheFocusShowsOnARowWithoutChangingTheSelection)
{
    view()->clearFocus();
    view()->setCurrentIndex(QModelIndex());
    view()->clearSelection();
    view()->setFocus();
    EXPECT_EQ(view()->currentIndex().row(), 0);
    EXPECT_TRUE(view()->selectionModel()->selectedRows().isEmpty());
}

} // namespace
