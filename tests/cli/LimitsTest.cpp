// velmora --check and --digest under the system's limits and faults: too few
// threads, too little memory, a full disk. Each ends with a reason on
// standard error and status 1 (or does its work with what it has), never
// with abort() and a core dump.
#include <QByteArray>
#include <QCryptographicHash>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <iostream>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

struct Outcome {
    std::string out, err;
    int status = -1;   // -1: killed by a signal or never finished
};

// Runs `script` under bash in `dir`, with "$V" the program under test and
// "$W" the window's run alone (velmora_run_host).
Outcome RunScript(const QString& dir, const QString& script, const QByteArray& input = {})
{
    QProcess p;
    p.setWorkingDirectory(dir);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    env.insert(QStringLiteral("V"), QStringLiteral(VELMORA_CLI_BINARY));
    env.insert(QStringLiteral("W"), QStringLiteral(VELMORA_RUN_HOST_BINARY));
    env.remove(QStringLiteral("DISPLAY"));
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
#if defined(VELMORA_SANITIZED)
    // The leak check at exit starts a thread of its own, which "ulimit -u"
    // may not allow; leaks are looked for in every other test.
    env.insert(QStringLiteral("ASAN_OPTIONS"), QStringLiteral("detect_leaks=0"));
#endif
    p.setProcessEnvironment(env);
    p.start(QStringLiteral("bash"), {QStringLiteral("-c"), script});
    if (!p.waitForStarted(30000))
        return {};
    p.write(input);
    p.closeWriteChannel();
    if (!p.waitForFinished(120000)) {
        p.kill();
        p.waitForFinished();
        return {};
    }
    return {p.readAllStandardOutput().toStdString(), p.readAllStandardError().toStdString(),
            p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1};
}

// A folder of a few small files and LIST, their MD5 list, that any user
// may read (the thread cases run as nobody).
class Md5sumLimits : public ::testing::Test
{
protected:
    static constexpr int kFiles = 6;

    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        QByteArray list;
        for (int i = 0; i < kFiles; ++i) {
            const QByteArray name = "f" + QByteArray::number(i);
            const QByteArray contents = "file " + name + "\n";
            QFile f(Path(name));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly) && f.write(contents) == contents.size());
            f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther | QFile::ReadGroup);
            list += QCryptographicHash::hash(contents, QCryptographicHash::Md5).toHex() + "  " + name + "\n";
            m_ok += name + ": OK\n";
            m_names += " " + name;
        }
        QFile l(Path("LIST"));
        ASSERT_TRUE(l.open(QIODevice::WriteOnly) && l.write(list) == list.size());
        l.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther | QFile::ReadGroup);
        QFile::setPermissions(m_dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner
                                                | QFile::ReadOther | QFile::ExeOther
                                                | QFile::ReadGroup | QFile::ExeGroup);
    }

    QString Path(const QByteArray& name) const { return m_dir.path() + u'/' + QString::fromUtf8(name); }
    Outcome Run(const QString& script, const QByteArray& input = {}) const
    {
        return RunScript(m_dir.path(), script, input);
    }

    QTemporaryDir m_dir;
    std::string m_ok;      // what --check LIST prints when every file is read
    QString m_names;       // the files, for --digest
};

