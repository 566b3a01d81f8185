// The framework's application pieces without windows: command line, recent files,
// full paths, the profile store and the open route driven through a recording template.
#include "BlockedFifoWriter.h"
#include "CommandLineInfo.h"
#include "DocTemplate.h"
#include "FileName.h"
#include "Document.h"
#include "ProfileSettings.h"
#include "RecentFileList.h"
#include "ScriptedUiServices.h"
#include "WinApp.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <future>
#include <ostream>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

// Drives the command-line parser, the recent-file list, the application class and the profile
// store against a real conf file, which lies in a temporary folder that main names in
// XDG_CONFIG_HOME. The tests share that one conf file, so those that use it clear the store around
// their work. TestApp ties the pieces together: its InitInstance runs the start-up sequence, a
// RecordingTemplate logs the calls it receives in a Recorder, and ScriptedUiServices keeps the
// message boxes. A test then compares the log, the boxes and what a separate QSettings reads back.
// Saving happens in ExitInstance, so a test that looks at the stored list calls it first.
const QString kOrganisation = QStringLiteral("应用程序向导生成的本地应用程序");

QString ConfigHome()
{
    // Read from the environment at the time of the call, so the value is the one main has put
    // there before the tests run.
    return qEnvironmentVariable("XDG_CONFIG_HOME");
}

// Builds the path from the same organisation and application names the tests pass to
// CProfileSettings. Tests open this path directly with QSettings, so it has to equal the store's
// own FileName(), which IntegersFromTextAndDefaults checks.
QString ConfFile()
{
    return ConfigHome() + QLatin1Char('/') + kOrganisation + QStringLiteral("/velmora.conf");
}

// Replaces what the file held; by default one byte goes in, enough for tests that need no more
// than an existing file. A failed ASSERT leaves this helper but not its caller, so the test goes
// on after the failure is recorded. The bytes reach the disk when `f` goes out of scope.
void WriteFile(const QString& path, const QByteArray& bytes = "x")
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
    f.write(bytes);
}

// A conf file written as another process would have left it.
void WriteConf(const QByteArray& text)
{
    // QFile creates a file but no folders, and RemoveStore takes the organisation's folder away,
    // so it is made again here.
    QDir().mkpath(QFileInfo(ConfFile()).absolutePath());
    WriteFile(ConfFile(), text);
    // Each store written gets a time of its own: QSettings reads a file
    // again only when its size or time has changed, and two stores of the
    // same size written within the file system's clock tick look the same.
    static QDateTime stamp = QDateTime::currentDateTimeUtc();
    // The times run ahead of the clock: the first store gets the time of the first call plus one
    // second, the third that time plus three.
    stamp = stamp.addSecs(1);
    // Opened a second time because the time is set through an open file, after WriteFile has
    // closed its own and so can no longer change it. ReadWrite keeps the contents, where WriteOnly
    // would empty the file.
    QFile f(ConfFile());
    if (f.open(QIODevice::ReadWrite))
        f.setFileTime(stamp, QFileDevice::FileModificationTime);
}

