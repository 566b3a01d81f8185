// The whole program as it starts: CvelmoraApp::InitInstance with argument lists,
// the real windows offscreen, boxes recorded by the scripted services.
#include "AboutDlg.h"
#include "FileName.h"
#include "MD5Checksum.h"
#include "DigestFeed.h"
#include "MainFrm.h"
#include "MessageBar.h"
#include "Resources.h"
#include "ScriptedUiServices.h"
#include "velmoraApp.h"
#include "velmoraDoc.h"
#include "velmoraView.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QProcess>
#include <QPushButton>
#include <QSettings>
#include <QStandardPaths>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QUrl>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <chrono>
#include <functional>
#include <unistd.h>
#include <memory>
#include <sys/stat.h>
#include <thread>

namespace {

// Both settings paths below are built from this name: ConfFile for the in-process tests and
// SecondProcess::Conf for the runs of the real binary. They therefore follow the program's own
// constant when it changes.
const QString kOrganisation = QString::fromUtf8(CvelmoraApp::kOrganisation);

// Reads XDG_CONFIG_HOME at each call. main() points it at a temporary folder before any test runs,
// and the helpers depend on that: with the variable unset the path would begin at the root folder,
// and RemoveStore deletes whatever it names.
QString StoreFolder()
{
    return qEnvironmentVariable("XDG_CONFIG_HOME") + QLatin1Char('/') + kOrganisation;
}

QString ConfFile()
{
    return StoreFolder() + QStringLiteral("/velmora.conf");
}

// Removes the folder and not just velmora.conf, because several tests check that the folder itself
// does not exist after a run that should write nothing. A folder that is already absent is no
// error.
void RemoveStore()
{
    QDir(StoreFolder()).removeRecursively();
}

// Leaves values in the store as an earlier run would have.
void Seed(const std::vector<std::pair<QString, QVariant>>& values)
{
    // The file is written at the latest when this local object is destroyed, so the values are on
    // disk before the program under test starts. A key such as "Settings/Threads" is split at the
    // slash: Threads in the group Settings.
    QSettings s(ConfFile(), QSettings::IniFormat);
    for (const auto& [key, value] : values)
        s.setValue(key, value);
}

// Captures what "Mail to Me" hands to the desktop.
// Takes the mailto: URLs handed to the desktop while it lives, so no mail
// program is ever started; unregisters itself even when a test fails part way.
class UrlCatcher : public QObject
{
    Q_OBJECT
public:
    // Qt finds the receiver by the slot's name, given here as text. Renaming open() or moving it
    // out of the slots section still compiles, but the URL no longer arrives here.
    UrlCatcher() { QDesktopServices::setUrlHandler(QStringLiteral("mailto"), this, "open"); }
    ~UrlCatcher() override { QDesktopServices::unsetUrlHandler(QStringLiteral("mailto")); }
    QList<QUrl> urls;
public slots:
    void open(const QUrl& url) { urls << url; }
};

// Runs the application object inside the test process. A test seeds the store if it needs to,
// calls Start or StartEmpty, acts through Frame(), List() and the menu helpers, and then reads the
// boxes and dialogs recorded in m_ui. What is stored at the end is checked by tests that call
// ExitInstance themselves, since TearDown does not.
class AppTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The settings folder is one for the whole process, so the store is emptied before each
        // test as well as after it. A test that broke off half way then leaves nothing for the
        // next one.
        RemoveStore();
        ASSERT_TRUE(m_files.isValid());
    }

    void TearDown() override
    {
        // m_app is null when a test failed before Start or has already reset it, and the window is
        // null when the start ended by itself. The window is closed while its application object
        // still exists.
        if (m_app) {
            if (CMainFrame* f = m_app->GetMainWnd())
                f->close();
            m_app.reset();
        }
        RemoveStore();
    }

    // Returns what InitInstance returns: true when the program goes on to run its window, false
    // when the start has ended by itself, as with a missing file or "/Unregister". The assignment
    // constructs the new application before it destroys the old one, so tests that start several
    // in a row reset m_app first and never have two alive.
    bool Start(const QStringList& args)
    {
        m_app = std::make_unique<CvelmoraApp>(m_ui);
        return m_app->InitInstance(args);
    }

    // Starts without arguments and waits until the window is active.
    void StartEmpty()
    {
        ASSERT_TRUE(Start({}));
        ASSERT_NE(Frame(), nullptr);
        Frame()->activateWindow();
        // Key presses sent later only trigger shortcuts in an active window, so the start counts
        // as complete only when the window has become active.
        ASSERT_TRUE(QTest::qWaitForWindowActive(Frame()));
    }

    // Creates or overwrites a file in the test's own folder and returns its full path, the same
    // form the rows and the recent list are compared with. The file is closed when the function
    // returns, so its bytes are there for the program to read.
    QString File(const QString& name, const QByteArray& bytes = "content\n")
    {
        const QString p = m_files.filePath(name);
        QFile f(p);
        // EXPECT and not ASSERT, because a fatal assertion needs a function that returns void and
        // this one returns the path.
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return p;
    }

    // Lets the event loop drain and wait, so idle-time updates run.
    static void Idle(int ms = 30)
    {
        QEventLoop loop;
        QTimer::singleShot(ms, &loop, &QEventLoop::quit);
        loop.exec();
    }

    // Needs a Start before it, since it goes through m_app. It gives null after a start that ended
    // without a window, which some tests check for; Doc() and List() are meant for starts that
    // brought the window up.
    CMainFrame* Frame() const { return m_app->GetMainWnd(); }
    CvelmoraDoc* Doc() const { return m_app->GetDocument(); }
    CListCtrl& List() const { return Frame()->GetActiveView()->GetListCtrl(); }

    // Column 0 of every row, top first.
    QStringList Rows() const
    {
        QStringList rows;
        for (int i = 0; i < List().GetItemCount(); ++i)
            rows << List().GetItemText(i, 0);
        return rows;
    }

    // Drops local files on the window as the desktop does, then lets the
    // frame open them.
    void Drop(const QStringList& paths)
    {
        QList<QUrl> urls;
        for (const QString& p : paths)
            urls << QUrl::fromLocalFile(p);
        DropUrls(urls);
    }
    // Sends the two events a desktop sends, enter and then drop, to the native window and not to a
    // widget, so Qt's own routing to the widget under the point is tested too. The point is the
    // centre of the active view. The URLs are passed on unchanged, which lets a test send a name
    // that has no QString path of its own.
    void DropUrls(const QList<QUrl>& urls)
    {
        QMimeData mime;
        mime.setUrls(urls);
        QWindow* window = Frame()->windowHandle();
        const QPoint at = Frame()->GetActiveView()->geometry().center();
        QDragEnterEvent enter(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(window, &enter);
        // A desktop only delivers a drop to a window that accepted the drag, so a refused enter
        // ends the helper here.
        ASSERT_TRUE(enter.isAccepted());
        QDropEvent drop(QPointF(at), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(window, &drop);
        // The opening happens once the event loop runs again. The second pass gives work that was
        // queued during the first its turn, and mime stays alive through both.
        QApplication::processEvents();
        QApplication::processEvents();
    }

    QMenu* FileMenu() const
    {
        auto* bar = Frame()->findChild<QMenuBar*>(QStringLiteral("menuEnglish"));
        return bar ? bar->actions().value(0)->menu() : nullptr;
    }

    // The File menu as it shows when opened: the recent entries' texts, or
    // "ReFile" with its enabled state.
    struct RecentMenu {
        QStringList entries;
        QList<QAction*> actions;
        bool placeholderShown = false;
        bool placeholderEnabled = false;
    };
    // Emits the signals a real opening would, so the program brings its recent entries up to date
    // before they are read. The result is a snapshot: tests call this again after each change.
    // Indexes count from 0, so actions.at(2) is the third entry.
    RecentMenu OpenFileMenu() const
    {
        QMenu* menu = FileMenu();
        emit menu->aboutToShow();
        RecentMenu out;
        for (QAction* a : menu->actions()) {
            // Each command carries its id as the action's data. An action without data, such as a
            // separator, reads as 0. The placeholder is told apart by its text and not by its id.
            const unsigned id = a->data().toUInt();
            if (a->text() == QStringLiteral("ReFile")) {
                out.placeholderShown = a->isVisible();
                out.placeholderEnabled = a->isEnabled();
            } else if (id >= res::ID_FILE_MRU_FILE1 && id <= res::ID_FILE_MRU_FILE16) {
                out.entries << a->text();
                out.actions << a;
            }
        }
        emit menu->aboutToHide();
        return out;
    }

    // Searches the menus at every depth below the bar, so submenu items are found too, and returns
    // the first action with this id. The result is null when there is none, which is why callers
    // assert on it before they trigger it.
    QAction* MenuAction(unsigned id) const
    {
        for (QMenu* menu : Frame()->findChild<QMenuBar*>(QStringLiteral("menuEnglish"))->findChildren<QMenu*>())
            for (QAction* a : menu->actions())
                if (a->data().toUInt() == id)
                    return a;
        return nullptr;
    }

    // Runs `check` on the first modal dialog that opens, within two seconds.
    void OnModal(std::function<void(QWidget*)> check)
    {
        // A command that opens a modal dialog does not return until the dialog closes, so the
        // check has to run from inside the dialog's own event loop. This timer polls every 20 ms
        // for a modal widget. It must be set up before the command is triggered, and after two
        // seconds without a dialog it calls the check with null.
        auto* timer = new QTimer(Frame());
        auto started = std::make_shared<QElapsedTimer>();
        started->start();
        QObject::connect(timer, &QTimer::timeout, timer, [timer, started, check] {
            QWidget* modal = QApplication::activeModalWidget();
            if (modal || started->elapsed() > 2000) {
                // Stopped before the check runs, because the check clicks buttons and may let
                // events through, and a second tick would run it twice. The timer is deleted later
                // and not at once, since this lambda belongs to its connection and is still
                // running.
                timer->stop();
                timer->deleteLater();
                check(modal);
            }
        });
        timer->start(20);
    }

    // Order matters: members are destroyed from the last to the first, so the application goes
    // before the scripted services it was built with, and both go before the folder with the
    // files.
    QTemporaryDir m_files;
    ScriptedUiServices m_ui;
    std::unique_ptr<CvelmoraApp> m_app;
};

// ---- start-up --------------------------------------------------------------

TEST_F(AppTest, StartWithoutArgumentsShowsTheEmptyList)
{
    StartEmpty();
    EXPECT_TRUE(Frame()->isVisible());
    EXPECT_EQ(Frame()->windowTitle(), QStringLiteral("Velmora 1.1--Corvel"));
    EXPECT_TRUE(Rows().isEmpty());
    EXPECT_TRUE(Doc()->GetPathName().isEmpty());
    EXPECT_TRUE(Doc()->m_bFirstUpdateDone);
    EXPECT_TRUE(m_ui.boxes.empty());

    Idle();   // the panes show the counters from the first idle moment on
    auto pane = [this](const char* name) {
        auto* label = Frame()->findChild<QLabel*>(QString::fromLatin1(name));
        return label ? label->text() : QStringLiteral("<none>");
    };
    EXPECT_EQ(pane("paneFiles"), QStringLiteral("File Number 0"));
    // The two spaces before the number belong to the expected text of this pane; the other two
    // panes have one.
    EXPECT_EQ(pane("panePassed"), QStringLiteral("Passed Files  0"));
    EXPECT_EQ(pane("paneModified"), QStringLiteral("Modify Files 0"));

    const RecentMenu menu = OpenFileMenu();
    EXPECT_TRUE(menu.entries.isEmpty());
    EXPECT_TRUE(menu.placeholderShown);
    EXPECT_FALSE(menu.placeholderEnabled);
}

TEST_F(AppTest, StoredRecentFilesAreListedInTheFileMenu)
{
    Seed({{"Recent File List/File1", "/stored/one"}, {"Recent File List/File2", "/stored/two & more"}});
    StartEmpty();
    const RecentMenu menu = OpenFileMenu();
    ASSERT_EQ(menu.entries.size(), 2);
    EXPECT_TRUE(menu.entries[0].endsWith(QStringLiteral("/stored/one")));
    // The ampersand is doubled because Qt takes a single "&" in a menu text as the mark of a
    // shortcut letter. Only the end of the text is compared, which leaves room for whatever stands
    // before the path.
    EXPECT_TRUE(menu.entries[1].endsWith(QStringLiteral("/stored/two && more")));
    EXPECT_EQ(menu.actions[0]->data().toUInt(), res::ID_FILE_MRU_FILE1);
    // The ids run on from the first entry's, so the second entry is ID_FILE_MRU_FILE1 + 1.
    // OpenFileMenu relies on the same consecutive range.
    EXPECT_EQ(menu.actions[1]->data().toUInt(), res::ID_FILE_MRU_FILE1 + 1);
    EXPECT_EQ(menu.actions[0]->statusTip(), QStringLiteral("Check this file"));
    EXPECT_FALSE(menu.placeholderShown);
}

TEST_F(AppTest, StartWithAMissingFileShowsOneBoxAndEndsWithoutWindowOrSettings)
{
    const QString previous = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(m_files.path()));
    const bool started = Start({QStringLiteral("missing.md5")});
    // The folder is put back before anything is asserted. An assertion that ends the test would
    // otherwise leave the process in a temporary folder that is about to be deleted, and later
    // tests would run there.
    QDir::setCurrent(previous);

    EXPECT_FALSE(started);
    ASSERT_EQ(m_ui.boxes.size(), 1u);
    // The argument was only "missing.md5"; the box names the full path, so the name was resolved
    // against the working folder before it was reported.
    EXPECT_EQ(m_ui.boxes[0].text, m_files.filePath(QStringLiteral("missing.md5")) + QStringLiteral(" was not found."));
    EXPECT_EQ(m_ui.boxes[0].caption, QStringLiteral("velmora"));
    EXPECT_EQ(m_ui.boxes[0].icon(), MB_ICONEXCLAMATION);
    EXPECT_EQ(Frame(), nullptr);
    // A null main window only tells what the application object holds. Looking at all top-level
    // widgets also catches a window that was created and shown before the start gave up.
    for (QWidget* w : QApplication::topLevelWidgets())
        EXPECT_FALSE(w->isVisible()) << w->objectName().toStdString();
    // Called as at a normal end of the program: even then a start that failed must not create the
    // settings folder.
    m_app->ExitInstance();
    EXPECT_FALSE(QFileInfo::exists(StoreFolder()));
}

