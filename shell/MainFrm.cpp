#include "MainFrm.h"

#include "Algorithms.h"
#include "CmdUI.h"
#include "FileName.h"
#include "IdleHook.h"
#include "KeyboardLocks.h"
#include "MessageBar.h"
#include "Resources.h"
#include "Texts.h"
#include "UiServices.h"
#include "velmoraDoc.h"
#include "velmoraView.h"

#include <QActionGroup>

#include <algorithm>
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFontMetrics>
#include <QIcon>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QStyle>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QUrl>
#include <stdexcept>

namespace {

constexpr QSize kToolbarButtonSize(40, 36);
constexpr QSize kToolbarImageSize(32, 32);

// The width a pane needs to show `text` whole: the text in the pane's font,
// its margins and its border.
int PaneWidth(const QLabel* pane, const QString& text)
{
    const QMargins m = pane->contentsMargins();
    return QFontMetrics(pane->font()).horizontalAdvance(text) + 2 * pane->frameWidth()
           + 2 * pane->margin() + m.left() + m.right();
}

void SizePaneToText(QLabel* pane, const QString& text)
{
    const int width = PaneWidth(pane, text);
    if (pane->minimumWidth() != width || pane->maximumWidth() != width)
        pane->setFixedWidth(width);
}

QStringList LocalFiles(const QMimeData* mime)
{
    QStringList paths;
    if (!mime || !mime->hasUrls())
        return paths;
    for (const QUrl& url : mime->urls())
        if (url.isLocalFile())
            paths << FileName::LocalPathOfUrl(url);
    return paths;
}

} // namespace

CMainFrame::CMainFrame(CvelmoraDoc& doc, IUiServices& ui)
    : m_doc(doc)
    , m_ui(ui)
    , m_route(ui)
{
    PreCreateWindow();
    createView();
    createToolBar();
    createMessageBar();
    createStatusBar();
    createMenus();
    loadAccelTable();

    // The frame's own commands: the bar toggles and Exit.
    MapCommand(res::ID_VIEW_TOOLBAR, [this] { OnBarCheck(res::ID_VIEW_TOOLBAR); });
    MapCommand(res::ID_VIEW_STATUS_BAR, [this] { OnBarCheck(res::ID_VIEW_STATUS_BAR); });
    MapCommand(res::ID_APP_EXIT, [this] { close(); });
    MapCommand(res::ID_MD5_KEEP_GOING, [this] { OnKeepGoing(); });
    MapCommand(res::ID_MD5_SKIP_NOT_HERE, [this] { OnSkipNotHere(); });

    SetAppTarget(nullptr);
    m_idleToken = IdleHook::Instance().Add([this] { OnIdleUpdateCmdUI(); });
}

CMainFrame::~CMainFrame()
{
    IdleHook::Instance().Remove(m_idleToken);
    // The bars are destroyed after this object's members; their last signals
    // must not reach it.
    m_wndToolBar->disconnect(this);
    m_wndStatusBar->disconnect(this);
}

bool CMainFrame::PreCreateWindow()
{
    // The title is the document string's first field and never changes: no
    // document or file name is ever added to it.
    setWindowTitle(res::GetDocString(0));
    setWindowIcon(res::LoadIcon(res::IDR_MAINFRAME));
    setObjectName(QStringLiteral("mainFrame"));
    resize(800, 500);
    setContextMenuPolicy(Qt::NoContextMenu);   // no bar menu on right-click
    setAcceptDrops(true);
    return true;
}

void CMainFrame::createView()
{
    m_pView = new CvelmoraView(m_doc, m_ui, this);
    // The view's context menu sends its commands along the route, as a menu does.
    m_pView->SetCommandSink([this](unsigned id) { dispatch(id, CommandSource::Menu); });
    setCentralWidget(m_pView);
    m_pView->setFocus();
}

// An icon-only button is named by its tooltip and described by its prompt.
void CMainFrame::nameForScreenReaders(QWidget* button, unsigned id)
{
    button->setAccessibleName(res::Tooltip(id));
    button->setAccessibleDescription(res::Prompt(id));
}