// A missing file and an empty one both give an empty array, so a comparison with it tells nothing
// unless the test wrote a store before.
QByteArray ReadConf()
{
    QFile f(ConfFile());
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Takes the whole organisation folder with everything in it, not just velmora.conf;
// UnregisterEndsWithout-style tests put other files there too. A folder that does not exist is no
// error.
void RemoveStore()
{
    QDir(ConfigHome() + QLatin1Char('/') + kOrganisation).removeRecursively();
}

// ---- command line ----------------------------------------------------------

struct CommandLineCase {
    // Becomes the last part of the test's name, as in Table/CommandLineTest.Parses/printDash, so
    // it has to be unique in its table and hold no spaces or dashes.
    const char* name;
    QStringList args;
    CCommandLineInfo::ShellCommand command;
    QString file;
    // The members from here on have defaults, so a row may stop after its file. A row that gives a
    // list name has to spell out both flags before it, as in `false, false, "MD5SUMS"`.
    bool embedded = false;
    bool automated = false;
    QString list = {};
};

// How a case shows in test lists and failure messages: its command line.
void PrintTo(const CommandLineCase& c, std::ostream* os)
{
    *os << "velmora";
    // Googletest finds this overload through the namespace of the argument's type. The printDash
    // row shows as `velmora -p f`; arguments are not quoted, so one holding a space would look
    // like two.
    for (const QString& arg : c.args)
        *os << ' ' << arg.toStdString();
}

class CommandLineTest : public ::testing::TestWithParam<CommandLineCase> {};

TEST_P(CommandLineTest, Parses)
{
    const CommandLineCase& c = GetParam();
    CCommandLineInfo info;
    info.ParseCommandLine(c.args);
    // Every row compares all five results, so a switch that also changed something it should leave
    // alone fails its row, even where the row is about another member.
    EXPECT_EQ(info.m_nShellCommand, c.command);
    EXPECT_EQ(info.m_strFileName, c.file);
    EXPECT_EQ(info.m_bRunEmbedded, c.embedded);
    EXPECT_EQ(info.m_bRunAutomated, c.automated);
    EXPECT_EQ(info.m_strListName, c.list);
}

using CL = CCommandLineInfo;
// The rows pin down these rules. The first plain argument is the file and later ones are dropped.
// An unknown word after a dash is ignored, but after a slash it is a file, since absolute paths
// start that way. Letter case counts for p, pt and dde, not for the register and embedding
// families. "--list" takes the next argument as it stands, even "-p", and the first list given
// counts.
INSTANTIATE_TEST_SUITE_P(Table, CommandLineTest, ::testing::Values(
    CommandLineCase{"none", {}, CL::FileNew, {}},
    CommandLineCase{"file", {"a.md5"}, CL::FileOpen, "a.md5"},
    CommandLineCase{"twoFilesFirstWins", {"a", "b"}, CL::FileOpen, "a"},
    CommandLineCase{"absolutePathIsAFile", {"/home/u/file"}, CL::FileOpen, "/home/u/file"},
    CommandLineCase{"slashUnknownIsAFile", {"/unknown"}, CL::FileOpen, "/unknown"},
    CommandLineCase{"dashUnknownIgnored", {"-unknown", "f"}, CL::FileOpen, "f"},
    CommandLineCase{"loneDashIgnored", {"-"}, CL::FileNew, {}},
    CommandLineCase{"printSlash", {"/p", "f"}, CL::FilePrint, "f"},
    CommandLineCase{"printDash", {"-p", "f"}, CL::FilePrint, "f"},
    CommandLineCase{"printAfterFile", {"f", "-p"}, CL::FilePrint, "f"},
    CommandLineCase{"printUpperIsUnknown", {"-P", "f"}, CL::FileOpen, "f"},
    CommandLineCase{"printToKeepsFirstFile", {"/pt", "f", "printer", "driver", "port"}, CL::FilePrintTo, "f"},
    CommandLineCase{"printToUpperIsUnknown", {"-PT", "f"}, CL::FileOpen, "f"},
    CommandLineCase{"slashUpperPrintIsAFile", {"/PT", "f"}, CL::FileOpen, "/PT"},
    CommandLineCase{"register", {"/Register"}, CL::AppRegister, {}},
    CommandLineCase{"registerAnyCase", {"-rEgIsTeR"}, CL::AppRegister, {}},
    CommandLineCase{"regserver", {"/REGSERVER"}, CL::AppRegister, {}},
    CommandLineCase{"unregister", {"-unregister"}, CL::AppUnregister, {}},
    CommandLineCase{"unregserver", {"/UnRegServer"}, CL::AppUnregister, {}},
    CommandLineCase{"unregisterEmbedded", {"/Unregister", "-Embedding"}, CL::AppUnregister, {}, true},
    CommandLineCase{"embeddingAlone", {"/embedding"}, CL::FileNew, {}, true},
    CommandLineCase{"automationWithFile", {"-Automation", "f"}, CL::FileOpen, "f", false, true},
    CommandLineCase{"dde", {"/dde"}, CL::FileDDE, {}},
    CommandLineCase{"ddeUpperIsUnknown", {"-DDE"}, CL::FileNew, {}},
    CommandLineCase{"list", {"--list", "MD5SUMS"}, CL::FileNew, {}, false, false, "MD5SUMS"},
    CommandLineCase{"listWithoutNameAtTheEnd", {"--list"}, CL::FileNew, {}},
    CommandLineCase{"listNameIsNotTheFile", {"--list", "l", "f"}, CL::FileOpen, "f", false, false, "l"},
    CommandLineCase{"listNameMayLookLikeASwitch", {"--list", "-p"}, CL::FileNew, {}, false, false, "-p"},
    CommandLineCase{"firstListCounts", {"--list", "a", "--list", "b"}, CL::FileNew, {}, false, false, "a"},
    CommandLineCase{"singleDashListIsUnknown", {"-list", "f"}, CL::FileOpen, "f"},
    CommandLineCase{"listAfterFile", {"f", "--list", "l"}, CL::FileOpen, "f", false, false, "l"},
    // "--" ends the switches: what follows is a file name, whatever its first character.
    CommandLineCase{"dashDashUnregisterIsAFile", {"--", "-Unregister"}, CL::FileOpen, "-Unregister"},
    CommandLineCase{"dashDashPrintIsAFile", {"--", "-p"}, CL::FileOpen, "-p"},
    CommandLineCase{"dashDashSlashSwitchIsAFile", {"--", "/Register"}, CL::FileOpen, "/Register"},
    CommandLineCase{"dashDashSecondIsAFile", {"--", "--"}, CL::FileOpen, "--"},
    CommandLineCase{"switchesBeforeDashDashStay", {"-p", "--", "-f"}, CL::FilePrint, "-f"},
    CommandLineCase{"dashDashAloneOpensNothing", {"--"}, CL::FileNew, {}},
    CommandLineCase{"dashDashAfterFileKeepsFirst", {"a", "--", "-b"}, CL::FileOpen, "a"}),
    [](const auto& row) { return std::string(row.param.name); });

struct InfoCase {
    const char* name;
    QStringList args;
    // The row's answer: NoInfo when neither word is found before the end of the arguments or a
    // "--".
    CCommandLineInfo::InfoRequest request;
};

class InfoRequestTest : public ::testing::TestWithParam<InfoCase> {};

TEST_P(InfoRequestTest, FindsTheFirstOfHelpAndVersion)
{
    // Called on the bare arguments without a CCommandLineInfo object, so the question can be put
    // before any parsing is done.
    EXPECT_EQ(CCommandLineInfo::FindInfoRequest(GetParam().args), GetParam().request);
}

// The search runs from the left and ends at the first match or at "--": {"--version", "--",
// "--help"} gives Version, while {"--", "--help"} gives NoInfo. Words must match whole and in
// lower case, with two dashes.
INSTANTIATE_TEST_SUITE_P(Table, InfoRequestTest, ::testing::Values(
    InfoCase{"none", {}, CL::NoInfo},
    InfoCase{"help", {"--help"}, CL::Help},
    InfoCase{"version", {"--version"}, CL::Version},
    InfoCase{"afterSwitchesAndFile", {"-p", "f", "--version"}, CL::Version},
    InfoCase{"firstWins", {"--version", "--help"}, CL::Version},
    InfoCase{"singleDashIsNot", {"-help", "-version"}, CL::NoInfo},
    InfoCase{"slashIsNot", {"/help"}, CL::NoInfo},
    InfoCase{"letterCaseCounts", {"--HELP", "--Version"}, CL::NoInfo},
    InfoCase{"prefixIsNot", {"--helpme", "--versions"}, CL::NoInfo},
    InfoCase{"afterDashDashIsAFile", {"--", "--help"}, CL::NoInfo},
    InfoCase{"beforeDashDashCounts", {"--version", "--", "--help"}, CL::Version}),
    [](const auto& row) { return std::string(row.param.name); });

// The parser treats "--help" like any unknown dash switch and goes on to the file. Whoever wants
// the help or version answer has to ask FindInfoRequest; the parsed result does not show that it
// was requested.
TEST(CommandLine, HelpAndVersionLeaveTheShellCommandAsItWas)
{
    CCommandLineInfo info;
    info.ParseCommandLine({QStringLiteral("--help"), QStringLiteral("f")});
    EXPECT_EQ(info.m_nShellCommand, CL::FileOpen);
    EXPECT_EQ(info.m_strFileName, QStringLiteral("f"));
}

// ---- recent-file list ------------------------------------------------------

QStringList Entries(std::initializer_list<const char*> paths)
{
    // Keeps the order given, which for a recent-file list means the newest entry comes first.
    QStringList out;
    for (const char* p : paths)
        out << QString::fromUtf8(p);
    return out;
}

TEST(RecentFileList, MostRecentFirstFourAtMostEqualPathsMerged)
{
    // The arguments are the section in the store, the pattern for entry names and the greatest
    // number of entries.
    CRecentFileList list(QStringLiteral("Recent File List"), QStringLiteral("File%d"), 4);
    for (const char* p : {"/a", "/b", "/c", "/d"})
        list.Add(QString::fromUtf8(p));
    // Added from /a to /d, so the list reads backwards: the path added last stands first.
    EXPECT_EQ(list.Entries(), Entries({"/d", "/c", "/b", "/a"}));

    list.Add(QStringLiteral("/b"));   // moves up, nothing drops off
    EXPECT_EQ(list.Entries(), Entries({"/b", "/d", "/c", "/a"}));

    list.Add(QStringLiteral("/e"));   // the oldest goes
    EXPECT_EQ(list.Entries(), Entries({"/e", "/b", "/d", "/c"}));

    list.Add(QStringLiteral("/E"));   // another file on Linux
    EXPECT_EQ(list.Entries(), Entries({"/E", "/e", "/b", "/d"}));

    // An empty path is not entered; had it been, it would have pushed out /d without changing the
    // size, so the next comparison, where /d is still last, proves it.
    list.Add(QString());
    EXPECT_EQ(list.Entries().size(), 4);

    list.Remove(1);
    EXPECT_EQ(list.Entries(), Entries({"/E", "/b", "/d"}));
    // An index past the end removes nothing, and reading past the end, as in list[3] below, gives
    // an empty string.
    list.Remove(7);
    EXPECT_EQ(list.Entries().size(), 3);
    EXPECT_EQ(list[2], QStringLiteral("/d"));
    EXPECT_EQ(list[3], QString());
    // Indexes count from 0 and stored names from 1. The name comes from the index alone: entry 3
    // has the name File4 although the list holds three paths at this point.
    EXPECT_EQ(list.EntryName(0), QStringLiteral("File1"));
    EXPECT_EQ(list.EntryName(3), QStringLiteral("File4"));
}

TEST(RecentFileList, ReadsGapsAndWritesOnlyTheEntriesAfterRemovingTheSection)
{
    RemoveStore();
    // Holds characters that the INI format has to quote or escape. An unquoted comma, for one,
    // would make QSettings read the value back as a list of strings.
    const QString odd = QStringLiteral("/three, with \"quotes\" @ and \u00e9");
    {
        // Written as Qt writes it, with a gap and an entry beyond the list's size.
        QSettings other(ConfFile(), QSettings::IniFormat);
        // The block ends the life of `other`, and with it the values are written to the file
        // before the store under test opens it.
        other.setValue("Recent File List/File1", "/one");
        other.setValue("Recent File List/File3", odd);
        other.setValue("Recent File List/File4", "/stale");
    }
    {
        CProfileSettings settings(kOrganisation, QStringLiteral("velmora"));
        CRecentFileList list(QStringLiteral("Recent File List"), QStringLiteral("File%d"), 3);
        // Size 3 looks at File1 to File3. File2 is missing and is skipped without ending the
        // reading, so two entries come back; File4 lies beyond the size and is not read.
        list.ReadList(settings);
        EXPECT_EQ(list.Entries(), QStringList({QStringLiteral("/one"), odd}));
        list.Add(QStringLiteral("/new"));
        list.WriteList(settings);
        settings.Flush();
    }
    QSettings check(ConfFile(), QSettings::IniFormat);
    check.beginGroup(QStringLiteral("Recent File List"));
    // Three entries are written: /new, /one and the odd path. Writing them alone would have left
    // File4=/stale behind, so its absence shows that the section was cleared first.
    EXPECT_EQ(check.childKeys(), QStringList({"File1", "File2", "File3"}));
    EXPECT_EQ(check.value("File1").toString(), QStringLiteral("/new"));
    EXPECT_EQ(check.value("File3").toString(), odd);
    RemoveStore();
}

// Two copies of the program: the one that ends last keeps its own entries
// first, then what the other stored, without bringing back what it removed.
TEST(RecentFileList, MergeKeepsOursFirstThenStoredOnesUpToTheSize)
{
    RemoveStore();
    // Written as text in the INI form, where QSettings spells a space in a section name as %20.
    WriteConf("[Recent%20File%20List]\nFile1=/theirs1\nFile2=/both\nFile3=/gone\nFile4=/theirs2\n");
    CProfileSettings settings(kOrganisation, QStringLiteral("velmora"));
    // The entries kept by this copy number three either way. Size 4 leaves one place for a stored
    // path, size 3 leaves none.
    for (int size : {4, 3}) {
        SCOPED_TRACE(size);
        CRecentFileList list(QStringLiteral("Recent File List"), QStringLiteral("File%d"), size);
        for (const char* p : {"/gone", "/both", "/THEIRS1", "/mine"})
            list.Add(QString::fromUtf8(p));
        // With size 4, /gone is the oldest entry and sits at index 3. With size 3 it has already
        // been pushed out by /mine and the index is past the end, so this does nothing. The list
        // is the same three entries in both rounds.
        list.Remove(3);   // "/gone": its file was missing
        ASSERT_EQ(list.Entries(), Entries({"/mine", "/THEIRS1", "/both"}));
        // The stored order is /theirs1, /both, /gone, /theirs2. /theirs1 differs from /THEIRS1 in
        // case, so it is another file and takes the free place. /both is already listed and keeps
        // the position this copy gave it.
        list.MergeStored(settings);
        if (size == 4)
            EXPECT_EQ(list.Entries(), Entries({"/mine", "/THEIRS1", "/both", "/theirs1"}));
        else
            EXPECT_EQ(list.Entries(), Entries({"/mine", "/THEIRS1", "/both"}));
    }
    // Added again after its removal, a path is ours once more.
    CRecentFileList list(QStringLiteral("Recent File List"), QStringLiteral("File%d"), 4);
    list.Add(QStringLiteral("/gone"));
    list.Remove(0);
    list.Add(QStringLiteral("/gone"));
    // This list never called ReadList, so it has no earlier state to compare with and every stored
    // path counts as new: /theirs1, /both and /theirs2 fill the three places after /gone.
    list.MergeStored(settings);
    EXPECT_EQ(list.Entries(), Entries({"/gone", "/theirs1", "/both", "/theirs2"}));
    RemoveStore();
}

// The merge at the end, against what this copy read at start: only what
// another copy stored since then joins this copy's entries.
struct MergeCase {
    // Used as the test's name and, through PrintTo, in failure messages.
    const char* name;
    std::vector<const char*> read;      // the stored list when this copy read it
    std::vector<const char*> steps;     // this copy's opens, in order; "-N" removes entry N
    std::vector<const char*> atEnd;     // the stored list when this copy ends
    // The whole list after MergeStored, newest first, with at most four entries.
    std::vector<const char*> expected;
};

// Without this overload googletest would print the struct as raw bytes.
void PrintTo(const MergeCase& c, std::ostream* os)
{
    *os << c.name;
}

// {"/a", "/b"} becomes the section header followed by File1=/a and File2=/b; an empty vector gives
// the header alone. The paths go in unescaped, so the rows keep to plain ones without commas or
// quotes.
QByteArray StoredList(const std::vector<const char*>& paths)
{
    QByteArray text = "[Recent%20File%20List]\n";
    for (std::size_t i = 0; i < paths.size(); ++i)
        text += "File" + QByteArray::number(int(i) + 1) + '=' + paths[i] + '\n';
    return text;
}

class RecentMerge : public ::testing::TestWithParam<MergeCase> {};

TEST_P(RecentMerge, AddsOnlyWhatAnotherCopyStoredSince)
{
    const MergeCase& c = GetParam();
    // Lives longer than the settings object it reads from, because the list itself has to remember
    // what was stored at the start for MergeStored to compare with later.
    CRecentFileList list(QStringLiteral("Recent File List"), QStringLiteral("File%d"), 4);
    RemoveStore();
    WriteConf(StoredList(c.read));
    {
        CProfileSettings settings(kOrganisation, QStringLiteral("velmora"));
        list.ReadList(settings);
    }
    for (const char* step : c.steps) {
        // Step "-3" removes index 2, since steps count from 1 as the stored names do. Paths in the
        // rows start with a slash, so the dash cannot be mistaken for one.
        if (step[0] == '-')
            list.Remove(std::atoi(step + 1) - 1);
        else
            list.Add(QString::fromUtf8(step));
    }
    // Plays the part of the other copy: the store is replaced behind the list's back, and a new
    // CProfileSettings reads the replacement for the merge.
    RemoveStore();
    WriteConf(StoredList(c.atEnd));
    CProfileSettings settings(kOrganisation, QStringLiteral("velmora"));
    list.MergeStored(settings);
    QStringList expected;
    for (const char* p : c.expected)
        expected << QString::fromUtf8(p);
    EXPECT_EQ(list.Entries(), expected);
    RemoveStore();
}

// The first row traced: reading gives f3 f2 f1 f0. Opening f4 pushes out f0, leaving f4 f3 f2 f1.
// Opening f2, f4 and f2 again gives f2 f4 f3 f1, and "-3" takes out f3. The stored list at the end
// equals the one read, so nothing counts as new and f0 stays out, although a place is free.
INSTANTIATE_TEST_SUITE_P(Table, RecentMerge, ::testing::Values(
    // Alone: "-p f0", "-p f1", "-pt f2", "/p f3", then "velmora f4", entries
    // 3, 1, 2 and 2 opened again (1 is the open file: no change), f3 gone.
    MergeCase{"aloneNothingComesBack", {"/f3", "/f2", "/f1", "/f0"},
              {"/f4", "/f2", "/f4", "/f2", "-3"}, {"/f3", "/f2", "/f1", "/f0"},
              {"/f2", "/f4", "/f1"}},
    MergeCase{"anotherCopysNewEntryFollowsOurs", {"/a", "/b"},
              {"/mine"}, {"/theirs", "/a", "/b"},
              {"/mine", "/a", "/b", "/theirs"}},
    // The other copy opened /d again, which this one had pushed out; /a this
    // one removed stays out.
    MergeCase{"anotherCopyOpenedAnOldEntryAgain", {"/a", "/b", "/c", "/d"},
              {"/e", "-2"}, {"/d", "/a", "/b", "/c"},
              {"/e", "/b", "/c", "/d"}},
    // Entries that only moved up because the other copy's list lost some
    // were not stored anew: what this copy pushed out stays out.
    MergeCase{"anotherCopysLossesAddNothing", {"/a", "/b", "/c", "/d"},
              {"/x", "/y", "-3", "-3"}, {"/b", "/c", "/d"},
              {"/y", "/x"}},
    MergeCase{"newEntriesInTheirOrderUntilFull", {"/a"},
              {"/m1", "/m2"}, {"/t1", "/t2", "/t3", "/a"},
              {"/m2", "/m1", "/a", "/t1"}},
    MergeCase{"nothingReadEverythingStoredIsNew", {},
              {"/mine"}, {"/t1", "/mine", "/t2"},
              {"/mine", "/t1", "/t2"}}),
    [](const auto& row) { return std::string(row.param.name); });

// ---- full paths ------------------------------------------------------------

TEST(FullPath, QuotesRelativeDotsAndNoLimit)
{
    // Asked for at run time, so the expected paths hold whichever folder the tests are started in.
    const QString cwd = QDir::currentPath();
    EXPECT_EQ(CWinApp::FullPath(QStringLiteral("a.txt")), cwd + QStringLiteral("/a.txt"));
    // A pair of quotes around the path is taken off before it is resolved. A single leading quote,
    // tested below, belongs to the file name.
    EXPECT_EQ(CWinApp::FullPath(QStringLiteral("\"sub dir/a.txt\"")), cwd + QStringLiteral("/sub dir/a.txt"));
    EXPECT_EQ(CWinApp::FullPath(QStringLiteral("/x/./y/../z")), QStringLiteral("/x/z"));
    EXPECT_EQ(CWinApp::FullPath(QStringLiteral("/x//y")), QStringLiteral("/x/y"));
    EXPECT_EQ(CWinApp::FullPath(QStringLiteral("/Mixed/CASE")), QStringLiteral("/Mixed/CASE"));
    EXPECT_EQ(CWinApp::FullPath(QStringLiteral("\"only-leading")), cwd + QStringLiteral("/\"only-leading"));
    // An empty path stays empty instead of becoming the current folder, and so does an empty pair
    // of quotes.
    EXPECT_EQ(CWinApp::FullPath(QString()), QString());
    EXPECT_EQ(CWinApp::FullPath(QStringLiteral("\"\"")), QString());

    // Grows from 4 characters by 23 at a time, so 26 segments end it at 602. The result must come
    // back uncut.
    QString longPath = QStringLiteral("/tmp");
    while (longPath.size() < 600)
        longPath += QStringLiteral("/segment-of-a-long-path");
    EXPECT_EQ(CWinApp::FullPath(longPath), longPath);
}

// ---- the open route through a recording template ----------------------------

struct Recorder {
    // Grows in the order the calls arrive. One Recorder may serve several TestApps in a test, so
    // the log runs on across them unless the test clears it.
    std::vector<std::string> calls;
    QStringList updates;     // the document's path at each initial update
    // Makes CreateDocumentAndFrame report failure, for the start-up path where no document comes
    // into being.
    bool failCreate = false;
};

// Stands in for the template that would make a window. It owns the document, so GetDocument() is
// null before a successful creation and after a destroy. It keeps a reference to the Recorder,
// which therefore has to outlive it.
class RecordingTemplate : public CDocTemplate
{
public:
    explicit RecordingTemplate(Recorder& r) : m_r(r) {}
    CDocument* GetDocument() const override { return m_doc.get(); }
    bool CreateDocumentAndFrame() override
    {
        // Logged before the failure is decided, so an attempt that fails shows as "create" too.
        m_r.calls.push_back("create");
        if (m_r.failCreate)
            return false;
        m_doc = std::make_unique<CDocument>();
        return true;
    }
    void DestroyDocumentAndFrame() override { m_r.calls.push_back("destroy"); m_doc.reset(); }
    void InitialUpdateFrame(bool bMakeVisible) override
    {
        m_r.calls.push_back(bMakeVisible ? "update+show" : "update");
        // Taken at the moment of the update, which shows that the path was already set by then; a
        // new document without a file gives an empty string. The document is used without a null
        // check, so a creation has to come first.
        m_r.updates << m_doc->GetPathName();
    }
    void ActivateFrame() override { m_r.calls.push_back("activate"); }

private:
    Recorder& m_r;
    std::unique_ptr<CDocument> m_doc;
};

// A small application with the real start-up sequence. InitInstance also returns false for runs
// that are done once they have started, such as printing or registering, so its result alone does
// not mean failure; ExitInstance gives the status that tells them apart.
class TestApp : public CWinApp
{
public:
    TestApp(IUiServices& ui, Recorder& r) : CWinApp(ui, QStringLiteral("velmora")), m_r(r) {}
    bool InitInstance(const QStringList& arguments) override
    {
        // The order matters: the key names the store that the next line reads the recent files
        // from, and the template has to be in place before the shell command creates or opens a
        // document through it.
        SetRegistryKey(kOrganisation);
        LoadStdProfileSettings(4);
        AddDocTemplate(std::make_unique<RecordingTemplate>(m_r));
        CCommandLineInfo info;
        ParseCommandLine(arguments, info);
        return ProcessShellCommand(info);
    }
    CDocument* Doc() const { return GetDocTemplate()->GetDocument(); }

private:
    Recorder& m_r;
};

// Gives a test a cleared store, a folder for real files, and the boxes and call log to inspect.
// The apps are made in the test bodies, so they are gone before the members whose references they
// hold.
class OpenRoute : public ::testing::Test
{
protected:
    void SetUp() override
    {
        RemoveStore();
        // A fatal failure here keeps the test body from running.
        ASSERT_TRUE(m_dir.isValid());
    }
    void TearDown() override { RemoveStore(); }

    // Makes a real file in the test's own folder and returns its full path, which is the form the
    // document and the recent list are expected to show.
    QString File(const char* name, const QByteArray& bytes = "x")
    {
        const QString p = m_dir.filePath(QString::fromUtf8(name));
        WriteFile(p, bytes);
        return p;
    }

    QTemporaryDir m_dir;
    ScriptedUiServices m_ui;
    Recorder m_r;
};

TEST_F(OpenRoute, NewDocumentThenOpensAlreadyOpenAndFailures)
{
    TestApp app(m_ui, m_r);
    ASSERT_TRUE(app.InitInstance({}));
    // With no arguments the app makes an empty document and shows it; the single update sees an
    // empty path.
    EXPECT_EQ(m_r.calls, (std::vector<std::string>{"create", "update+show"}));
    EXPECT_EQ(m_r.updates, QStringList({QString()}));

    const QString a = File("a"), b = File("b");
    ASSERT_EQ(app.OpenDocumentFile(a), app.Doc());
    EXPECT_EQ(app.Doc()->GetPathName(), a);

    // Already open: brought to the front, no update, no recent change.
    m_r.calls.clear();
    // Loads b into the document that is already there, so the log gains "update+show" and no
    // "create". The quoted spelling two lines on resolves to the same path and adds just
    // "activate".
    app.OpenDocumentFile(b);
    const QStringList before = app.RecentFiles();
    ASSERT_EQ(app.OpenDocumentFile(QLatin1Char('"') + b + QLatin1Char('"')), app.Doc());
    EXPECT_EQ(m_r.calls, (std::vector<std::string>{"update+show", "activate"}));
    EXPECT_EQ(app.RecentFiles(), before);

    // Another spelling is another file on Linux.
    const QString upper = m_dir.filePath(QStringLiteral("B"));
    // The lookup respects letter case, so "B" is a missing file and not the open "b".
    EXPECT_EQ(app.OpenDocumentFile(upper), nullptr);
    ASSERT_EQ(m_ui.boxes.size(), 1u);
    EXPECT_EQ(m_ui.boxes[0].text, upper + QStringLiteral(" was not found."));
    EXPECT_EQ(m_ui.boxes[0].caption, QStringLiteral("velmora"));
    EXPECT_EQ(m_ui.boxes[0].icon(), MB_ICONEXCLAMATION);

    // A folder is refused; the document keeps its path, nothing is destroyed.
    m_r.calls.clear();
    EXPECT_EQ(app.OpenDocumentFile(m_dir.path()), nullptr);
    EXPECT_EQ(m_ui.boxes.back().text, QStringLiteral("Access to ") + m_dir.path() + QStringLiteral(" was denied."));
    // The refusal comes before the template is touched, which is how the document can keep its
    // path. Neither failed open has entered the recent list, as the last check shows.
    EXPECT_TRUE(m_r.calls.empty());
    EXPECT_EQ(app.Doc()->GetPathName(), b);
    EXPECT_EQ(app.RecentFiles(), QStringList({b, a}));
}

TEST_F(OpenRoute, MissingFileAtStartUpEndsWithoutWindowOrSettings)
{
    WriteConf("[Recent%20File%20List]\nFile1=/kept\n");
    // Kept as bytes, so that the comparison at the end would notice even a rewrite with the same
    // entries in another form.
    const QByteArray conf = ReadConf();
    const QString missing = m_dir.filePath(QStringLiteral("missing"));
    {
        TestApp app(m_ui, m_r);
        EXPECT_FALSE(app.InitInstance({missing}));
        EXPECT_EQ(app.Doc(), nullptr);
        // Called although the start failed, as a program would on its way out; it must not store
        // anything in that case.
        app.ExitInstance();
    }
    // The document is made before the file turns out to be missing, and is then taken down again
    // without an update in between.
    EXPECT_EQ(m_r.calls, (std::vector<std::string>{"create", "destroy"}));
    ASSERT_EQ(m_ui.boxes.size(), 1u);
    EXPECT_EQ(m_ui.boxes[0].text, missing + QStringLiteral(" was not found."));
    EXPECT_EQ(ReadConf(), conf);
}

TEST_F(OpenRoute, FailedCreationShowsTheFrameworkBox)
{
    m_r.failCreate = true;
    TestApp app(m_ui, m_r);
    EXPECT_FALSE(app.InitInstance({}));
    ASSERT_EQ(m_ui.boxes.size(), 1u);
    EXPECT_EQ(m_ui.boxes[0].text, QStringLiteral("Failed to create empty document."));
}

TEST_F(OpenRoute, PrintSwitchOpensHiddenEndsAndKeepsTheRecentEntry)
{
    const QString f = File("f");
    {
        TestApp app(m_ui, m_r);
        EXPECT_FALSE(app.InitInstance({QStringLiteral("/p"), f}));
        // "update" without "+show" means the frame was asked to stay hidden. False from
        // InitInstance is the normal end of a print run, and the exit after it still stores the
        // file as the newest entry.
        EXPECT_EQ(m_r.calls, (std::vector<std::string>{"create", "update"}));
        app.ExitInstance();
    }
    EXPECT_TRUE(m_ui.boxes.empty());
    QSettings check(ConfFile(), QSettings::IniFormat);
    EXPECT_EQ(check.value(QStringLiteral("Recent File List/File1")).toString(), f);
}

TEST_F(OpenRoute, RecentEntryThatFailsIsRemoved)
{
    const QString a = File("a"), b = File("b"), c = File("c");
    TestApp app(m_ui, m_r);
    ASSERT_TRUE(app.InitInstance({}));
    for (const QString& p : {a, b, c})
        app.OpenDocumentFile(p);
    ASSERT_TRUE(QFile::remove(b));
    // The list is c, b, a here, so index 1 is b, whose file has just been deleted. The failed open
    // shows its box and drops the entry, which leaves c, a and moves a to index 1 for the next
    // step.
    app.OnOpenRecentFile(1);
    EXPECT_EQ(m_ui.boxes.back().text, b + QStringLiteral(" was not found."));
    EXPECT_EQ(app.RecentFiles(), QStringList({c, a}));

    app.OnOpenRecentFile(1);   // a: opened, moves to the top
    EXPECT_EQ(app.RecentFiles(), QStringList({a, c}));
    EXPECT_EQ(app.Doc()->GetPathName(), a);
    app.OnOpenRecentFile(5);   // no such entry: nothing
    EXPECT_EQ(app.RecentFiles(), QStringList({a, c}));
}

TEST_F(OpenRoute, ExitWritesListAndNonZeroPreviewPagesOnly)
{
    WriteConf("[Recent%20File%20List]\nFile1=/old1\nFile2=/old2\nFile3=/old3\nFile4=/old4\n"
              "[Settings]\nPreviewPages=3\nContactAddress=me@example.org\n");
    const QString f = File("f");
    {
        TestApp app(m_ui, m_r);
        ASSERT_TRUE(app.InitInstance({f}));
        // Opening f at start pushes /old4 out of the four places.
        EXPECT_EQ(app.RecentFiles(), QStringList({f, "/old1", "/old2", "/old3"}));
        app.ExitInstance();
    }
    QSettings check(ConfFile(), QSettings::IniFormat);
    EXPECT_EQ(check.value("Recent File List/File1").toString(), f);
    EXPECT_EQ(check.value("Recent File List/File4").toString(), QStringLiteral("/old3"));
    // The page count that was read is stored again at exit, and ContactAddress keeps its value
    // beside it.
    EXPECT_EQ(check.value("Settings/PreviewPages").toString(), QStringLiteral("3"));
    EXPECT_EQ(check.value("Settings/ContactAddress").toString(), QStringLiteral("me@example.org"));

    // Zero pages are not written.
    RemoveStore();
    {
        TestApp app(m_ui, m_r);
        ASSERT_TRUE(app.InitInstance({}));
        app.ExitInstance();
    }
    QSettings check2(ConfFile(), QSettings::IniFormat);
    // A store without the entry stays without it: after a run that had no page count, no
    // PreviewPages=0 appears.
    EXPECT_FALSE(check2.contains("Settings/PreviewPages"));
}

TEST_F(OpenRoute, PolicyNoRecentDocsKeepsNoListAndLeavesTheStoredOne)
{
    WriteConf("[Policies]\nNoRecentDocsHistory=1\n[Recent%20File%20List]\nFile1=/stored\n");
    const QString f = File("f");
    {
        TestApp app(m_ui, m_r);
        ASSERT_TRUE(app.InitInstance({f}));
        // The file was opened, yet it shows neither in the list during the run nor in the store
        // afterwards. The stored entry is left in place instead of being replaced by an empty
        // list.
        EXPECT_TRUE(app.RecentFiles().isEmpty());
        app.ExitInstance();
    }
    QSettings check(ConfFile(), QSettings::IniFormat);
    EXPECT_EQ(check.value("Recent File List/File1").toString(), QStringLiteral("/stored"));
    EXPECT_FALSE(check.contains("Recent File List/File2"));
}

TEST_F(OpenRoute, RegisterEndsWithoutWritingAndUnregisterRemovesTheStore)
{
    {
        TestApp app(m_ui, m_r);
        EXPECT_FALSE(app.InitInstance({QStringLiteral("/RegServer")}));
        app.ExitInstance();
    }
    // Registering leaves no trace: not even the folder is created, and no document was made on the
    // way.
    EXPECT_FALSE(QFileInfo::exists(ConfigHome() + QLatin1Char('/') + kOrganisation));
    EXPECT_TRUE(m_r.calls.empty());

    WriteConf("[Recent%20File%20List]\nFile1=/x\n");
    {
        TestApp app(m_ui, m_r);
        EXPECT_FALSE(app.InitInstance({QStringLiteral("-unregister")}));
        app.ExitInstance();
    }
    // Once velmora.conf is gone the folder is empty and goes as well. The second half puts
    // other.conf beside it, and then the folder has to stay.
    EXPECT_FALSE(QFileInfo::exists(ConfigHome() + QLatin1Char('/') + kOrganisation));
    ASSERT_EQ(m_ui.boxes.size(), 1u);
    EXPECT_EQ(m_ui.boxes[0].text, CWinApp::UnregisterDoneText());

    // With "Embedding" no box; a folder holding other files stays.
    WriteConf("[Settings]\nPreviewPages=2\n");
    WriteFile(ConfigHome() + QLatin1Char('/') + kOrganisation + QStringLiteral("/other.conf"));
    {
        TestApp app(m_ui, m_r);
        EXPECT_FALSE(app.InitInstance({QStringLiteral("/Unregserver"), QStringLiteral("/Embedding")}));
        app.ExitInstance();
    }
    // Still the one box from the run before: the embedded run added none.
    EXPECT_EQ(m_ui.boxes.size(), 1u);
    EXPECT_FALSE(QFileInfo::exists(ConfFile()));
    EXPECT_TRUE(QFileInfo::exists(ConfigHome() + QLatin1Char('/') + kOrganisation + QStringLiteral("/other.conf")));
}

// With "/dde" a given file is opened as usual, and without one the start succeeds with a new
// document.
TEST_F(OpenRoute, DdeStartsAsWithoutTheSwitch)
{
    const QString f = File("f");
    TestApp app(m_ui, m_r);
    ASSERT_TRUE(app.InitInstance({QStringLiteral("/dde"), f}));
    EXPECT_EQ(m_r.updates, QStringList({f}));
    TestApp app2(m_ui, m_r);
    ASSERT_TRUE(app2.InitInstance({QStringLiteral("/dde")}));
}

// ---- exit status -------------------------------------------------------------

struct ExitCase {
    const char* name;
    QStringList args;   // "FILE" stands for an existing file, "MISSING" for a missing one
    bool started;       // what InitInstance returns
    int status;         // what ExitInstance returns
    // Counts the boxes of start and exit together. It tells a silent success from one that reports
    // something, as in the unregister rows.
    size_t boxes;
};

void PrintTo(const ExitCase& c, std::ostream* os)
{
    *os << c.name;
}

// OpenRoute already is a googletest Test, so the parameter comes through WithParamInterface;
// TestWithParam would bring in a second Test base.
class ExitStatus : public OpenRoute, public ::testing::WithParamInterface<ExitCase> {};

TEST_P(ExitStatus, OneForAFailedStartUpZeroOtherwise)
{
    const ExitCase& c = GetParam();
    const QString file = File("f"), missing = m_dir.filePath(QStringLiteral("missing"));
    QStringList args;
    // The table is built before the fixture has made its folder, so the rows hold placeholders
    // that are turned into real paths here. Other arguments pass through unchanged.
    for (const QString& a : c.args)
        args << (a == QLatin1String("FILE") ? file : a == QLatin1String("MISSING") ? missing : a);
    TestApp app(m_ui, m_r);
    EXPECT_EQ(app.InitInstance(args), c.started);
    EXPECT_EQ(app.ExitInstance(), c.status);
    EXPECT_EQ(m_ui.boxes.size(), c.boxes);
}

// Compare printFile with printMissing: both starts return false, but the first ends with status 0
// and no box, the second with 1 and one box. Unregister succeeds with its single box, which
// "-Embedding" suppresses.
INSTANTIATE_TEST_SUITE_P(Table, ExitStatus, ::testing::Values(
    ExitCase{"noArguments", {}, true, 0, 0},
    ExitCase{"file", {"FILE"}, true, 0, 0},
    ExitCase{"missingFile", {"MISSING"}, false, 1, 1},
    ExitCase{"printFile", {"-p", "FILE"}, false, 0, 0},
    ExitCase{"printMissing", {"-p", "MISSING"}, false, 1, 1},
    ExitCase{"printToMissing", {"/pt", "MISSING", "printer"}, false, 1, 1},
    ExitCase{"ddeMissing", {"/dde", "MISSING"}, false, 1, 1},
    ExitCase{"register", {"-Register"}, false, 0, 0},
    ExitCase{"unregister", {"-Unregister"}, false, 0, 1},
    ExitCase{"unregisterEmbedded", {"/Unregserver", "-Embedding"}, false, 0, 0}),
    [](const auto& row) { return std::string(row.param.name); });

TEST_F(OpenRoute, FailedCreationEndsWithStatusOne)
{
    m_r.failCreate = true;
    TestApp app(m_ui, m_r);
    EXPECT_FALSE(app.InitInstance({}));
    EXPECT_EQ(app.ExitInstance(), 1);
}

// A FIFO named on the command line, dropped or chosen from the recent files
// is refused like a folder, and never opened: its writer sleeps on.
TEST_F(OpenRoute, AFifoIsRefusedWithoutWakingItsWriter)
{
    const QString fifo = m_dir.filePath(QStringLiteral("fifo"));
    // Opening a FIFO for writing blocks until someone opens it for reading, so a writer that is
    // still asleep at the end proves that the app did not open it.
    BlockedFifoWriter writer(QFile::encodeName(fifo).toStdString());
    ASSERT_TRUE(writer.ok());
    {
        TestApp app(m_ui, m_r);
        EXPECT_FALSE(app.InitInstance({fifo}));
        EXPECT_EQ(app.ExitInstance(), 1);
    }
    {
        TestApp app(m_ui, m_r);
        ASSERT_TRUE(app.InitInstance({}));
        EXPECT_EQ(app.OpenDocumentFile(fifo), nullptr);
        EXPECT_TRUE(app.RecentFiles().isEmpty());
        app.ExitInstance();
    }
    // One box from each app: the first met the FIFO at start-up, the second through
    // OpenDocumentFile.
    ASSERT_EQ(m_ui.boxes.size(), 2u);
    for (const auto& box : m_ui.boxes)
        EXPECT_EQ(box.text, QStringLiteral("Access to ") + fifo + QStringLiteral(" was denied."));
    // Asked after both apps are gone, so an open during start, use or exit would be noticed.
    EXPECT_FALSE(writer.Woke(300)) << "the FIFO was opened";
    const int status = writer.Release();
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "writer status " << status;
}

TEST_F(OpenRoute, TwoCopiesEndingOneAfterTheOtherKeepEachOthersRecentFiles)
{
    WriteConf("[Recent%20File%20List]\nFile1=/stored\n");
    const QString mine = File("mine"), theirs = File("theirs");
    TestApp first(m_ui, m_r);
    // Reads /stored as the state at start, which is what its merge at exit compares with.
    ASSERT_TRUE(first.InitInstance({}));
    {
        // The second copy starts and ends while the first runs.
        TestApp second(m_ui, m_r);
        EXPECT_FALSE(second.InitInstance({QStringLiteral("-p"), theirs}));
        EXPECT_EQ(second.ExitInstance(), 0);
    }
    // The first copy now holds mine, /stored. The second has left theirs, /stored in the file, so
    // at exit theirs is the one path new since the start and goes in last.
    first.OpenDocumentFile(mine);
    EXPECT_EQ(first.ExitInstance(), 0);
    QSettings check(ConfFile(), QSettings::IniFormat);
    check.beginGroup(QStringLiteral("Recent File List"));
    EXPECT_EQ(check.childKeys(), QStringList({"File1", "File2", "File3"}));
    EXPECT_EQ(check.value("File1").toString(), mine);
    EXPECT_EQ(check.value("File2").toString(), QStringLiteral("/stored"));
    EXPECT_EQ(check.value("File3").toString(), theirs);
}

// ---- the settings store --------------------------------------------------------

// Standard error, caught while the object lives.
class StderrCapture
{
public:
    // Works on descriptor 2 itself, so text written past the C stream is caught too. The flush
    // first sends out what was buffered before the capture, which would otherwise land in the
    // file. Without a temporary file nothing is redirected and Stop() returns an empty array.
    StderrCapture()
    {
        std::fflush(stderr);
        m_saved = ::dup(2);
        m_file = std::tmpfile();
        if (m_file)
            ::dup2(::fileno(m_file), 2);
    }
    // Puts standard error back even when a failed ASSERT leaves the test before Stop() is called.
    ~StderrCapture() { Stop(); if (m_file) std::fclose(m_file); }
    QByteArray Stop()
    {
        if (m_saved >= 0) {
            // Buffered text has to be flushed while descriptor 2 still points to the file, or it
            // would come out on the real standard error.
            std::fflush(stderr);
            ::dup2(m_saved, 2);
            ::close(m_saved);
            // Marks the redirection as undone, so a further call, such as the destructor's, does
            // not restore it twice. Such a call still returns the captured text.
            m_saved = -1;
        }
        QByteArray text;
        if (m_file) {
            // The writes through descriptor 2 moved the offset that both descriptors share, so
            // reading has to start over from the beginning.
            std::rewind(m_file);
            char buf[4096];
            size_t n;
            while ((n = std::fread(buf, 1, sizeof buf, m_file)) > 0)
                text.append(buf, qsizetype(n));
        }
        return text;
    }

private:
    int m_saved = -1;
    std::FILE* m_file = nullptr;
};

// FifoFolder puts the FIFO where the organisation's folder belongs; the other two put the node in
// place of velmora.conf inside a real folder.
enum class Irregular { FifoFile, FifoFolder, SocketFile };

struct IrregularCase {
    const char* name;
    Irregular kind;
};

void PrintTo(const IrregularCase& c, std::ostream* os)
{
    *os << c.name;
}

class IrregularStore : public ::testing::TestWithParam<IrregularCase>
{
protected:
    void SetUp() override { RemoveStore(); }
    void TearDown() override
    {
        // The node is unlinked before the store is removed, because in the FifoFolder case it
        // stands where RemoveStore expects a folder.
        if (m_socket >= 0)
            ::close(m_socket);
        ::unlink(QFile::encodeName(m_node).constData());
        RemoveStore();
    }

    // Puts the irregular node in place; returns its path.
    QString Make(Irregular kind)
    {
        const QString folder = ConfigHome() + QLatin1Char('/') + kOrganisation;
        // The folder must not be made in this case: mkfifo fails on a path that exists. SetUp has
        // removed any earlier one.
        if (kind == Irregular::FifoFolder) {
            m_node = folder;
        } else {
            QDir().mkpath(folder);
            m_node = ConfFile();
        }
        const QByteArray native = QFile::encodeName(m_node);
        if (kind == Irregular::SocketFile) {
            m_socket = ::socket(AF_UNIX, SOCK_STREAM, 0);
            sockaddr_un addr {};
            addr.sun_family = AF_UNIX;
            // A socket address holds its path in a short fixed array. Using >= keeps one byte for
            // the terminating zero, which the zeroed struct already supplies.
            if (size_t(native.size()) >= sizeof addr.sun_path)
                return QString();
            std::memcpy(addr.sun_path, native.constData(), size_t(native.size()));
            // Binding is what creates the socket's entry in the file system. The descriptor stays
            // open until TearDown.
            if (::bind(m_socket, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0)
                return QString();
        } else if (::mkfifo(native.constData(), 0600) != 0) {
            return QString();
        }
        return m_node;
    }

    QString m_node;
    int m_socket = -1;
};

TEST_P(IrregularStore, IsLeftAloneWithDefaultsNoWritesAndOneMessage)
{
    const QString node = Make(GetParam().kind);
    ASSERT_FALSE(node.isEmpty()) << std::strerror(errno);
    // The result is the entry that is irregular, so for FifoFolder it is the folder's path and not
    // that of the file below it.
    EXPECT_EQ(CProfileSettings::FindIrregularPathEntry(ConfFile()), node);

    StderrCapture err;
    // A reader that opened a FIFO would wait for a writer: build the store
    // on a thread and give it a second.
    std::promise<std::unique_ptr<CProfileSettings>> made;
    // The thread is detached and refers to `made` on this stack, so the test has to wait for the
    // result on both paths before it returns.
    auto result = made.get_future();
    std::thread([&made] {
        made.set_value(std::make_unique<CProfileSettings>(kOrganisation, QStringLiteral("velmora")));
    }).detach();
    if (result.wait_for(std::chrono::seconds(1)) != std::future_status::ready) {
        // Opening the FIFO as a writer releases a reader that is blocked in open(), and closing it
        // gives that reader the end of the file, so the thread can finish. O_NONBLOCK keeps this
        // open from blocking in turn when no reader is there.
        const int w = ::open(QFile::encodeName(node).constData(), O_WRONLY | O_NONBLOCK);
        if (w >= 0)
            ::close(w);
        result.wait();
        FAIL() << "the settings store opened " << node.toStdString();
    }
    std::unique_ptr<CProfileSettings> settings = result.get();
    EXPECT_FALSE(settings->IsUsable());
    // Reads answer with the caller's default, and the writes, the removal and the flush that
    // follow have no effect. Unregister alone reports that it could not do its work.
    EXPECT_EQ(settings->GetProfileString("Recent File List", "File1", "none"), QStringLiteral("none"));
    EXPECT_EQ(settings->GetProfileInt("Settings", "PreviewPages", 7), 7);
    settings->WriteProfileString("Recent File List", "File1", "/x");
    settings->RemoveSection("Settings");
    settings->Flush();
    EXPECT_FALSE(settings->Unregister());
    // Destroyed while the capture is still running, so a message from the destructor would be
    // counted as well.
    settings.reset();
    const QByteArray said = err.Stop();

    // One message for the whole life of the store, despite the several calls made on it.
    EXPECT_EQ(said.count("velmora: "), 1) << said.constData();
    EXPECT_TRUE(said.contains(QFile::encodeName(node) + " is not a regular file or folder")) << said.constData();
    // The node is still what it was, and nothing was written beside it.
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(node).constData(), &st), 0);
    EXPECT_TRUE(GetParam().kind == Irregular::SocketFile ? S_ISSOCK(st.st_mode) : S_ISFIFO(st.st_mode));
    if (GetParam().kind != Irregular::FifoFolder) {
        const QDir folder = QFileInfo(node).absoluteDir();
        // QDir lists FIFOs and sockets only with the System filter; without it the node itself
        // would be missing. The single name shows that no lock or temporary file was left beside
        // it.
        EXPECT_EQ(folder.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
                  QStringList({QStringLiteral("velmora.conf")}));
    }
}

