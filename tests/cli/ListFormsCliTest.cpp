// velmora --check on every list form people are handed, made by its own
// tool, beside that tool's own checker: the same verdict for an intact and a
// changed file, the same exit status, and coreutils' own lines.
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <string>

namespace {

struct Form {
    const char* label;
    const char* tool;    // writes the list (skipped when absent)
    const char* make;    // the shell command writing the list of "intact" and "changed"
    const char* list;
    const char* check;   // the tool's own checker, run on the same list
    bool sameOutput;     // the checker prints coreutils' lines, byte for byte ours
};

const Form kForms[] = {
    {"md5sum", "md5sum", "md5sum intact changed", "MD5SUMS", "md5sum -c", true},
    {"b2sum", "b2sum", "b2sum intact changed", "B2SUMS", "b2sum -c", true},
    // Every length b2sum -l writes, untagged in B2SUMS and tagged anywhere.
    {"b2sum -l 8", "b2sum", "b2sum -l 8 intact changed", "B2SUMS", "b2sum -c", true},
    {"b2sum -l 8 --tag", "b2sum", "b2sum -l 8 --tag intact changed", "sums", "b2sum -c", true},
    {"b2sum -l 16", "b2sum", "b2sum -l 16 intact changed", "B2SUMS", "b2sum -c", true},
    {"b2sum -l 16 --tag", "b2sum", "b2sum -l 16 --tag intact changed", "sums", "b2sum -c", true},
    {"b2sum -l 160", "b2sum", "b2sum -l 160 intact changed", "B2SUMS", "b2sum -c", true},
    {"b2sum -l 160 --tag", "b2sum", "b2sum -l 160 --tag intact changed", "sums", "b2sum -c", true},
    {"b2sum -l 256", "b2sum", "b2sum -l 256 intact changed", "B2SUMS", "b2sum -c", true},
    {"b2sum -l 256 --tag", "b2sum", "b2sum -l 256 --tag intact changed", "sums", "b2sum -c", true},
    {"b2sum -l 384", "b2sum", "b2sum -l 384 intact changed", "B2SUMS", "b2sum -c", true},
    {"b2sum -l 384 --tag", "b2sum", "b2sum -l 384 --tag intact changed", "sums", "b2sum -c", true},
    {"b2sum -l 504", "b2sum", "b2sum -l 504 intact changed", "B2SUMS", "b2sum -c", true},
    {"b2sum -l 504 --tag", "b2sum", "b2sum -l 504 --tag intact changed", "sums", "b2sum -c", true},
    {"b2sum -l 512", "b2sum", "b2sum -l 512 intact changed", "B2SUMS", "b2sum -c", true},
    {"b2sum -l 512 --tag", "b2sum", "b2sum -l 512 --tag intact changed", "sums", "b2sum -c", true},
    // Tagged lines of several lengths are b2sum's too, and cksum -c reads them.
    {"b2sum lengths --tag", "b2sum", "{ b2sum -l 8 --tag intact; b2sum --tag changed; }", "sums", "cksum -c", true},
    {"b3sum", "b3sum", "b3sum intact changed", "B3SUMS", "b3sum -c", true},
    {"b3sum unnamed", "b3sum", "b3sum intact changed", "sums", "b3sum -c", true},
    {"xxhsum -H2", "xxhsum", "xxhsum -H2 intact changed", "files.xxh128", "xxhsum -c", false},
    {"xxhsum -H2 unnamed", "xxhsum", "xxhsum -H2 intact changed", "sums", "xxhsum -c", false},
    {"xxhsum -H1", "xxhsum", "xxhsum -H1 intact changed", "files.xxh64", "xxhsum -c", false},
    {"xxhsum -H3", "xxhsum", "xxhsum -H3 intact changed", "files.xxh3", "xxhsum -c", false},
    {"rhash --sfv", "rhash", "rhash --sfv intact changed", "files.sfv", "rhash -c", false},
};

struct Outcome {
    QByteArray out;
    int status = -1;
};

Outcome Shell(const QString& dir, const QString& script)
{
    QProcess p;
    p.setWorkingDirectory(dir);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    env.insert(QStringLiteral("VELMORA"), QStringLiteral(VELMORA_CLI_BINARY));
    p.setProcessEnvironment(env);
    p.start(QStringLiteral("sh"), {QStringLiteral("-c"), script});
    if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit)
        return {};
    return {p.readAllStandardOutput(), p.exitCode()};
}

class Md5sumListFormsCli : public ::testing::TestWithParam<Form>
{
};

