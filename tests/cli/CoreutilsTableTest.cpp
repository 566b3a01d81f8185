// velmora --check and --digest against coreutils 9's own tools: for each
// row of one table, the same options and lists go to both, and standard
// output, standard error (program name aside) and the exit status must match.
#include <QByteArray>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cctype>
#include <clocale>
#include <locale.h>
#include <map>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

#include <sys/stat.h>

namespace {

// The files every row sees, by the short names the rows use for them.
const std::map<QByteArray, QByteArray>& Aliases()
{
    static const std::map<QByteArray, QByteArray> aliases{
        {"a", "a"}, {"bc", "b c"}, {"nl", "n\nl"}, {"bs", "back\\slash"},
        {"cr", "r\rx"}, {"q", "it's"}, {"mod", "mod"}, {"big", "sub/big"},
    };
    return aliases;
}

QByteArray NameOf(const QByteArray& alias)
{
    const auto it = Aliases().find(alias);
    return it == Aliases().end() ? alias : it->second;
}

QByteArray Contents(const QByteArray& name)
{
    if (name == "sub/big") {
        QByteArray big;
        for (int i = 0; i < 300000; ++i)
            big += char(i * 7 + i / 251);
        return big;
    }
    if (name.startsWith("m/"))
        return "file " + name + "\n" + QByteArray(name.mid(2).toInt() * 37, 'm');
    return "contents of " + name + "\n";
}

constexpr int kManyFiles = 400;

QByteArray ManyName(int i)
{
    return "m/" + QByteArray::number(i).rightJustified(3, '0');
}

// A long MD5 list over the m/ files with, here and there, a wrong digest, a
// missing file and a line of nonsense: its order must survive many workers.
QByteArray LongList()
{
    QByteArray list;
    for (int i = 0; i < kManyFiles; ++i) {
        if (i % 13 == 5)
            list += "not a checksum line " + QByteArray::number(i) + "\n";
        else if (i % 11 == 3)
            list += "{MD5:a}  m/missing" + QByteArray::number(i) + "\n";
        else if (i % 7 == 2)
            list += "{MD5:a}  " + ManyName(i) + "\n";
        else
            list += "{MD5:" + ManyName(i) + "}  " + ManyName(i) + "\n";
    }
    return list;
}

struct Case {
    const char* label;
    const char* tool;               // the coreutils program to match
    std::vector<QByteArray> args;   // options and operands, the same for both
    QByteArray list;                // written to LIST, placeholders {ALGO:alias} expanded
    QByteArray input;               // standard input, expanded the same way
    bool digest = false;            // --digest against the tool; else --check against tool -c
    std::vector<QByteArray> ours = {};   // options only velmora has, given to it alone
    std::vector<QByteArray> theirs = {}; // options only the tool has (xxhsum's -H1), given to it alone
};

// Rows are named by their label in test names and messages.
void PrintTo(const Case& c, std::ostream* os)
{
    *os << c.label;
}

const std::vector<Case>& Cases()
{
    static const std::vector<Case> cases{
        // Lists and their outcomes.
        {"EveryLineOk", "md5sum", {"LIST"}, "{MD5:a}  a\n{MD5:bc} *b c\n{MD5:big}  sub/big\n{MD5:a}  ./a\n", {}},
        {"FailedLine", "md5sum", {"LIST"}, "{MD5:a}  a\n{MD5:a}  mod\n{MD5:bc}  b c\n", {}},
        {"TwoFailedLines", "md5sum", {"LIST"}, "{MD5:a}  mod\n{MD5:a}  b c\n", {}},
        {"MissingFile", "md5sum", {"LIST"}, "{MD5:a}  a\n{MD5:a}  nosuch\n{MD5:a}  q:r\n{MD5:a}  it's gone\n", {}},
        {"FolderListed", "md5sum", {"LIST"}, "{MD5:a}  dd\n{MD5:a}  a\n", {}},
        {"ImproperlyFormattedLines", "md5sum", {"LIST"}, "garbage\n{MD5:a}  a\n\n# a comment\n{MD5:a}\nxyz  a\n", {}},
        {"EmptyList", "md5sum", {"LIST"}, "", {}},
        {"OnlyCommentsAndBlankLines", "md5sum", {"LIST"}, "# nothing\n\n\r\n", {}},
        {"CrLfLineEnds", "md5sum", {"LIST"}, "{MD5:a}  a\r\n{MD5:bc}  b c\r\n", {}},
        {"UpperCaseDigest", "md5sum", {"LIST"}, "{MD5U:a}  a\n", {}},
        {"EscapedNames", "md5sum", {"LIST"}, "\\{MD5:nl}  n\\nl\n\\{MD5:bs}  back\\\\slash\n\\{MD5:cr}  r\\rx\n{MD5:a}  n\\nl\n", {}},
        {"EscapedNameFailing", "md5sum", {"LIST"}, "\\{MD5:a}  n\\nl\n\\{MD5:a}  nothere\\n2\n", {}},
        {"TaggedLines", "md5sum", {"LIST"}, "MD5 (a) = {MD5:a}\nMD5 (b c) = {MD5:bc}\n\\MD5 (n\\nl) = {MD5:nl}\nMD5 (mod) = {MD5:a}\n", {}},
        {"TwoLists", "md5sum", {"LIST", "nosuch.md5", "LIST"}, "{MD5:a}  a\n", {}},
        {"ListIsAFolder", "md5sum", {"dd"}, {}, {}},
        // A NUL ends the name md5sum opens and prints; an escaped name
        // holding one is improperly formatted.
        {"NulCutsTheName", "md5sum", {"-w", "LIST"},
         QByteArrayLiteral("{MD5:a}  a\0b\n{MD5:a}  \0b\nMD5 (b c\0x) = {MD5:bc}\n{MD5:a}  mod\0\n"
                           "{MD5:bc} *b c\0\0tail\n{MD5:nl}  n\0\nl\n"), {}},
        {"NulInEscapedNames", "md5sum", {"-w", "LIST"},
         QByteArrayLiteral("\\{MD5:a}  a\0\\\\b\n\\{MD5:nl}  n\\nl\0\n\\MD5 (a\0) = {MD5:a}\n{MD5:a}  a\n"), {}},
        // Names longer than any path: said at once when first, in their turn
        // behind a file still being read.
        {"NamesNoOpenTakes", "md5sum", {"LIST"},
         "{MD5:a}  " + QByteArray(5000, 'n') + "\n{MD5:a}  a\n{MD5:a}  sub/" + QByteArray(6000, 'm')
             + "\n{MD5:a}  " + QByteArray(4400, '\'') + "\n{MD5:big}  sub/big\n", {}, false, {"--threads", "2"}},
        {"NulInNamesOnStandardInput", "md5sum", {"-w"}, {},
         QByteArrayLiteral("{MD5:a}  a\0z\n{MD5:a}  -\0x\n{MD5:a}  nosuch\0a\n")},
        // Each option.
        {"Quiet", "md5sum", {"--quiet", "LIST"}, "{MD5:a}  a\n{MD5:a}  mod\n{MD5:a}  nosuch\n", {}},
        {"QuietAllOk", "md5sum", {"--quiet", "LIST"}, "{MD5:a}  a\n", {}},
        {"Status", "md5sum", {"--status", "LIST"}, "{MD5:a}  a\n{MD5:a}  mod\nbad\n{MD5:a}  nosuch\n", {}},
        {"StatusAllOk", "md5sum", {"--status", "LIST"}, "{MD5:a}  a\n", {}},
        {"StatusNoLines", "md5sum", {"--status", "LIST"}, "bad\n", {}},
        {"Strict", "md5sum", {"--strict", "LIST"}, "{MD5:a}  a\nbad\n", {}},
        {"StrictAllWell", "md5sum", {"--strict", "LIST"}, "{MD5:a}  a\n", {}},
        {"Warn", "md5sum", {"-w", "LIST"}, "bad\n{MD5:a}  a\n{SHA256:a}  a\nalso bad\n", {}},
        {"WarnLong", "md5sum", {"--warn", "--strict", "LIST"}, "bad\n{MD5:a}  a\n", {}},
        {"IgnoreMissing", "md5sum", {"--ignore-missing", "LIST"}, "{MD5:a}  nosuch\n{MD5:a}  a\n{MD5:a}  mod\n", {}},
        {"IgnoreMissingNothingVerified", "md5sum", {"--ignore-missing", "LIST"}, "{MD5:a}  nosuch\n", {}},
        {"IgnoreMissingStatus", "md5sum", {"--ignore-missing", "--status", "LIST"}, "{MD5:a}  nosuch\n", {}},
        {"IgnoreMissingStillReportsFolders", "md5sum", {"--ignore-missing", "LIST"}, "{MD5:a}  dd\n{MD5:a}  a\n", {}},
        {"ManyLinesOneWorker", "md5sum", {"LIST"}, LongList(), {}, false, {"--threads", "1"}},
        {"ManyLinesThreeWorkers", "md5sum", {"-w", "LIST"}, LongList(), {}, false, {"--threads", "3"}},
        // Lists on standard input.
        {"ListOnStandardInput", "md5sum", {}, {}, "{MD5:a}  a\n{MD5:a}  mod\nbad\n"},
        {"ListOnStandardInputByDash", "md5sum", {"-w", "-"}, {}, "{MD5:a}  a\n{MD5:a}  -\n"},
        {"NothingOnStandardInput", "md5sum", {"-"}, {}, ""},
        // Other algorithms: each list follows its own algorithm's checker.
        {"Sha256List", "sha256sum", {"-w", "LIST"}, "{SHA256:a}  a\n{SHA256:a}  mod\n{MD5:a}  a\nSHA256 (b c) = {SHA256:bc}\n", {}},
        {"Sha1List", "sha1sum", {"LIST"}, "{SHA1:a}  a\n{SHA1:bc}  b c\n", {}},
        {"Sha224List", "sha224sum", {"LIST"}, "{SHA224:a}  a\n", {}},
        {"Sha384List", "sha384sum", {"LIST"}, "{SHA384:a}  a\n{SHA384:a}  mod\n", {}},
        {"Sha512List", "sha512sum", {"LIST"}, "{SHA512:a}  a\n{SHA512:big}  sub/big\n", {}},
        {"Blake2bTaggedList", "b2sum", {"-w", "LIST"}, "BLAKE2b (a) = {BLAKE2B:a}\nBLAKE2b (mod) = {BLAKE2B:a}\nbad\n", {}},
        // b2sum -c reads every length of BLAKE2b, tagged or not, in one list:
        // once the first file shows 64 digits to be BLAKE2b-256, 32 are
        // BLAKE2b-128 too.
        {"Blake2bLengthsList", "b2sum", {"-w", "LIST"},
         "{BLAKE2B256:a}  a\nBLAKE2b-160 (mod) = {BLAKE2B160:a}\nbad\n{BLAKE2B384:bc}  b c\n"
         "BLAKE2b (a) = {BLAKE2B:a}\n{MD5:a}  a\nBLAKE2b-256 (a) = {BLAKE2B:a}\n", {}},
        // A list of one algorithm whose first checksum line is SHA-256 is
        // sha256sum -c's (Sha256List); tagged lines of several algorithms
        // make a list cksum -c's.
        {"MixedList", "cksum", {"-w", "LIST"},
         "SHA256 (a) = {SHA256:a}\nbad\nMD5 (b c) = {MD5:bc}\n{MD5:a}  a\nSHA512 (mod) = {SHA512:a}\nBLAKE2b (a) = {BLAKE2B:a}\n", {}},
        {"MixedListUntaggedFirst", "cksum", {"-w", "LIST"}, "{MD5:a}  a\nSHA1 (a) = {SHA1:a}\nSHA256 (b c) = {SHA256:bc}\n", {}},
        // --digest against the digesters themselves.
        {"DigestMd5", "md5sum", {"a", "b c", "nl-alias", "nosuch", "dd", "sub/big", "it's"}, {}, {}, true},
        {"DigestEscapedNames", "md5sum", {"n\nl", "back\\slash", "r\rx"}, {}, {}, true},
        {"DigestTag", "md5sum", {"--tag", "a", "b c", "n\nl", "back\\slash"}, {}, {}, true},
        {"DigestStandardInput", "sha256sum", {"a", "-"}, {}, "from standard input\n", true},
        // A device among files: no regular file, read in its turn all the same.
        {"DigestDevice", "md5sum", {"a", "/dev/null", "b c", "/dev/zero/x"}, {}, {}, true},
        {"DigestNoFileIsStandardInput", "sha1sum", {}, {}, "from standard input\n", true},
        {"DigestSha224", "sha224sum", {"a", "sub/big"}, {}, {}, true},
        {"DigestSha384Tag", "sha384sum", {"--tag", "a"}, {}, {}, true},
        {"DigestSha512", "sha512sum", {"a", "nosuch", "b c"}, {}, {}, true},
        {"DigestBlake2bTag", "b2sum", {"--tag", "a", "n\nl"}, {}, {}, true},
        // --algorithm blake2b-N is b2sum -l N.
        {"DigestBlake2b8", "b2sum", {"a", "b c", "sub/big"}, {}, {}, true, {}, {"-l", "8"}},
        {"DigestBlake2b256Tag", "b2sum", {"--tag", "a", "n\nl", "nosuch"}, {}, {}, true, {}, {"-l", "256"}},
        {"DigestBlake2b504", "b2sum", {"a", "-"}, {}, "from standard input\n", true, {}, {"-l", "504"}},
        {"DigestBlake2b512Tag", "b2sum", {"--tag", "a"}, {}, {}, true, {}, {"-l", "512"}},
        // The digesters of the other algorithms; velmora --tag writes what
        // xxhsum -H3 always writes. xxhsum -q spares standard error its
        // progress line.
        {"DigestBlake3", "b3sum", {"a", "b c", "sub/big", "m/001", "m/399"}, {}, {}, true},
        {"DigestXxh64", "xxhsum", {"a", "b c", "sub/big"}, {}, {}, true, {}, {"-q", "-H1"}},
        {"DigestXxh64Tag", "xxhsum", {"--tag", "a", "sub/big"}, {}, {}, true, {}, {"-q", "-H1"}},
        {"DigestXxh3Tag", "xxhsum", {"a", "b c", "sub/big"}, {}, {}, true, {"--tag"}, {"-q", "-H3"}},
        {"DigestXxh128", "xxhsum", {"a", "b c", "sub/big", "m/010"}, {}, {}, true, {}, {"-q", "-H2"}},
        // One file alone is digested on the program's own thread, not a
        // worker's: the same lines and reasons.
        {"DigestOneFile", "md5sum", {"b c"}, {}, {}, true},
        {"DigestOneMissingFile", "md5sum", {"nosuch"}, {}, {}, true},
        {"DigestOneFolder", "md5sum", {"dd"}, {}, {}, true},
        {"DigestOneDevice", "md5sum", {"/dev/null"}, {}, {}, true},
        {"DigestOneEscapedName", "sha256sum", {"n\nl"}, {}, {}, true},
        {"DigestOneStandardInput", "sha256sum", {"-"}, {}, "from standard input\n", true},
        {"DigestManyFiles", "md5sum", {"m/000", "m/001", "m/002", "m/003", "m/004", "m/005",
                                       "dd", "m/006", "m/007", "m/008", "m/009", "m/010"}, {}, {}, true, {"--threads", "3"}},
    };
    return cases;
}

QCryptographicHash::Algorithm HashOf(const QString& tag)
{
    if (tag == u"SHA1") return QCryptographicHash::Sha1;
    if (tag == u"SHA224") return QCryptographicHash::Sha224;
    if (tag == u"SHA256") return QCryptographicHash::Sha256;
    if (tag == u"SHA384") return QCryptographicHash::Sha384;
    if (tag == u"SHA512") return QCryptographicHash::Sha512;
    if (tag == u"BLAKE2B") return QCryptographicHash::Blake2b_512;
    if (tag == u"BLAKE2B160") return QCryptographicHash::Blake2b_160;
    if (tag == u"BLAKE2B256") return QCryptographicHash::Blake2b_256;
    if (tag == u"BLAKE2B384") return QCryptographicHash::Blake2b_384;
    return QCryptographicHash::Md5;
}

// {ALGO:alias} becomes the digest of that file's contents; {MD5U:alias} the
// same in upper case.
QByteArray Expand(const QByteArray& text)
{
    static const QRegularExpression placeholder(QStringLiteral("\\{([A-Z0-9]+):([^}]+)\\}"));
    QString s = QString::fromUtf8(text);
    for (;;) {
        const QRegularExpressionMatch m = placeholder.match(s);
        if (!m.hasMatch())
            break;
        const QString tag = m.captured(1);
        const bool upper = tag == u"MD5U";
        QByteArray hex = QCryptographicHash::hash(Contents(NameOf(m.captured(2).toUtf8())),
                                                  HashOf(upper ? QStringLiteral("MD5") : tag))
                             .toHex();
        if (upper)
            hex = hex.toUpper();
        s.replace(m.capturedStart(), m.capturedLength(), QString::fromLatin1(hex));
    }
    return s.toUtf8();
}

QByteArray AlgorithmOfTool(const QByteArray& tool, const std::vector<QByteArray>& theirs)
{
    if (tool == "b2sum") {
        // b2sum -l N is velmora's blake2b-N.
        for (std::size_t i = 0; i + 1 < theirs.size(); ++i)
            if (theirs[i] == "-l")
                return "blake2b-" + theirs[i + 1];
        return "blake2b";
    }
    if (tool == "b3sum")
        return "blake3";
    if (tool == "xxhsum") {
        for (const QByteArray& option : theirs) {
            if (option == "-H1")
                return "xxh64";
            if (option == "-H2")
                return "xxh128";
            if (option == "-H3")
                return "xxh3";
        }
        return "xxh32";   // xxhsum's default, which velmora refuses
    }
    return tool.chopped(3);   // "sha256sum" -> "sha256"
}

struct Outcome {
    QByteArray out, err;
    int status = -1;
};

// The files every row sees, in a folder of the suite's own, and the runs.
class Md5sumCliBase : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        s_dir = new QTemporaryDir;
        ASSERT_TRUE(s_dir->isValid());
        const QDir dir(s_dir->path());
        ASSERT_TRUE(dir.mkpath(QStringLiteral("dd")) && dir.mkpath(QStringLiteral("sub"))
                    && dir.mkpath(QStringLiteral("m")));
        std::vector<QByteArray> names;
        for (const auto& [alias, name] : Aliases())
            names.push_back(name);
        names.push_back("nl-alias");
        for (int i = 0; i < kManyFiles; ++i)
            names.push_back(ManyName(i));
        for (const QByteArray& name : names) {
            QFile f(s_dir->path() + u'/' + QString::fromUtf8(name));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << name.constData();
            const QByteArray contents = name == "mod" ? QByteArray("changed since\n") : Contents(name);
            ASSERT_EQ(f.write(contents), contents.size());
        }
    }
    static void TearDownTestSuite()
    {
        delete s_dir;
        s_dir = nullptr;
    }

    // `locale` is LC_ALL's; coreutils quotes names in messages by the
    // locale's character set, velmora always as under UTF-8.
    static Outcome Run(const QString& program, const QStringList& args, const QByteArray& input,
                       const QString& locale = QStringLiteral("C.UTF-8"))
    {
        QProcess p;
        p.setWorkingDirectory(s_dir->path());
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("LC_ALL"), locale);
        env.remove(QStringLiteral("LANGUAGE"));
        // No display: the command-line modes must not need one.
        env.remove(QStringLiteral("DISPLAY"));
        env.remove(QStringLiteral("WAYLAND_DISPLAY"));
        env.remove(QStringLiteral("QT_QPA_PLATFORM"));
        p.setProcessEnvironment(env);
        p.start(program, args);
        if (!p.waitForStarted(30000))
            return {};
        p.write(input);
        p.closeWriteChannel();
        if (!p.waitForFinished(120000)) {
            p.kill();
            p.waitForFinished();
            return {};
        }
        Outcome o{p.readAllStandardOutput(), p.readAllStandardError(),
                  p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1};
        return o;
    }

    // Runs row `c` through the tool and through velmora under `locale`:
    // standard output, standard error (program name aside) and the exit
    // status must match.
    static void Compare(const Case& c, const QString& locale);

    static QTemporaryDir* s_dir;
};