INSTANTIATE_TEST_SUITE_P(Table, IrregularStore, ::testing::Values(
    IrregularCase{"fifoAsTheFile", Irregular::FifoFile},
    IrregularCase{"fifoAsTheFolder", Irregular::FifoFolder},
    IrregularCase{"socketAsTheFile", Irregular::SocketFile}),
    [](const auto& row) { return std::string(row.param.name); });

TEST(ProfileSettings, ASymlinkToARegularFileIsUsed)
{
    RemoveStore();
    QTemporaryDir elsewhere;
    const QString real = elsewhere.filePath(QStringLiteral("real.conf"));
    WriteFile(real, "[Recent%20File%20List]\nFile1=/linked\n");
    QDir().mkpath(QFileInfo(ConfFile()).absolutePath());
    ASSERT_TRUE(QFile::link(real, ConfFile()));
    // An empty result means that nothing on the path is irregular: the link is judged by the
    // regular file it leads to.
    EXPECT_EQ(CProfileSettings::FindIrregularPathEntry(ConfFile()), QString());
    CProfileSettings s(kOrganisation, QStringLiteral("velmora"));
    EXPECT_TRUE(s.IsUsable());
    EXPECT_EQ(s.GetProfileString("Recent File List", "File1"), QStringLiteral("/linked"));
    RemoveStore();
}