// The kernel counts every thread against RLIMIT_NPROC, except root's: the
// cases run as a user of no account, with "ulimit -u N" leaving room for N - 1 threads
// beside the main one.
TEST_F(Md5sumLimits, ThreadsThatCannotStart)
{
    if (::geteuid() != 0 || QStandardPaths::findExecutable(QStringLiteral("setpriv")).isEmpty())
        GTEST_SKIP() << "needs root and setpriv to run as nobody";
    // A user id of this process's own, with no account: every process of a
    // user counts against its limit, so nobody's, shared with whatever else
    // runs as nobody at the same time (another test, another build), would
    // make the count vary.
    const int uid = 61000 + static_cast<int>(::getpid() % 4000);
    const QString asNobody =
        QStringLiteral("exec setpriv --reuid=%1 --regid=%1 --clear-groups bash -c ").arg(uid);
    const std::string noThread = "velmora: cannot start a worker thread: Resource temporarily unavailable\n";
    struct Row {
        const char* label;
        int nproc;            // ulimit -u
        QString args;
        std::string out, err;
        int status;
    };
    const std::vector<Row> rows{
        // Not even one worker: the run cannot start.
        {"CheckNoWorker", 1, QStringLiteral("--check --threads 4 LIST"), "", noThread, 1},
        {"DigestNoWorker", 1, QStringLiteral("--digest --threads 4") + m_names, "", noThread, 1},
        // One or two of four: the run is done by those that started.
        {"CheckOneWorker", 2, QStringLiteral("--check --threads 4 LIST"), m_ok, "", 0},
        {"CheckTwoWorkers", 3, QStringLiteral("--check --threads 4 LIST"), m_ok, "", 0},
        {"DigestOneWorker", 2, QStringLiteral("--digest --threads 4") + m_names, "", "", 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.label);
        const Outcome o = Run(asNobody + QStringLiteral("'ulimit -u %1; exec \"$V\" %2'").arg(row.nproc).arg(row.args));
        EXPECT_EQ(o.status, row.status);
        EXPECT_EQ(o.err, row.err);
        if (row.args.startsWith(QStringLiteral("--check"))) {
            EXPECT_EQ(o.out, row.out);
        } else if (row.status == 0) {
            EXPECT_EQ(std::count(o.out.begin(), o.out.end(), '\n'), kFiles) << o.out;
        }
    }
}

// --threads and --algorithm: a missing value is said in getopt's words, and
// more workers than the window would use are capped with a note.
TEST_F(Md5sumLimits, OptionValues)
{
    const unsigned cap = 8 * std::max(1u, std::thread::hardware_concurrency());
    const std::string tryHelp = "Try 'velmora --help' for more information.\n";
    struct Row {
        const char* label;
        QString args;
        std::string err;
        int status;
    };
    const std::vector<Row> rows{
        {"ThreadsWithoutValue", QStringLiteral("--check LIST --threads"),
         "velmora: option '--threads' requires an argument\n" + tryHelp, 1},
        {"DigestThreadsWithoutValue", QStringLiteral("--digest f0 --threads"),
         "velmora: option '--threads' requires an argument\n" + tryHelp, 1},
        {"AlgorithmWithoutValue", QStringLiteral("--digest f0 --algorithm"),
         "velmora: option '--algorithm' requires an argument\n" + tryHelp, 1},
        {"ShortAlgorithmWithoutValue", QStringLiteral("--digest f0 -a"),
         "velmora: option requires an argument -- 'a'\n" + tryHelp, 1},
        {"ThreadsNotANumber", QStringLiteral("--check --threads x LIST"),
         "velmora: invalid number of threads: 'x'\n" + tryHelp, 1},
        {"ThreadsEmpty", QStringLiteral("--check --threads= LIST"),
         "velmora: invalid number of threads: ''\n" + tryHelp, 1},
        {"ThreadsAtTheCap", QStringLiteral("--check --threads %1 LIST").arg(cap), "", 0},
        {"ThreadsPastTheCap", QStringLiteral("--check --threads 100000 LIST"),
         "velmora: --threads 100000 is more than 8 per CPU; using " + std::to_string(cap) + "\n", 0},
        {"DigestThreadsPastTheCap", QStringLiteral("--digest --threads=4096 f0"),
         "velmora: --threads 4096 is more than 8 per CPU; using " + std::to_string(cap) + "\n", 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.label);
        const Outcome o = Run(QStringLiteral("exec \"$V\" ") + row.args);
        EXPECT_EQ(o.err, row.err);
        EXPECT_EQ(o.status, row.status);
        if (row.status == 0 && row.args.startsWith(QStringLiteral("--check"))) {
            EXPECT_EQ(o.out, m_ok);
        }
    }
}

