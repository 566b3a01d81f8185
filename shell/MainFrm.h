// CMainFrame: the main window with the English menu, the toolbar, the status bar and the list view.
#pragma once

#include "Digest.h"

#include "CheckList.h"
#include "CmdTarget.h"

#include <QMainWindow>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

class CCmdUI;
class CMessageBar;
class CvelmoraDoc;
class CvelmoraView;
class IUiServices;
class QLabel;
class QMenu;
class QMenuBar;
class QStatusBar;
class QToolBar;

// The program's only top-level window. Every menu item, toolbar button and
// accelerator dispatches its command id along the route view, document,
// frame, application; a command is enabled when someone on the route
// handles it. The counters and the lock states reach the status bar at idle
// time, never while a command runs.
class CMainFrame : public QMainWindow, public CCmdTarget
{
    Q_OBJECT
public:
    CMainFrame(CvelmoraDoc& doc, IUiServices& ui);
    ~CMainFrame() override;

    CvelmoraView* GetActiveView() const { return m_pView; }
    CvelmoraDoc* GetActiveDocument() const;
    CCommandRoute& Route() { return m_route; }

    // The last target of the route (the application); nullptr for none.
    void SetAppTarget(CCmdTarget* app);
    // Supplies the recent files (most recent first) each time the File menu
    // opens; entry i gets command id 57616 + i.
    void SetRecentFileProvider(std::function<QStringList()> provider);
    // Receives the local paths of files dropped on the window, in the order
    // given. Drops are refused while no handler is set.
    void SetDropHandler(std::function<void(const QStringList&)> handler);

    // The MD5 menu's "Algorithm" group, which sets the check list's
    // algorithm of new digests: checks `current`, and calls `chosen` with
    // each algorithm the user picks there (to keep it in the settings).
    void SetAlgorithmChoice(Algorithm current, std::function<void(Algorithm)> chosen);
    // The MD5 menu's "Keep Going Past Unreadable Files": sets the check
    // list's switch to `current`; each toggle sets it and calls `changed`.
    void SetKeepGoingChoice(bool current, std::function<void(bool)> changed);
    // The MD5 menu's "Skip Files That Are Not Here": the same for the check
    // list's skipping of listed files that do not exist.
    void SetSkipNotHereChoice(bool current, std::function<void(bool)> changed);

    // The bar above the list that gives the last run's result.
    CMessageBar* MessageBar() const { return m_messageBar; }

    // Runs `work` as a command the program gives itself (no menu, key or
    // button): the idle update waits until it has returned, and an exception
    // that escapes it ends in the error box.
    void RunProgramCommand(const std::function<void()>& work) { runCommand(work, CommandSource::Program); }

    // Status pane updates, run at idle time while the status bar is visible.
    void OnUpdateFileCount(CCmdUI* pCmdUI);
    void OnUpdatePassedCount(CCmdUI* pCmdUI);
    void OnUpdateModifiedCount(CCmdUI* pCmdUI);

    // The idle-time update of the command user interface: enabled states,
    // ticks, counter and lock panes. Changes nothing when nothing changed.
    void OnIdleUpdateCmdUI();

    // The Chinese default menu, kept but never shown.
    QMenu* DefaultMenu() const { return m_menuDefault.get(); }

protected:
    bool event(QEvent* event) override;
    // Closing during a run stops the run first; the window closes once the
    // run's command has returned.
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    struct CommandAction {
        unsigned id;
        QAction* action;
    };

    bool PreCreateWindow();
    void createView();
    void createToolBar();
    static void nameForScreenReaders(QWidget* button, unsigned id);
    void createStatusBar();
    void createMenus();
    void loadAccelTable();

    void buildMenu(unsigned menuId, const std::function<QMenu*(const QString&)>& addPopup,
                   QMenu** fileMenu);
    QAction* createCommandAction(unsigned id, const QString& text, CommandSource source,
                                 QObject* parent);
    void updateCommandStates();
    void rebuildRecentFiles();
    void OnBarCheck(unsigned id);
    void setMessageText(const QString& text);
    // What the message pane shows when nothing else is to be said: "OK", or
    // how many lines of the list just loaded were not checksum lines.
    QString idleMessage() const;
    void createAlgorithmMenu(QMenu* md5Menu);
    void addAddedItems(QMenu* menu, unsigned after);
    void createMessageBar();
    void showRunResult(const CCheckList::RunSummary& run);
    // The message bar's "Show Problems Only" button: the filter on, once.
    void showProblemsOnly();
    // The message bar after a list with a signature has loaded.
    void showSignature(const SignatureCheck& check);
    void closeMessageBar();
    void OnKeepGoing();
    // Listed files not here, a list beside a file, a digest from the clipboard.
    void OnSkipNotHere();
    void setSkipNotHere(bool on);
    void showNotHere(const CCheckList::RunSummary& run);
    void showDigestNote(const CCheckList::DigestNote& note);
    void updateCounterPane(CCmdUI* pCmdUI, const QString& text);
    void updateLockPanes();

    // Runs `work` as one command: the idle update waits until it has returned,
    // and an escaping exception ends in the error box.
    void runCommand(const std::function<void()>& work, CommandSource source);
    void dispatch(unsigned id, CommandSource source);
    // Opens dropped files once no command is under way.
    void openDropped(const QStringList& paths);

    CvelmoraDoc& m_doc;
    IUiServices& m_ui;
    CCommandRoute m_route;
    CCmdTarget* m_pAppTarget = nullptr;
    CvelmoraView* m_pView = nullptr;

    QStatusBar* m_wndStatusBar = nullptr;
    QToolBar* m_wndToolBar = nullptr;
    std::unique_ptr<QMenu> m_menuDefault;   // menu 128 (Chinese); stands on no window
    QMenuBar* m_menuEnglish = nullptr;      // menu 138, the window's menu bar

    std::vector<CommandAction> m_commandActions;   // menu items and toolbar buttons
    QMenu* m_fileMenu = nullptr;                    // File pop-up of the English menu
    QAction* m_recentPlaceholder = nullptr;         // the grayed "ReFile"
    std::vector<QAction*> m_recentActions;          // entries shown in its place
    std::function<QStringList()> m_recentFiles;
    std::function<void(const QStringList&)> m_dropHandler;

    QMenu* m_algorithmMenu = nullptr;               // the MD5 menu's "Algorithm" group
    std::function<void(Algorithm)> m_algorithmChosen;
    std::function<void(bool)> m_keepGoingChanged;
    std::function<void(bool)> m_skipNotHereChanged;
    QToolBar* m_messageBarArea = nullptr;           // holds the message bar on a line of its own
    CMessageBar* m_messageBar = nullptr;
    QString m_shownIdleMessage;                     // the idle text the message pane was last given
    QLabel* m_paneMessage = nullptr;
    QLabel* m_paneFiles = nullptr;
    QLabel* m_panePassed = nullptr;
    QLabel* m_paneModified = nullptr;
    QLabel* m_paneCaps = nullptr;
    QLabel* m_paneNum = nullptr;
    QLabel* m_paneScrl = nullptr;

    int m_idleToken = 0;
    int m_nCommandDepth = 0;   // >0 while a command runs (its boxes included)
    bool m_bCloseAfterCommand = false;   // a close came during a run
};