TEST_F(AppTest, StartWithTwoFilesOpensOnlyTheFirstAndKeepsItsRow)
{
    const QString a = File("a.iso"), b = File("b.iso");
    ASSERT_TRUE(Start({a, b}));
    EXPECT_TRUE(Frame()->isVisible());
    EXPECT_EQ(Rows(), QStringList({a}));
    // Column 0 holds the full path and column 1 the name alone. Further on, column 2 is read as
    // the computed digest and column 3 as the digest that came from a checksum list.
    EXPECT_EQ(List().GetItemText(0, 1), QStringLiteral("a.iso"));
    EXPECT_EQ(Doc()->GetPathName(), a);
    EXPECT_EQ(Doc()->m_nFileCount, 1);
    EXPECT_EQ(m_app->RecentFiles(), QStringList({a}));
    EXPECT_TRUE(m_ui.boxes.empty());
}

TEST_F(AppTest, StartWithARelativeQuotedPathOpensItsFullPath)
{
    const QString a = File("with space");
    const QString previous = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(m_files.path()));
    // The quotes are part of the argument itself, as when a caller quotes twice. The expected row
    // shows both steps: the quotes are taken off, and "./with space" becomes the full path without
    // the "./".
    const bool started = Start({QStringLiteral("\"./with space\"")});
    QDir::setCurrent(previous);
    ASSERT_TRUE(started);
    EXPECT_EQ(Rows(), QStringList({a}));
}

// ---- a checksum list from the command line ------------------------------------

// "--list LIST" loads the list as File > Open MD5 MD5SUM* File does, once the
// window is up; a list that fails leaves one box and the empty window.
TEST_F(AppTest, ListSwitchLoadsTheListOrLeavesTheWindowEmptyWithOneBox)
{
    // Neither "a" nor "sub/b" is created in the folder. The rows come from the lines of the list
    // alone, so loading a list does not need the files it names.
    const QByteArray lines = "d41d8cd98f00b204e9800998ecf8427e  a\n0cc175b9c0f1b6a831c399e269772661  sub/b\n";
    File(QStringLiteral("MD5SUMS"), lines);
    // A list whose name is not UTF-8: the argument keeps its bytes.
    const QByteArray latin1 = QFile::encodeName(m_files.path()) + "/caf\xe9.md5";
    // Made with the system call, which takes the name as plain bytes. The byte E9 followed by a
    // dot is not valid UTF-8, so File(), which takes a QString, is not used for this name.
    const int fd = ::open(latin1.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::write(fd, lines.constData(), size_t(lines.size())), lines.size());
    ::close(fd);
    File(QStringLiteral("disk.img"), "a first line\n" + QByteArray(1024 * 1024 + 1, 'x') + "\n");
    const QString dir = m_files.path() + QLatin1Char('/');
    // Each line's row goes on top of the earlier ones, so the list's last line, "sub/b", comes
    // first. The names are taken relative to the folder of the list, not to the working folder.
    const QStringList listed = {dir + "sub/b", dir + "a"};

    struct Case {
        const char* name;
        QStringList args;   // run in the files' folder
        QStringList rows;
        QString box;        // the one box shown, if any
    } cases[] = {
        {"relativeName", {"--list", "MD5SUMS"}, listed, {}},
        {"fullName", {"--list", dir + "MD5SUMS"}, listed, {}},
        {"nameNotUtf8", {"--list", FileName::Decode(latin1)}, listed, {}},
        {"noName", {"--list"}, {}, {}},
        {"missing", {"--list", "MISSING"}, {}, dir + "MISSING was not found."},
        {"notAList", {"--list", "disk.img"}, {}, dir + "disk.img is not a checksum list: line 2 is longer than 1 MiB."},
    };
    const QString previous = QDir::currentPath();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The scripted services live through all the cases while the application is made anew, so
        // the boxes of the case before have to go.
        m_ui.boxes.clear();
        ASSERT_TRUE(QDir::setCurrent(m_files.path()));
        const bool started = Start(c.args);
        QDir::setCurrent(previous);
        // A list that cannot be loaded does not stop the start, unlike a missing FILE argument,
        // for which InitInstance returns false.
        ASSERT_TRUE(started);
        EXPECT_TRUE(Frame()->isVisible());
        // The list is loaded after the window is up and not within InitInstance, so the event loop
        // has to run before the rows can be checked.
        Idle();
        EXPECT_EQ(Rows(), c.rows);
        EXPECT_EQ(Doc()->m_nFileCount, c.rows.size());
        // The flag is set exactly when rows came from a list: those rows carry a digest to be
        // compared and have not been checked yet.
        EXPECT_EQ(Doc()->m_bVerifyPending, !c.rows.isEmpty());
        if (!c.rows.isEmpty()) {
            EXPECT_EQ(List().GetItemText(0, 1), QStringLiteral("sub/b"));
            EXPECT_EQ(List().GetItemText(0, 3), QStringLiteral("0cc175b9c0f1b6a831c399e269772661"));
        }
        // As from the menu: the list is no document and no recent file.
        EXPECT_TRUE(Doc()->GetPathName().isEmpty());
        EXPECT_TRUE(m_app->RecentFiles().isEmpty());
        if (c.box.isEmpty()) {
            // The text after << is only evaluated when the expectation fails, and then there is at
            // least one box, so boxes[0] is not touched while the vector is empty.
            EXPECT_TRUE(m_ui.boxes.empty()) << m_ui.boxes[0].text.toStdString();
        } else {
            ASSERT_EQ(m_ui.boxes.size(), 1u);
            EXPECT_EQ(m_ui.boxes[0].text, c.box);
            EXPECT_EQ(m_ui.boxes[0].caption, QStringLiteral("velmora"));
            EXPECT_EQ(m_ui.boxes[0].icon(), MB_ICONEXCLAMATION);
        }
        // The exit status is 0 for the cases with a box too, since the window came up and the
        // program ended in the ordinary way.
        EXPECT_EQ(m_app->ExitInstance(), 0);
        Frame()->close();
        m_app.reset();
    }
}