void CMainFrame::createToolBar()
{
    m_wndToolBar = new QToolBar(this);
    m_wndToolBar->setObjectName(QStringLiteral("mainToolBar"));
    // Flat buttons, a grip to drag it by, any edge or floating.
    m_wndToolBar->setMovable(true);
    m_wndToolBar->setFloatable(true);
    m_wndToolBar->setAllowedAreas(Qt::AllToolBarAreas);
    m_wndToolBar->setIconSize(kToolbarImageSize);
    m_wndToolBar->setToolButtonStyle(Qt::ToolButtonIconOnly);

    const std::vector<unsigned>& commands = res::LoadToolBar().commands;
    const std::span<const unsigned> icons = res::ToolbarIcons();
    for (size_t i = 0; i < commands.size(); ++i) {
        const unsigned id = commands[i];
        QAction* action = createCommandAction(id, res::Tooltip(id), CommandSource::Toolbar, this);
        action->setToolTip(res::Tooltip(id));
        if (i < icons.size())
            action->setIcon(res::LoadIcon(icons[i]));
        m_wndToolBar->addAction(action);
        if (QWidget* button = m_wndToolBar->widgetForAction(action)) {
            button->setFixedSize(kToolbarButtonSize);
            button->setObjectName(QStringLiteral("toolButton%1").arg(i));
            nameForScreenReaders(button, id);
        }
    }
    // Buttons added after the original ones, which keep their places.
    std::size_t index = commands.size();
    for (const res::AddedToolbarButton& added : res::AddedToolbarButtons()) {
        const unsigned id = added.command;
        QAction* action = createCommandAction(id, res::Tooltip(id), CommandSource::Toolbar, this);
        action->setToolTip(res::Tooltip(id));
        action->setIcon(QIcon::fromTheme(QString::fromLatin1(added.themeIcon),
                                         style()->standardIcon(QStyle::SP_FileDialogNewFolder)));
        m_wndToolBar->addAction(action);
        if (QWidget* button = m_wndToolBar->widgetForAction(action)) {
            button->setFixedSize(kToolbarButtonSize);
            button->setObjectName(QStringLiteral("toolButton%1").arg(index));
            nameForScreenReaders(button, id);
        }
        ++index;
    }
    addToolBar(Qt::TopToolBarArea, m_wndToolBar);
    connect(m_wndToolBar, &QToolBar::visibilityChanged, this, [this] { updateCommandStates(); });
}

void CMainFrame::createMessageBar()
{
    // On a line of its own between the toolbar and the list; shown only
    // while it has something to say.
    addToolBarBreak(Qt::TopToolBarArea);
    m_messageBarArea = new QToolBar(this);
    m_messageBarArea->setObjectName(QStringLiteral("messageBarArea"));
    m_messageBarArea->setMovable(false);
    m_messageBarArea->setFloatable(false);
    m_messageBarArea->setAllowedAreas(Qt::TopToolBarArea);
    m_messageBarArea->toggleViewAction()->setVisible(false);
    m_messageBar = new CMessageBar(m_messageBarArea);
    m_messageBar->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    m_messageBarArea->addWidget(m_messageBar);
    addToolBar(Qt::TopToolBarArea, m_messageBarArea);
    m_messageBarArea->hide();
    connect(m_messageBar, &CMessageBar::opened, this, [this] { m_messageBarArea->show(); });
    connect(m_messageBar, &CMessageBar::closed, this, [this] { m_messageBarArea->hide(); });
    m_pView->GetCheckList().SetRunEndedHandler([this](const CCheckList::RunSummary& run) {
        if (run.files > 0)
            showRunResult(run);
        showNotHere(run);
    });
    m_pView->GetCheckList().SetAuditEndedHandler([this](const CCheckList::AuditSummary& audit) {
        const QString text = res::text::AuditCountsText(audit.modified, audit.unread, audit.added, audit.moved,
                                                        audit.files);
        if (audit.modified == 0 && audit.unread == 0 && audit.added == 0 && audit.moved == 0) {
            m_messageBar->ShowMessage(CMessageBar::Kind::Positive, text);
            return;
        }
        m_messageBar->ShowMessage(CMessageBar::Kind::Warning, text, res::ShowProblemsOnlyText(),
                                  [this] { showProblemsOnly(); });
    });
    m_pView->GetCheckList().SetDigestNoteHandler([this](const CCheckList::DigestNote& note) { showDigestNote(note); });
    m_pView->GetCheckList().SetNoticeHandler([this](const CCheckList::Notice& notice) {
        std::function<void()> action;
        if (!notice.openList.isEmpty())
            action = [this, list = notice.openList] { m_pView->GetCheckList().LoadListFile(list); };
        // After this command's other messages (a signature's), if any.
        m_messageBar->AddMessage(CMessageBar::Kind::Warning, notice.text, notice.actionText, std::move(action));
    });
    m_pView->GetCheckList().SetSignatureHandler([this](const SignatureCheck& check) { showSignature(check); });
}

