// Velmora's own command-line texts come from Velmora's catalogue (the Qt
// translation) in the user's language; where getopt or coreutils say the
// same thing, their words come from their own catalogues, as a coreutils
// tool prints them under the same locale.
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>

#include <gtest/gtest.h>

#include <locale.h>
#include <ostream>

namespace {

struct Ran {
    QByteArray out, err;
    int status = -1;
};

Ran Start(const QString& program, const QStringList& args, const char* locale)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("LC_ALL"), QString::fromLatin1(locale));
    env.remove(QStringLiteral("LANGUAGE"));
    env.remove(QStringLiteral("DISPLAY"));
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    p.setProcessEnvironment(env);
    p.start(program, args);
    if (!p.waitForStarted(30000) || !p.waitForFinished(60000))
        return {};
    return {p.readAllStandardOutput(), p.readAllStandardError(), p.exitCode()};
}

bool LocaleGenerated(const char* locale)
{
    const locale_t l = newlocale(LC_ALL_MASK, locale, nullptr);
    if (l)
        freelocale(l);
    return l != nullptr;
}

struct OwnText {
    const char* label;
    const char* locale;
    QStringList args;
    QByteArray err;   // standard error, whole
};

void PrintTo(const OwnText& row, std::ostream* os)
{
    *os << row.label;
}

const OwnText kOwnTexts[] = {
    {"UnknownOptionGerman", "de_DE.UTF-8", {"--check", "--bogus"},
     "velmora: unbekannte Option \xE2\x80\x9E--bogus\xE2\x80\x9C f\xC3\xBCr --check\n"
     "\xE2\x80\x9Evelmora --help\xE2\x80\x9C liefert weitere Informationen.\n"},
    {"BothModesFrench", "fr_FR.UTF-8", {"--check", "--digest"},
     "velmora: --check et --digest ne peuvent pas \xC3\xAAtre utilis\xC3\xA9s ensemble\n"
     "Saisissez \xC2\xAB\xC2\xA0velmora --help\xC2\xA0\xC2\xBB pour plus d'informations.\n"},
    {"InvalidThreadsGerman", "de_DE.UTF-8", {"--check", "--threads", "x"},
     "velmora: ung\xC3\xBCltige Anzahl an Threads: \xE2\x80\x9Ex\xE2\x80\x9C\n"
     "\xE2\x80\x9Evelmora --help\xE2\x80\x9C liefert weitere Informationen.\n"},
    {"UnknownOptionEnglish", "C.UTF-8", {"--digest", "--bogus"},
     "velmora: unrecognized option '--bogus' for --digest\nTry 'velmora --help' for more information.\n"},
};

class Md5sumCliOwnTexts : public ::testing::TestWithParam<OwnText>
{
};

TEST_P(Md5sumCliOwnTexts, ComeInTheLocalesLanguage)
{
    const OwnText& row = GetParam();
    if (!LocaleGenerated(row.locale))
        GTEST_SKIP() << "the locale " << row.locale << " is not generated (scripts/deps.sh generates it as root)";
    const Ran run = Start(QStringLiteral(VELMORA_CLI_BINARY), row.args, row.locale);
    EXPECT_EQ(run.err.toStdString(), row.err.toStdString());
    EXPECT_TRUE(run.out.isEmpty());
    EXPECT_EQ(run.status, 1);
}

INSTANTIATE_TEST_SUITE_P(Table, Md5sumCliOwnTexts, ::testing::ValuesIn(kOwnTexts),
                         [](const ::testing::TestParamInfo<OwnText>& row) { return std::string(row.param.label); });

// An option given last without its value: getopt's words, as coreutils'
// head says them of its --lines and join of its -a under the same locale.
TEST(Md5sumCliOwnTexts, AMissingValueIsSaidInGetoptsWords)
{
    const struct {
        QStringList ours;
        const char* tool;
        QStringList theirs;
        QByteArray theirName, ourName;   // the option's name as each says it
    } pairs[] = {
        {{"--check", "--threads"}, "head", {"--lines"}, "lines", "threads"},
        {{"--digest", "-a"}, "join", {"-a"}, {}, {}},
    };
    for (const char* locale : {"C.UTF-8", "de_DE.UTF-8", "fr_FR.UTF-8"}) {
        if (!LocaleGenerated(locale))
            continue;
        SCOPED_TRACE(locale);
        for (const auto& pair : pairs) {
            const QString tool = QStandardPaths::findExecutable(QString::fromLatin1(pair.tool));
            if (tool.isEmpty())
                continue;
            const Ran ours = Start(QStringLiteral(VELMORA_CLI_BINARY), pair.ours, locale);
            Ran theirs = Start(tool, pair.theirs, locale);
            // The tool names itself by the path it was started by.
            theirs.err.replace(tool.toUtf8(), "velmora");
            if (!pair.theirName.isEmpty())
                theirs.err.replace(pair.theirName, pair.ourName);
            EXPECT_EQ(ours.err.toStdString(), theirs.err.toStdString());
            EXPECT_EQ(ours.status, 1);
        }
    }
}

#ifdef VELMORA_CLI_IS_PROGRAM
// --help in the user's language, from Velmora's catalogue; the algorithms'
// names are the registry's in every language.
TEST(Md5sumCliOwnTexts, HelpIsInTheLocalesLanguage)
{
    const struct {
        const char* locale;
        QByteArray first, digestLine;
    } rows[] = {
        {"C.UTF-8", "Usage: velmora [switches] [FILE]\n", "  velmora --digest [--algorithm NAME] [--tag]"},
        {"de_DE.UTF-8", "Aufruf: velmora [Schalter] [DATEI]\n", "  velmora --digest [--algorithm NAME] [--tag]"},
        {"fr_FR.UTF-8", "Utilisation\xC2\xA0: velmora [options] [FICHIER]\n",
         "  velmora --digest [--algorithm NOM] [--tag]"},
    };
    for (const auto& row : rows) {
        if (!LocaleGenerated(row.locale))
            continue;
        SCOPED_TRACE(row.locale);
        const Ran run = Start(QStringLiteral(VELMORA_CLI_BINARY), {QStringLiteral("--help")}, row.locale);
        EXPECT_EQ(run.status, 0);
        EXPECT_TRUE(run.out.startsWith(row.first)) << run.out.left(80).toStdString();
        EXPECT_TRUE(run.out.contains(row.digestLine));
        EXPECT_TRUE(run.out.contains("md5 (")) << "the default algorithm leads the list";
        EXPECT_TRUE(run.out.contains("blake3\n"));
    }
}
#endif

} // namespace