// A FILE beside the list still takes the open route (its recent-file entry
// stays); the list then replaces the rows as a later Open would.
TEST_F(AppTest, ListSwitchBesideAFileOpensTheFileThenLoadsTheList)
{
    const QString list = File(QStringLiteral("MD5SUMS"), "d41d8cd98f00b204e9800998ecf8427e  a\n");
    const QString file = File(QStringLiteral("f.iso"));
    ASSERT_TRUE(Start({file, QStringLiteral("--list"), list}));
    Idle();
    EXPECT_EQ(Rows(), QStringList({m_files.filePath(QStringLiteral("a"))}));
    // Loading the list took away the row of f.iso but changed neither the document's path nor the
    // recent list, which still come from opening the file.
    EXPECT_EQ(Doc()->GetPathName(), file);
    EXPECT_EQ(m_app->RecentFiles(), QStringList({file}));
    EXPECT_TRUE(m_ui.boxes.empty());
}

// ---- dropped files ---------------------------------------------------------

TEST_F(AppTest, DroppingThreeFilesPutsTheLastOnTopAndMakesThemMostRecent)
{
    Seed({{"Recent File List/File1", "/stored/old"}});
    StartEmpty();
    const QString a = File("a"), b = File("b"), c = File("c");
    Drop({a, b, c});
    // The files are opened in the order they were dropped, each on top: a, then b a, then c b a.
    // The recent list grows the same way in front of the stored entry, and the file opened last is
    // the current document.
    EXPECT_EQ(Rows(), QStringList({c, b, a}));
    EXPECT_EQ(Doc()->m_nFileCount, 3);
    EXPECT_EQ(Doc()->GetPathName(), c);
    EXPECT_EQ(m_app->RecentFiles(), QStringList({c, b, a, "/stored/old"}));
    const RecentMenu menu = OpenFileMenu();
    ASSERT_EQ(menu.entries.size(), 4);
    EXPECT_TRUE(menu.entries[0].endsWith(c));
    EXPECT_TRUE(m_ui.boxes.empty());
}

TEST_F(AppTest, DroppingANameThatIsNotUtf8OpensThatFileNotItsTwin)
{
    StartEmpty();
    // A file manager sends the name's bytes percent-encoded.
    const QByteArray dir = QFile::encodeName(m_files.path());
    const QByteArray latin1 = dir + "/caf\xe9.txt";
    File(QString::fromUtf8("caf\xc3\xa9.txt"), "the UTF-8 twin");
    const int fd = ::open(latin1.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE(fd, 0);
    ::close(fd);
    DropUrls({QUrl::fromEncoded("file://" + latin1.toPercentEncoding("/"))});
    EXPECT_TRUE(m_ui.boxes.empty()) << m_ui.boxes[0].text.toStdString();
    ASSERT_EQ(List().GetItemCount(), 1);
    EXPECT_EQ(FileName::Encode(List().GetItemText(0, 0)), latin1);
    // The row digests the empty Latin-1 file, not its twin.
    EXPECT_EQ(CMD5Checksum::DigestFile(List().GetItemText(0, 0)),
              QStringLiteral("d41d8cd98f00b204e9800998ecf8427e"));
    ::unlink(latin1.constData());
    EXPECT_EQ(List().GetItemText(0, 1), QString::fromUtf16(u"caf\xdce9.txt"));
    // The view shows the byte as an escape; the cell keeps it.
    EXPECT_EQ(Frame()->GetActiveView()->GetListModel().data(Frame()->GetActiveView()->GetListModel().index(0, 1), Qt::DisplayRole).toString(), QStringLiteral("caf\\xE9.txt"));
}

TEST_F(AppTest, DroppingTheOpenFileAgainAddsNoRowAndKeepsTheRecentList)
{
    StartEmpty();
    const QString a = File("a"), b = File("b");
    Drop({b, a});
    const QStringList recent = m_app->RecentFiles();

    // Since a was dropped last, it is the open document, and only that one is skipped. A file that
    // is merely listed gets a second row when it is opened again, as the test of the recent
    // entries shows.
    Drop({a});
    EXPECT_EQ(Rows(), QStringList({a, b}));
    EXPECT_EQ(m_app->RecentFiles(), recent);

    // The skipped file does not end the drop: a is passed over because it is still open, and c is
    // opened after it.
    Drop({a, File("c")});
    EXPECT_EQ(Rows(), QStringList({m_files.filePath("c"), a, b}));
    EXPECT_TRUE(m_ui.boxes.empty());

    // Letter case makes another file here: "C" is opened beside "c".
    const QString upper = File("C");
    Drop({upper});
    EXPECT_EQ(Rows().value(0), upper);
    EXPECT_EQ(Rows().size(), 4);
}

TEST_F(AppTest, ADroppedFileIsComparedWithTheListBesideItWhenTheRunDigestsIt)
{
    StartEmpty();
    const QString image = File("image.iso", "abc");
    File("SHA256SUMS", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad  image.iso\n");
    Drop({image});
    ASSERT_EQ(Rows(), QStringList({image}));
    auto* bar = Frame()->findChild<CMessageBar*>(QStringLiteral("messageBar"));
    ASSERT_NE(bar, nullptr);
    EXPECT_FALSE(bar->IsOpen());   // nothing is read before the run
    MenuAction(res::ID_MD5_RUN)->trigger();
    Idle();
    EXPECT_EQ(bar->Text(), QStringLiteral("All 1 files passed\nimage.iso matches the digest in SHA256SUMS."));
    EXPECT_EQ(bar->CurrentKind(), CMessageBar::Kind::Positive);
    EXPECT_TRUE(m_ui.boxes.empty());
}

TEST_F(AppTest, DroppingAFolderIsRefusedWithoutARowWhileTheOtherFilesOpen)
{
    StartEmpty();
    const QString a = File("a");
    QDir(m_files.path()).mkdir(QStringLiteral("folder"));
    const QString folder = m_files.filePath(QStringLiteral("folder"));
    // The folder comes first on purpose, so the row for a proves that a refusal does not stop the
    // files behind it. The refused path enters neither the rows nor the recent list.
    Drop({folder, a});
    ASSERT_EQ(m_ui.boxes.size(), 1u);
    EXPECT_EQ(m_ui.boxes[0].text, QStringLiteral("Access to ") + folder + QStringLiteral(" was denied."));
    EXPECT_EQ(m_ui.boxes[0].caption, QStringLiteral("velmora"));
    EXPECT_EQ(m_ui.boxes[0].icon(), MB_ICONEXCLAMATION);
    EXPECT_EQ(Rows(), QStringList({a}));
    EXPECT_EQ(m_app->RecentFiles(), QStringList({a}));
}

// ---- recent files ------------------------------------------------------------

TEST_F(AppTest, AFifthFilePushesOutTheOldestEntry)
{
    StartEmpty();
    QStringList files;
    for (const char* name : {"1", "2", "3", "4", "5"})
        files << File(QString::fromLatin1(name));
    for (int i = 0; i < 4; ++i)
        Drop({files[i]});
    EXPECT_EQ(m_app->RecentFiles(), QStringList({files[3], files[2], files[1], files[0]}));
    Drop({files[4]});
    EXPECT_EQ(m_app->RecentFiles(), QStringList({files[4], files[3], files[2], files[1]}));
    // The menu ids provide for 16 entries, but the list keeps four, so the fifth file leaves the
    // menu with the same number as before.
    EXPECT_EQ(OpenFileMenu().entries.size(), 4);
}

TEST_F(AppTest, ChoosingARecentEntryOpensItOrRemovesItWhenItsFileIsGone)
{
    StartEmpty();
    const QString a = File("a"), b = File("b"), c = File("c");
    Drop({a, b, c});

    // Entry 3 (a) still exists: a new row on top, and it moves to entry 1.
    OpenFileMenu().actions.at(2)->trigger();
    EXPECT_EQ(Rows(), QStringList({a, c, b, a}));
    EXPECT_EQ(m_app->RecentFiles(), QStringList({a, c, b}));

    // Entry 3 (b) was deleted meanwhile.
    ASSERT_TRUE(QFile::remove(b));
    // After the first choice the order is a, c, b, so index 2 now means b. A missing file costs
    // its entry and shows one box, while the rows and the open document stay as they were.
    OpenFileMenu().actions.at(2)->trigger();
    ASSERT_EQ(m_ui.boxes.size(), 1u);
    EXPECT_EQ(m_ui.boxes[0].text, b + QStringLiteral(" was not found."));
    EXPECT_EQ(m_app->RecentFiles(), QStringList({a, c}));
    EXPECT_EQ(OpenFileMenu().entries.size(), 2);
    EXPECT_EQ(Rows().size(), 4);
    EXPECT_EQ(Doc()->GetPathName(), a);
}

// ---- commands --------------------------------------------------------------

TEST_F(AppTest, CtrlSDoesNothingToTheOpenFile)
{
    StartEmpty();
    const QByteArray content("d41d8cd98f00b204e9800998ecf8427e  x\n");
    const QString f = File("list.md5", content);
    Drop({f});
    // The time is compared as well as the content, because a save that wrote the same bytes again
    // would go unnoticed by the content alone.
    const QDateTime modified = QFileInfo(f).lastModified();
    Frame()->activateWindow();
    // A shortcut only works in the active window. Without this wait, a Ctrl+S that never arrived
    // would look the same as one that was rightly ignored.
    ASSERT_TRUE(QTest::qWaitForWindowActive(Frame()));

    EXPECT_FALSE(Frame()->Route().IsEnabled(res::ID_FILE_SAVE));
    QTest::keyClick(Frame()->GetActiveView(), Qt::Key_S, Qt::ControlModifier);
    QApplication::processEvents();

    EXPECT_TRUE(m_ui.dialogs.empty());
    EXPECT_TRUE(m_ui.boxes.empty());
    QFile file(f);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), content);
    EXPECT_EQ(QFileInfo(f).lastModified(), modified);
    EXPECT_EQ(Rows(), QStringList({f}));

    // The same key path does reach the window: Ctrl+N asks for a file.
    QTest::keyClick(Frame()->GetActiveView(), Qt::Key_N, Qt::ControlModifier);
    QApplication::processEvents();
    EXPECT_EQ(m_ui.dialogs.size(), 1u);
}