TEST_F(OpenRoute, UnregisterOfAStoreLeftAloneFailsWithStatusOne)
{
    QDir().mkpath(ConfigHome() + QLatin1Char('/') + kOrganisation);
    ASSERT_EQ(::mkfifo(QFile::encodeName(ConfFile()).constData(), 0600), 0);
    // Keeps the store's message about the FIFO out of the test output; its text is checked in
    // IrregularStore.
    StderrCapture err;
    {
        TestApp app(m_ui, m_r);
        EXPECT_FALSE(app.InitInstance({QStringLiteral("-Unregister")}));
        // Unlike a successful unregister this ends with status 1, and its box shows the failure
        // text. The FIFO remains in place.
        EXPECT_EQ(app.ExitInstance(), 1);
    }
    err.Stop();
    ASSERT_EQ(m_ui.boxes.size(), 1u);
    EXPECT_EQ(m_ui.boxes[0].text, CWinApp::UnregisterFailedText());
    EXPECT_TRUE(QFileInfo(ConfFile()).exists());
}

// ---- settings that cannot be saved --------------------------------------------

struct UnsavableCase {
    const char* name;
    bool needsNonRoot;         // root reads and writes whatever the mode says
    // A plain function pointer, which the captureless lambdas in the table convert to. It runs in
    // the test body, after SetUp has cleared the store.
    void (*make)();            // puts the store out of reach
    // The system's wording of the error. It is compared as part of the full message, so it has to
    // match to the letter.
    const char* reason;
};