QTemporaryDir* Md5sumCliBase::s_dir = nullptr;

class Md5sumCli : public Md5sumCliBase, public ::testing::WithParamInterface<Case>
{
};

QStringList Args(const std::vector<QByteArray>& args)
{
    QStringList out;
    for (const QByteArray& a : args)
        out << QString::fromUtf8(a);
    return out;
}

void Md5sumCliBase::Compare(const Case& c, const QString& locale)
{
    const QString tool = QString::fromLatin1(c.tool);
    if (QStandardPaths::findExecutable(tool).isEmpty())
        GTEST_SKIP() << c.tool << " is not installed";
    if (!c.list.isNull()) {
        QFile list(s_dir->path() + QStringLiteral("/LIST"));
        ASSERT_TRUE(list.open(QIODevice::WriteOnly | QIODevice::Truncate));
        const QByteArray text = Expand(c.list);
        ASSERT_EQ(list.write(text), text.size());
    }
    const QByteArray input = Expand(c.input);

    QStringList toolArgs = Args(c.theirs) + Args(c.args), ourArgs = Args(c.ours) + Args(c.args);
    if (c.digest) {
        ourArgs.prepend(QString::fromLatin1(AlgorithmOfTool(c.tool, c.theirs)));
        ourArgs.prepend(QStringLiteral("--algorithm"));
        ourArgs.prepend(QStringLiteral("--digest"));
    } else {
        toolArgs.prepend(QStringLiteral("-c"));
        ourArgs.prepend(QStringLiteral("--check"));
    }
    const Outcome expected = Run(tool, toolArgs, input, locale);
    const Outcome actual = Run(QStringLiteral(VELMORA_CLI_BINARY), ourArgs, input, locale);
    ASSERT_GE(expected.status, 0) << "the reference did not run";

    // Each message line names its program first: coreutils by the path it
    // was started by, velmora as "velmora".
    const auto byName = [&](const QByteArray& err, const QByteArray& program) {
        QByteArray named = '\n' + err;
        named.replace("\n" + program + ": ", "\n" + QByteArray(c.tool) + ": ");
        return named.mid(1).toStdString();
    };
    EXPECT_EQ(actual.out.toStdString(), expected.out.toStdString());
    EXPECT_EQ(byName(actual.err, "velmora"),
              byName(expected.err, QStandardPaths::findExecutable(tool).toUtf8()));
    EXPECT_EQ(actual.status, expected.status);
}