TEST_F(AppTest, TheEndWritesTheRecentFilesMostRecentFirst)
{
    StartEmpty();
    const QString a = File("a"), b = File("b");
    Drop({a, b});
    Frame()->close();
    // The store is read only after ExitInstance, the point at which the end of the program is
    // complete. The same holds for the other tests that look into the file.
    m_app->ExitInstance();
    QSettings check(ConfFile(), QSettings::IniFormat);
    check.beginGroup(QStringLiteral("Recent File List"));
    EXPECT_EQ(check.childKeys(), QStringList({"File1", "File2"}));
    EXPECT_EQ(check.value("File1").toString(), b);
    EXPECT_EQ(check.value("File2").toString(), a);
}

// A second copy of the program starts and ends while this one runs: its
// recent file survives this one's end, after ours.
TEST_F(AppTest, ASecondCopysRecentFileSurvivesTheFirstCopysEnd)
{
    StartEmpty();
    const QString mine = File("mine"), theirs = File("theirs");
    {
        QProcess second;   // inherits this process's settings folder
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        second.setProcessEnvironment(env);
        // "-p" with a file opens it, remembers it and ends without anyone at the window, which
        // makes it the way to let another copy leave a recent entry. This copy started on an empty
        // store, so the entry is new to it when it ends.
        second.start(QStringLiteral(VELMORA_BINARY), {QStringLiteral("-p"), theirs});
        ASSERT_TRUE(second.waitForFinished(20000));
        ASSERT_EQ(second.exitCode(), 0);
    }
    Drop({mine});
    Frame()->close();
    EXPECT_EQ(m_app->ExitInstance(), 0);   // ran and ended normally
    QSettings check(ConfFile(), QSettings::IniFormat);
    check.beginGroup(QStringLiteral("Recent File List"));
    EXPECT_EQ(check.childKeys(), QStringList({"File1", "File2"}));
    EXPECT_EQ(check.value("File1").toString(), mine);
    EXPECT_EQ(check.value("File2").toString(), theirs);
}

// Runs the program itself in this process's settings folder, as another
// copy started from a shell would; returns its exit status.
int RunCopy(const QStringList& args)
{
    QProcess copy;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    copy.setProcessEnvironment(env);
    copy.start(QStringLiteral(VELMORA_BINARY), args);
    if (!copy.waitForFinished(20000)) {
        copy.kill();
        // Waits for the killed process to be gone, so that the QProcess is not destroyed while its
        // program still runs.
        copy.waitForFinished();
        return -1;
    }
    return copy.exitStatus() == QProcess::NormalExit ? copy.exitCode() : -1;
}

// One copy alone: what it pushed out or removed stays out at the end, even
// though it is still in the store the copy read at start.
TEST_F(AppTest, ASingleCopysRecentFilesEndAsItLeftThem)
{
    QStringList f;
    for (int i = 0; i < 5; ++i)
        f << File(QStringLiteral("f%1").arg(i));
    // Four runs, one file each, leave f3 f2 f1 f0 in the store. The switches "-p", "-pt" and "/p"
    // all take this path.
    ASSERT_EQ(RunCopy({QStringLiteral("-p"), f[0]}), 0);
    ASSERT_EQ(RunCopy({QStringLiteral("-p"), f[1]}), 0);
    ASSERT_EQ(RunCopy({QStringLiteral("-pt"), f[2]}), 0);
    ASSERT_EQ(RunCopy({QStringLiteral("/p"), f[3]}), 0);

    ASSERT_TRUE(Start({f[4]}));
    EXPECT_EQ(m_app->RecentFiles(), QStringList({f[4], f[3], f[2], f[1]}));   // f0 is out
    // From f4 f3 f2 f1: entry 3 gives f2 f4 f3 f1, entry 1 changes nothing, entry 2 gives f4 f2 f3
    // f1, and entry 2 again gives f2 f4 f3 f1. Moving an entry never adds one or pushes one out.
    for (int entry : {3, 1, 2, 2})
        OpenFileMenu().actions.at(entry - 1)->trigger();
    ASSERT_EQ(m_app->RecentFiles(), QStringList({f[2], f[4], f[3], f[1]}));
    ASSERT_TRUE(QFile::remove(f[3]));
    OpenFileMenu().actions.at(2)->trigger();
    ASSERT_EQ(m_ui.boxes.size(), 1u);
    EXPECT_EQ(m_ui.boxes[0].text, f[3] + QStringLiteral(" was not found."));

    QAction* exit = MenuAction(res::ID_APP_EXIT);
    ASSERT_NE(exit, nullptr);
    exit->trigger();
    EXPECT_EQ(m_app->ExitInstance(), 0);
    QSettings check(ConfFile(), QSettings::IniFormat);
    check.beginGroup(QStringLiteral("Recent File List"));
    // Three keys and no File4: f3 was removed because its file is gone, and f0 was pushed out at
    // the start. The store still held both when this copy ended, and neither may come back.
    EXPECT_EQ(check.childKeys(), QStringList({"File1", "File2", "File3"}));
    EXPECT_EQ(check.value("File1").toString(), f[2]);
    EXPECT_EQ(check.value("File2").toString(), f[4]);
    EXPECT_EQ(check.value("File3").toString(), f[1]);
}