// Standard output that cannot be written: the same words and status as
// coreutils 9.1, which goes on to the end and then says "write error".
TEST_F(Md5sumLimits, WriteErrorsAsCoreutils)
{
    {
        QFile l(Path("LIST"));
        ASSERT_TRUE(l.open(QIODevice::Append) && l.write("not a line\n") == 11);
    }
    struct Row {
        const char* label;
        QString ours, theirs;   // arguments of velmora and of md5sum
        QString redirect;       // how the output is lost
    };
    const QString full = QStringLiteral("> /dev/full");
    // SIGPIPE ignored: the writes fail with EPIPE instead.
    const QString closedPipe = QStringLiteral("| true");
    const std::vector<Row> rows{
        {"CheckToFullDisk", QStringLiteral("--check LIST"), QStringLiteral("-c LIST"), full},
        {"DigestToFullDisk", QStringLiteral("--digest") + m_names, m_names, full},
        {"CheckToClosedPipe", QStringLiteral("--check LIST"), QStringLiteral("-c LIST"), closedPipe},
        {"DigestToClosedPipe", QStringLiteral("--digest") + m_names, m_names, closedPipe},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.label);
        const auto run = [&](const QString& program, const QString& args) {
            // The pipe's reader is gone before anything is written.
            return Run(QStringLiteral("trap '' PIPE; { sleep 0.2; exec %1 %2; } %3; "
                                      "exit ${PIPESTATUS[0]}")
                           .arg(program, args, row.redirect));
        };
        const Outcome ours = run(QStringLiteral("\"$V\""), row.ours);
        const Outcome theirs = run(QStringLiteral("md5sum"), row.theirs);
        std::string expected = theirs.err;
        for (std::size_t at = 0; (at = expected.find("md5sum: ", at)) != std::string::npos;)
            expected.replace(at, 6, "velmora");
        EXPECT_NE(theirs.err.find("write error"), std::string::npos) << theirs.err;
        EXPECT_EQ(ours.err, expected);
        EXPECT_EQ(ours.status, theirs.status);
        EXPECT_EQ(ours.status, 1);
    }
}

#if !defined(VELMORA_SANITIZED)
// Under "ulimit -v" the run either does its work or says "out of memory"
// and ends with status 1. (The sanitizers reserve terabytes of address
// space and cannot run under a limit at all.)
TEST_F(Md5sumLimits, TooLittleMemory)
{
    // A line of 300 MB cannot be held in 250 MB.
    const Outcome longLine = Run(QStringLiteral("head -c 300000000 /dev/zero | tr '\\0' a "
                                                "| (ulimit -v 250000; exec \"$V\" --check --threads 1)"));
    EXPECT_EQ(longLine.status, 1);
    EXPECT_EQ(longLine.err, "velmora: out of memory\n");
    EXPECT_EQ(longLine.out, "");

    // From too little to load the program's libraries up to enough for
    // sixteen workers: never a signal.
    for (int kib = 100000; kib <= 400000; kib += 50000) {
        for (const QString& args : {QStringLiteral("--check --threads 16 LIST"),
                                    QStringLiteral("--digest --threads 16") + m_names}) {
            SCOPED_TRACE(QStringLiteral("ulimit -v %1; velmora %2").arg(kib).arg(args).toStdString());
            const Outcome o = Run(QStringLiteral("ulimit -v %1; exec \"$V\" %2").arg(kib).arg(args));
            ASSERT_GE(o.status, 0) << o.err;
            if (o.status == 127)   // the loader could not map a library
                continue;
            if (o.status != 0) {
                EXPECT_EQ(o.status, 1);
                EXPECT_EQ(o.err, "velmora: out of memory\n");
            } else if (args.startsWith(QStringLiteral("--check"))) {
                EXPECT_EQ(o.out, m_ok);
            }
        }
    }
}
#endif