TEST_P(Md5sumCli, MatchesCoreutils)
{
    Compare(GetParam(), QStringLiteral("C.UTF-8"));
}

INSTANTIATE_TEST_SUITE_P(Table, Md5sumCli, ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<Case>& row) { return std::string(row.param.label); });

// The same table under German and French: "FEHLSCHLAG", "WARNUNG: 1
// berechnete Prüfsumme passte NICHT" and the rest come from coreutils' own
// catalogue, the reasons from the C library's, exactly as md5sum -c prints
// them there.
class Md5sumCliInLocale : public Md5sumCliBase,
                          public ::testing::WithParamInterface<std::tuple<Case, const char*>>
{
};

TEST_P(Md5sumCliInLocale, MatchesCoreutils)
{
    const char* locale = std::get<1>(GetParam());
    if (const locale_t l = newlocale(LC_ALL_MASK, locale, nullptr))
        freelocale(l);
    else
        GTEST_SKIP() << "the locale " << locale << " is not generated (scripts/deps.sh generates it as root)";
    Compare(std::get<0>(GetParam()), QString::fromLatin1(locale));
}

INSTANTIATE_TEST_SUITE_P(Locales, Md5sumCliInLocale,
                         ::testing::Combine(::testing::ValuesIn(Cases()),
                                            ::testing::Values("de_DE.UTF-8", "fr_FR.UTF-8")),
                         [](const ::testing::TestParamInfo<std::tuple<Case, const char*>>& row) {
                             std::string name = std::string(std::get<0>(row.param).label) + '_'
                                                + std::get<1>(row.param);
                             for (char& ch : name)
                                 if (!std::isalnum(static_cast<unsigned char>(ch)))
                                     ch = '_';
                             return name;
                         });

