// The progress window of a long task: files (or a list's lines) and bytes done, passed and modified, the current file, and Stop.
#pragma once

#include "ProgressTask.h"

#include <QDialog>

#include <QElapsedTimer>

#include <atomic>

class QEventLoop;
class QLabel;
class QProgressBar;
class QPushButton;
class QTimer;

// Runs a task on the window's thread. For the first half second nothing is
// shown and user input waits (the window still repaints); after that the
// dialog shows over its parent, and the rest of the application repaints and
// resizes but takes no click, key, menu or drop until the task has ended.
// Stop, Escape and the dialog's close box ask the task to stop.
//
// The dialog is not modal in Qt's sense: Qt drops a window manager's close
// request for a window a modal one blocks, and the main window's close box
// must reach it during a run (it stops the run, then closes). Input to the
// other windows is held back by an application event filter instead.
class CProgressDlg : public QDialog
{
    Q_OBJECT
public:
    CProgressDlg(IProgressTask& task, const QString& caption, QWidget* parent);
    ~CProgressDlg() override;

    // Pumps the task until it has ended.
    void Run();

    // How long a task runs before the window shows.
    static constexpr int kShowAfterMs = 500;
    // How often the figures are refreshed (and the task pumped at the least).
    static constexpr int kRefreshMs = 50;
    // How long the task runs before an estimate of the time left is shown.
    static constexpr int kEstimateAfterMs = 2000;

    // The bar's position, 0..1000, by bytes: the bytes read of the bytes the
    // files come to, where the files not opened yet are taken to be as large
    // as the opened ones on average. By files instead where the bytes tell
    // nothing: none to go by, or more read than the estimate (files whose
    // size is unknown or grows as they are read, as in /proc).
    static int BarValue(const ProgressInfo& p);
    // The bytes the task comes to, estimated as BarValue does.
    static double EstimatedBytes(const ProgressInfo& p);
    // Whether the bytes are a measure of the task: some are expected and no
    // more than expected have been read.
    static bool BytesTellProgress(const ProgressInfo& p);
    // "Bytes: 1.2 MB of 3.4 MB"; just the bytes read once they are past the
    // sizes the files had.
    static QString BytesText(const ProgressInfo& p);
    // "About 12 s left" after `elapsedMs` of the task, once there is enough
    // to go by and the bytes tell the progress; empty otherwise.
    static QString RemainingText(const ProgressInfo& p, qint64 elapsedMs);

protected:
    void reject() override;
    // Swallows user input meant for any window but this one while it shows.
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void pump();
    void refresh();
    void stop();

    IProgressTask& m_task;
    QLabel* m_files = nullptr;
    QLabel* m_bytes = nullptr;
    QLabel* m_counts = nullptr;
    QLabel* m_current = nullptr;
    QLabel* m_found = nullptr;
    QLabel* m_lines = nullptr;   // a list load's lines, in place of files and counts
    QLabel* m_remaining = nullptr;
    QElapsedTimer m_clock;
    QProgressBar* m_bar = nullptr;
    QPushButton* m_stop = nullptr;
    QTimer* m_refresh = nullptr;
    QEventLoop* m_loop = nullptr;   // the loop Run is in, while it is
    bool m_ended = false;           // the task's Pump returned false
    bool m_holdingInput = false;    // the application's input is filtered by this dialog
    std::atomic<bool> m_wakePosted{false};   // a pump is queued from a worker's wake-up
};
