// The progress window of a slow run: it shows over the main window with the
// figures of the run, Stop ends the run leaving the rest pending, and
// closing the main window during a run stops it and then closes.
#include "DigestFeed.h"
#include "ProgressDialog.h"
#include "QtUiServices.h"
#include "ShellFixture.h"
#include "SlowFeed.h"
#include "WindowManagerClose.h"
#include "velmoraApp.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>

#include <algorithm>

namespace {

class ProgressWindow : public LiveWindowTest
{
protected:
    void SetUp() override
    {
        LiveWindowTest::SetUp();
        if (HasFatalFailure())
            return;

        // 100 files of "a", slow to read: about two seconds with two workers.
        for (int i = 0; i < 100; ++i) {
            list().InsertItem(0, writeFile(i));
        }
        view()->GetCheckList().SetWorkerCount(2);
        view()->GetCheckList().SetDigestEngine([](IDigestFeed& feed) {
            // Every file waits a little before it is read, one file at a
            // time, so the rows follow the slow source steadily.
            SlowFeed slow(feed, [](std::size_t) { return 40; });
            RunDigestFeedScalar(slow);
        });
    }
    // Starts the run as the toolbar button does; returns when the run is over.
    void run()
    {
        QToolBar* bar = m_frame->findChild<QToolBar*>(QStringLiteral("mainToolBar"));
        for (QAction* a : bar->actions())
            if (a->data().toUInt() == res::ID_MD5_RUN) {
                a->trigger();
                return;
            }
        ADD_FAILURE() << "no toolbar button for the run";
    }
};

TEST_F(ProgressWindow, ShowsForASlowRunWithItsFiguresAndStopEndsTheRun)
{
    bool seen = false;
    QString files, counts, current;
    int barValue = -1;
    bool menuBlocked = false;
    // Watches for the window from inside the run, then presses Stop.
    QTimer watch;
    QElapsedTimer since;
    since.start();
    QObject::connect(&watch, &QTimer::timeout, [&] {
        QDialog* dialog = progressDialog();
        if (!dialog) {
            if (since.elapsed() > 8000)
                watch.stop();
            return;
        }
        // Let some rows be applied first, and the window show them (it
        // refreshes on a timer of its own, so the rows may run ahead of it).
        if (digestedRows() < 10
            || dialog->findChild<QProgressBar*>(QStringLiteral("progressBar"))->value() == 0)
            return;
        watch.stop();
        seen = true;
        files = dialog->findChild<QLabel*>(QStringLiteral("progressFiles"))->text();
        counts = dialog->findChild<QLabel*>(QStringLiteral("progressCounts"))->text();
        current = dialog->findChild<QLabel*>(QStringLiteral("progressCurrentFile"))->text();
        barValue = dialog->findChild<QProgressBar*>(QStringLiteral("progressBar"))->value();
        // The main window takes no key or click meanwhile: Delete would
        // remove the selected row, the Clear All button every row.
        QTest::keyClick(view(), Qt::Key_Delete);
        QTest::keyClick(m_frame.get(), Qt::Key_F10, Qt::AltModifier);
        QTest::mouseClick(m_frame->findChild<QToolBar*>(QStringLiteral("mainToolBar")), Qt::LeftButton);
        menuBlocked = list().GetItemCount() == 100 && dialog->isVisible();
        QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("stopButton")), Qt::LeftButton);
    });
    view()->selectRow(99);
    ASSERT_TRUE(list().GetItemState(99, LVIS_SELECTED));
    watch.start(20);
    since.restart();
    run();

    ASSERT_TRUE(seen);
    EXPECT_TRUE(menuBlocked);
    EXPECT_TRUE(files.startsWith(QLatin1String("Files: "))) << files.toStdString();
    EXPECT_TRUE(files.endsWith(QLatin1String(" of 100"))) << files.toStdString();
    EXPECT_EQ(counts, QStringLiteral("Passed: 0    Modified: 0"));
    EXPECT_TRUE(current.contains(QLatin1String("/f"))) << current.toStdString();
    EXPECT_GT(barValue, 0);
    // Stopped part way: no box, the top rows done, the rest pending.
    EXPECT_EQ(progressDialog(), nullptr);
    const int done = digestedRows();
    EXPECT_GE(done, 10);
    EXPECT_LT(done, 100);
    for (int row = 0; row < 100; ++row)
        EXPECT_EQ(list().GetItemText(row, 2).isEmpty(), row >= done) << row;
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_FALSE(view()->GetCheckList().IsBusy());
}

TEST_F(ProgressWindow, EscapeStopsTheRunAndClosingTheMainWindowStopsItThenCloses)
{
    QTimer watch;
    int step = 0;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        QDialog* dialog = progressDialog();
        if (!dialog || !QTest::qWaitForWindowExposed(dialog, 100))
            return;
        watch.stop();
        step = 1;
        m_frame->close();   // during the run: stops it first
        step = m_frame->isVisible() ? 2 : 3;
    });
    watch.start(20);
    run();
    EXPECT_EQ(step, 2);   // the close waited for the run
    EXPECT_LT(digestedRows(), 100);
    EXPECT_TRUE(WaitFor([this] { return !m_frame->isVisible(); }));

    // Escape in the window stops as Stop does.
    QObject::disconnect(&watch, &QTimer::timeout, nullptr, nullptr);
    m_frame->show();
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (QDialog* dialog = progressDialog()) {
            watch.stop();
            QTest::keyClick(dialog, Qt::Key_Escape);
        }
    });
    const int before = digestedRows();
    watch.start(20);
    run();
    EXPECT_GT(digestedRows(), before);
    EXPECT_LT(digestedRows(), 100);
    EXPECT_EQ(progressDialog(), nullptr);
}

