/*
 * Drives a task to its end from nested event loops on the window's thread and shows how far it has
 * come. The task is pumped by Run() itself, by the refresh timer, by a worker's wake-up queued to
 * this thread and by stop(). The first Pump() that returns false sets m_ended and quits whichever
 * loop Run() is in. The static functions turn a ProgressInfo into texts and a bar position and
 * need no dialog. The task must outlive the dialog, whose destructor still calls it.
 */
#include "ProgressDialog.h"
#include "Texts.h"
#include "FileName.h"

#include <QApplication>
#include <QCloseEvent>
#include <QEventLoop>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>

#include <algorithm>

namespace {

// Units are steps of 1024 under the customary names, with one decimal: 1572864 bytes read "1.5 MB"
// in an English locale.
QString Size(std::uint64_t bytes)
{
    return QLocale::system().formattedDataSize(static_cast<qint64>(bytes), 1, QLocale::DataSizeTraditionalFormat);
}

} // namespace

CProgressDlg::CProgressDlg(IProgressTask& task, const QString& caption, QWidget* parent)
    : QDialog(parent)
    , m_task(task)
{
    setObjectName(QStringLiteral("progressDialog"));
    setWindowTitle(caption);
    setWindowModality(Qt::NonModal);   // see the class comment
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

    auto* layout = new QVBoxLayout(this);
    const auto label = [this, layout](const char* name) {
        auto* l = new QLabel(this);
        l->setObjectName(QLatin1String(name));
        l->setTextFormat(Qt::PlainText);   // file names are shown as they are
        layout->addWidget(l);
        return l;
    };
    // Each call also adds its label to the layout, so the order of these lines is the order on
    // screen. The hidden labels appear once refresh() gets a count for them that is not negative.
    m_found = label("progressFound");
    m_found->hide();
    m_lines = label("progressLines");
    m_lines->hide();
    m_files = label("progressFiles");
    m_bytes = label("progressBytes");
    m_counts = label("progressCounts");
    m_current = label("progressCurrentFile");
    m_current->setMinimumWidth(QFontMetrics(font()).averageCharWidth() * 60);
    m_bar = new QProgressBar(this);
    m_bar->setObjectName(QStringLiteral("progressBar"));
    m_bar->setAccessibleName(res::text::ProgressBarAccessibleName());
    m_bar->setRange(0, 1000);
    layout->addWidget(m_bar);
    m_remaining = label("progressRemaining");
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    m_stop = new QPushButton(QStringLiteral("Stop"), this);
    m_stop->setObjectName(QStringLiteral("stopButton"));
    m_stop->setAccessibleDescription(res::text::StopAccessibleDescription());
    buttons->addWidget(m_stop);
    layout->addLayout(buttons);
    connect(m_stop, &QPushButton::clicked, this, &CProgressDlg::stop);

    // Only Run() starts the timer. It pumps before it refreshes, so the figures shown include what
    // that pump did.
    m_refresh = new QTimer(this);
    m_refresh->setInterval(kRefreshMs);
    connect(m_refresh, &QTimer::timeout, this, [this] {
        pump();
        refresh();
    });
}

CProgressDlg::~CProgressDlg()
{
    // Run() clears this flag on its normal way out; the check covers a dialog destroyed before
    // Run() got that far.
    if (m_holdingInput)
        qApp->removeEventFilter(this);
    m_task.SetWakeHandler({});
}

bool CProgressDlg::eventFilter(QObject* watched, QEvent* event)
{
    // The filter sits on the application, so it sees the events of all windows. Only the input
    // types listed go on to the checks below; painting, resizing, timers and close requests pass.
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::ContextMenu:
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TabletPress:
    case QEvent::TabletRelease:
    case QEvent::InputMethod:
        break;
    default:
        return false;
    }
    // This dialog's own widgets and window take their input.
    if (auto* widget = qobject_cast<QWidget*>(watched); widget && (widget == this || isAncestorOf(widget)))
        return false;
    // Input reaches the native window first and is handed on to the widgets from there. Without
    // this exception Stop and Escape would be dead too.
    if (auto* window = qobject_cast<QWindow*>(watched); window && window == windowHandle())
        return false;
    // A key held back as an override is used by no shortcut either.
    if (event->type() == QEvent::ShortcutOverride)
        event->accept();
    else
        event->ignore();   // a drop is refused, not taken
    return true;
}

void CProgressDlg::Run()
{
    // A worker's wake-up becomes one queued pump on this thread; further
    // wake-ups wait until that pump has run. Queued calls die with `this`.
    m_task.SetWakeHandler([this] {
        // exchange() returns the old value, so of several wake-ups in a row only the first posts a
        // call.
        if (!m_wakePosted.exchange(true))
            QMetaObject::invokeMethod(this, [this] {
                // Cleared before the pump: a wake-up that arrives while the task is being pumped
                // then posts another pump and is not lost.
                m_wakePosted = false;
                pump();
            }, Qt::QueuedConnection);
    });
    m_refresh->start();
    m_clock.start();

    QEventLoop loop;
    m_loop = &loop;
    // Pumped once before any loop: a task that ends here enters neither of the loops below.
    pump();
    if (!m_ended) {
        // Short tasks finish unseen; user input waits meanwhile.
        QTimer::singleShot(kShowAfterMs, &loop, &QEventLoop::quit);
        // Excluded input stays queued and is delivered later. The loop ends by the timer or by
        // pump(), and m_ended tells which.
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    }
    if (!m_ended) {
        refresh();
        qApp->installEventFilter(this);
        m_holdingInput = true;
        show();
        loop.exec();
        hide();
        qApp->removeEventFilter(this);
        m_holdingInput = false;
    }
    m_loop = nullptr;
    m_refresh->stop();
    m_task.SetWakeHandler({});
}