namespace {

// The bar's colours for a list's signature: an unsigned list says nothing.
CMessageBar::Kind KindOfSignature(SignatureCheck::Verdict verdict)
{
    switch (verdict) {
    case SignatureCheck::Verdict::Unsigned:
    case SignatureCheck::Verdict::Good:
        return CMessageBar::Kind::Positive;
    case SignatureCheck::Verdict::Bad:
        return CMessageBar::Kind::Error;
    case SignatureCheck::Verdict::UnknownKey:
    case SignatureCheck::Verdict::NotChecked:
        break;
    }
    return CMessageBar::Kind::Warning;
}

} // namespace

void CMainFrame::showSignature(const SignatureCheck& check)
{
    // The first message of the load that gave it; a key not in the keyring
    // can be imported from here.
    const QString text = CCheckList::SignatureText(check, GetActiveDocument()->m_strListPath);
    if (check.verdict == SignatureCheck::Verdict::UnknownKey)
        m_messageBar->ShowMessage(KindOfSignature(check.verdict), text, res::text::ImportKeyText(), [this] {
            RunProgramCommand([this] { m_pView->GetCheckList().OnImportKey(); });
        });
    else
        m_messageBar->ShowMessage(KindOfSignature(check.verdict), text);
}

void CMainFrame::showRunResult(const CCheckList::RunSummary& run)
{
    // The signature of the list the rows came from is said first, on a line
    // of its own, and its concern colours the bar as much as the run's.
    const QString before = run.note.isEmpty() ? QString() : run.note + QLatin1Char(' ');
    const bool passed = run.modified == 0 && run.unread == 0;
    const QString text = before + (passed ? res::AllPassedText(run.files)
                                          : res::ProblemsFoundText(run.modified, run.unread, run.files));
    const QString actionText = passed ? QString() : res::ShowProblemsOnlyText();
    const auto action = [this] { showProblemsOnly(); };
    const CMessageBar::Kind kind = passed ? CMessageBar::Kind::Positive : CMessageBar::Kind::Warning;
    if (run.signatureNote.isEmpty()) {
        m_messageBar->ShowMessage(kind, text, actionText, action);
        return;
    }
    m_messageBar->ShowMessage(KindOfSignature(run.signature), run.signatureNote);
    m_messageBar->AddMessage(kind, text, actionText, action);
}

void CMainFrame::showProblemsOnly()
{
    if (!m_pView->ProblemsOnly())
        dispatch(res::ID_VIEW_PROBLEMS_ONLY, CommandSource::Program);
}

void CMainFrame::closeMessageBar()
{
    m_messageBar->CloseMessage();
}

void CMainFrame::SetKeepGoingChoice(bool current, std::function<void(bool)> changed)
{
    m_pView->GetCheckList().SetKeepGoing(current);
    m_keepGoingChanged = std::move(changed);
    updateCommandStates();
}

void CMainFrame::OnKeepGoing()
{
    CCheckList& checkList = m_pView->GetCheckList();
    checkList.SetKeepGoing(!checkList.KeepGoing());
    if (m_keepGoingChanged)
        m_keepGoingChanged(checkList.KeepGoing());
    updateCommandStates();
}