void PrintTo(const UnsavableCase& c, std::ostream* os)
{
    *os << c.name;
}

class UnsavableStore : public OpenRoute, public ::testing::WithParamInterface<UnsavableCase>
{
protected:
    void TearDown() override
    {
        // The modes are given back first, since files in a read-only folder cannot be deleted and
        // the store would stay for the next test.
        const QString folder = QFileInfo(ConfFile()).absolutePath();
        ::chmod(QFile::encodeName(folder).constData(), 0755);
        ::chmod(QFile::encodeName(ConfFile()).constData(), 0644);
        OpenRoute::TearDown();
    }
};

// Said once on standard error and once in a box at exit; the exit status
// and the store's file are as they were.
TEST_P(UnsavableStore, IsSaidOnceOnStandardErrorAndInABoxAtExit)
{
    const UnsavableCase& c = GetParam();
    if (c.needsNonRoot && ::geteuid() == 0)
        GTEST_SKIP() << "root writes read-only files (the velmora binary is run as nobody for these)";
    c.make();
    const QString f = File("f");
    StderrCapture err;
    int status = -1;
    {
        TestApp app(m_ui, m_r);
        ASSERT_TRUE(app.InitInstance({f}));
        // A second open changes the list once more, and the failure must still be reported a
        // single time.
        app.OpenDocumentFile(File("g"));
        // Kept outside the block so that the app is destroyed before the capture ends and its last
        // output is included.
        status = app.ExitInstance();
    }
    const QByteArray said = err.Stop();
    EXPECT_EQ(status, 0);
    // Compares everything that was printed, so an extra line would fail the test just as a wrong
    // text would.
    EXPECT_EQ(said, "velmora: the settings could not be saved to " + QFile::encodeName(ConfFile()) + ": "
                        + c.reason + "\n");
    ASSERT_EQ(m_ui.boxes.size(), 1u);
    EXPECT_EQ(m_ui.boxes[0].text, CWinApp::SettingsNotSavedText(ConfFile(), QString::fromLatin1(c.reason)));
    EXPECT_EQ(m_ui.boxes[0].icon(), MB_ICONEXCLAMATION);

    // A hidden print run says it on standard error only.
    m_ui.boxes.clear();
    StderrCapture again;
    {
        TestApp app(m_ui, m_r);
        // The same store is still out of reach. Failing to save does not change the status of the
        // print run either.
        EXPECT_FALSE(app.InitInstance({QStringLiteral("-p"), f}));
        EXPECT_EQ(app.ExitInstance(), 0);
    }
    EXPECT_EQ(again.Stop().count("velmora: the settings could not be saved"), 1);
    EXPECT_TRUE(m_ui.boxes.empty());
}

