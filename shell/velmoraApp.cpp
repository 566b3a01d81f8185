#include "velmoraApp.h"
#include "AboutDlg.h"
#include "Algorithms.h"
#include "MainFrm.h"
#include "ProfileSettings.h"
#include "CheckList.h"
#include "Resources.h"
#include "velmoraDoc.h"
#include "velmoraView.h"

#include <QStringList>
#include <QTimer>

#include <algorithm>
#include <span>
#include <thread>

static_assert(CWinApp::kIdFileNew == res::ID_FILE_NEW);
static_assert(CWinApp::kIdFirstRecentFile == res::ID_FILE_MRU_FILE1);

CvelmoraApp::CvelmoraApp(IUiServices& ui)
    : CWinApp(ui, res::LoadString(res::AFX_IDS_APP_TITLE))
{
    // The application's command map. ID_FILE_NEW is not in it: the view owns
    // that command, and start-up relies on the application not taking it.
    MapCommand(res::ID_APP_ABOUT, [this] { OnAppAbout(); });
    for (unsigned id = res::ID_FILE_MRU_FILE1; id <= res::ID_FILE_MRU_FILE16; ++id)
        MapCommand(id, [this, id] { OnOpenRecentFile(int(id - res::ID_FILE_MRU_FILE1)); });
    // ID_APP_EXIT stays with the frame, which meets it first on the route and
    // closes the window; the program then ends as with the close box.
}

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
    frame.SetKeepGoingChoice(KeepGoing(), [this](bool on) {
        if (CProfileSettings* settings = GetProfileSettings())
            settings->WriteProfileInt(QLatin1String(kSettingsSection), QLatin1String(kKeepGoingEntry), on ? 1 : 0);
    });
    frame.SetSkipNotHereChoice(SkipNotHere(), [this](bool on) {
        if (CProfileSettings* settings = GetProfileSettings())
            settings->WriteProfileInt(QLatin1String(kSettingsSection), QLatin1String(kSkipNotHereEntry), on ? 1 : 0);
    });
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
    return address.isEmpty() ? fallback : address;
}

namespace {

// The --digest paragraph of the help, naming every algorithm of the
// registry, wrapped at 79 columns under a six-space indent.
QString AlgorithmHelp()
{
    QStringList words = QStringLiteral("print each FILE's digest (standard input when none or -) as md5sum, "
                                       "sha256sum ... print it, or in their --tag form; NAME is one of")
                            .split(QLatin1Char(' '));
    const std::span<const AlgorithmInfo> all = Algorithms();
    for (std::size_t i = 0; i < all.size(); ++i) {
        if (!NamedInLists(all[i].id))
            continue;
        words << QString::fromLatin1(all[i].tag).toLower() + (i == 0 ? QString() : QStringLiteral(","));
        if (i == 0)
            words << QStringLiteral("(the") << QStringLiteral("default),");
        // The other lengths of BLAKE2b, as b2sum -l takes them.
        if (all[i].lengthsTag) {
            std::size_t fewest = all[i].size, most = 0;
            for (const AlgorithmInfo& length : all)
                if (length.lengthOf == all[i].id) {
                    fewest = std::min(fewest, length.size);
                    most = std::max(most, length.size);
                }
            words << LengthsName(all[i].id)
                  << QStringLiteral("(N bits, %1 to %2 in steps of 8),")
                         .arg(8 * fewest)
                         .arg(8 * most)
                         .split(QLatin1Char(' '));
        }
    }
    words.last().chop(1);   // no comma after the last name
    const QString indent = QStringLiteral("      ");
    QString text, line = indent;
    for (const QString& word : words) {
        if (line.size() > indent.size() && line.size() + 1 + word.size() > 79) {
            text += line + QLatin1Char('\n');
            line = indent;
        }
        if (line.size() > indent.size())
            line += QLatin1Char(' ');
        line += word;
    }
    return text + line + QLatin1Char('\n');
}

} // namespace

