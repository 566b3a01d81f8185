// A started main window with scripted dialogs, and helpers to drive it.
#pragma once

#include "CmdUI.h"
#include "MainFrm.h"
#include "QtUiServices.h"
#include "Resources.h"
#include "ScriptedUiServices.h"
#include "velmoraDoc.h"
#include "velmoraView.h"

#include <QFile>
#include <QAction>
#include <QDialog>
#include <QApplication>
#include <QEventLoop>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <gtest/gtest.h>
#include <memory>
#include <ostream>

// Readable QString values in GoogleTest's failure messages.
inline void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}

// Qt Test's QTRY_* macros report to Qt Test, not to GoogleTest: wait with
// this and assert on its result instead.
template <class Condition>
bool WaitFor(Condition condition, int timeoutMs = 5000)
{
    return QTest::qWaitFor(condition, timeoutMs);
}

// The progress window while it is on screen, or null.
inline QDialog* VisibleProgressDialog()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == QLatin1String("progressDialog") && w->isVisible())
            return qobject_cast<QDialog*>(w);
    return nullptr;
}

class ShellTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        frame = std::make_unique<CMainFrame>(doc, ui);
        // The start-up route for an empty document.
        doc.OnNewDocument();
        view()->OnInitialUpdate();
        frame->show();
        activate();
    }

    void TearDown() override { frame.reset(); }

    // Offscreen has no window manager: nothing is active after a dialog.
    void activate()
    {
        frame->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(frame.get()));
    }

    // Lets the event loop drain and wait, so idle-time updates run.
    static void idle(int ms = 30)
    {
        QEventLoop loop;
        QTimer::singleShot(ms, &loop, &QEventLoop::quit);
        loop.exec();
    }

    CvelmoraView* view() const { return frame->GetActiveView(); }
    CListCtrl& list() const { return view()->GetListCtrl(); }
    CListModel& model() const { return view()->GetListModel(); }
    QLabel* pane(const char* name) const { return frame->findChild<QLabel*>(QLatin1String(name)); }
    QToolBar* toolBar() const { return frame->findChild<QToolBar*>(QStringLiteral("mainToolBar")); }
    QStatusBar* statusBar() const { return frame->findChild<QStatusBar*>(QStringLiteral("statusBar")); }

    // The English menu item that carries command `id`.
    QAction* menuAction(unsigned id) const
    {
        for (QAction* top : frame->menuBar()->actions())
            if (QMenu* menu = top->menu())
                for (QAction* item : menu->actions())
                    if (!item->isSeparator() && item->data().toUInt() == id)
                        return item;
        return nullptr;
    }
    QMenu* menuNamed(const QString& text) const
    {
        for (QAction* top : frame->menuBar()->actions())
            if (top->text() == text)
                return top->menu();
        return nullptr;
    }

    // Rows "r0" (top) .. "r<n-1>", each with its MD5 cell filled.
    void addRows(int n)
    {
        for (int i = n - 1; i >= 0; --i) {
            list().InsertItem(0, QStringLiteral("/data/r%1").arg(i));
            list().SetItemText(0, 1, QStringLiteral("r%1").arg(i));
            list().SetItemText(0, 2, QStringLiteral("md5-%1").arg(i));
        }
    }
    QStringList column0() const
    {
        QStringList out;
        for (int r = 0; r < list().GetItemCount(); ++r)
            out << list().GetItemText(r, 0);
        return out;
    }
    std::vector<int> selectedRows() const
    {
        std::vector<int> rows;
        for (int r = 0; r < list().GetItemCount(); ++r)
            if (list().GetItemState(r, LVIS_SELECTED))
                rows.push_back(r);
        return rows;
    }
    QPoint cellCenter(int row, int column) const
    {
        return view()->visualRect(view()->GetListModel().index(row, column)).center();
    }
    void clickCell(int row, int column, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        QTest::mouseClick(view()->viewport(), Qt::LeftButton, mods, cellCenter(row, column));
    }

    ScriptedUiServices ui;
    CvelmoraDoc doc;
    std::unique_ptr<CMainFrame> frame;
};

// A started main window with the real dialogs and progress window
// (offscreen) and a folder of its own for files; derived fixtures call
// SetUp first and add their files and engines.
class LiveWindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_tmp.isValid());
        m_frame = std::make_unique<CMainFrame>(m_doc, m_ui);
        m_ui.SetMainWindow(m_frame.get());
        m_doc.OnNewDocument();
        view()->OnInitialUpdate();
        m_frame->show();
        m_frame->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(m_frame.get()));
    }
    void TearDown() override { m_frame.reset(); }

    CvelmoraView* view() const { return m_frame->GetActiveView(); }
    CListCtrl& list() const { return view()->GetListCtrl(); }
    CListModel& model() const { return view()->GetListModel(); }
    static QDialog* progressDialog() { return VisibleProgressDialog(); }
    // Writes the file "f<i>" of one byte ("a") in the test's folder; its path.
    QString writeFile(int i) const
    {
        const QString path = m_tmp.path() + QStringLiteral("/f%1").arg(i);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
        f.write("a");
        return path;
    }
    // Rows whose digest cell is filled.
    int digestedRows() const
    {
        int n = 0;
        for (int row = 0; row < list().GetItemCount(); ++row)
            n += !list().GetItemText(row, 2).isEmpty();
        return n;
    }

    QTemporaryDir m_tmp;
    CvelmoraDoc m_doc;
    QtUiServices m_ui;
    std::unique_ptr<CMainFrame> m_frame;
};

// A stand-in for the application: records the commands it gets and can be
// told to throw from them.
class RecordingTarget : public CCmdTarget
{
public:
    void Handle(unsigned id, std::function<void()> work = {})
    {
        MapCommand(id, [this, id, work] {
            received.push_back(id);
            if (work)
                work();
        });
    }
    std::vector<unsigned> received;
};