// The cases differ in what is refused. For aReadOnlyFolder the file's own mode is left alone and
// the save still fails; for anUnreadableFile writing is allowed and reading is not.
INSTANTIATE_TEST_SUITE_P(Table, UnsavableStore, ::testing::Values(
    UnsavableCase{"aFolderAsTheFile", false, [] { QDir().mkpath(ConfFile()); }, "Is a directory"},
    UnsavableCase{"aReadOnlyFile", true, [] {
        WriteConf("[Settings]\nPreviewPages=2\n");
        ::chmod(QFile::encodeName(ConfFile()).constData(), 0444);
    }, "Permission denied"},
    UnsavableCase{"aReadOnlyFolder", true, [] {
        WriteConf("[Settings]\nPreviewPages=2\n");
        ::chmod(QFile::encodeName(QFileInfo(ConfFile()).absolutePath()).constData(), 0555);
    }, "Permission denied"},
    UnsavableCase{"anUnreadableFile", true, [] {
        WriteConf("[Settings]\nPreviewPages=2\n");
        ::chmod(QFile::encodeName(ConfFile()).constData(), 0200);
    }, "Permission denied"}),
    [](const auto& row) { return std::string(row.param.name); });

// ---- names that are not UTF-8 ------------------------------------------------

// A folder with files made by their bytes; removed by their bytes, which
// QTemporaryDir cannot do for a name that is not UTF-8.
class ByteNames : public OpenRoute
{
protected:
    void TearDown() override
    {
        // Files go first and folders after them, the newest folder first, because rmdir removes
        // only an empty one.
        for (const QByteArray& p : m_made)
            ::unlink(p.constData());
        for (auto it = m_dirs.rbegin(); it != m_dirs.rend(); ++it)
            ::rmdir(it->constData());
        OpenRoute::TearDown();
    }
    QByteArray Dir() const { return QFile::encodeName(m_dir.path()); }
    QByteArray MakeDir(const QByteArray& name)
    {
        const QByteArray path = Dir() + '/' + name;
        // EXPECT and not ASSERT, since a fatal check cannot be used in a method that returns a
        // value.
        EXPECT_EQ(::mkdir(path.constData(), 0755), 0);
        m_dirs.push_back(path);
        return path;
    }
    // Creates the file and returns its path as bytes.
    QByteArray Make(const QByteArray& path)
    {
        const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        EXPECT_GE(fd, 0) << path.toStdString();
        ::close(fd);
        m_made.push_back(path);
        return path;
    }
    // Paths in the order they were made, which TearDown relies on for nested folders.
    std::vector<QByteArray> m_made, m_dirs;
};