// The first few lines where `got` and `want` differ, with their numbers;
// empty when they are the same.
std::string Differences(const std::string& got, const std::string& want)
{
    const QList<QByteArray> a = QByteArray::fromStdString(got).split('\n');
    const QList<QByteArray> b = QByteArray::fromStdString(want).split('\n');
    std::string said;
    int shown = 0;
    for (qsizetype i = 0; i < std::max(a.size(), b.size()) && shown < 5; ++i) {
        const QByteArray x = i < a.size() ? a[i] : "<none>";
        const QByteArray y = i < b.size() ? b[i] : "<none>";
        if (x != y) {
            said += "line " + std::to_string(i + 1) + ": " + x.toStdString() + " (md5sum: " + y.toStdString() + ")\n";
            ++shown;
        }
    }
    return said;
}

// A hard limit of 64 descriptors with thousands of files, each in a folder
// of its own and (where the test may drop the page cache) still on the disk:
// the folders held open, the files waiting aside for the disk and the files
// in the lanes all come out of what the process may open, so every file is
// read, as md5sum -c reads it, in --check and in the window's run, at any
// worker count.
TEST(Md5sumDescriptors, AHardLimitOf64FailsNoFileInTheCheckOrTheWindowsRun)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    constexpr int kFolders = 5000;
    QByteArray list;
    for (int i = 0; i < kFolders; ++i) {
        const QByteArray folder = QByteArray::number(i);
        ASSERT_EQ(::mkdir(QFile::encodeName(dir.filePath(QString::fromLatin1(folder))).constData(), 0755), 0);
        // Sizes from nothing to past a lane's first read.
        const QByteArray contents = QByteArray(i % 7 == 0 ? 70000 + i : i % 500, char('a' + i % 26));
        QFile f(dir.filePath(QString::fromLatin1(folder + "/f")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly) && f.write(contents) == contents.size());
        list += QCryptographicHash::hash(contents, QCryptographicHash::Md5).toHex() + "  " + folder + "/f\n";
    }
    QFile l(dir.filePath(QStringLiteral("LIST")));
    ASSERT_TRUE(l.open(QIODevice::WriteOnly) && l.write(list) == list.size());
    l.close();
    const Outcome reference = RunScript(dir.path(), QStringLiteral("md5sum -c LIST"));
    ASSERT_EQ(reference.status, 0) << reference.err;

    // As root the whole page cache is dropped before each run, so the files
    // and their folders come from the disk; otherwise they are warm.
    const bool cold = ::geteuid() == 0;
    if (!cold)
        std::cout << "[ NOTE     ] not root: the runs read a warm cache\n";
    const auto dropCache = [] {
        ::sync();
        const int fd = ::open("/proc/sys/vm/drop_caches", O_WRONLY | O_CLOEXEC);
        if (fd >= 0) {
            (void)!::write(fd, "3", 1);
            ::close(fd);
        }
    };
    struct Row {
        const char* label;
        QString command;
    };
    const std::vector<Row> rows{
        {"CheckDefaultWorkers", QStringLiteral("\"$V\" --check LIST")},
        {"CheckTwoWorkers", QStringLiteral("\"$V\" --check --threads 2 LIST")},
        // More workers than descriptors to spare: fewer of them.
        {"CheckMoreWorkersThanDescriptors", QStringLiteral("\"$V\" --check --threads 64 LIST")},
        {"WindowsRunDefaultWorkers", QStringLiteral("\"$W\" LIST")},
        {"WindowsRunTwoWorkers", QStringLiteral("\"$W\" LIST 2")},
        {"WindowsRunMoreWorkersThanDescriptors", QStringLiteral("\"$W\" LIST 64")},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.label);
        if (cold)
            dropCache();
        const Outcome o = RunScript(dir.path(), QStringLiteral("ulimit -n 64 && exec ") + row.command);
        EXPECT_EQ(o.status, 0);
        EXPECT_EQ(o.err, "");
        EXPECT_EQ(Differences(o.out, reference.out), "");
    }
}

} // namespace