// velmora --digest --algorithm blake3 on every BLAKE3 path that
// VELMORA_BLAKE3_ISA can force (a path the CPU lacks falls back to one it
// has), on files around the chunk, group and window sizes and long enough
// to be hashed in pieces on several threads, against b3sum.
TEST(B3sumCli, EveryForcedPathPrintsB3sumsLines)
{
    const QString b3sum = QStandardPaths::findExecutable(QStringLiteral("b3sum"));
    if (b3sum.isEmpty())
        GTEST_SKIP() << "b3sum is not installed (Debian package b3sum)";
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QStringList names;
    for (const int size : {0, 1, 1024, 1025, 8 * 1024 + 1, 16 * 1024 + 1, 17 * 1024, 256 * 1024 + 1,
                           1024 * 1024 + 1, 3 * 1024 * 1024 + 5 * 1024 + 3, 4 * 1024 * 1024,
                           16 * 1024 * 1024 + 1025}) {
        QByteArray bytes(size, Qt::Uninitialized);
        for (int i = 0; i < size; ++i)
            bytes[i] = char(i * 31 + i / 1024);
        names << QString::number(size);
        QFile f(dir.filePath(names.back()));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size());
    }
    const auto run = [&](const QString& program, const QStringList& args, const char* isa) {
        QProcess p;
        p.setWorkingDirectory(dir.path());
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        if (isa)
            env.insert(QStringLiteral("VELMORA_BLAKE3_ISA"), QString::fromLatin1(isa));
        p.setProcessEnvironment(env);
        p.start(program, args);
        EXPECT_TRUE(p.waitForFinished(60000));
        EXPECT_EQ(p.exitCode(), 0) << program.toStdString() << " " << (isa ? isa : "");
        return p.readAllStandardOutput().toStdString();
    };
    const QStringList blake3{QStringLiteral("--digest"), QStringLiteral("--algorithm"), QStringLiteral("BLAKE3")};
    const std::string expected = run(b3sum, names, nullptr);
    for (const char* isa : {"scalar", "avx2", "avx512"})
        EXPECT_EQ(run(QStringLiteral(VELMORA_CLI_BINARY), blake3 + names, isa), expected) << isa;
    // Alone, a long file is split on the program's own thread.
    for (const QString& name : {names[names.size() - 2], names.back()})
        EXPECT_EQ(run(QStringLiteral(VELMORA_CLI_BINARY), blake3 + QStringList{name}, nullptr),
                  run(b3sum, {name}, nullptr))
            << name.toStdString() << " alone";
}