QString CvelmoraApp::HelpText()
{
    return QStringLiteral(
        "Usage: velmora [switches] [FILE]\n"
        "\n"
        "Computes MD5 digests of files and checks files against MD5SUMS lists.\n"
        "The first argument that is not a switch is opened (later ones are ignored).\n"
        "Switches begin with -, or with / when the word is a known switch\n"
        "(so /home/me/file is a file). After --, every argument is a file name\n"
        "(velmora -- -p opens a file named -p).\n"
        "\n"
        "  -p FILE, -pt FILE           open FILE without a window (it joins the recent files) and end\n"
        "  -Register, -Regserver       end at once; nothing to register\n"
        "  -Unregister, -Unregserver   delete the settings file, confirm (not with -Embedding), end\n"
        "  -Embedding, -Automation     no effect\n"
        "  -dde                        no effect: starts as without a switch\n"
        "  --list LIST                 start with the checksum list LIST loaded as by File > Open MD5 MD5SUM* File\n"
        "                              (the same boxes on failure; the window then starts empty)\n"
        "  --help                      print this usage line and table and end (no window, no settings)\n"
        "  --version                   print velmora 1.1.0.1 and end (no window, no settings)\n"
        "\n"
        "Command-line modes (no window, no display, no settings; output as coreutils writes it):\n"
        "  velmora --check [OPTION]... [LIST]...\n"
        "      check files against each LIST (standard input when none or -), as md5sum -c,\n"
        "      sha1sum -c ... b2sum -c do for a list of one algorithm, and cksum -c for a list\n"
        "      that mixes algorithms; names are looked up from the current folder\n"
        "        --quiet            print no OK lines\n"
        "        --status           print nothing; the exit status tells\n"
        "        --strict           fail a list with improperly formatted lines\n"
        "        -w, --warn         warn about each improperly formatted line\n"
        "        --ignore-missing   pass over listed files that do not exist\n"
        "        --new-files        then print NAME: NEW for each file under the list's folder\n"
        "                           that the list does not name\n"
        "        --require-signature  read the files only when each LIST's OpenPGP signature\n"
        "                           (LIST.gpg, LIST.asc, LIST.sig, or clear-signed) is good\n"
        "        --threads N        read with N workers (0: one per CPU)\n"
        "  velmora --digest [--algorithm NAME] [--tag] [--threads N] [FILE]...\n")
           + AlgorithmHelp()
           + QStringLiteral(
        "  Exit status of both: 0 when all went well, 1 otherwise.\n"
        "\n"
        "Exit status: 0 when the program ran and ended normally or a switch did its job;\n"
        "1 when start-up ended on a failure: FILE could not be opened (with or without\n"
        "-p/-pt), or -Unregister could not remove the settings.\n");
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
    const unsigned cpus = std::max(1u, std::thread::hardware_concurrency());
    return std::min(static_cast<unsigned>(setting), kMaxWorkersPerCpu * cpus);
}

bool CvelmoraApp::KeepGoing() const
{
    const CProfileSettings* settings = GetProfileSettings();
    return settings
           && settings->GetProfileInt(QLatin1String(kSettingsSection), QLatin1String(kKeepGoingEntry), 0) == 1;
}

bool CvelmoraApp::SkipNotHere() const
{
    const CProfileSettings* settings = GetProfileSettings();
    return settings
           && settings->GetProfileInt(QLatin1String(kSettingsSection), QLatin1String(kSkipNotHereEntry), 0) == 1;
}

Algorithm CvelmoraApp::ChosenAlgorithm() const
{
    const CProfileSettings* settings = GetProfileSettings();
    if (!settings)
        return Algorithm::MD5;
    const QString tag = settings->GetProfileString(QLatin1String(kSettingsSection),
                                                   QLatin1String(kAlgorithmEntry));
    return AlgorithmForTag(tag.toLatin1()).value_or(Algorithm::MD5);
}

void CvelmoraApp::OnAppAbout()
{
    CAboutDlg aboutDlg(ContactAddress(), GetMainWnd());
    aboutDlg.DoModal();
}