TEST_F(ByteNames, CommandLineBytesOpenTheFileTheyName)
{
    // velmora $'caf\xe9.md5', next to its UTF-8 twin.
    const QByteArray latin1 = Make(Dir() + "/caf\xe9.md5");
    // The twin has the same name with the last letter in UTF-8. If the bytes were converted on the
    // way, the app could open this file without any error, so the test compares bytes and not just
    // success.
    Make(Dir() + "/caf\xc3\xa9.md5");
    const char* argv[] = {"velmora", latin1.constData()};
    const QStringList args = CWinApp::ArgumentsFromArgv(2, argv);
    ASSERT_EQ(args.size(), 1);
    // The program's name is dropped from the arguments, and decoding followed by encoding gives
    // back the original bytes.
    EXPECT_EQ(FileName::Encode(args[0]), latin1);

    TestApp app(m_ui, m_r);
    ASSERT_TRUE(app.InitInstance(args));
    EXPECT_TRUE(m_ui.boxes.empty()) << m_ui.boxes[0].text.toStdString();
    EXPECT_EQ(FileName::Encode(app.Doc()->GetPathName()), latin1);
    // The same bytes again are the file already open.
    m_r.calls.clear();
    app.OpenDocumentFile(args[0]);
    EXPECT_EQ(m_r.calls, (std::vector<std::string>{"activate"}));
}