void CMainFrame::SetSkipNotHereChoice(bool current, std::function<void(bool)> changed)
{
    m_pView->GetCheckList().SetSkipNotHere(current);
    m_skipNotHereChanged = std::move(changed);
    updateCommandStates();
}

void CMainFrame::setSkipNotHere(bool on)
{
    m_pView->GetCheckList().SetSkipNotHere(on);
    if (m_skipNotHereChanged)
        m_skipNotHereChanged(on);
    updateCommandStates();
}

void CMainFrame::OnSkipNotHere()
{
    setSkipNotHere(!m_pView->GetCheckList().SkipNotHere());
}

void CMainFrame::showNotHere(const CCheckList::RunSummary& run)
{
    // A run that found every file it tried not here has no counts to give,
    // but still starts with its list's signature.
    if (run.files == 0 && run.notHere > 0 && !run.signatureNote.isEmpty())
        m_messageBar->ShowMessage(KindOfSignature(run.signature), run.signatureNote);
    // Files passed over on purpose make no problem of a run whose files
    // here all passed; a run that checked nothing at all has not checked.
    if (run.notHere > 0)
        m_messageBar->AddMessage(run.files > 0 ? CMessageBar::Kind::Positive : CMessageBar::Kind::Warning,
                                 res::text::NotHereText(run.notHere));
    if (run.endedAtListedFileNotHere)
        m_messageBar->AddMessage(CMessageBar::Kind::Warning, QString(), res::text::SkipNotHereText(), [this] {
            setSkipNotHere(true);
            dispatch(res::ID_MD5_RUN, CommandSource::Program);
        });
}

void CMainFrame::showDigestNote(const CCheckList::DigestNote& note)
{
    const CMessageBar::Kind kind = note.tone == CCheckList::DigestNote::Tone::Matches      ? CMessageBar::Kind::Positive
                                   : note.tone == CCheckList::DigestNote::Tone::DoesNotMatch ? CMessageBar::Kind::Error
                                                                                             : CMessageBar::Kind::Warning;
    // The signature of the list the digest came from colours it as much.
    m_messageBar->AddMessage(note.signature == SignatureCheck::Verdict::Unsigned
                                 ? kind
                                 : std::max(kind, KindOfSignature(note.signature)),
                             note.text);
}

void CMainFrame::createStatusBar()
{
    m_wndStatusBar = new QStatusBar(this);
    m_wndStatusBar->setObjectName(QStringLiteral("statusBar"));
    setStatusBar(m_wndStatusBar);

    // Pane 0: the message pane, borderless, taking the free width; a long
    // prompt is clipped rather than widening the window.
    m_paneMessage = new QLabel(m_wndStatusBar);
    m_paneMessage->setObjectName(QStringLiteral("paneMessage"));
    m_paneMessage->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    m_paneMessage->setMinimumWidth(1);
    m_wndStatusBar->addWidget(m_paneMessage, 1);
    setMessageText(QString());

    // Panes 1 to 6, each sized to its first text: "0" for the counters,
    // "CAP", "NUM", "SCRL" for the lock panes, which stay empty until a lock is on.
    struct PaneInfo {
        QLabel** pane;
        unsigned id;
        const char* name;
    };
    const PaneInfo panes[] = {
        {&m_paneFiles, res::ID_INDICATOR_FILES, "paneFiles"},
        {&m_panePassed, res::ID_INDICATOR_PASSED, "panePassed"},
        {&m_paneModified, res::ID_INDICATOR_MODIFIED, "paneModified"},
        {&m_paneCaps, res::ID_INDICATOR_CAPS, "paneCaps"},
        {&m_paneNum, res::ID_INDICATOR_NUM, "paneNum"},
        {&m_paneScrl, res::ID_INDICATOR_SCRL, "paneScrl"},
    };
    for (const PaneInfo& info : panes) {
        // Every pane needs its string; without one the window is not made.
        if (!res::HasString(info.id))
            throw std::runtime_error("status bar: no string for an indicator pane");
        auto* pane = new QLabel(m_wndStatusBar);
        pane->setObjectName(QString::fromLatin1(info.name));
        pane->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        pane->setLineWidth(1);
        pane->setMargin(2);
        pane->setIndent(0);
        const QString first = res::LoadString(info.id);
        const bool isCounter = info.id <= res::ID_INDICATOR_MODIFIED;
        pane->setText(isCounter ? first : QString());
        SizePaneToText(pane, first);
        m_wndStatusBar->addPermanentWidget(pane);
        *info.pane = pane;
    }
}

