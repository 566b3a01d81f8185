// The velmora binary runs --check and --digest without loading any window
// library, and hands everything else to the window program beside it.
#include <QByteArray>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <ostream>

#ifdef VELMORA_CLI_IS_PROGRAM

namespace {

// A default-built Ran has status -1, which no test here expects, so a run that never started or
// timed out can't pass for a finished one.
struct Ran {
    QByteArray out, err;
    int status = -1;
};

// Runs `program` without a display in the C locale; `loaderLog` has the
// dynamic loader name on standard error every library it loads.
Ran Start(const QString& program, const QStringList& args, const QString& folder, bool loaderLog)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The tests compare messages byte for byte, the system's "No such file or directory" among
    // them, so the tester's own language must not reach the program.
    env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C"));
    env.remove(QStringLiteral("LANGUAGE"));
    // The three display settings go so that a tester's desktop can't open a real window:
    // NoArgumentsNoDisplay expects an error naming the first two.
    env.remove(QStringLiteral("DISPLAY"));
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    if (loaderLog)
        env.insert(QStringLiteral("LD_DEBUG"), QStringLiteral("files"));
    p.setProcessEnvironment(env);
    p.setWorkingDirectory(folder);
    // Standard input is at its end from the first read, so "--digest -" in the last test digests
    // zero bytes instead of waiting.
    p.setStandardInputFile(QProcess::nullDevice());
    p.start(program, args);
    // The limits are 30 s to start and 60 s to finish; on a timeout QProcess's destructor kills
    // the child.
    if (!p.waitForStarted(30000) || !p.waitForFinished(60000))
        return {};
    return {p.readAllStandardOutput(), p.readAllStandardError(), p.exitCode()};
}

bool Loaded(const Ran& ran, const char* library)
{
    // The name must follow "file=" directly but may be cut short: "libQt6Core" matches
    // "file=libQt6Core.so.6".
    return ran.err.contains(QByteArray("file=") + library);
}

struct ModeRow {
    const char* label;
    QStringList args;
    QByteArray out;
    bool libcrypto;   // loaded only for a digest it makes
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in ModeRow's namespace;
// without it a failure would print the row's raw bytes.
void PrintTo(const ModeRow& row, std::ostream* os)
{
    *os << row.label;
}

// Each row gets a fresh folder holding "abc" and its list; the rows name both by relative path,
// which works because Start runs the program in that folder.
class CommandLineBinary : public ::testing::TestWithParam<ModeRow>
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        QFile file(m_dir.filePath(QStringLiteral("abc")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly) && file.write("abc") == 3);
        file.close();
        QFile list(m_dir.filePath(QStringLiteral("MD5SUMS")));
        ASSERT_TRUE(list.open(QIODevice::WriteOnly));
        // QFile buffers this line; the destructor flushes it as SetUp returns, before the test
        // body starts the program.
        list.write("900150983cd24fb0d6963f7d28e17f72  abc\n");
    }
    QTemporaryDir m_dir;
};

TEST_P(CommandLineBinary, RunsItsModesWithoutAnyWindowLibrary)
{
    const Ran ran = Start(QStringLiteral(VELMORA_CLI_BINARY), GetParam().args, m_dir.path(), true);
    // The loader's log fills standard error, so only its last 2000 bytes are shown.
    EXPECT_EQ(ran.status, 0) << ran.err.right(2000).constData();
    EXPECT_EQ(ran.out, GetParam().out);
    // This must hold before the checks below: with an empty log every "not loaded" check would
    // pass and prove nothing.
    ASSERT_TRUE(Loaded(ran, "libQt6Core")) << "the loader's log is missing";
    for (const char* library : {"libQt6Gui", "libQt6Widgets", "libX11", "libxcb", "libfontconfig"})
        EXPECT_FALSE(Loaded(ran, library)) << library;
    // Compared both ways: the sha256 row must load libcrypto, the other three must not.
    EXPECT_EQ(Loaded(ran, "libcrypto"), GetParam().libcrypto);
}

