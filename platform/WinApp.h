// The application framework's part of the application object: settings, recent files, command line, open route.
#pragma once

#include "CmdTarget.h"
#include "CommandLineInfo.h"

#include <QString>
#include <QStringList>
#include <memory>

class CDocTemplate;
class CDocument;
class CProfileSettings;
class CRecentFileList;
class IUiServices;

class CWinApp : public CCmdTarget
{
public:
    // `appName` is the application's name: the profile name of the settings.
    CWinApp(IUiServices& ui, const QString& appName);
    ~CWinApp() override;

    // Start-up with the process's arguments (without the program's name).
    // True to run the message loop, false to end the program.
    virtual bool InitInstance(const QStringList& arguments) = 0;
    // The end of the program: writes the settings when start-up got far
    // enough to want that; settings that could not be written are said in a
    // box as well as on standard error when the window was shown. Returns the exit status: kExitFailure when
    // start-up ended on a failure (a file that could not be opened, with or
    // without "p", settings that "Unregister" could not remove, no document),
    // kExitSuccess otherwise, also when a switch ended start-up as it should.
    virtual int ExitInstance();

    // The open route: makes `path` a full path, applies the already-open
    // rule, checks that the file opens, gives the document the path, adds it
    // to the recent files and gives the view its initial update. Returns the
    // document, or null when nothing was opened (after one box, if any).
    CDocument* OpenDocumentFile(const QString& path);

    // The full form of a path as the open route uses it: surrounding double
    // quotes taken off, a relative path resolved against the current folder
    // (its bytes decoded by FileName), "." and ".." folded. Empty when there
    // is no path.
    static QString FullPath(const QString& path);

    // The process's arguments after the program's name, each decoded from
    // its bytes by FileName, so a path that is not UTF-8 keeps every byte.
    static QStringList ArgumentsFromArgv(int argc, const char* const* argv);

    // The recent-file entries, most recent first; empty when none are kept.
    QStringList RecentFiles() const;
    // Runs the open route for recent entry `nIndex` (0-based); an entry
    // that fails to open is removed.
    void OnOpenRecentFile(int nIndex);

    CProfileSettings* GetProfileSettings() const { return m_pSettings.get(); }
    CDocTemplate* GetDocTemplate() const { return m_pDocTemplate.get(); }
    IUiServices& Ui() const { return m_ui; }
    const QString& AppName() const { return m_strAppName; }

    static constexpr int kExitSuccess = 0;
    static constexpr int kExitFailure = 1;

    // Command ids the framework itself relies on.
    static constexpr unsigned kIdFileNew = 57600;
    static constexpr unsigned kIdFirstRecentFile = 57616;

    // Section and value names of the store.
    static constexpr const char* kRecentFileSection = "Recent File List";
    static constexpr const char* kRecentFileEntry = "File%d";
    static constexpr const char* kSettingsSection = "Settings";
    static constexpr const char* kPreviewPagesEntry = "PreviewPages";
    static constexpr const char* kPoliciesSection = "Policies";
    static constexpr const char* kNoRecentDocsEntry = "NoRecentDocsHistory";

    // "Unregister" shows this when the settings are gone.
    static QString UnregisterDoneText();
    static QString UnregisterFailedText();
    static QString FailedToCreateDocText();
    // Shown at exit when the settings could not be saved to `path`, and why.
    static QString SettingsNotSavedText(const QString& path, const QString& reason);

protected:
    // The settings store under `organisation`, with the application's name as profile name.
    void SetRegistryKey(const QString& organisation);
    // Reads the recent-file list of `nMaxMRU` entries (none when the policy
    // "NoRecentDocsHistory" is set) and the print-preview page count.
    void LoadStdProfileSettings(int nMaxMRU);
    // Writes the recent-file list and a non-zero preview page count.
    void SaveStdProfileSettings();
    // The one document template; the application owns it.
    void AddDocTemplate(std::unique_ptr<CDocTemplate> pTemplate);
    // Reads the arguments into `rCmdInfo`.
    static void ParseCommandLine(const QStringList& arguments, CCommandLineInfo& rCmdInfo);
    // Carries out the shell command. False when start-up must end.
    bool ProcessShellCommand(const CCommandLineInfo& rCmdInfo);
    // The framework's new document: creates document, frame and view, empties
    // the path and gives the view its initial update.
    void OnFileNew();
    void AddToRecentFileList(const QString& path);

    // Whether the main window is shown once it exists ("p" keeps it hidden).
    bool m_bShowMainWindow = true;

private:
    IUiServices& m_ui;
    QString m_strAppName;                          // profile name of the settings
    std::unique_ptr<CProfileSettings> m_pSettings; // null until SetRegistryKey
    std::unique_ptr<CRecentFileList> m_pRecentFileList; // null when no list is kept
    std::unique_ptr<CDocTemplate> m_pDocTemplate;  // the single-document template
    int m_nNumPreviewPages = 0;                    // carried through the store unchanged
    bool m_bSaveSettingsAtExit = false;            // start-up succeeded, or "p" opened its file
    bool m_bStartupFailed = false;                 // start-up ended on a failure: exit status 1
};
