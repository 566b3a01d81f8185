#include "velmoraApp.h"
#include "AboutDlg.h"
#include "Algorithms.h"
#include "MainFrm.h"
#include "ProfileSettings.h"
#include "CheckList.h"
#include "Resources.h"
#include "Texts.h"
#include "velmoraDoc.h"
#include "velmoraView.h"

#include <QStringList>
#include <QTimer>

#include <algorithm>
#include <span>
#include <thread>

// CWinApp has its own copies of these two ids; the build stops here if they and the resource ids
// drift apart.
static_assert(CWinApp::kIdFileNew == res::ID_FILE_NEW);
static_assert(CWinApp::kIdFirstRecentFile == res::ID_FILE_MRU_FILE1);

CvelmoraApp::CvelmoraApp(IUiServices& ui)
    : CWinApp(ui, res::LoadString(res::AFX_IDS_APP_TITLE))
{
    // The application's command map. ID_FILE_NEW is not in it: the view owns
    // that command, and start-up relies on the application not taking it.
    MapCommand(res::ID_APP_ABOUT, [this] { OnAppAbout(); });
    // The distance from the first id is the index: FILE1 gives 0, FILE16 gives 15. The lambda
    // copies id because the loop goes on changing it.
    for (unsigned id = res::ID_FILE_MRU_FILE1; id <= res::ID_FILE_MRU_FILE16; ++id)
        MapCommand(id, [this, id] { OnOpenRecentFile(int(id - res::ID_FILE_MRU_FILE1)); });
    // ID_APP_EXIT stays with the frame, which meets it first on the route and
    // closes the window; the program then ends as with the close box.
}

// CWinApp owns the template and its destructor runs after this body, so the pointer is still valid
// here.
CvelmoraApp::~CvelmoraApp()
{
    // The frame points back at this object; it goes while this one is whole.
    if (m_pDocTemplate)
        m_pDocTemplate->DestroyDocumentAndFrame();
}

bool CvelmoraApp::InitInstance(const QStringList& arguments)
{
    // The common controls, OLE and the dialogs' control container have no
    // counterpart under Qt: those start-up steps do nothing here.

    SetRegistryKey(QString::fromUtf8(kOrganisation));
    // Settings come before the command line: opening a file adds to the recent files, and a frame
    // made on the way reads its stored choices in OnFrameCreated.
    LoadStdProfileSettings(kMaxRecentFiles);

    auto pDocTemplate = std::make_unique<CvelmoraDocTemplate>(
        res::IDR_MAINFRAME, Ui(), [this](CMainFrame& frame) { OnFrameCreated(frame); });
    m_pDocTemplate = pDocTemplate.get();
    AddDocTemplate(std::move(pDocTemplate));

    CCommandLineInfo cmdInfo;
    ParseCommandLine(arguments, cmdInfo);
    if (!ProcessShellCommand(cmdInfo)) {
        // Start-up ends: a window made on the way (a hidden "p" open) goes unseen.
        m_pDocTemplate->DestroyDocumentAndFrame();
        return false;
    }

    // The lines below need the frame that a successful command has made. It is shown only now, so
    // a failed start shows no window.
    CMainFrame* pFrame = GetMainWnd();
    pFrame->show();
    pFrame->activateWindow();
    pFrame->update();
    // Dropped files are taken from now on.
    pFrame->SetDropHandler([this](const QStringList& paths) { OnDropFiles(paths); });
    if (const QString list = FullPath(cmdInfo.m_strListName); !list.isEmpty())
        LoadListAtStart(list);
    return true;
}

void CvelmoraApp::LoadListAtStart(const QString& path)
{
    CMainFrame* pFrame = GetMainWnd();
    // A zero timer fires from the event loop, which main starts after InitInstance returns. With
    // pFrame as context, the call is dropped if the frame is destroyed first. The outer lambda
    // copies path because this function has returned by then; the inner one refers to that copy
    // and must run before the outer one ends.
    QTimer::singleShot(0, pFrame, [pFrame, path] {
        // A list that fails to load leaves the window as it started: its box
        // is all that shows, and the program runs on.
        pFrame->RunProgramCommand([pFrame, &path] { pFrame->GetActiveView()->GetCheckList().LoadListFile(path); });
    });
}

void CvelmoraApp::OnFrameCreated(CMainFrame& frame)
{
    frame.SetAppTarget(this);
    CCheckList& checkList = frame.GetActiveView()->GetCheckList();
    checkList.SetWorkerCount(WorkerCount());
    checkList.SetSignatureService(&SystemSignatures());
    checkList.SetAlgorithm(ChosenAlgorithm());
    frame.SetAlgorithmChoice(checkList.GetAlgorithm(), [this](Algorithm chosen) {
        if (CProfileSettings* settings = GetProfileSettings())
            settings->WriteProfileString(QLatin1String(kSettingsSection), QLatin1String(kAlgorithmEntry),
                                         TagName(chosen));
    });
    frame.SetKeepGoingChoice(KeepGoing(), [this](bool on) { SetFlag(kKeepGoingEntry, on); });
    frame.SetSkipNotHereChoice(SkipNotHere(), [this](bool on) { SetFlag(kSkipNotHereEntry, on); });
    frame.SetRecentFileProvider([this] { return RecentFiles(); });
}