void CProgressDlg::pump()
{
    // A queued wake-up or a timer tick can still arrive after the end; Pump() is not called again
    // once it has returned false.
    if (m_ended)
        return;
    if (!m_task.Pump()) {
        m_ended = true;
        if (m_loop)
            m_loop->quit();
    }
}

void CProgressDlg::refresh()
{
    const ProgressInfo p = m_task.Progress();
    m_files->setText(QStringLiteral("Files: %1 of %2").arg(p.filesDone).arg(p.filesTotal));
    m_bytes->setText(BytesText(p));
    m_counts->setText(p.tally);
    m_current->setText(QFontMetrics(m_current->font())
                           .elidedText(FileName::ForDisplay(p.currentFile), Qt::ElideMiddle,
                                       m_current->width()));
    if (p.linesRead >= 0) {
        // A list load: no files to count, only the list's lines.
        m_lines->setText(QStringLiteral("Lines read: %1").arg(p.linesRead));
        m_lines->show();
        m_files->hide();
        m_counts->hide();
    }
    if (p.filesFound >= 0) {
        m_found->setText(QStringLiteral("Files found: %1").arg(p.filesFound));
        m_found->show();
    }
    m_bar->setValue(BarValue(p));
    m_remaining->setText(RemainingText(p, m_clock.isValid() ? m_clock.elapsed() : 0));
}

QString CProgressDlg::BytesText(const ProgressInfo& p)
{
    if (p.bytesDone > p.bytesTotal)
        return QStringLiteral("Bytes: %1").arg(Size(p.bytesDone));
    // While the total can still grow it is only a lower bound, hence "at least".
    return p.bytesTotalFinal ? QStringLiteral("Bytes: %1 of %2").arg(Size(p.bytesDone), Size(p.bytesTotal))
                             : QStringLiteral("Bytes: %1 of at least %2").arg(Size(p.bytesDone), Size(p.bytesTotal));
}

QString CProgressDlg::RemainingText(const ProgressInfo& p, qint64 elapsedMs)
{
    // The time left, from the bytes read so far, once there is enough to go by.
    if (elapsedMs < kEstimateAfterMs || p.bytesDone == 0 || !BytesTellProgress(p))
        return QString();
    // 30,000,000 of 120,000,000 bytes in 3000 ms make 10,000 bytes per ms, so 90,000,000 bytes are
    // left and the text says 9 s. The checks above keep both divisors from being zero.
    const double rate = static_cast<double>(p.bytesDone) / static_cast<double>(elapsedMs);   // per ms
    const double left = std::max(0.0, EstimatedBytes(p) - static_cast<double>(p.bytesDone)) / rate / 1000.0;
    const auto seconds = static_cast<long long>(left + 0.5);
    return seconds >= 60 ? QStringLiteral("About %1 min %2 s left").arg(seconds / 60).arg(seconds % 60)
                         : QStringLiteral("About %1 s left").arg(seconds);
}

bool CProgressDlg::BytesTellProgress(const ProgressInfo& p)
{
    const double total = EstimatedBytes(p);
    return total > 0 && static_cast<double>(p.bytesDone) <= total;
}

// With 4 of 10 files opened and 200 MB between them, the average is 50 MB and the estimate 200 + 6
// * 50 = 500 MB. A final total is returned unchanged.
double CProgressDlg::EstimatedBytes(const ProgressInfo& p)
{
    double total = static_cast<double>(p.bytesTotal);
    if (!p.bytesTotalFinal && p.filesOpened > 0 && p.filesTotal > p.filesOpened)
        total += static_cast<double>(p.bytesTotal) / static_cast<double>(p.filesOpened)
                 * static_cast<double>(p.filesTotal - p.filesOpened);
    return total;
}

int CProgressDlg::BarValue(const ProgressInfo& p)
{
    if (!BytesTellProgress(p)) {
        // Nothing opened yet, only empty files, or files that gave more than
        // their size: go by the files.
        return p.filesTotal > 0 ? static_cast<int>(p.filesDone * 1000 / p.filesTotal) : 0;
    }
    // 125 MB read of an estimated 500 MB gives 250 on the bar's scale of 1000.
    return static_cast<int>(std::min(1.0, static_cast<double>(p.bytesDone) / EstimatedBytes(p)) * 1000.0);
}

void CProgressDlg::stop()
{
    // Stopping is only a request: the dialog stays until Pump() returns false. Escape and the
    // close box still lead here with the button disabled, so RequestStop() can be called more than
    // once.
    m_stop->setEnabled(false);
    m_task.RequestStop();
    pump();
}

void CProgressDlg::reject()
{
    // Escape stops the task; the dialog goes when the task has ended.
    stop();
}

void CProgressDlg::closeEvent(QCloseEvent* event)
{
    // Ignoring the event keeps the window open; Run() hides it when the task has ended.
    event->ignore();
    stop();
}