void CMainFrame::createMenus()
{
    // Menu 128 is built like the window's default menu but stands on no
    // window; menu 138 is the menu bar the user sees.
    m_menuDefault = std::make_unique<QMenu>();
    m_menuDefault->setObjectName(QStringLiteral("menuDefault"));
    buildMenu(res::IDR_MAINFRAME,
              [this](const QString& text) { return m_menuDefault->addMenu(text); }, nullptr);

    m_menuEnglish = new QMenuBar(this);
    m_menuEnglish->setObjectName(QStringLiteral("menuEnglish"));
    buildMenu(res::IDR_ENGLISH_MENU,
              [this](const QString& text) { return m_menuEnglish->addMenu(text); }, &m_fileMenu);
    setMenuBar(m_menuEnglish);
}

void CMainFrame::buildMenu(unsigned menuId,
                           const std::function<QMenu*(const QString&)>& addPopup,
                           QMenu** fileMenu)
{
    const bool shown = fileMenu != nullptr;
    QMenu* md5Menu = nullptr;
    for (const res::MenuPopup& popup : res::LoadMenu(menuId)) {
        QMenu* menu = addPopup(popup.text);
        for (const res::MenuItem& item : popup.items) {
            if (item.isSeparator()) {
                menu->addSeparator();
                continue;
            }
            if (item.id == res::ID_FILE_MRU_FILE1) {
                // The recent-file placeholder: grayed, replaced by the
                // entries while there are any.
                auto* placeholder = new QAction(item.text, this);
                placeholder->setEnabled(!item.grayed);
                placeholder->setStatusTip(res::Prompt(item.id));
                menu->addAction(placeholder);
                if (shown) {
                    *fileMenu = menu;
                    m_recentPlaceholder = placeholder;
                }
                continue;
            }
            // Owned by the frame, so a prompt reaches the message pane
            // however the menu was opened.
            QAction* action = createCommandAction(item.id, item.text, CommandSource::Menu, this);
            if (item.id == res::ID_VIEW_TOOLBAR || item.id == res::ID_VIEW_STATUS_BAR)
                action->setCheckable(true);
            menu->addAction(action);
            if (shown && item.id == res::ID_MD5_RUN)
                md5Menu = menu;
            if (shown)
                addAddedItems(menu, item.id);
        }
        if (!shown)
            continue;
        // Items are brought up to date when their menu opens, as the
        // framework does before showing a pop-up.
        connect(menu, &QMenu::aboutToShow, this, [this, menu] {
            updateCommandStates();
            if (menu == m_fileMenu)
                rebuildRecentFiles();
        });
        connect(menu, &QMenu::aboutToHide, this, [this] { setMessageText(QString()); });
    }
    if (md5Menu)
        createAlgorithmMenu(md5Menu);
}

void CMainFrame::addAddedItems(QMenu* menu, unsigned after)
{
    for (const res::AddedMenuItem& added : res::AddedMenuItems()) {
        if (added.after != after)
            continue;
        QAction* action = createCommandAction(added.id, added.text, CommandSource::Menu, this);
        action->setCheckable(added.checkable);
        menu->addAction(action);
        addAddedItems(menu, added.id);
    }
}