// The first row names no algorithm and expects the MD5 of "abc", which fixes the default. The
// labels become test names, so they must be unique and hold no spaces.
INSTANTIATE_TEST_SUITE_P(
    Modes, CommandLineBinary,
    ::testing::Values(ModeRow{"Digest", {"--digest", "abc"}, "900150983cd24fb0d6963f7d28e17f72  abc\n", false},
                      ModeRow{"Check", {"--check", "MD5SUMS"}, "abc: OK\n", false},
                      ModeRow{"DigestBlake3", {"--digest", "--algorithm", "blake3", "abc"},
                              "6437b3ac38465133ffb63b75273a8db548c558465d79db03fd359c6cd5bd9d85  abc\n", false},
                      ModeRow{"DigestSha256", {"--digest", "--algorithm", "sha256", "abc"},
                              "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad  abc\n", true}),
    [](const auto& row) { return std::string(row.param.label); });

struct HandedRow {
    const char* label;
    QStringList args;
    int status;
    // Only the beginning is compared, so the help text can grow after "Usage: velmora".
    QByteArray outStart;   // what standard output begins with
    QByteArray errHas;     // a line standard error holds (among the loader's)
};

void PrintTo(const HandedRow& row, std::ostream* os)
{
    *os << row.label;
}

class WindowProgramTakesOver : public ::testing::TestWithParam<HandedRow>
{
};

TEST_P(WindowProgramTakesOver, ForEverythingButTheModes)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const HandedRow& row = GetParam();
    const Ran ran = Start(QStringLiteral(VELMORA_CLI_BINARY), row.args, dir.path(), true);
    EXPECT_EQ(ran.status, row.status);
    EXPECT_TRUE(ran.out.startsWith(row.outStart)) << ran.out.left(200).constData();
    // The modes never load this library, as the test above checks, so its presence in the log
    // shows that the window program answered.
    EXPECT_TRUE(Loaded(ran, "libQt6Widgets")) << "not the window program's answer";
    EXPECT_TRUE(ran.err.contains(row.errHas)) << ran.err.right(500).constData();
}

// HelpBeforeAMode puts --help after --check and still expects the usage text. The leading newline
// in the last row makes the message start a line of its own among the loader's.
INSTANTIATE_TEST_SUITE_P(
    Arguments, WindowProgramTakesOver,
    ::testing::Values(
        HandedRow{"Version", {"--version"}, 0, "velmora 1.1.0.1\n", ""},
        HandedRow{"HelpBeforeAMode", {"--check", "--help"}, 0, "Usage: velmora", ""},
        HandedRow{"NoArgumentsNoDisplay", {}, 1, "", "\nvelmora: cannot open a display (DISPLAY and WAYLAND_DISPLAY are not set)"}),
    [](const auto& row) { return std::string(row.param.label); });

// Alone in a folder, without the window program: a clear line and status 1,
// while the modes still work.
TEST(CommandLineBinaryAlone, SaysWhichWindowProgramItCannotStart)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString copy = dir.filePath(QStringLiteral("velmora"));
    // The copy looks for the window program relative to its own folder, so moving it alone is
    // enough to lose it.
    ASSERT_TRUE(QFile::copy(QStringLiteral(VELMORA_CLI_BINARY), copy));
    ASSERT_TRUE(QFile::setPermissions(copy, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));

    // No loader log here, since standard error is compared whole.
    const Ran window = Start(copy, {}, dir.path(), false);
    EXPECT_EQ(window.status, 1);
    EXPECT_EQ(window.out, "");
    // The expected path keeps its "/../" as the program prints it; tidying the path on either side
    // alone would break the match.
    EXPECT_EQ(window.err, "velmora: cannot start the window program " + dir.path().toLocal8Bit()
                              + "/../libexec/velmora/velmora-window: No such file or directory\n");

    const Ran digest = Start(copy, {"--digest", "-"}, dir.path(), false);
    EXPECT_EQ(digest.status, 0);
    EXPECT_EQ(digest.out, "d41d8cd98f00b204e9800998ecf8427e  -\n");
}

} // namespace

#endif
