// Opening a large list in the real window (offscreen): the progress window
// shows with the lines read, the main window keeps repainting, and Stop, or
// the main window's close box, leaves the rows as they were. This executable
// replaces read() (ReadFault.h), so the list's reading waits part way for as
// long as a case needs.
#include "QtUiServices.h"
#include "ReadFault.h"
#include "ShellFixture.h"
#include "WindowManagerClose.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>

namespace {

// Counts the events of one type an object gets.
class EventCounter : public QObject
{
public:
    explicit EventCounter(QEvent::Type type) : m_type(type) {}
    int count = 0;
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == m_type)
            ++count;
        return false;
    }

private:
    QEvent::Type m_type;
};

class ListLoadWindow : public LiveWindowTest
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(readfault::Installed());
        LiveWindowTest::SetUp();
        if (HasFatalFailure())
            return;

        // Half a million blank lines: half a million rows, two reads' worth.
        m_listPath = m_tmp.path() + QStringLiteral("/blank.md5");
        QFile f(m_listPath);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_EQ(f.write(QByteArray(kLines, '\n')), kLines);
    }
    void TearDown() override
    {
        readfault::Disarm();
        LiveWindowTest::TearDown();
    }

    // Loads the list as `velmora --list` does; returns when the load is over.
    void load()
    {
        m_frame->RunProgramCommand([this] { view()->GetCheckList().LoadListFile(m_listPath); });
    }

    static constexpr int kLines = 500000;
    QString m_listPath;
};

TEST_F(ListLoadWindow, ShowsProgressWhileTheListIsReadAndAStopOrTheCloseBoxLeavesTheRows)
{
    enum class How { StopButton, CloseBox, NotStopped };
    for (const How how : {How::StopButton, How::CloseBox, How::NotStopped}) {
        SCOPED_TRACE(static_cast<int>(how));
        list().DeleteAllItems();
        for (const char* name : {"/data/a", "/data/b"})
            list().InsertItem(0, QString::fromLatin1(name));
        m_frame->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(m_frame.get()));

        // The first read goes through; the next waits until let go.
        ASSERT_TRUE(readfault::Hold(QFile::encodeName(m_listPath).constData(), 1));
        EventCounter paints(QEvent::Paint), closes(QEvent::Close);
        view()->viewport()->installEventFilter(&paints);
        m_frame->installEventFilter(&closes);
        QString lines, bytes, current;
        bool filesShown = true, repainted = false, boxSeen = false, seen = false;
        QTimer watch;
        QElapsedTimer since;
        QObject::connect(&watch, &QTimer::timeout, [&] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                boxSeen = true;
                box->reject();
                return;
            }
            QDialog* dialog = progressDialog();
            if (seen || !dialog || !readfault::Waiting()) {
                if (since.elapsed() > 10000) {
                    watch.stop();
                    readfault::Release();
                }
                return;
            }
            // Wait until the window shows the first read's lines, and the
            // main window has repainted while the reading waits.
            lines = dialog->findChild<QLabel*>(QStringLiteral("progressLines"))->text();
            if (lines == QLatin1String("Lines read: 0") || lines.isEmpty()) {
                view()->viewport()->update();
                return;
            }
            if (paints.count == 0) {
                view()->viewport()->update();
                return;
            }
            seen = true;
            repainted = true;
            bytes = dialog->findChild<QLabel*>(QStringLiteral("progressBytes"))->text();
            current = dialog->findChild<QLabel*>(QStringLiteral("progressCurrentFile"))->text();
            filesShown = dialog->findChild<QLabel*>(QStringLiteral("progressFiles"))->isVisible();
            if (how == How::StopButton)
                QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("stopButton")), Qt::LeftButton);
            else if (how == How::CloseBox)
                RequestCloseAsWindowManager(m_frame->windowHandle());
        });
        // The reading goes on only once the stop (if any) has been asked.
        QTimer release;
        QObject::connect(&release, &QTimer::timeout, [&] {
            if (seen && (how != How::CloseBox || closes.count > 0)) {
                release.stop();
                readfault::Release();
            }
        });
        release.start(5);
        paints.count = 0;
        since.start();
        watch.start(20);
        load();
        watch.stop();
        readfault::Disarm();
        release.stop();
        view()->viewport()->removeEventFilter(&paints);
        m_frame->removeEventFilter(&closes);

        ASSERT_TRUE(seen);
        EXPECT_TRUE(repainted);
        EXPECT_FALSE(boxSeen);
        EXPECT_FALSE(filesShown);
        EXPECT_EQ(lines, QStringLiteral("Lines read: %1").arg(256 * 1024));
        EXPECT_TRUE(bytes.startsWith(QLatin1String("Bytes: "))) << bytes.toStdString();
        EXPECT_TRUE(current.contains(QLatin1String("blank.md5"))) << current.toStdString();
        EXPECT_EQ(progressDialog(), nullptr);
        EXPECT_FALSE(view()->GetCheckList().IsBusy());
        if (how == How::NotStopped) {
            EXPECT_EQ(list().GetItemCount(), kLines);
            EXPECT_EQ(m_doc.m_nFileCount, kLines);
            EXPECT_EQ(m_doc.m_strListPath, m_listPath);
            EXPECT_EQ(list().GetItemText(0, 0), m_tmp.path() + QLatin1Char('/'));
        } else {
            ASSERT_EQ(list().GetItemCount(), 2);
            EXPECT_EQ(list().GetItemText(0, 0), QStringLiteral("/data/b"));
            EXPECT_EQ(list().GetItemText(1, 0), QStringLiteral("/data/a"));
            EXPECT_TRUE(m_doc.m_strListPath.isEmpty());
        }
        if (how == How::CloseBox) {
            EXPECT_TRUE(WaitFor([this] { return !m_frame->isVisible(); }));
        }
    }
}

} // namespace