void CMainFrame::createAlgorithmMenu(QMenu* md5Menu)
{
    // The algorithm of new digests, one radio item per offered algorithm.
    md5Menu->addSeparator();
    m_algorithmMenu = md5Menu->addMenu(res::AlgorithmMenuText());
    m_algorithmMenu->setObjectName(QStringLiteral("algorithmMenu"));
    auto* group = new QActionGroup(m_algorithmMenu);
    group->setExclusive(true);
    for (const AlgorithmInfo& info : Algorithms()) {
        if (!info.offered)
            continue;
        auto* action = new QAction(QString::fromLatin1(info.displayName), group);
        action->setObjectName(QStringLiteral("algorithm") + QString::fromLatin1(info.tag));
        action->setCheckable(true);
        action->setChecked(info.id == Algorithm::MD5);
        action->setStatusTip(res::DigestWithPrompt(QString::fromLatin1(info.displayName)));
        action->setData(static_cast<int>(info.id));
        connect(action, &QAction::triggered, this, [this, id = info.id] {
            if (m_pView)
                m_pView->GetCheckList().SetAlgorithm(id);
            if (m_algorithmChosen)
                m_algorithmChosen(id);   // kept in the settings
        });
        m_algorithmMenu->addAction(action);
    }
}

void CMainFrame::SetAlgorithmChoice(Algorithm current, std::function<void(Algorithm)> chosen)
{
    m_algorithmChosen = std::move(chosen);
    if (!m_algorithmMenu)
        return;
    for (QAction* action : m_algorithmMenu->actions())
        action->setChecked(action->data().toInt() == static_cast<int>(current));
}

void CMainFrame::loadAccelTable()
{
    // The keys are taken at window level before the focused widget sees
    // them, and always used up: a key whose command is disabled or reaches
    // no handler does nothing, and the list never gets the edit keys.
    std::vector<res::Accelerator> keys(res::AcceleratorTable().begin(), res::AcceleratorTable().end());
    keys.insert(keys.end(), res::AddedAccelerators().begin(), res::AddedAccelerators().end());
    for (const res::Accelerator& accel : keys) {
        auto* action = new QAction(this);
        action->setShortcut(QKeySequence(accel.keys));
        action->setShortcutContext(Qt::WindowShortcut);
        action->setAutoRepeat(true);
        const unsigned id = accel.command;
        connect(action, &QAction::triggered, this, [this, id] {
            if (m_route.IsEnabled(id))
                dispatch(id, CommandSource::Accelerator);
        });
        addAction(action);
    }
}

QAction* CMainFrame::createCommandAction(unsigned id, const QString& text, CommandSource source,
                                         QObject* parent)
{
    auto* action = new QAction(text, parent);
    action->setStatusTip(res::Prompt(id));
    action->setData(id);
    connect(action, &QAction::triggered, this, [this, id, source] { dispatch(id, source); });
    m_commandActions.push_back(CommandAction{id, action});
    return action;
}

void CMainFrame::SetAppTarget(CCmdTarget* app)
{
    m_pAppTarget = app;
    m_route.SetTargets({m_pView, &m_doc, this, m_pAppTarget});
    updateCommandStates();
}

void CMainFrame::SetRecentFileProvider(std::function<QStringList()> provider)
{
    m_recentFiles = std::move(provider);
}

void CMainFrame::SetDropHandler(std::function<void(const QStringList&)> handler)
{
    m_dropHandler = std::move(handler);
}

CvelmoraDoc* CMainFrame::GetActiveDocument() const
{
    return m_pView ? m_pView->GetDocument() : nullptr;
}

void CMainFrame::runCommand(const std::function<void()>& work, CommandSource source)
{
    struct Depth {
        int& n;
        explicit Depth(int& count) : n(count) { ++n; }
        ~Depth() { --n; }
    } depth(m_nCommandDepth);
    try {
        work();
    } catch (const CUserException&) {
        // Reported already.
    } catch (...) {
        // Nothing may leave a Qt slot; the framework's box reports it instead.
        unsigned icon = MB_ICONSTOP;
        const QString text = CCommandRoute::MessageForCurrentException(source, &icon);
        m_ui.MessageBox(m_ui.AppName(), text, MB_OK | icon);
    }
    // A close that came during the command is carried out now it is over.
    if (m_bCloseAfterCommand && m_nCommandDepth == 1) {
        m_bCloseAfterCommand = false;
        QTimer::singleShot(0, this, [this] { close(); });
    }
}

