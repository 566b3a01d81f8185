// The command-line modes alone, for the builds that make no velmora binary;
// with Velmora's translation for the user's locale, as the program has it.
#include "CommandLine.h"
#include "Texts.h"

#include <QCoreApplication>

int main(int argc, char* argv[])
{
    int coreArgc = 1;
    QCoreApplication core(coreArgc, argv);
    res::text::InstallTranslations(res::text::Translations::VelmoraOnly);
    return RunCommandLineMode(argc, argv).value_or(2);
}
