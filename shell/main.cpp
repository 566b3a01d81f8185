// velmora: the process around the application object.
#include "MainFrm.h"
#include "QtUiServices.h"
#include "Resources.h"
#include "velmoraApp.h"

#include <QApplication>
#include <QIcon>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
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
