#include "WinApp.h"
#include "DocTemplate.h"
#include "Document.h"
#include "File.h"
#include "FileException.h"
#include "FileName.h"
#include "ProfileSettings.h"
#include "RecentFileList.h"
#include "Texts.h"
#include "UiServices.h"

#include <QDir>

#include <cerrno>
#include <cstring>
#include <unistd.h>

CWinApp::CWinApp(IUiServices& ui, const QString& appName)
    : m_ui(ui), m_strAppName(appName)
{
}

CWinApp::~CWinApp() = default;

QString CWinApp::UnregisterDoneText()
{
    return res::text::UnregisterDoneText();
}

QString CWinApp::UnregisterFailedText()
{
    return res::text::UnregisterFailedText();
}

QString CWinApp::FailedToCreateDocText()
{
    return res::text::FailedToCreateDocText();
}

QString CWinApp::SettingsNotSavedText(const QString& path, const QString& reason)
{
    return res::text::SettingsNotSavedText(path, reason);
}

int CWinApp::ExitInstance()
{
    if (m_bSaveSettingsAtExit && m_pSettings) {
        SaveStdProfileSettings();
        // Standard error has had it already; a window's user hears of it in a
        // box too. The exit status stays what the run made it.
        if (const QString reason = m_pSettings->NotSavedReason(); !reason.isEmpty() && m_bShowMainWindow)
            m_ui.AfxMessageBox(SettingsNotSavedText(m_pSettings->FileName(), reason), MB_OK | MB_ICONEXCLAMATION);
    }
    return m_bStartupFailed ? kExitFailure : kExitSuccess;
}

void CWinApp::SetRegistryKey(const QString& organisation)
{
    m_pSettings = std::make_unique<CProfileSettings>(organisation, m_strAppName);
}

void CWinApp::LoadStdProfileSettings(int nMaxMRU)
{
    if (!m_pSettings)
        return;
    const bool bNoRecentDocs = m_pSettings->GetProfileInt(QLatin1String(kPoliciesSection),
                                                          QLatin1String(kNoRecentDocsEntry)) != 0;
    if (!bNoRecentDocs && nMaxMRU > 0) {
        m_pRecentFileList = std::make_unique<CRecentFileList>(
            QLatin1String(kRecentFileSection), QLatin1String(kRecentFileEntry), nMaxMRU);
        m_pRecentFileList->ReadList(*m_pSettings);
    }
    m_nNumPreviewPages = m_pSettings->GetProfileInt(QLatin1String(kSettingsSection),
                                                    QLatin1String(kPreviewPagesEntry));
}

void CWinApp::SaveStdProfileSettings()
{
    if (!m_pSettings)
        return;
    if (m_pRecentFileList) {
        // Another copy of the program may have stored its files since we
        // read ours: they follow ours rather than being lost.
        m_pSettings->Flush();
        m_pRecentFileList->MergeStored(*m_pSettings);
        m_pRecentFileList->WriteList(*m_pSettings);
    }
    if (m_nNumPreviewPages != 0)
        m_pSettings->WriteProfileInt(QLatin1String(kSettingsSection),
                                     QLatin1String(kPreviewPagesEntry), m_nNumPreviewPages);
    m_pSettings->Flush();
}

void CWinApp::AddDocTemplate(std::unique_ptr<CDocTemplate> pTemplate)
{
    m_pDocTemplate = std::move(pTemplate);
}

void CWinApp::ParseCommandLine(const QStringList& arguments, CCommandLineInfo& rCmdInfo)
{
    rCmdInfo.ParseCommandLine(arguments);
}

bool CWinApp::ProcessShellCommand(const CCommandLineInfo& rCmdInfo)
{
    bool bResult = true;
    switch (rCmdInfo.m_nShellCommand) {
    case CCommandLineInfo::FileDDE:
        // Nothing on Linux sends the shell request this switch waits for, so
        // start-up goes on as it would without the switch.
        if (!rCmdInfo.m_strFileName.isEmpty()) {
            bResult = OpenDocumentFile(rCmdInfo.m_strFileName) != nullptr;
            break;
        }
        [[fallthrough]];
    case CCommandLineInfo::FileNew:
        // The application's own map gets the first word on a new document.
        if (!OnCmdMsg(kIdFileNew))
            OnFileNew();
        bResult = m_pDocTemplate && m_pDocTemplate->GetDocument();
        break;
    case CCommandLineInfo::FileOpen:
        bResult = OpenDocumentFile(rCmdInfo.m_strFileName) != nullptr;
        break;
    case CCommandLineInfo::FilePrint:
    case CCommandLineInfo::FilePrintTo:
        // Opened hidden and never printed; the recent-file entry is what stays.
        m_bShowMainWindow = false;
        if (OpenDocumentFile(rCmdInfo.m_strFileName))
            m_bSaveSettingsAtExit = true;
        else
            m_bStartupFailed = true;
        return false;
    case CCommandLineInfo::AppRegister:
        // Nothing to register: the desktop learns the checksum-list type from
        // the installed MIME package and launcher, not from the program.
        return false;
    case CCommandLineInfo::AppUnregister: {
        const bool bUnregistered = m_pSettings ? m_pSettings->Unregister() : true;
        if (!rCmdInfo.m_bRunEmbedded)
            m_ui.AfxMessageBox(bUnregistered ? UnregisterDoneText() : UnregisterFailedText());
        m_bStartupFailed = !bUnregistered;
        return false;
    }
    }
    if (bResult)
        m_bSaveSettingsAtExit = true;
    else
        m_bStartupFailed = true;
    return bResult;
}