TEST_F(ByteNames, ARelativePathResolvesInAFolderWhoseNameIsNotUtf8)
{
    const QByteArray folder = MakeDir("d\xff");
    const QByteArray file = Make(folder + "/caf\xe9.md5");
    const char* argv[] = {"velmora", "-Embedding", "caf\xe9.md5"};
    char old[4096];
    ASSERT_TRUE(::getcwd(old, sizeof old));
    // FullPath has to run while this folder is current. The old one is restored before the result
    // is checked, so a wrong result does not leave later tests in a folder that is about to be
    // removed.
    ASSERT_EQ(::chdir(folder.constData()), 0);
    // Index 1 because argv[0] is dropped, which makes "-Embedding" index 0.
    const QString full = CWinApp::FullPath(CWinApp::ArgumentsFromArgv(3, argv)[1]);
    ASSERT_EQ(::chdir(old), 0);
    EXPECT_EQ(FileName::Encode(full), file);
}

TEST_F(ByteNames, RecentFilesKeepTheBytesAndPlainPathsStayText)
{
    const QByteArray latin1 = Make(Dir() + "/caf\xe9.md5");
    const QByteArray utf8 = Make(Dir() + "/caf\xc3\xa9.md5");
    {
        TestApp app(m_ui, m_r);
        ASSERT_TRUE(app.InitInstance({}));
        // Opened first, so this path ends up as File2 and the one that is not UTF-8 as File1.
        app.OpenDocumentFile(FileName::Decode(utf8));
        app.OpenDocumentFile(FileName::Decode(latin1));
        app.ExitInstance();
    }
    // In the file: the UTF-8 path as the text it always was, the other as
    // its bytes.
    const QByteArray conf = ReadConf();
    EXPECT_TRUE(conf.contains("File2=" + utf8 + "\n")) << conf.toStdString();
    // @ByteArray( is how QSettings marks a value stored as bytes. Within it the INI format escapes
    // bytes outside ASCII, so the raw path does not occur in the file.
    EXPECT_TRUE(conf.contains("File1=@ByteArray(")) << conf.toStdString();
    EXPECT_FALSE(conf.contains(latin1)) << conf.toStdString();

    // A second app reads the store back, which proves the round trip: both entries encode to their
    // original bytes, and the first can still be opened.
    TestApp again(m_ui, m_r);
    ASSERT_TRUE(again.InitInstance({}));
    ASSERT_EQ(again.RecentFiles().size(), 2);
    EXPECT_EQ(FileName::Encode(again.RecentFiles()[0]), latin1);
    EXPECT_EQ(FileName::Encode(again.RecentFiles()[1]), utf8);
    again.OnOpenRecentFile(0);
    EXPECT_TRUE(m_ui.boxes.empty()) << m_ui.boxes[0].text.toStdString();
    EXPECT_EQ(FileName::Encode(again.Doc()->GetPathName()), latin1);
}

TEST(ProfileSettings, IntegersFromTextAndDefaults)
{
    RemoveStore();
    WriteConf("[Settings]\nPreviewPages=42\nBroken=abc\n");
    CProfileSettings s(kOrganisation, QStringLiteral("velmora"));
    EXPECT_EQ(s.GetProfileInt("Settings", "PreviewPages"), 42);
    // Text that is no number counts like a missing entry and gives the caller's default, which is
    // 0 when none is passed.
    EXPECT_EQ(s.GetProfileInt("Settings", "Broken", 7), 7);
    EXPECT_EQ(s.GetProfileInt("Settings", "Missing"), 0);
    EXPECT_EQ(s.GetProfileString("Settings", "Missing", "d"), QStringLiteral("d"));
    EXPECT_EQ(s.FileName(), ConfFile());
    RemoveStore();
}

} // namespace

int main(int argc, char** argv)
{
    // An isolated settings folder for the whole process: QSettings looks the
    // folder up once.
    QTemporaryDir config;
    // Has to come before any test touches the settings, or they would go to the user's own folder.
    // `config` is declared before the application object, so the folder is removed after that
    // object is gone.
    qputenv("XDG_CONFIG_HOME", config.path().toUtf8());
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