// The close box of the main window, as the window manager sends it, at any
// worker count and whether the progress window is up yet or not: the run
// stops and the window closes.
TEST_F(ProgressWindow, TheMainWindowsCloseBoxStopsTheRunAndCloses)
{
    const unsigned cap = CvelmoraApp::WorkerCountFor(99999);
    for (const unsigned workers : {1u, 2u, cap}) {
        for (const bool beforeTheWindow : {false, true}) {
            SCOPED_TRACE(testing::Message() << workers << " workers, "
                                            << (beforeTheWindow ? "before" : "after") << " the progress window shows");
            // More rows than the workers take at once, so that a stop leaves
            // some pending at every count (the cap grows with the CPUs).
            const int rows = std::max(100, 4 * static_cast<int>(workers));
            for (int i = list().GetItemCount(); i < rows; ++i) {
                list().InsertItem(0, writeFile(i));
            }
            for (int row = 0; row < list().GetItemCount(); ++row) {
                list().SetItemText(row, 2, QString());
                list().SetItemMarks(row, CListCtrl::ItemMarks{});   // pending again
            }
            view()->GetCheckList().SetWorkerCount(workers);
            // About two seconds of files at every count.
            const int delayMs = static_cast<int>(2000 * workers) / rows;
            view()->GetCheckList().SetDigestEngine([delayMs](IDigestFeed& feed) {
                SlowFeed slow(feed, [delayMs](std::size_t) { return delayMs; });
                RunDigestFeedScalar(slow);
            });
            m_frame->show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(m_frame.get()));

            QTimer watch;
            QElapsedTimer since;
            bool asked = false;
            QObject::connect(&watch, &QTimer::timeout, [&] {
                if (asked || (beforeTheWindow ? since.elapsed() < 100 : !progressDialog()))
                    return;
                asked = true;
                RequestCloseAsWindowManager(m_frame->windowHandle());
            });
            watch.start(10);
            since.start();
            run();
            watch.stop();
            EXPECT_TRUE(asked);
            EXPECT_LT(since.elapsed(), 3000) << "the run went on";
            EXPECT_LT(digestedRows(), rows);
            EXPECT_FALSE(view()->GetCheckList().IsBusy());
            EXPECT_TRUE(WaitFor([this] { return !m_frame->isVisible(); }));
        }
    }
}

// What the progress window shows for the figures a task gives: the bar by
// bytes while they tell the progress, by files once they do not (sizes
// unknown, or files that grow as they are read, as in /proc), and a time
// left only while the bytes can give one.
TEST(ProgressFigures, BarBytesAndTimeLeftFollowWhatTheBytesCanTell)
{
    constexpr std::uint64_t GB = 1000ull * 1000 * 1000;
    struct Case {
        const char* name;
        ProgressInfo p;
        int bar;              // 0..1000
        bool bytesOfTotal;    // the bytes text names a total
        bool timeLeft;        // an estimate after 10 s
    };
    const auto info = [](std::int64_t done, std::int64_t total, std::uint64_t bytesDone, std::uint64_t bytesTotal,
                         bool final, std::int64_t opened) {
        ProgressInfo p;
        p.filesDone = done;
        p.filesTotal = total;
        p.bytesDone = bytesDone;
        p.bytesTotal = bytesTotal;
        p.bytesTotalFinal = final;
        p.filesOpened = opened;
        return p;
    };
    const Case cases[] = {
        {"a quarter of the bytes", info(1, 4, 25, 100, true, 4), 250, true, true},
        {"half the opened files' bytes", info(0, 4, 50, 100, false, 2), 250, true, true},
        {"nothing opened yet", info(0, 4, 0, 0, false, 0), 0, true, false},
        {"only empty files", info(2, 4, 0, 0, false, 2), 500, true, false},
        {"files of unknown size", info(300, 1000, 5 * GB, 0, false, 300), 300, false, false},
        {"proc: far past the sizes", info(500, 1000, 43 * GB, 2 * GB, true, 1000), 500, false, false},
        {"a file that grew", info(0, 1, 150, 100, true, 1), 0, false, false},
        {"all read, as estimated", info(4, 4, 100, 100, true, 4), 1000, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(CProgressDlg::BarValue(c.p), c.bar);
        const QString bytes = CProgressDlg::BytesText(c.p);
        EXPECT_EQ(bytes.contains(QStringLiteral(" of ")), c.bytesOfTotal) << bytes.toStdString();
        const QString left = CProgressDlg::RemainingText(c.p, 10000);
        EXPECT_EQ(!left.isEmpty(), c.timeLeft) << left.toStdString();
        EXPECT_TRUE(CProgressDlg::RemainingText(c.p, CProgressDlg::kEstimateAfterMs - 1).isEmpty());
    }
}

} // namespace