void CMainFrame::closeEvent(QCloseEvent* event)
{
    if (m_pView && m_pView->GetCheckList().IsBusy()) {
        m_pView->GetCheckList().RequestStop();
        m_bCloseAfterCommand = true;
        event->ignore();
        return;
    }
    QMainWindow::closeEvent(event);
}

void CMainFrame::dispatch(unsigned id, CommandSource source)
{
    // The last run's result stays only until the next command.
    closeMessageBar();
    runCommand([this, id, source] { m_route.Dispatch(id, source); }, source);
}

void CMainFrame::updateCommandStates()
{
    for (const CommandAction& c : m_commandActions) {
        CCmdUI cmdUI(c.id, c.action);
        cmdUI.Enable(m_route.IsEnabled(c.id));
        if (c.id == res::ID_VIEW_TOOLBAR)
            cmdUI.SetCheck(!m_wndToolBar->isHidden());
        else if (c.id == res::ID_VIEW_STATUS_BAR)
            cmdUI.SetCheck(!m_wndStatusBar->isHidden());
        else if (c.id == res::ID_MD5_KEEP_GOING)
            cmdUI.SetCheck(m_pView->GetCheckList().KeepGoing());
        else if (c.id == res::ID_MD5_SKIP_NOT_HERE)
            cmdUI.SetCheck(m_pView->GetCheckList().SkipNotHere());
        else if (c.id == res::ID_VIEW_PROBLEMS_ONLY)
            cmdUI.SetCheck(m_pView->ProblemsOnly());
    }
}

void CMainFrame::rebuildRecentFiles()
{
    if (!m_fileMenu || !m_recentPlaceholder)
        return;
    for (QAction* action : m_recentActions) {
        m_fileMenu->removeAction(action);
        delete action;
    }
    m_recentActions.clear();

    QStringList files = m_recentFiles ? m_recentFiles() : QStringList();
    files.removeAll(QString());
    const int maxEntries = static_cast<int>(res::ID_FILE_MRU_FILE16 - res::ID_FILE_MRU_FILE1 + 1);
    for (int i = 0; i < files.size() && i < maxEntries; ++i) {
        const unsigned id = res::ID_FILE_MRU_FILE1 + static_cast<unsigned>(i);
        // The whole path, never cut; a '&' in it is shown, not a mnemonic.
        QString path = FileName::ForDisplay(files[i]);
        path.replace(QLatin1Char('&'), QStringLiteral("&&"));
        auto* action = new QAction(QLatin1Char('&') + QString::number(i + 1) + QLatin1Char(' ') + path,
                                   this);
        action->setStatusTip(res::Prompt(id));
        action->setData(id);
        connect(action, &QAction::triggered, this, [this, id] { dispatch(id, CommandSource::Menu); });
        m_fileMenu->insertAction(m_recentPlaceholder, action);
        m_recentActions.push_back(action);
    }
    m_recentPlaceholder->setVisible(m_recentActions.empty());
}

void CMainFrame::OnBarCheck(unsigned id)
{
    QWidget* bar = id == res::ID_VIEW_TOOLBAR ? static_cast<QWidget*>(m_wndToolBar)
                                              : static_cast<QWidget*>(m_wndStatusBar);
    bar->setVisible(bar->isHidden());
    updateCommandStates();
}

void CMainFrame::setMessageText(const QString& text)
{
    if (text.isEmpty())
        m_shownIdleMessage = idleMessage();
    const QString shown = text.isEmpty() ? m_shownIdleMessage : text;
    if (m_paneMessage->text() != shown)
        m_paneMessage->setText(shown);
}

QString CMainFrame::idleMessage() const
{
    const CvelmoraDoc* doc = GetActiveDocument();
    if (!doc || doc->m_nSkippedLines <= 0)
        return res::LoadString(res::AFX_IDS_IDLEMESSAGE);
    // As a checker's warning about lines it could not read.
    return res::SkippedLinesText(doc->m_nSkippedLines);
}

void CMainFrame::updateCounterPane(CCmdUI* pCmdUI, const QString& text)
{
    pCmdUI->SetText(text);
    if (QLabel* pane = pCmdUI->Pane())
        SizePaneToText(pane, text);
}

