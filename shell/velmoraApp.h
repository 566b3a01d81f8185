// CvelmoraApp: the application object, its start-up and the About command.
#pragma once

#include "Digest.h"
#include "DigestJob.h"
#include "SingleDocTemplate.h"
#include "WinApp.h"

class CMainFrame;
class CvelmoraDoc;

class CvelmoraApp : public CWinApp
{
public:
    // The application's name is string 57344; every box is captioned with it.
    explicit CvelmoraApp(IUiServices& ui);
    ~CvelmoraApp() override;

    // Start-up with the process's arguments (without the program's name):
    // settings, the document template, the command line, the window, drops.
    // False when the program must end without running the message loop.
    bool InitInstance(const QStringList& arguments) override;

    // Help > About, toolbar button 4: the modal About box.
    void OnAppAbout();

    // The main window, once the first route has created it.
    CMainFrame* GetMainWnd() const;
    CvelmoraDoc* GetDocument() const;
    // The address "Mail to Me" writes to: the setting Settings/ContactAddress,
    // or the program's own address when it is not set.
    QString ContactAddress() const;

    // What "--help" prints: the usage line and the switches, as
    // docs/command-line.md gives them, and the exit status.
    static QString HelpText();
    // What "--version" prints: "velmora 1.1.0.1" and a line end.
    static QString VersionText();

    // Worker threads of a run: the setting Settings/Threads; 0 (absent, 0 or
    // not a positive number) means the default, one per CPU.
    unsigned WorkerCount() const;
    // The worker count for a Threads value: 0 (the default) for 0 or less,
    // else the value, at most kMaxWorkersPerCpu per CPU.
    static unsigned WorkerCountFor(int setting);
    // Past this many workers per CPU a run gets no faster, and the window's
    // thread, one among them, answers ever later (docs/benchmarks.md, Worker count).
    // The command line's --threads has the same cap.
    static constexpr unsigned kMaxWorkersPerCpu = CDigestJob::kMaxWorkersPerCpu;

    // The algorithm of new digests: the setting Settings/Algorithm, a
    // coreutils tag name (MD5, SHA1, SHA256, ...); absent or unknown: MD5.
    Algorithm ChosenAlgorithm() const;

    // Whether runs keep going past files that cannot be read: the setting
    // Settings/KeepGoing, 1 on; absent or 0 off.
    bool KeepGoing() const;
    // Whether runs pass over listed files that are not here: the setting
    // Settings/SkipNotHere, 1 on; absent or 0 off.
    bool SkipNotHere() const;

    static constexpr const char* kThreadsEntry = "Threads";
    static constexpr const char* kKeepGoingEntry = "KeepGoing";
    static constexpr const char* kSkipNotHereEntry = "SkipNotHere";
    static constexpr const char* kAlgorithmEntry = "Algorithm";
    static constexpr const char* kOrganisation = "应用程序向导生成的本地应用程序";
    static constexpr const char* kContactAddressEntry = "ContactAddress";
    static constexpr int kMaxRecentFiles = 4;

private:
    // An on/off setting under Settings: 1 on; absent or 0 off.
    bool FlagOn(const char* entry) const;
    void SetFlag(const char* entry, bool on);
    using CvelmoraDocTemplate = CSingleDocTemplate<CvelmoraDoc, CMainFrame>;

    void OnFrameCreated(CMainFrame& frame);
    // "--list": loads the list at `path` as File > Open MD5 MD5SUM* File does
    // once the message loop runs, so the window is up beneath any box.
    void LoadListAtStart(const QString& path);
    void OnDropFiles(const QStringList& paths);

    CvelmoraDocTemplate* m_pDocTemplate = nullptr;   // owned by CWinApp
};