void CvelmoraApp::OnDropFiles(const QStringList& paths)
{
    // Each file in the shell's order; a file that fails was reported and the
    // others still open.
    for (const QString& path : paths)
        OpenDocumentFile(path);
}

CMainFrame* CvelmoraApp::GetMainWnd() const
{
    return m_pDocTemplate ? m_pDocTemplate->GetFrame() : nullptr;
}

CvelmoraDoc* CvelmoraApp::GetDocument() const
{
    return m_pDocTemplate ? m_pDocTemplate->GetTypedDocument() : nullptr;
}

QString CvelmoraApp::ContactAddress() const
{
    const QString fallback = res::DefaultContactAddress();
    const CProfileSettings* settings = GetProfileSettings();
    if (!settings)
        return fallback;
    const QString address = settings->GetProfileString(QLatin1String(kSettingsSection),
                                                       QLatin1String(kContactAddressEntry))
                                .trimmed();
    // The value was trimmed, so one of nothing but blanks counts as not set and gives the
    // fallback.
    return address.isEmpty() ? fallback : address;
}

QString CvelmoraApp::HelpText()
{
    // Each algorithm the lists name, with its notes: the default, and the
    // other lengths of BLAKE2b as b2sum -l takes them.
    QStringList entries;
    const std::span<const AlgorithmInfo> all = Algorithms();
    for (std::size_t i = 0; i < all.size(); ++i) {
        if (!NamedInLists(all[i].id))
            continue;
        QString entry = QString::fromLatin1(all[i].tag).toLower() + (i == 0 ? QString() : QStringLiteral(","));
        if (i == 0)
            entry += QLatin1Char(' ') + res::text::DefaultAlgorithmNote();
        if (all[i].lengthsTag) {
            std::size_t fewest = all[i].size, most = 0;
            for (const AlgorithmInfo& length : all)
                if (length.lengthOf == all[i].id) {
                    fewest = std::min(fewest, length.size);
                    most = std::max(most, length.size);
                }
            entry += QLatin1Char(' ') + LengthsName(all[i].id) + QLatin1Char(' ')
                     + res::text::AlgorithmLengthsNote(8 * fewest, 8 * most);
        }
        entries << entry;
    }
    return res::text::HelpText(entries);
}

QString CvelmoraApp::VersionText()
{
    return res::LoadString(res::AFX_IDS_APP_TITLE) + QLatin1Char(' ')
           + res::GetVersionInfo().productVersion + QLatin1Char('\n');
}

unsigned CvelmoraApp::WorkerCount() const
{
    const CProfileSettings* settings = GetProfileSettings();
    if (!settings)
        return 0;
    return WorkerCountFor(
        settings->GetProfileInt(QLatin1String(kSettingsSection), QLatin1String(kThreadsEntry), 0));
}

unsigned CvelmoraApp::WorkerCountFor(int setting)
{
    // Absent, 0 or nonsense: the run's default (COrderedRun::DefaultWorkers).
    if (setting <= 0)
        return 0;
    // hardware_concurrency may return 0 when the number is unknown; counting that as 1 keeps the
    // cap above 0, which would mean the default.
    const unsigned cpus = std::max(1u, std::thread::hardware_concurrency());
    // The cast loses nothing, as setting is above 0 here. With 4 CPUs a huge setting becomes 4
    // times kMaxWorkersPerCpu.
    return std::min(static_cast<unsigned>(setting), kMaxWorkersPerCpu * cpus);
}

bool CvelmoraApp::FlagOn(const char* entry) const
{
    const CProfileSettings* settings = GetProfileSettings();
    return settings && settings->GetProfileInt(QLatin1String(kSettingsSection), QLatin1String(entry), 0) == 1;
}

void CvelmoraApp::SetFlag(const char* entry, bool on)
{
    if (CProfileSettings* settings = GetProfileSettings())
        settings->WriteProfileInt(QLatin1String(kSettingsSection), QLatin1String(entry), on ? 1 : 0);
}

bool CvelmoraApp::KeepGoing() const
{
    return FlagOn(kKeepGoingEntry);
}

bool CvelmoraApp::SkipNotHere() const
{
    return FlagOn(kSkipNotHereEntry);
}

Algorithm CvelmoraApp::ChosenAlgorithm() const
{
    const CProfileSettings* settings = GetProfileSettings();
    if (!settings)
        return Algorithm::MD5;
    const QString tag = settings->GetProfileString(QLatin1String(kSettingsSection),
                                                   QLatin1String(kAlgorithmEntry));
    // A tag the registry does not know gives an empty optional, so a mistyped setting falls back
    // to MD5 with no message here.
    return AlgorithmForTag(tag.toLatin1()).value_or(Algorithm::MD5);
}

void CvelmoraApp::OnAppAbout()
{
    CAboutDlg aboutDlg(ContactAddress(), GetMainWnd());
    aboutDlg.DoModal();
}
