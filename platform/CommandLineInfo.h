// The process's arguments as the start-up sees them: one shell command and at most one file name.
#pragma once

#include <QString>
#include <QStringList>

class CCommandLineInfo
{
public:
    // What start-up carries out.
    enum ShellCommand {
        FileNew,        // no file: a new, empty document
        FileOpen,       // the open route for m_strFileName
        FilePrint,      // "p": open hidden, then end
        FilePrintTo,    // "pt": the same as "p" here; nothing prints
        FileDDE,        // "dde"
        AppRegister,    // "Register", "Regserver": end at once
        AppUnregister,  // "Unregister", "Unregserver": remove the settings, then end
    };

    // Reads `arguments` (without the program's own name). An argument that
    // begins with '-' is a switch; one that begins with '/' is a switch when
    // the rest is a known switch name, and a path otherwise. The first
    // argument that is not a switch is the file name; later ones are ignored.
    // "--list" takes the argument after it, whatever it is, as the checksum
    // list to load once the window is up; the first "--list" counts.
    // "--" ends the switches: every argument after it is a file name.
    void ParseCommandLine(const QStringList& arguments);

    // One argument; `bFlag` with the leading '/' or '-' already taken off.
    void ParseParam(const QString& param, bool bFlag);
    // Settles the shell command once every argument has been seen.
    void ParseLast();

    // True when `name` (without '/' or '-') is a switch this parser knows.
    static bool IsKnownSwitch(const QString& name);

    // "--help" and "--version" print a text and end the program before
    // anything else starts; the parser above ignores them as unknown switches.
    static constexpr const char* kListSwitch = "--list";
    enum InfoRequest { NoInfo, Help, Version };
    // The first of "--help" and "--version" (exact words) in `arguments`
    // before any "--"; NoInfo when neither is there.
    static InfoRequest FindInfoRequest(const QStringList& arguments);
    // The same over a process's arguments as main() has them (argv[1...],
    // in the locale's encoding).
    static InfoRequest FindInfoRequest(int argc, char* const argv[]);

    ShellCommand m_nShellCommand = FileNew;
    QString m_strFileName;          // the first argument that is not a switch
    QString m_strListName;          // the argument after "--list"; empty for none
    bool m_bRunEmbedded = false;    // "Embedding": only silences the unregister confirmation
    bool m_bRunAutomated = false;   // "Automation": no effect
};