void CWinApp::OnFileNew()
{
    if (!m_pDocTemplate)
        return;
    bool bCreated = false;
    if (!m_pDocTemplate->GetDocument()) {
        if (!m_pDocTemplate->CreateDocumentAndFrame()) {
            m_ui.AfxMessageBox(FailedToCreateDocText());
            return;
        }
        bCreated = true;
    }
    if (!m_pDocTemplate->GetDocument()->OnNewDocument()) {
        if (bCreated)
            m_pDocTemplate->DestroyDocumentAndFrame();
        return;
    }
    m_pDocTemplate->InitialUpdateFrame(m_bShowMainWindow);
}

QString CWinApp::FullPath(const QString& path)
{
    QString p = path;
    if (p.size() >= 2 && p.startsWith(QLatin1Char('"')) && p.endsWith(QLatin1Char('"')))
        p = p.mid(1, p.size() - 2);
    if (p.isEmpty())
        return QString();
    // Folded as text, like the path a user typed; no length limit. The
    // current folder is taken as its bytes: Qt's own text for it would lose
    // any byte that is not UTF-8.
    if (!p.startsWith(QLatin1Char('/'))) {
        QByteArray cwd(4096, '\0');
        while (!::getcwd(cwd.data(), static_cast<size_t>(cwd.size()))) {
            if (errno != ERANGE)
                return QString();
            cwd.resize(cwd.size() * 2);
        }
        cwd.truncate(static_cast<qsizetype>(std::strlen(cwd.constData())));
        p = FileName::Decode(cwd) + QLatin1Char('/') + p;
    }
    return QDir::cleanPath(p);
}

QStringList CWinApp::ArgumentsFromArgv(int argc, const char* const* argv)
{
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        if (argv[i])
            arguments << FileName::Decode(QByteArrayView(argv[i], qsizetype(std::strlen(argv[i]))));
    return arguments;
}

CDocument* CWinApp::OpenDocumentFile(const QString& path)
{
    const QString strFullPath = FullPath(path);
    if (strFullPath.isEmpty() || !m_pDocTemplate)
        return nullptr;

    // Already open: the same text, since Linux file names differ by letter
    // case. Paths reach here decoded by FileName, and two such texts are
    // equal exactly when their bytes are.
    if (CDocument* pDoc = m_pDocTemplate->GetDocument(); pDoc && pDoc->GetPathName() == strFullPath) {
        m_pDocTemplate->ActivateFrame();
        return pDoc;
    }

    bool bCreated = false;
    if (!m_pDocTemplate->GetDocument()) {
        if (!m_pDocTemplate->CreateDocumentAndFrame()) {
            m_ui.AfxMessageBox(FailedToCreateDocText());
            return nullptr;
        }
        bCreated = true;
    }

    // The file is opened to prove it can be, and closed; nothing is read.
    try {
        CFile file(strFullPath);
        file.Close();
    } catch (const CFileException& e) {
        m_ui.AfxMessageBox(e.GetErrorMessage());
        if (bCreated)
            m_pDocTemplate->DestroyDocumentAndFrame();
        return nullptr;
    }

    CDocument* pDoc = m_pDocTemplate->GetDocument();
    pDoc->SetPathName(strFullPath);
    AddToRecentFileList(strFullPath);
    m_pDocTemplate->InitialUpdateFrame(m_bShowMainWindow);
    return pDoc;
}

void CWinApp::AddToRecentFileList(const QString& path)
{
    if (m_pRecentFileList)
        m_pRecentFileList->Add(path);
}

QStringList CWinApp::RecentFiles() const
{
    return m_pRecentFileList ? m_pRecentFileList->Entries() : QStringList();
}

void CWinApp::OnOpenRecentFile(int nIndex)
{
    if (!m_pRecentFileList || nIndex < 0 || nIndex >= m_pRecentFileList->Entries().size())
        return;
    // A route that fails leaves the list as it was, so the index still holds.
    if (!OpenDocumentFile((*m_pRecentFileList)[nIndex]))
        m_pRecentFileList->Remove(nIndex);
}