// Two copies: what the other stored while this one ran follows this one's
// entries; what this one pushed out stays out though the other kept it.
TEST_F(AppTest, TwoCopiesKeepEachOthersNewEntriesOnly)
{
    QStringList f;
    for (int i = 0; i < 4; ++i)
        f << File(QStringLiteral("f%1").arg(i));
    const QString mine = File(QStringLiteral("mine")), mine2 = File(QStringLiteral("mine2"));
    const QString theirs = File(QStringLiteral("theirs"));
    for (int i = 0; i < 4; ++i)
        ASSERT_EQ(RunCopy({QStringLiteral("-p"), f[i]}), 0);

    StartEmpty();                                             // reads f3 f2 f1 f0
    Drop({mine});
    Drop({mine2});
    // The two dropped files take the first places and push f1 and f0 out of the four.
    ASSERT_EQ(m_app->RecentFiles(), QStringList({mine2, mine, f[3], f[2]}));
    ASSERT_EQ(RunCopy({QStringLiteral("-p"), theirs}), 0);   // stores theirs f3 f2 f1
    // f3 and f2 are gone: choosing them removes them, which leaves room.
    ASSERT_TRUE(QFile::remove(f[3]) && QFile::remove(f[2]));
    // The same index twice: once f3 is removed, f2 moves up into its place as the third entry.
    OpenFileMenu().actions.at(2)->trigger();
    OpenFileMenu().actions.at(2)->trigger();
    ASSERT_EQ(m_app->RecentFiles(), QStringList({mine2, mine}));

    Frame()->close();
    EXPECT_EQ(m_app->ExitInstance(), 0);
    QSettings check(ConfFile(), QSettings::IniFormat);
    check.beginGroup(QStringLiteral("Recent File List"));
    // The store held theirs f3 f2 f1 at this point. f3 and f2 were removed here and f1 was pushed
    // out here, so all three were known to this copy and stay out. Only theirs is new to it, and
    // it follows this copy's own two entries.
    EXPECT_EQ(check.childKeys(), QStringList({"File1", "File2", "File3"}));
    EXPECT_EQ(check.value("File1").toString(), mine2);
    EXPECT_EQ(check.value("File2").toString(), mine);
    EXPECT_EQ(check.value("File3").toString(), theirs);
}

TEST_F(AppTest, ExitAndTheCloseBoxEndWithoutAQuestion)
{
    StartEmpty();
    Drop({File("a")});
    QAction* exit = MenuAction(res::ID_APP_EXIT);
    ASSERT_NE(exit, nullptr);
    exit->trigger();
    // Closed: with no other window the message loop ends.
    EXPECT_FALSE(Frame()->isVisible());
    EXPECT_TRUE(m_ui.boxes.empty());

    // The close box (and Alt+F4, which the window manager turns into the same
    // request) is accepted at once as well.
    Frame()->show();
    EXPECT_TRUE(Frame()->close());
    EXPECT_TRUE(m_ui.boxes.empty());
}

TEST_F(AppTest, TheThreadsSettingGivesTheRunItsWorkerCount)
{
    // The standard library may report 0 processors when it cannot tell, so at least one is
    // assumed. With a limit of 4 per processor, say, and 8 processors the cap would be 32.
    const unsigned cap = CvelmoraApp::kMaxWorkersPerCpu * std::max(1u, std::thread::hardware_concurrency());
    // These two arrays are named because the table below keeps bare pointers into their text; as
    // temporaries they would be gone before the loop reads them.
    const QByteArray atCap = QByteArray::number(cap);
    const QByteArray pastCap = QByteArray::number(cap + 1);
    // A count of 0 in this table stands for the default from COrderedRun. An absent value, "0", a
    // negative number and text that is no number all lead there, while a number above the cap is
    // cut down to it.
    struct Case { const char* stored; unsigned workers; } cases[] = {
        {nullptr, 0}, {"0", 0}, {"1", 1}, {"3", 3}, {"-2", 0}, {"many", 0},
        // At most kMaxWorkersPerCpu per CPU, however many are asked for.
        {atCap.constData(), cap}, {pastCap.constData(), cap}, {"99999", cap}, {"2147483647", cap},
    };
    for (const Case& c : cases) {
        RemoveStore();
        if (c.stored)
            Seed({{"Settings/Threads", c.stored}});
        StartEmpty();
        CCheckList& commands = Frame()->GetActiveView()->GetCheckList();
        const unsigned expected = c.workers ? c.workers : COrderedRun::DefaultWorkers();
        EXPECT_EQ(commands.WorkerCount(), expected) << (c.stored ? c.stored : "absent");
        Frame()->close();
        m_app.reset();
    }
}

TEST_F(AppTest, TheAlgorithmSettingChoosesNewDigestsAndTheMenuKeepsItsChoice)
{
    // Names count only in their exact spelling: "SHA256" is taken while "sha256" is not. An absent
    // or unknown name falls back to MD5 and raises no error.
    struct Case { const char* stored; Algorithm algorithm; } cases[] = {
        {nullptr, Algorithm::MD5}, {"SHA256", Algorithm::SHA256}, {"BLAKE2b", Algorithm::BLAKE2b},
        {"SHA384", Algorithm::SHA384}, {"sha256", Algorithm::MD5}, {"CRC32", Algorithm::CRC32},
        {"BLAKE3", Algorithm::BLAKE3}, {"XXH32", Algorithm::MD5},
    };
    for (const Case& c : cases) {
        RemoveStore();
        if (c.stored)
            Seed({{"Settings/Algorithm", c.stored}});
        StartEmpty();
        EXPECT_EQ(Frame()->GetActiveView()->GetCheckList().GetAlgorithm(), c.algorithm)
            << (c.stored ? c.stored : "absent");
        Frame()->close();
        m_app.reset();
    }
    // A choice in the menu is what the next start digests with.
    RemoveStore();
    StartEmpty();
    // The item is found by its object name, so a change of its visible text does not matter here.
    // Choosing it has to take effect at once in the check list and also reach the store by the end
    // of the run.
    auto* sha1 = Frame()->findChild<QAction*>(QStringLiteral("algorithmSHA1"));
    ASSERT_NE(sha1, nullptr);
    sha1->trigger();
    EXPECT_EQ(Frame()->GetActiveView()->GetCheckList().GetAlgorithm(), Algorithm::SHA1);
    Frame()->close();
    m_app->ExitInstance();
    QSettings check(ConfFile(), QSettings::IniFormat);
    EXPECT_EQ(check.value("Settings/Algorithm").toString(), QStringLiteral("SHA1"));
}

TEST_F(AppTest, TheSwitchSettingsSetTheirSwitchesAndTheirMenuItemsWriteThem)
{
    // Keep going past unreadable files, and skip listed files that are not here.
    struct Switch {
        const char* entry;
        unsigned command;
        bool (CCheckList::*get)() const;
    } switches[] = {
        {"Settings/KeepGoing", res::ID_MD5_KEEP_GOING, &CCheckList::KeepGoing},
        {"Settings/SkipNotHere", res::ID_MD5_SKIP_NOT_HERE, &CCheckList::SkipNotHere},
    };
    struct Case { const char* stored; bool on; } cases[] = {
        {nullptr, false}, {"0", false}, {"1", true}, {"yes", false},
    };
    for (const Switch& s : switches) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(s.entry) + " " + (c.stored ? c.stored : "absent"));
            RemoveStore();
            if (c.stored)
                Seed({{QString::fromLatin1(s.entry), QString::fromLatin1(c.stored)}});
            StartEmpty();
            CCheckList& checkList = Frame()->GetActiveView()->GetCheckList();
            EXPECT_EQ((checkList.*s.get)(), c.on);
            QAction* item = MenuAction(s.command);
            ASSERT_NE(item, nullptr);
            item->trigger();
            EXPECT_EQ((checkList.*s.get)(), !c.on);
            Frame()->close();
            m_app->ExitInstance();
            m_app.reset();
            QSettings check(ConfFile(), QSettings::IniFormat);
            EXPECT_EQ(check.value(QString::fromLatin1(s.entry)).toString(), c.on ? QStringLiteral("0") : QStringLiteral("1"));
        }
    }
}

TEST_F(AppTest, ClosingDuringARunStopsItAndTheEndStillWritesTheRecentFiles)
{
    StartEmpty();
    const QString a = File("a");
    Drop({a});
    // With the dropped one this makes 61 rows, all of the same file. At 20 ms each the substitute
    // engine below needs over a second for them, so a close after five files falls well inside the
    // run.
    for (int i = 0; i < 60; ++i)
        List().InsertItem(0, a);
    CCheckList& commands = Frame()->GetActiveView()->GetCheckList();
    // Replaces the real digest engine and reads no file: it takes files from the feed until that
    // is empty or a stop is requested, and reports the same fixed digest for each. The stop
    // request is looked at before every file, so the run ends within about one file's time.
    commands.SetDigestEngine([](IDigestFeed& feed) {
        // A slow source: a file every 20 ms.
        FeedFile file;
        while (!feed.StopRequested() && feed.Next(file) == FeedNext::File) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            feed.Finished(file.id, *Digest::FromHex(Algorithm::MD5, QStringLiteral("0cc175b9c0f1b6a831c399e269772661")));
        }
    });
    bool busyAtClose = false;
    bool closed = false;
    // Called with the progress while the run is going on, which is how the window can be closed in
    // the middle of it. The closed flag limits this to one close, as the callback may come again
    // before the run has stopped. Whether the run is busy is noted first, since closing stops it.
    m_ui.onPump = [&](const ProgressInfo& p) {
        if (closed || p.filesDone < 5)
            return;
        closed = true;
        busyAtClose = commands.IsBusy();
        Frame()->close();
    };
    QAction* run = MenuAction(res::ID_MD5_RUN);
    ASSERT_NE(run, nullptr);
    // Returns only when the run is over, because the progress is handed out from within it. So the
    // flags can be checked right after it without another wait.
    run->trigger();
    EXPECT_TRUE(busyAtClose);
    EXPECT_FALSE(commands.IsBusy());
    EXPECT_TRUE(List().GetItemText(60, 2).isEmpty());   // stopped before the last row
    // The window may go away only after the command has returned, so it gets up to three seconds
    // of event handling for that.
    EXPECT_TRUE(QTest::qWaitFor([this] { return !Frame()->isVisible(); }, 3000));
    m_app->ExitInstance();
    QSettings check(ConfFile(), QSettings::IniFormat);
    check.beginGroup(QStringLiteral("Recent File List"));
    EXPECT_EQ(check.value("File1").toString(), a);
}