void CMainFrame::OnUpdateFileCount(CCmdUI* pCmdUI)
{
    if (const CvelmoraDoc* doc = GetActiveDocument())
        updateCounterPane(pCmdUI, res::FileCountPane(doc->m_nFileCount));
}

void CMainFrame::OnUpdatePassedCount(CCmdUI* pCmdUI)
{
    if (const CvelmoraDoc* doc = GetActiveDocument())
        updateCounterPane(pCmdUI, res::PassedCountPane(doc->m_nPassedCount));
}

void CMainFrame::OnUpdateModifiedCount(CCmdUI* pCmdUI)
{
    if (const CvelmoraDoc* doc = GetActiveDocument())
        updateCounterPane(pCmdUI, res::ModifiedCountPane(doc->m_nModifiedCount));
}

void CMainFrame::updateLockPanes()
{
    const std::optional<KeyboardLockStates> locks = QueryKeyboardLocks();
    const auto show = [](QLabel* pane, unsigned id, bool on) {
        CCmdUI cmdUI(id, pane);
        cmdUI.SetText(on ? res::LoadString(id) : QString());
    };
    show(m_paneCaps, res::ID_INDICATOR_CAPS, locks && locks->capsLock);
    show(m_paneNum, res::ID_INDICATOR_NUM, locks && locks->numLock);
    show(m_paneScrl, res::ID_INDICATOR_SCRL, locks && locks->scrollLock);
}

void CMainFrame::OnIdleUpdateCmdUI()
{
    // Only while the window shows, and never inside a command (a box it shows
    // runs its own loop): the panes follow a command once it has returned.
    if (!isVisible() || m_nCommandDepth > 0)
        return;
    updateCommandStates();
    if (!m_wndStatusBar->isVisible())
        return;
    // The idle text follows the document while the pane shows it.
    if (m_paneMessage->text() == m_shownIdleMessage && idleMessage() != m_shownIdleMessage)
        setMessageText(QString());
    CCmdUI files(res::ID_INDICATOR_FILES, m_paneFiles);
    OnUpdateFileCount(&files);
    CCmdUI passed(res::ID_INDICATOR_PASSED, m_panePassed);
    OnUpdatePassedCount(&passed);
    CCmdUI modified(res::ID_INDICATOR_MODIFIED, m_paneModified);
    OnUpdateModifiedCount(&modified);
    updateLockPanes();
}

bool CMainFrame::event(QEvent* event)
{
    // Prompts of menu items and toolbar buttons go to the message pane; an
    // empty prompt brings back the idle text.
    if (event->type() == QEvent::StatusTip) {
        setMessageText(static_cast<QStatusTipEvent*>(event)->tip());
        return true;
    }
    return QMainWindow::event(event);
}

void CMainFrame::dragEnterEvent(QDragEnterEvent* event)
{
    // No drop while a command (a run) is under way: rows must not move under it.
    if (m_dropHandler && m_nCommandDepth == 0 && !LocalFiles(event->mimeData()).isEmpty())
        event->acceptProposedAction();
    else
        event->ignore();
}

void CMainFrame::dragMoveEvent(QDragMoveEvent* event)
{
    if (m_dropHandler && m_nCommandDepth == 0 && !LocalFiles(event->mimeData()).isEmpty())
        event->acceptProposedAction();
    else
        event->ignore();
}

void CMainFrame::dropEvent(QDropEvent* event)
{
    const QStringList paths = LocalFiles(event->mimeData());
    if (!m_dropHandler || m_nCommandDepth > 0 || paths.isEmpty()) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
    activateWindow();
    raise();
    // Opened once the drop is over, so boxes the opening shows do not hold
    // up the program the files came from.
    openDropped(paths);
}

void CMainFrame::openDropped(const QStringList& paths)
{
    QTimer::singleShot(0, this, [this, paths] {
        // A run that began in between is let finish first.
        if (m_nCommandDepth > 0) {
            QTimer::singleShot(50, this, [this, paths] { openDropped(paths); });
            return;
        }
        if (m_dropHandler)
            runCommand([this, &paths] { m_dropHandler(paths); }, CommandSource::Program);
    });
}
