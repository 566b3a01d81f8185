#include "CommandLineInfo.h"
#include "WinApp.h"

namespace {

bool IsSame(const QString& a, const char* b)
{
    return a == QLatin1String(b);
}

bool IsSameNoCase(const QString& a, const char* b)
{
    return a.compare(QLatin1String(b), Qt::CaseInsensitive) == 0;
}

} // namespace

bool CCommandLineInfo::IsKnownSwitch(const QString& name)
{
    return IsSame(name, "p") || IsSame(name, "pt") || IsSame(name, "dde")
        || IsSameNoCase(name, "Register") || IsSameNoCase(name, "Regserver")
        || IsSameNoCase(name, "Unregister") || IsSameNoCase(name, "Unregserver")
        || IsSameNoCase(name, "Embedding") || IsSameNoCase(name, "Automation");
}

CCommandLineInfo::InfoRequest CCommandLineInfo::FindInfoRequest(int argc, char* const argv[])
{
    return FindInfoRequest(CWinApp::ArgumentsFromArgv(argc, argv));
}

CCommandLineInfo::InfoRequest CCommandLineInfo::FindInfoRequest(const QStringList& arguments)
{
    for (const QString& arg : arguments) {
        if (IsSame(arg, "--"))
            break;   // what follows is file names, "--help" among them
        if (IsSame(arg, "--help"))
            return Help;
        if (IsSame(arg, "--version"))
            return Version;
    }
    return NoInfo;
}

void CCommandLineInfo::ParseCommandLine(const QStringList& arguments)
{
    bool bNamesOnly = false;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& arg = arguments[i];
        // "--" ends the switches, as it does for every Linux program: a file
        // whose name begins with '-' can then be opened.
        if (!bNamesOnly && IsSame(arg, "--")) {
            bNamesOnly = true;
            continue;
        }
        if (!bNamesOnly && IsSame(arg, kListSwitch)) {
            // The list's name is taken as given, even one that begins with
            // '-', so that any file can be named; at the end there is none.
            if (i + 1 < arguments.size()) {
                ++i;
                if (m_strListName.isEmpty())
                    m_strListName = arguments[i];
            }
            continue;
        }
        bool bFlag = false;
        if (bNamesOnly) {
            // a file name, whatever it begins with
        } else if (arg.startsWith(QLatin1Char('-'))) {
            bFlag = true;
        } else if (arg.startsWith(QLatin1Char('/'))) {
            // On Linux an absolute path begins with '/', so only the known
            // switch names count as switches in that spelling.
            bFlag = IsKnownSwitch(arg.mid(1));
        }
        ParseParam(bFlag ? arg.mid(1) : arg, bFlag);
    }
    ParseLast();
}

void CCommandLineInfo::ParseParam(const QString& param, bool bFlag)
{
    if (!bFlag) {
        if (m_strFileName.isEmpty())
            m_strFileName = param;
        return;
    }
    // "p", "pt" and "dde" keep their letter case; the others ignore it.
    if (IsSame(param, "pt"))
        m_nShellCommand = FilePrintTo;
    else if (IsSame(param, "p"))
        m_nShellCommand = FilePrint;
    else if (IsSameNoCase(param, "Register") || IsSameNoCase(param, "Regserver"))
        m_nShellCommand = AppRegister;
    else if (IsSameNoCase(param, "Unregister") || IsSameNoCase(param, "Unregserver"))
        m_nShellCommand = AppUnregister;
    else if (IsSame(param, "dde"))
        m_nShellCommand = FileDDE;
    else if (IsSameNoCase(param, "Embedding"))
        m_bRunEmbedded = true;
    else if (IsSameNoCase(param, "Automation"))
        m_bRunAutomated = true;
    // Unknown switches are ignored.
}

void CCommandLineInfo::ParseLast()
{
    if (m_nShellCommand == FileNew && !m_strFileName.isEmpty())
        m_nShellCommand = FileOpen;
}
