// velmora-window: the process around the application object, started by
// the velmora binary in its place (cli/main.cpp).
#include "CommandLine.h"
#include "DisplayProbe.h"
#include "File.h"
#include "MainFrm.h"
#include "QtUiServices.h"
#include "Resources.h"
#include "Texts.h"
#include "velmoraApp.h"

#include <QApplication>
#include <QCoreApplication>
#include <QIcon>

#include <cstdio>
#include <optional>

int main(int argc, char* argv[])
{
    {
        // What runs before the window's application object: --help and
        // --version, and the command-line modes. A core application of the
        // program's name alone carries Velmora's translation for them;
        // Qt reads none of the arguments, and needs no display.
        int coreArgc = 1;
        QCoreApplication core(coreArgc, argv);
        res::text::InstallTranslations(res::text::Translations::VelmoraOnly);

        // Decided before the window's application object exists, so that
        // these two work without a display and neither reads nor writes
        // any settings.
        if (const auto info = CCommandLineInfo::FindInfoRequest(argc, argv);
            info != CCommandLineInfo::NoInfo) {
            const QByteArray text = (info == CCommandLineInfo::Help ? CvelmoraApp::HelpText()
                                                                    : CvelmoraApp::VersionText())
                                        .toLocal8Bit();
            const bool written = std::fwrite(text.constData(), 1, size_t(text.size()), stdout)
                                     == size_t(text.size())
                                 && std::fflush(stdout) == 0;
            return written ? CWinApp::kExitSuccess : CWinApp::kExitFailure;
        }

        CFile::AllowManyOpenFiles();

        // The command-line checker and digester run here: they need no
        // display, platform plugin or settings.
        if (const std::optional<int> status = RunCommandLineMode(argc, argv))
            return *status;

        // Qt aborts the process when its platform cannot start; say why instead.
        if (const std::optional<QString> why = WhyNoDisplay()) {
            const QByteArray line = (res::text::NoDisplayText(*why) + QLatin1Char('\n')).toLocal8Bit();
            std::fwrite(line.constData(), 1, static_cast<std::size_t>(line.size()), stderr);
            return CWinApp::kExitFailure;
        }
        res::text::RemoveTranslations();
    }

    QApplication app(argc, argv);
    // Velmora's texts and Qt's own (the standard buttons) in the user's language.
    res::text::InstallTranslations();
    QApplication::setApplicationName(res::LoadString(res::AFX_IDS_APP_TITLE));
    QApplication::setOrganizationName(QString::fromUtf8(CvelmoraApp::kOrganisation));
    QApplication::setApplicationVersion(res::GetVersionInfo().productVersion);
    QApplication::setWindowIcon(res::LoadIcon(res::IDR_MAINFRAME));
    QGuiApplication::setDesktopFileName(QStringLiteral("velmora"));

    QtUiServices ui(QApplication::applicationName());
    CvelmoraApp theApp(ui);
    // Qt has taken its own options out of argc and argv already. The rest are
    // read as bytes: QApplication::arguments() decodes them as text and
    // loses every byte of a name that is not UTF-8.
    if (!theApp.InitInstance(CWinApp::ArgumentsFromArgv(argc, argv)))
        return theApp.ExitInstance();

    ui.SetMainWindow(theApp.GetMainWnd());
    QApplication::exec();
    return theApp.ExitInstance();
}