TEST_P(Md5sumListFormsCli, VerdictsAndStatusMatchTheListsOwnChecker)
{
    const Form& f = GetParam();
    if (QStandardPaths::findExecutable(QString::fromLatin1(f.tool)).isEmpty())
        GTEST_SKIP() << f.tool << " is not installed";
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString d = dir.path();
    ASSERT_EQ(Shell(d, QStringLiteral("printf 'the same bytes' > intact && printf before > changed && ")
                         + QString::fromLatin1(f.make) + QStringLiteral(" > ") + QString::fromLatin1(f.list)
                         + QStringLiteral(" 2>/dev/null && printf after > changed"))
                  .status,
              0);
    const QString list = QString::fromLatin1(f.list);
    const Outcome theirs = Shell(d, QString::fromLatin1(f.check) + QLatin1Char(' ') + list + QStringLiteral(" 2>/dev/null"));
    const Outcome ours = Shell(d, QStringLiteral("\"$VELMORA\" --check ") + list + QStringLiteral(" 2>/dev/null"));
    EXPECT_EQ(ours.out.toStdString(), "intact: OK\nchanged: FAILED\n");
    EXPECT_EQ(ours.status, 1);
    EXPECT_EQ(theirs.status, 1);
    if (f.sameOutput) {
        EXPECT_EQ(ours.out.toStdString(), theirs.out.toStdString());
    }
}

INSTANTIATE_TEST_SUITE_P(Tools, Md5sumListFormsCli, ::testing::ValuesIn(kForms), [](const auto& row) {
    std::string name;
    for (const char c : std::string(row.param.label))
        name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    return name;
});

// A list saved on Windows: a byte-order mark, and backslashes between folders.
TEST(Md5sumWindowsListCli, ByteOrderMarkAndBackslashesAreRead)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const Outcome made = Shell(dir.path(), QStringLiteral(
        "mkdir sub && printf a > sub/f && printf '\\357\\273\\277%s *sub\\\\f\\r\\n' \"$(md5sum < sub/f | cut -c1-32)\" > L"));
    ASSERT_EQ(made.status, 0);
    const Outcome ours = Shell(dir.path(), QStringLiteral("\"$VELMORA\" --check L"));
    EXPECT_EQ(ours.out.toStdString(), "sub\\f: OK\n");
    EXPECT_EQ(ours.status, 0);
}

// rhash's header of ';' comments is no improperly formatted line.
TEST(Md5sumSfvListCli, CommentsSayNothing)
{
    if (QStandardPaths::findExecutable(QStringLiteral("rhash")).isEmpty())
        GTEST_SKIP() << "rhash is not installed";
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ASSERT_EQ(Shell(dir.path(), QStringLiteral("printf a > f && rhash --sfv f > L.sfv 2>/dev/null")).status, 0);
    const Outcome ours = Shell(dir.path(), QStringLiteral("\"$VELMORA\" --check --strict L.sfv 2>&1"));
    EXPECT_EQ(ours.out.toStdString(), "f: OK\n");
    EXPECT_EQ(ours.status, 0);
}

// The first-file trial on the command line: the first file is opened once
// for each algorithm tried and then not again, as the run takes the digest
// in hand; every other file once. Opens counted with strace.
TEST(Md5sumFirstFileTrialCli, OpensTheFirstFileOnceForEachAlgorithmTried)
{
    if (QStandardPaths::findExecutable(QStringLiteral("strace")).isEmpty())
        GTEST_SKIP() << "strace is not installed";
    const struct {
        const char* label;
        const char* tool;
        bool changeFirst;
        const char* out;      // what velmora prints
        int firstOpens;
    } rows[] = {
        // 64 digits are SHA-256, BLAKE3 or BLAKE2b-256, 32 MD5, XXH128 or
        // BLAKE2b-128: once as the first reading, once for each other.
        {"found another", "b3sum", false, "a: OK\nb: OK\nc: OK\n", 3},
        {"first reading stands", "sha256sum", false, "a: OK\nb: OK\nc: OK\n", 1},
        {"none matches", "b3sum", true, "a: FAILED\nb: FAILED\nc: FAILED\n", 3},
        {"found another, 32 digits", "xxhsum", false, "a: OK\nb: OK\nc: OK\n", 3},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.label);
        if (QStandardPaths::findExecutable(QString::fromLatin1(r.tool)).isEmpty())
            continue;
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        const QString make = QString::fromLatin1(r.tool) + (QByteArray(r.tool) == "xxhsum" ? " -H2" : "")
                             + QStringLiteral(" a b c > sums 2>/dev/null");
        ASSERT_EQ(Shell(dir.path(), QStringLiteral("printf 1 > a && printf 2 > b && printf 3 > c && ") + make
                                        + (r.changeFirst ? QStringLiteral(" && printf 4 > a") : QString()))
                      .status,
                  0);
        const Outcome traced = Shell(dir.path(), QStringLiteral("strace -f -qq -e trace=openat -o trace \"$VELMORA\" --check sums"
                                                                " 2>/dev/null"));
        if (Shell(dir.path(), QStringLiteral("test -s trace")).status != 0)
            GTEST_SKIP() << "strace cannot trace here";
        EXPECT_EQ(traced.out.toStdString(), r.out);
        const auto opens = [&](const char* name) {
            return Shell(dir.path(), QStringLiteral("grep -c '\"%1\"' trace").arg(QLatin1String(name))).out.trimmed().toInt();
        };
        EXPECT_EQ(opens("a"), r.firstOpens);
        EXPECT_EQ(opens("b"), 1);
        EXPECT_EQ(opens("c"), 1);
    }
}

} // namespace
