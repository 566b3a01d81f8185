// Settings/Threads against the window: at every setting, capped as the
// program caps it, a run whose workers keep every CPU busy shows its
// progress window within a second and answers Stop within 0.1 s.
//
// VELMORA_MEASURE_WORKERS="2 16 64 256" runs the same measurement at those
// raw worker counts (no cap) and prints the figures instead of checking them.
#include "DigestFeed.h"
#include "QtUiServices.h"
#include "ShellFixture.h"
#include "SlowFeed.h"
#include "velmoraApp.h"

#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>

#include <chrono>
#include <cstdio>
#include <thread>

namespace {

struct RunTimes {
    qint64 shownMs = -1;     // from the start of the run to the window on screen
    qint64 stopMs = -1;      // from Stop to the end of the run
    int rowsAtStop = 0;      // rows digested by then
};

class Threads : public LiveWindowTest
{
protected:
    void SetUp() override
    {
        LiveWindowTest::SetUp();
        if (HasFatalFailure())
            return;
        for (int i = 0; i < kFiles; ++i) {
            writeFile(i);
        }
    }
    // Fills the list afresh, runs it with `workers` and presses Stop one
    // second after the window has shown.
    RunTimes Measure(unsigned workers)
    {
        list().DeleteAllItems();
        for (int i = 0; i < kFiles; ++i)
            list().InsertItem(0, m_tmp.path() + QStringLiteral("/f%1").arg(i));
        view()->GetCheckList().SetWorkerCount(workers);
        // Every file keeps a CPU busy for a while before it is digested, as a
        // large file would: the workers compete with the window's thread for
        // the CPUs, which is what a high thread count does. The spin is timed
        // by the clock, so it grows with the workers to keep the run's length
        // (about 8 s of files) the same at every count, on any number of CPUs.
        const int costMs = static_cast<int>(2 * workers);
        view()->GetCheckList().SetDigestEngine([costMs](IDigestFeed& feed) {
            SlowFeed busy(feed, [costMs](std::size_t) { return costMs; }, SlowFeed::Wait::Spin);
            RunDigestFeedScalar(busy);
        });

        RunTimes times;
        QElapsedTimer sinceStart, sinceStop;
        QTimer watch;
        QObject::connect(&watch, &QTimer::timeout, [&] {
            QWidget* dialog = VisibleProgressDialog();
            if (!dialog)
                return;
            if (times.shownMs < 0)
                times.shownMs = sinceStart.elapsed();
            if (sinceStart.elapsed() < times.shownMs + 1000)
                return;
            watch.stop();
            times.rowsAtStop = digestedRows();
            sinceStop.start();
            QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("stopButton")), Qt::LeftButton);
        });
        watch.start(10);
        sinceStart.start();
        for (QAction* a : m_frame->findChild<QToolBar*>(QStringLiteral("mainToolBar"))->actions())
            if (a->data().toUInt() == res::ID_MD5_RUN)
                a->trigger();   // returns once the run is over
        if (sinceStop.isValid())
            times.stopMs = sinceStop.elapsed();
        return times;
    }

    // Enough files for several seconds at every worker count.
    static constexpr int kFiles = 4000;
};

TEST_F(Threads, EverySettingShowsTheWindowWithinASecondAndStopsWithinATenth)
{
    if (const QByteArray raw = qgetenv("VELMORA_MEASURE_WORKERS"); !raw.isEmpty()) {
        for (const QByteArray& word : raw.split(' ')) {
            const unsigned workers = word.toUInt();
            if (workers == 0)
                continue;
            const RunTimes t = Measure(workers);
            std::printf("workers %4u: window after %5lld ms, stop answered in %4lld ms, %5d rows in the first second shown\n",
                        workers, static_cast<long long>(t.shownMs), static_cast<long long>(t.stopMs), t.rowsAtStop);
        }
        return;
    }
    // The settings as the program reads them: "99999" is capped.
    for (const int setting : {1, 2, 16, 99999}) {
        SCOPED_TRACE(setting);
        const unsigned workers = CvelmoraApp::WorkerCountFor(setting);
        const RunTimes t = Measure(workers);
        ASSERT_GE(t.shownMs, 0) << "the window never showed";
        EXPECT_LT(t.shownMs, 1000);
        ASSERT_GE(t.stopMs, 0) << "the run ended before Stop";
        EXPECT_LT(t.stopMs, 100);
        EXPECT_GT(t.rowsAtStop, 0);
        EXPECT_LT(digestedRows(), kFiles);
    }
}

} // namespace