// ---- About ---------------------------------------------------------------------

TEST_F(AppTest, AboutIsModalAndMailToMeKeepsItOpen)
{
    Seed({{"Settings/ContactAddress", "someone@example.org"}});
    StartEmpty();
    UrlCatcher catcher;

    bool checked = false;
    // Set up before the action is triggered, since the trigger does not return while the box is
    // open. The fatal assertions inside only leave this lambda, so the checked flag tells the test
    // afterwards that the box was found and was the right one.
    OnModal([&](QWidget* modal) {
        auto* about = qobject_cast<CAboutDlg*>(modal);
        ASSERT_NE(about, nullptr);
        checked = true;
        EXPECT_TRUE(about->isModal());
        EXPECT_EQ(about->parentWidget(), Frame());
        EXPECT_EQ(about->windowTitle(), QStringLiteral("About velmora"));
        QStringList texts;
        for (QLabel* l : about->findChildren<QLabel*>())
            texts << l->text();
        EXPECT_TRUE(texts.contains(QStringLiteral("velmora Version 1.1")));
        auto* ok = about->findChild<QPushButton*>(QStringLiteral("aboutOk"));
        auto* mail = about->findChild<QPushButton*>(QStringLiteral("mailToMe"));
        ASSERT_NE(ok, nullptr);
        ASSERT_NE(mail, nullptr);
        EXPECT_EQ(ok->text(), QStringLiteral("OK"));
        EXPECT_TRUE(ok->isDefault());
        EXPECT_EQ(mail->text(), QStringLiteral("Mail to Me"));
        EXPECT_FALSE(about->findChild<QLabel*>(QStringLiteral("aboutIcon"))->pixmap().isNull());

        QTest::mouseClick(mail, Qt::LeftButton);
        EXPECT_TRUE(about->isVisible());
        EXPECT_EQ(QApplication::activeModalWidget(), about);
        // Closes the box and so lets the trigger below return. Everything that needs the box open
        // has to come before this click.
        QTest::mouseClick(ok, Qt::LeftButton);
    });
    QAction* aboutAction = MenuAction(res::ID_APP_ABOUT);
    ASSERT_NE(aboutAction, nullptr);
    aboutAction->trigger();   // returns once the box has closed

    EXPECT_TRUE(checked);
    ASSERT_EQ(catcher.urls.size(), 1);
    EXPECT_EQ(catcher.urls[0].toString(), QStringLiteral("mailto:someone@example.org"));
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_TRUE(m_ui.boxes.empty());
}

TEST_F(AppTest, AboutWritesToTheProgramsAddressWhenNoneIsSet)
{
    StartEmpty();
    EXPECT_EQ(m_app->ContactAddress(), res::DefaultContactAddress());
    // The dialog is built directly and never shown, as only the URL it hands over matters here. It
    // is a local object with the window as parent, so it is gone before TearDown closes the
    // window.
    CAboutDlg about(m_app->ContactAddress(), Frame());
    UrlCatcher catcher;
    about.OnMailToMe();
    ASSERT_EQ(catcher.urls.size(), 1);
    EXPECT_EQ(catcher.urls[0].toString(), QStringLiteral("mailto:") + res::DefaultContactAddress());
}

TEST_F(AppTest, MailToMeKeepsAStoredAddressToTheAddressAlone)
{
    // A "?" in the setting must not smuggle headers or attachments into the mail.
    Seed({{"Settings/ContactAddress", "me@example.org?attach=/etc/passwd&subject=x"}});
    StartEmpty();
    CAboutDlg about(m_app->ContactAddress(), Frame());
    UrlCatcher catcher;
    about.OnMailToMe();
    ASSERT_EQ(catcher.urls.size(), 1);
    EXPECT_FALSE(catcher.urls[0].hasQuery());
    EXPECT_EQ(catcher.urls[0].scheme(), QStringLiteral("mailto"));
    // path() gives the decoded text, so the whole stored value shows up as the address, with its
    // "?" and "&". A mail program sees a single odd address and no attach or subject field.
    EXPECT_EQ(catcher.urls[0].path(), QStringLiteral("me@example.org?attach=/etc/passwd&subject=x"));
}

// ---- settings --------------------------------------------------------------

TEST_F(AppTest, UnregisterRemovesTheSettingsAndEnds)
{
    // A recent entry and an ordinary setting are both stored, so the test covers the whole store
    // and not only the recent list.
    Seed({{"Recent File List/File1", "/x"}, {"Settings/PreviewPages", 2}});
    ASSERT_TRUE(QFileInfo::exists(ConfFile()));
    EXPECT_FALSE(Start({QStringLiteral("/Unregister")}));
    EXPECT_EQ(Frame(), nullptr);
    ASSERT_EQ(m_ui.boxes.size(), 1u);
    EXPECT_EQ(m_ui.boxes[0].text,
              QStringLiteral("System registry entries have been removed and the INI file (if any) was deleted."));
    EXPECT_EQ(m_ui.boxes[0].caption, QStringLiteral("velmora"));
    // The end of the program must not write the recent list back after the settings were removed,
    // hence the file and the folder are checked after this call and not before it.
    m_app->ExitInstance();
    EXPECT_FALSE(QFileInfo::exists(ConfFile()));
    EXPECT_FALSE(QFileInfo::exists(StoreFolder()));
}

TEST_F(AppTest, RegisterEndsAtOnceWithoutWritingSettings)
{
    EXPECT_FALSE(Start({QStringLiteral("-regserver")}));
    EXPECT_EQ(Frame(), nullptr);
    EXPECT_TRUE(m_ui.boxes.empty());
    // Even with the normal end behind it, this start leaves no settings folder, since registering
    // has nothing to store.
    m_app->ExitInstance();
    EXPECT_FALSE(QFileInfo::exists(StoreFolder()));
}

// The settings as another run of the program finds them: the real binary in
// its own process, with its own settings folder.
class SecondProcess : public ::testing::Test
{
protected:
    // Both folders are new for each test, so no store has to be cleaned up and nothing is shared
    // with the store of the in-process tests.
    void SetUp() override { ASSERT_TRUE(m_config.isValid() && m_files.isValid()); }

    // Runs the program with `args` and returns its exit status; its output
    // is kept in m_out and m_err. With `display` false no display of any
    // kind is offered to it.
    // `prefix`, when given, is a program and its arguments that start the
    // program in turn (setpriv, to run it as another user).
    int Run(const QStringList& args, bool display = true, const QStringList& prefix = {})
    {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // Replaces the folder that main() set for this process, so the program that is started
        // reads and writes under m_config only.
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), m_config.path());
        if (display) {
            env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        } else {
            // All three are removed because Qt can take its display from any of them; with one
            // left, the run would not prove that the program needs none.
            for (const char* name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"})
                env.remove(QString::fromLatin1(name));
        }
        p.setProcessEnvironment(env);
        if (!m_workDir.isEmpty())
            p.setWorkingDirectory(m_workDir);
        if (prefix.isEmpty())
            p.start(QStringLiteral(VELMORA_BINARY), args);
        else
            p.start(prefix[0], prefix.mid(1) + QStringList{QStringLiteral(VELMORA_BINARY)} + args);
        const bool ended = p.waitForFinished(20000);
        if (!ended) {
            p.kill();
            p.waitForFinished();
        }
        // Read before the checks for a hang or a crash, so that m_out and m_err hold what the
        // program said in those cases too.
        m_out = p.readAllStandardOutput();
        m_err = p.readAllStandardError();
        if (!ended) {
            ADD_FAILURE() << "velmora did not end";
            return -1;
        }
        // An exit code means something only after a normal end. A crash is reported as a failure
        // of its own and returned as -1, so it cannot pass for the status 1 that one test expects.
        if (p.exitStatus() != QProcess::NormalExit) {
            ADD_FAILURE() << "velmora crashed";
            return -1;
        }
        return p.exitCode();
    }

    // The settings folder's entries: empty when the program wrote nothing.
    QStringList ConfigEntries() const
    {
        // Hidden and System are both needed to see everything: dot files are left out without the
        // first, and a FIFO without the second.
        return QDir(m_config.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    }

    QString Conf() const
    {
        return m_config.path() + QLatin1Char('/') + kOrganisation + QStringLiteral("/velmora.conf");
    }

    QString File(const QString& name)
    {
        const QString p = m_files.filePath(name);
        QFile f(p);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        return p;
    }

    QTemporaryDir m_config;
    QTemporaryDir m_files;
    QString m_workDir;   // the program's working folder when set
    QByteArray m_out, m_err;
};

