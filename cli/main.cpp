// velmora: the command-line modes run in this process, which loads none of
// the window's libraries (Qt Widgets and Gui, X11, fonts: some fifty, about
// 10 ms of every start, more than the digest of a file of a hundred
// megabytes). Anything else (the window, --help, --version) is the window
// program's, started in this process's place with the same arguments.
#include "CommandLine.h"
#include "CommandLineInfo.h"
#include "File.h"
#include "Terminal.h"
#include "Texts.h"

#include <QByteArray>
#include <QCoreApplication>

#include <cerrno>
#include <climits>
#include <cstring>
#include <optional>
#include <unistd.h>

namespace {

// The window program: where the package installs it (relative to this
// binary's folder), or right beside this binary in a build folder. Found
// from this binary's own place, never from the environment, so nothing
// outside can make it start another program.
QByteArray WindowProgram()
{
    char self[PATH_MAX];
    const ssize_t n = ::readlink("/proc/self/exe", self, sizeof self);
    if (n <= 0 || static_cast<std::size_t>(n) >= sizeof self)
        return QByteArrayLiteral(VELMORA_WINDOW_FROM_BIN);
    QByteArray folder(self, static_cast<qsizetype>(n));
    folder.truncate(folder.lastIndexOf('/') + 1);
    const QByteArray installed = folder + VELMORA_WINDOW_FROM_BIN;
    for (const QByteArray& candidate : {installed, folder + "velmora-window"})
        if (::access(candidate.constData(), X_OK) == 0)
            return candidate;
    return installed;   // named in the error
}

} // namespace

int main(int argc, char* argv[])
{
    int coreArgc = 1;
    QCoreApplication core(coreArgc, argv);
    res::text::InstallTranslations(res::text::Translations::VelmoraOnly);

    // --help and --version come first wherever they stand, as the window
    // program has them; it prints them without a display.
    if (CCommandLineInfo::FindInfoRequest(argc, argv) == CCommandLineInfo::NoInfo) {
        CFile::AllowManyOpenFiles();
        if (const std::optional<int> status = RunCommandLineMode(argc, argv))
            return *status;
    }

    const QByteArray window = WindowProgram();
    ::execv(window.constData(), argv);
    const int why = errno;
    terminal::Error(res::text::NoWindowProgramLine(window, QByteArray(std::strerror(why))));
    return 1;
}