// A reader that goes away (| head -n 1) ends the program as it ends
// coreutils: killed by SIGPIPE, which the shell reports as 141, with
// nothing on standard error and long before the list is done.
TEST(Md5sumCliPipe, ClosedPipeEndsQuietlyWithSigpipeStatus)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QFile file(dir.path() + QStringLiteral("/f"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly) && file.write("f\n") == 2);
    file.close();
    QFile list(dir.path() + QStringLiteral("/LIST"));
    ASSERT_TRUE(list.open(QIODevice::WriteOnly));
    const QByteArray line = QCryptographicHash::hash("f\n", QCryptographicHash::Md5).toHex() + "  f\n";
    for (int i = 0; i < 300000; ++i)
        list.write(line);
    list.close();

    QProcess p;
    p.setWorkingDirectory(dir.path());
    // SIGPIPE back to its default, whatever this process did with it.
    p.start(QStringLiteral("env"),
            {QStringLiteral("--default-signal=PIPE"), QStringLiteral("bash"), QStringLiteral("-c"),
             QStringLiteral("\"$0\" --check LIST | head -n 1; echo \"${PIPESTATUS[0]}\""),
             QStringLiteral(VELMORA_CLI_BINARY)});
    ASSERT_TRUE(p.waitForFinished(60000));
    EXPECT_EQ(p.readAllStandardOutput().toStdString(), "f: OK\n141\n");
    EXPECT_EQ(p.readAllStandardError().toStdString(), "");
}

} // namespace