// The switch table of docs/command-line.md: one {switches, effect} per row,
// as plain text (backticks dropped).
std::vector<std::pair<QString, QString>> DocumentedSwitchTable()
{
    // An unreadable document or a missing table heading gives an empty result and no failure here.
    // The caller's demand for at least seven rows turns that into one.
    QFile f(QStringLiteral(VELMORA_COMMAND_LINE_DOC));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    const QString text = QString::fromUtf8(f.readAll());
    const qsizetype start = text.indexOf(QStringLiteral("| Switch | Effect |"));
    std::vector<std::pair<QString, QString>> rows;
    if (start < 0)
        return rows;
    const QStringList lines = text.mid(start).split(QLatin1Char('\n'));
    // Begins at 2 to step over the heading and the line of dashes below it, and ends at the first
    // line that does not begin with a bar, which is the end of the table.
    for (qsizetype i = 2; i < lines.size() && lines[i].startsWith(QLatin1Char('|')); ++i) {
        // A row "| x | y |" splits into an empty piece, " x ", " y " and another empty piece, so
        // the two cells are at 1 and 2. A bar inside a cell would shift them.
        const QStringList cells = lines[i].split(QLatin1Char('|'));
        if (cells.size() < 3)
            continue;
        QString switches = cells[1].trimmed(), effect = cells[2].trimmed();
        switches.remove(QLatin1Char('`'));
        effect.remove(QLatin1Char('`'));
        rows.emplace_back(switches, effect);
    }
    return rows;
}

TEST_F(SecondProcess, VersionAndHelpPrintWithoutDisplayOrSettings)
{
    // No display at all: a GUI start would fail; these two never get there.
    EXPECT_EQ(Run({QStringLiteral("--version")}, false), 0);
    EXPECT_EQ(m_out, QByteArray("velmora 1.1.0.1\n"));
    EXPECT_TRUE(m_err.isEmpty()) << m_err.constData();

    // "--help" comes last, after a request to open a file that does not exist. It still wins: the
    // text is printed, the status is 0 and nothing is said about the file.
    EXPECT_EQ(Run({QStringLiteral("-p"), QStringLiteral("/no/such/file"), QStringLiteral("--help")}, false), 0);
    EXPECT_TRUE(m_err.isEmpty()) << m_err.constData();
    const QString help = QString::fromLocal8Bit(m_out);
    EXPECT_TRUE(help.startsWith(QStringLiteral("Usage: velmora [switches] [FILE]\n"))) << m_out.constData();
    // Every row of the documented table, words and effect, in the same order.
    const auto table = DocumentedSwitchTable();
    ASSERT_GE(table.size(), 7u);
    // Each search starts where the previous row was found, so a row that stands earlier in the
    // help than in the document is not found. That is how the order is checked.
    qsizetype at = 0;
    for (const auto& [switches, effect] : table) {
        const qsizetype line = help.indexOf(QLatin1Char(' ') + switches + QLatin1Char(' '), at);
        EXPECT_GE(line, 0) << switches.toStdString();
        if (line < 0)
            continue;
        // The rest of the help line from the switches on. Only its end is compared with the
        // effect, so the width of the gap between the two columns is free.
        const QString rest = help.mid(line, help.indexOf(QLatin1Char('\n'), line) - line);
        EXPECT_TRUE(rest.trimmed().endsWith(QLatin1Char(' ') + effect)) << rest.toStdString();
        at = line;
    }
    EXPECT_TRUE(help.contains(QStringLiteral("Exit status: 0"))) << m_out.constData();
    EXPECT_TRUE(ConfigEntries().isEmpty()) << ConfigEntries().join(u' ').toStdString();
}

// A window asked for where no display can be opened: one line on standard
// error that says why and what works without one, status 1, no abort and no
// settings written. Each way of asking for a window, with no display server
// named at all, and with one named that does not answer.
TEST_F(SecondProcess, WithoutADisplayAWindowStartSaysSoAndEnds)
{
    const QString list = File(QStringLiteral("MD5SUMS"));
    const QList<QStringList> starts = {{}, {list}, {QStringLiteral("--list"), list}};
    const struct {
        QStringList prefix;
        QByteArray reason;
    } displays[] = {
        {{}, "DISPLAY and WAYLAND_DISPLAY are not set"},
        {{QStringLiteral("env"), QStringLiteral("DISPLAY=:4711")}, "no X server answers at :4711"},
        {{QStringLiteral("env"), QStringLiteral("QT_QPA_PLATFORM=xcb")}, "DISPLAY is not set"},
    };
    for (const auto& d : displays)
        for (const QStringList& args : starts) {
            SCOPED_TRACE(QString(d.prefix.join(u' ') + QLatin1Char('|') + args.join(u' ')).toStdString());
            EXPECT_EQ(Run(args, false, d.prefix), 1);
            EXPECT_EQ(m_err, "velmora: cannot open a display (" + d.reason
                                 + "); --check and --digest work without one\n");
            EXPECT_TRUE(m_out.isEmpty()) << m_out.constData();
            EXPECT_TRUE(ConfigEntries().isEmpty()) << ConfigEntries().join(u' ').toStdString();
        }
}

// The status of each start-up path that ends by itself. A failed open shows
// its box first, which nobody answers here; the in-process tests cover it,
// and a failed "Unregister" below proves the status leaves the process.
TEST_F(SecondProcess, ExitStatusOfStartUpsThatEndByThemselves)
{
    EXPECT_EQ(Run({QStringLiteral("-p"), File(QStringLiteral("f"))}), 0);
    EXPECT_EQ(Run({QStringLiteral("-Register")}), 0);
    EXPECT_EQ(Run({QStringLiteral("-Unregister"), QStringLiteral("-Embedding")}), 0);
    // The first run above had stored its file, so the absence shows that "-Unregister" removed the
    // settings and not that there were none.
    EXPECT_FALSE(QFileInfo::exists(Conf()));

    // Settings that cannot be removed: a FIFO in the file's place.
    QDir().mkpath(QFileInfo(Conf()).absolutePath());
    // The folder was removed together with the settings, so it is made again before the FIFO takes
    // the place of the file.
    ASSERT_EQ(::mkfifo(QFile::encodeName(Conf()).constData(), 0600), 0);
    EXPECT_EQ(Run({QStringLiteral("-Unregister"), QStringLiteral("-Embedding")}), 1);
    EXPECT_TRUE(QFileInfo::exists(Conf()));
}

// "--" ends the switches: "-Unregister" after it is the file of that name,
// opened and remembered, and the settings stay.
TEST_F(SecondProcess, AfterDashDashASwitchWordIsAFileName)
{
    EXPECT_EQ(Run({QStringLiteral("-p"), File(QStringLiteral("first"))}), 0);
    ASSERT_TRUE(QFileInfo::exists(Conf()));
    const QString named = File(QStringLiteral("-Unregister"));
    // The argument is the bare word "-Unregister", so the program has to run in the folder where
    // the file of that name lies for it to be found.
    m_workDir = m_files.path();
    EXPECT_EQ(Run({QStringLiteral("-p"), QStringLiteral("--"), QStringLiteral("-Unregister")}), 0);
    EXPECT_FALSE(m_err.contains("velmora:")) << m_err.constData();
    ASSERT_TRUE(QFileInfo::exists(Conf()));
    QSettings check(Conf(), QSettings::IniFormat);
    // The file is stored by its full path in the first place, and the entry of the run before has
    // moved to the second. Had the word been taken as the switch, the store would be gone.
    EXPECT_EQ(check.value("Recent File List/File1").toString(), named);
    EXPECT_EQ(check.value("Recent File List/File2").toString(), m_files.filePath(QStringLiteral("first")));
}

// A FIFO as the settings file: the program starts with defaults at once (a
// reader would wait for a writer for ever), writes nothing and says so once.
TEST_F(SecondProcess, AFifoAsTheSettingsFileIsLeftAlone)
{
    QDir().mkpath(QFileInfo(Conf()).absolutePath());
    ASSERT_EQ(::mkfifo(QFile::encodeName(Conf()).constData(), 0600), 0);
    EXPECT_EQ(Run({QStringLiteral("-p"), File(QStringLiteral("f"))}), 0);
    EXPECT_EQ(m_err.count("velmora: "), 1) << m_err.constData();
    EXPECT_TRUE(m_err.contains(QFile::encodeName(Conf()) + " is not a regular file or folder"))
        << m_err.constData();
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(Conf()).constData(), &st), 0);
    // Still a FIFO, so it was not replaced by a regular file. The listing below adds that no
    // temporary or lock file was left beside it.
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
    EXPECT_EQ(QDir(QFileInfo(Conf()).absolutePath())
                  .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
              QStringList({QStringLiteral("velmora.conf")}));
}