namespace {

// A device or FIFO named in a list is not read (md5sum would read it, and
// wait on a FIFO for ever): its line says FAILED open or read and standard
// error gives the true reason, under every option that shows them.
TEST(Md5sumCliNotRead, DevicesAndFifosAreFailedWithTheirReason)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QFile file(dir.path() + QStringLiteral("/a"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly) && file.write("a\n") == 2);
    file.close();
    ASSERT_EQ(::mkfifo(QFile::encodeName(dir.path() + QStringLiteral("/fifo")).constData(), 0600), 0);
    const QByteArray a = QCryptographicHash::hash("a\n", QCryptographicHash::Md5).toHex();
    const QByteArray empty = QCryptographicHash::hash("", QCryptographicHash::Md5).toHex();
    QFile list(dir.path() + QStringLiteral("/LIST"));
    ASSERT_TRUE(list.open(QIODevice::WriteOnly));
    list.write(a + "  a\n" + empty + "  /dev/zero\n" + empty + "  fifo\nMD5 (/dev/null) = " + empty + "\n" + a
               + "  a\n");
    list.close();

    const std::string reason = ": not a regular file (devices and FIFOs are not read)\n";
    const std::string errors = "velmora: /dev/zero" + reason + "velmora: fifo" + reason + "velmora: /dev/null"
                               + reason;
    struct Row {
        const char* label;
        QStringList options;
        std::string out, err;
    };
    const std::vector<Row> rows{
        {"Plain", {},
         "a: OK\n/dev/zero: FAILED open or read\nfifo: FAILED open or read\n/dev/null: FAILED open or read\na: OK\n",
         errors + "velmora: WARNING: 3 listed files could not be read\n"},
        {"Quiet", {QStringLiteral("--quiet"), QStringLiteral("--threads"), QStringLiteral("3")},
         "/dev/zero: FAILED open or read\nfifo: FAILED open or read\n/dev/null: FAILED open or read\n",
         errors + "velmora: WARNING: 3 listed files could not be read\n"},
        {"IgnoreMissing", {QStringLiteral("--ignore-missing")},
         "a: OK\n/dev/zero: FAILED open or read\nfifo: FAILED open or read\n/dev/null: FAILED open or read\na: OK\n",
         errors + "velmora: WARNING: 3 listed files could not be read\n"},
        {"Status", {QStringLiteral("--status")}, "", errors},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.label);
        QProcess p;
        p.setWorkingDirectory(dir.path());
        p.start(QStringLiteral(VELMORA_CLI_BINARY), QStringList{QStringLiteral("--check")} + row.options
                                                        + QStringList{QStringLiteral("LIST")});
        ASSERT_TRUE(p.waitForFinished(60000)) << "a FIFO was waited on";
        EXPECT_EQ(p.readAllStandardOutput().toStdString(), row.out);
        EXPECT_EQ(p.readAllStandardError().toStdString(), row.err);
        EXPECT_EQ(p.exitCode(), 1);
    }
}

} // namespace