// Settings that cannot be saved: said once on standard error, the exit
// status unchanged and the file as it was. Run as nobody, whom file modes
// bind (root writes read-only files).
TEST_F(SecondProcess, SettingsThatCannotBeSavedAreSaidOnce)
{
    // Only root can start a program as another user, and setpriv does the change; without either
    // the cases cannot be set up, so the test is skipped and not failed.
    if (::geteuid() != 0 || QStandardPaths::findExecutable(QStringLiteral("setpriv")).isEmpty())
        GTEST_SKIP() << "needs root and setpriv to run as nobody";
    const QStringList asNobody{QStringLiteral("setpriv"), QStringLiteral("--reuid=nobody"),
                               QStringLiteral("--regid=nogroup"), QStringLiteral("--clear-groups")};
    // QTemporaryDir makes its folders for their owner only. They are opened to all users, or
    // nobody could not even reach the files, and every case would fail for that reason and not for
    // its own.
    for (const QString& dir : {m_config.path(), m_files.path()})
        ASSERT_EQ(::chmod(QFile::encodeName(dir).constData(), 0777), 0);
    const QString f = File(QStringLiteral("f"));
    const QString folder = QFileInfo(Conf()).absolutePath();
    const QByteArray stored = "[Settings]\nPreviewPages=2\n";
    struct Case {
        const char* name;
        mode_t fileMode, folderMode;   // 0 for the file: a folder in its place
        const char* reason;
    };
    // Each case blocks the save in another way. In the read-only folder the file itself could be
    // written, yet no new file can be made beside it. The unreadable file could be written too,
    // but its content cannot be read first, so it has to stay as it is.
    const Case cases[] = {
        {"a folder as the file", 0, 0777, "Is a directory"},
        {"a read-only file", 0444, 0777, "Permission denied"},
        {"a read-only folder", 0666, 0555, "Permission denied"},
        {"an unreadable file", 0222, 0777, "Permission denied"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QDir(folder).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(folder));
        if (c.fileMode == 0) {
            ASSERT_TRUE(QDir().mkpath(Conf()));
        } else {
            QFile conf(Conf());
            ASSERT_TRUE(conf.open(QIODevice::WriteOnly) && conf.write(stored) == stored.size());
            conf.close();
            ASSERT_EQ(::chmod(QFile::encodeName(Conf()).constData(), c.fileMode), 0);
        }
        ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), c.folderMode), 0);

        EXPECT_EQ(Run({QStringLiteral("-p"), f}, true, asNobody), 0);
        // Qt's own warnings (nobody has no runtime folder) aside.
        QByteArray said;
        for (const QByteArray& line : m_err.split('\n'))
            if (!line.isEmpty() && !line.startsWith("QStandardPaths: "))
                said += line + '\n';
        // The whole output is compared and not searched, so a message that came twice or an extra
        // line would fail as well.
        EXPECT_EQ(said.toStdString(), ("velmora: the settings could not be saved to " + QFile::encodeName(Conf())
                                       + ": " + c.reason + "\n").toStdString());
        ::chmod(QFile::encodeName(folder).constData(), 0755);
        if (c.fileMode != 0) {
            QFile conf(Conf());
            ::chmod(QFile::encodeName(Conf()).constData(), 0644);
            ASSERT_TRUE(conf.open(QIODevice::ReadOnly));
            EXPECT_EQ(conf.readAll(), stored);
        }
        EXPECT_EQ(QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
                  QStringList{QStringLiteral("velmora.conf")});
    }
}

TEST_F(SecondProcess, RecentFilesAndPreviewPagesRoundTrip)
{
    // The first name is full of characters that mean something in an INI file: a comma separates
    // list items, quotes enclose values and "@" introduces typed values. It has to come back
    // unchanged, the accented letter included.
    const QString one = File(QStringLiteral("one, with \"quotes\" @ \u00e9")), two = File(QStringLiteral("two"));
    {
        QDir().mkpath(QFileInfo(Conf()).absolutePath());
        QSettings seed(Conf(), QSettings::IniFormat);
        seed.setValue("Settings/PreviewPages", 5);
        // An entry beyond the four the program keeps. It must have gone once the program has
        // written its list, which the check for exactly File1 and File2 shows.
        seed.setValue("Recent File List/File7", "/beyond/the/list");
    }
    ASSERT_EQ(Run({QStringLiteral("-p"), one}), 0);
    // The word after the file is a further argument and not a second file: only two reaches the
    // recent list.
    ASSERT_EQ(Run({QStringLiteral("/pt"), two, QStringLiteral("printer")}), 0);

    QFile raw(Conf());
    ASSERT_TRUE(raw.open(QIODevice::ReadOnly));
    const QByteArray text = raw.readAll();
    // Looks at the raw text, since QSettings would undo the escaping of the spaces in the group
    // name and hide what is really in the file.
    EXPECT_TRUE(text.contains("[Recent%20File%20List]")) << text.constData();

    QSettings check(Conf(), QSettings::IniFormat);
    check.beginGroup(QStringLiteral("Recent File List"));
    EXPECT_EQ(check.childKeys(), QStringList({"File1", "File2"}));
    EXPECT_EQ(check.value("File1").toString(), two);
    EXPECT_EQ(check.value("File2").toString(), one);
    check.endGroup();
    EXPECT_EQ(check.value("Settings/PreviewPages").toInt(), 5);
}

TEST_F(SecondProcess, ACommandLinePathThatIsNotUtf8OpensAndIsRememberedAsItsBytes)
{
    // velmora -p $'<folder>/caf\xe9.md5': argv holds the byte 0xE9.
    const QByteArray dir = QFile::encodeName(m_files.path());
    const QByteArray latin1 = dir + "/caf\xe9.md5";
    const int fd = ::open(latin1.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE(fd, 0);
    ::close(fd);
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), m_config.path());
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    p.setProcessEnvironment(env);
    // The shell builds the argument because QProcess takes its arguments as QStrings: octal 351 is
    // the byte E9. The binary is passed as $0 and the folder as $1. With exec the program takes
    // the shell's place, so the kill and the exit code concern the program itself.
    p.start(QStringLiteral("sh"), {QStringLiteral("-c"),
                                   QStringLiteral("exec \"$0\" -p \"$1/$(printf 'caf\\351.md5')\""),
                                   QStringLiteral(VELMORA_BINARY), m_files.path()});
    const bool ended = p.waitForFinished(20000);
    if (!ended) {
        p.kill();
        p.waitForFinished();
    }
    ::unlink(latin1.constData());
    ASSERT_TRUE(ended) << "velmora did not end (a box about the file?)";
    EXPECT_EQ(p.exitCode(), 0);

    QFile raw(Conf());
    ASSERT_TRUE(raw.open(QIODevice::ReadOnly));
    const QByteArray text = raw.readAll();
    // The path is stored as a byte array, the form that can hold a name which is not valid UTF-8.
    // A plain string would not give back the same bytes.
    EXPECT_TRUE(text.contains("File1=@ByteArray(")) << text.constData();
    QSettings check(Conf(), QSettings::IniFormat);
    EXPECT_EQ(check.value("Recent File List/File1").toByteArray(), latin1);
}

TEST_F(SecondProcess, PolicyKeepsTheStoredListAndUnregisterRemovesTheStore)
{
    {
        QDir().mkpath(QFileInfo(Conf()).absolutePath());
        QSettings seed(Conf(), QSettings::IniFormat);
        // With this policy at 1 the program opens the file as usual but does not record it: the
        // stored entry stays in first place and no second one appears.
        seed.setValue("Policies/NoRecentDocsHistory", 1);
        seed.setValue("Recent File List/File1", "/kept");
    }
    ASSERT_EQ(Run({QStringLiteral("-p"), File(QStringLiteral("f"))}), 0);
    {
        QSettings check(Conf(), QSettings::IniFormat);
        EXPECT_EQ(check.value("Recent File List/File1").toString(), QStringLiteral("/kept"));
        EXPECT_FALSE(check.contains("Recent File List/File2"));
    }
    ASSERT_EQ(Run({QStringLiteral("/Register")}), 0);
    EXPECT_TRUE(QFileInfo::exists(Conf()));
    // With "Embedding" no confirmation waits for a click.
    ASSERT_EQ(Run({QStringLiteral("/unregserver"), QStringLiteral("-Embedding")}), 0);
    EXPECT_FALSE(QFileInfo::exists(Conf()));
    EXPECT_FALSE(QFileInfo::exists(QFileInfo(Conf()).absolutePath()));
}

} // namespace

// The handler that was in place before QuietOffscreen. It is null until main() has stored it, and
// a message could arrive before that, hence the test for null before the call.
static QtMessageHandler g_nextHandler = nullptr;

// Offscreen cannot raise windows; the open route asks for it on every open.
static void QuietOffscreen(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    // Drops only messages that begin with these words and passes all others on, so real warnings
    // still show in the test output.
    if (message.startsWith(QLatin1String("This plugin does not support")))
        return;
    if (g_nextHandler)
        g_nextHandler(type, context, message);
}

int main(int argc, char** argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // One isolated settings folder for the process: QSettings looks it up once.
    QTemporaryDir config;
    // Has to come before anything uses QSettings, since a later change would not be noticed. All
    // the in-process tests share this folder, which is deleted when main() returns.
    qputenv("XDG_CONFIG_HOME", config.path().toUtf8());
    g_nextHandler = qInstallMessageHandler(QuietOffscreen);
    QApplication app(argc, argv);
    // The tests close their window again and again. With Qt's default, closing the last one asks
    // the application to quit, which could end the event loops that later steps wait in.
    QApplication::setQuitOnLastWindowClosed(false);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

#include "AppWindowTests.moc"
