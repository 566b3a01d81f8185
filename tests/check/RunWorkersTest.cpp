// The verification run on worker threads: whatever the number of workers,
// with keep-going off or on, the rows, texts, counters and boxes are those
// of a one-worker run; a stop leaves a run that the next one finishes as if
// nothing had happened. Every user of the ordered run (the window's run,
// Add Folder, --check and --digest) gives, on any number of workers and any
// engine path, what one worker on the scalar engine gives.
#include "CheckTestSupport.h"
#include "CheckCommand.h"
#include "DigestCommand.h"
#include "RowFixture.h"
#include "DigestFeed.h"
#include "MD5Lanes.h"
#include "SlowFeed.h"
#include "MD5Checksum.h"
#include "Algorithms.h"
#include "HashEngine.h"

#include <QDir>
#include <QFile>

#include <QTemporaryFile>

#include <chrono>
#include <cstdio>
#include <functional>
#include <optional>
#include <stdexcept>
#include <thread>

using namespace checktest;

namespace {

const QString kCantOpen = QStringLiteral("Can't Open File Please Check it");

COrderedRun::Engine SlowEngine(std::function<int(std::size_t)> delayMs,
                              void (*driver)(IDigestFeed&) = RunDigestFeed)
{
    return [delayMs, driver](IDigestFeed& feed) {
        SlowFeed slow(feed, delayMs);
        driver(slow);
    };
}

// Everything a run leaves behind that a user could see.
struct Outcome {
    std::vector<Row> rows;
    DocState doc;
    std::vector<QString> boxes;
    bool operator==(const Outcome&) const = default;
};
void PrintTo(const Outcome& o, std::ostream* os)
{
    *os << o.rows.size() << " rows, ";
    PrintTo(o.doc, os);
    for (const QString& b : o.boxes)
        *os << ", box " << b.toStdString();
}

class Runs : public CheckFixture
{
public:
    // `count` files of sizes from 0 to a little over two file buffers, and a
    // list naming them file-0000 first.
    // The list's line for file `i`, `name`, holding `bytes`; an MD5 line unless given.
    using ListLineOf = QByteArray (*)(const QByteArray& bytes, const QString& name, int i);
    void MakeFilesAndList(int count, ListLineOf listLine = nullptr)
    {
        QByteArray list;
        for (int i = 0; i < count; ++i) {
            const QString name = QStringLiteral("file-%1").arg(i, 4, 10, QLatin1Char('0'));
            const int size = (i * 7919) % 600000 * (i % 3 == 0) + i;   // many small, some large
            QByteArray bytes(size, '\0');
            for (int k = 0; k < size; k += 4096)
                bytes[k] = static_cast<char>(i + k);
            WriteFile(PathOf(name), bytes);
            list += listLine ? listLine(bytes, name, i)
                             : DigestOf(bytes).toLatin1() + "  " + name.toLatin1() + "\n";
        }
        WriteFile(PathOf("MD5SUMS"), list);
        names.clear();
        for (int i = 0; i < count; ++i)
            names << QStringLiteral("file-%1").arg(i, 4, 10, QLatin1Char('0'));
    }
    // `bytes`' digest with `algorithm`, as hex.
    static QByteArray HexOf(Algorithm algorithm, const QByteArray& bytes)
    {
        const std::unique_ptr<IHashEngine> engine = MakeHashEngine(algorithm);
        engine->Reset();
        engine->Update(reinterpret_cast<const std::uint8_t*>(bytes.constData()),
                       static_cast<std::size_t>(bytes.size()));
        return engine->Final().Hex().toLatin1();
    }
    static QString DigestOf(const QByteArray& bytes)
    {
        CMD5Checksum md5;
        md5.Update(reinterpret_cast<const unsigned char*>(bytes.constData()),
                   static_cast<uint32_t>(bytes.size()));
        return md5.Final();
    }
    void LoadMD5SUMS()
    {
        m_ui.AnswerFileDialog(PathOf("MD5SUMS"));
        m_commands.OnOpenListFile();
    }
    Outcome Seen() const
    {
        Outcome o{Rows(m_list), StateOf(m_doc), {}};
        for (const auto& b : m_ui.boxes)
            o.boxes.push_back(b.text);
        return o;
    }
    // Back to an empty list and document, with the dialogs and boxes forgotten.
    void Reset()
    {
        m_list.DeleteAllItems();
        m_doc.m_bVerifyPending = false;
        m_doc.m_bFirstUpdateDone = false;
        m_doc.SetPathName(QString());
        m_doc.m_nFileCount = m_doc.m_nModifiedCount = m_doc.m_nPassedCount = 0;
        m_ui.boxes.clear();
        m_ui.progressRuns.clear();
        m_ui.stopAfterFiles.reset();
    }

    // For the cases' set-up and checks.
    void AnswerFolder(const QString& folder) { m_ui.AnswerFolderDialog(folder); }
    std::vector<QString> Boxes() const
    {
        std::vector<QString> texts;
        for (const auto& b : m_ui.boxes)
            texts.push_back(b.text);
        return texts;
    }
    CListCtrl& ListCtrl() { return m_list; }
    CCheckList& Commands() { return m_commands; }
    CvelmoraDoc& Document() { return m_doc; }
    void OpenRouteOf(const QString& path) { OpenRoute(path); }
    using CheckFixture::PathOf;

    QStringList names;
};

// One list state a run starts from.
struct RunCase {
    const char* name;
    std::function<void(Runs&)> setUp;   // builds the files and the rows
    DocState doc;                       // the document after the run
    int boxes;                          // boxes the run shows
    // With keep-going on, where it differs: the document and the boxes.
    std::optional<DocState> docKeepGoing = std::nullopt;
    std::optional<int> boxesKeepGoing = std::nullopt;
};

std::vector<RunCase> Cases();

class WorkerCounts : public Runs,
                     public ::testing::WithParamInterface<std::tuple<std::size_t, unsigned, bool>>
{
};

TEST_P(WorkerCounts, GiveExactlyTheRowsCountersAndBoxesOfOneWorker)
{
    const RunCase c = Cases()[std::get<0>(GetParam())];
    const unsigned workers = std::get<1>(GetParam());
    const bool keepGoing = std::get<2>(GetParam());
    m_commands.SetKeepGoing(keepGoing);

    c.setUp(*this);
    m_commands.SetWorkerCount(1);
    m_commands.OnRunCheck();
    const Outcome one = Seen();
    EXPECT_EQ(one.doc, keepGoing ? c.docKeepGoing.value_or(c.doc) : c.doc) << c.name;
    EXPECT_EQ(static_cast<int>(one.boxes.size()), keepGoing ? c.boxesKeepGoing.value_or(c.boxes) : c.boxes)
        << c.name;

    Reset();
    c.setUp(*this);
    m_commands.SetWorkerCount(workers);
    // Early rows are slow, so with several workers later rows are done first.
    m_commands.SetDigestEngine(SlowEngine([](std::size_t id) { return id % 50 == 1 ? 20 : 0; }));
    m_commands.OnRunCheck();
    EXPECT_EQ(Seen(), one) << c.name;
}

std::vector<RunCase> Cases()
{
    return {
        {"all pass", [](Runs& t) {
             t.MakeFilesAndList(120);
             t.LoadMD5SUMS();
             }, {false, false, 120, 0, 120}, 0},
        {"some modified", [](Runs& t) {
             t.MakeFilesAndList(120);
             t.LoadMD5SUMS();
             for (int i = 5; i < 120; i += 17)
                 WriteFile(t.PathOf(t.names[i]), "changed");
             }, {false, false, 120, 7, 113}, 0},
        {"a missing file in the middle", [](Runs& t) {
             t.MakeFilesAndList(300);
             t.LoadMD5SUMS();
             // Row 0 is the last file of the list; the missing one is row 200.
             QFile::remove(t.PathOf(t.names[99]));
             }, {false, true, 300, 0, 200}, 1, DocState{false, false, 300, 0, 299}, 1},
        {"a missing file and a folder in place of a file", [](Runs& t) {
             QDir(t.PathOf("file-0050")).removeRecursively();   // left by the run before
             t.MakeFilesAndList(120);
             t.LoadMD5SUMS();
             // Row 69 cannot be opened, row 109 is not there.
             QFile::remove(t.PathOf(t.names[50]));
             QDir().mkpath(t.PathOf(t.names[50]));
             QFile::remove(t.PathOf(t.names[10]));
             }, {false, true, 120, 0, 69}, 1, DocState{false, false, 120, 0, 118}, 1},
        {"upper-case digests", [](Runs& t) {
             t.MakeFilesAndList(60);
             QByteArray list = ReadFile(t.PathOf("MD5SUMS"));
             QByteArray upperList;
             for (const QByteArray& line : list.split('\n'))
                 if (!line.isEmpty())
                     upperList += line.left(32).toUpper() + line.mid(32) + "\n";
             WriteFile(t.PathOf("MD5SUMS"), upperList);
             t.LoadMD5SUMS();
             }, {false, false, 60, 0, 60}, 0},
        {"rows already digested", [](Runs& t) {
             t.MakeFilesAndList(90);
             t.LoadMD5SUMS();
             for (int row = 0; row < 90; row += 4) {
                 t.ListCtrl().SetItemText(row, 2, row % 8 ? QStringLiteral("File Modify") : QStringLiteral("   "));
                 MarkRowFromCells(t.ListCtrl(), row);
             }
             QFile::remove(t.PathOf(t.names[89]));   // row 0: already set, never read
             }, {false, false, 90, 0, 67}, 0},
        {"single-file rows without expected digest", [](Runs& t) {
             t.MakeFilesAndList(40);
             t.Commands().OnInitialUpdate();
             t.LoadMD5SUMS();
             for (int i = 0; i < 40; i += 3)
                 t.OpenRouteOf(t.PathOf(t.names[i]));
             }, {true, false, 54, 14, 40}, 0},
        {"rows without a list", [](Runs& t) {
             t.MakeFilesAndList(40);
             t.Commands().OnInitialUpdate();
             for (int i = 0; i < 40; ++i)
                 t.OpenRouteOf(t.PathOf(t.names[i]));
             }, {true, false, 40, 0, 0}, 0},
        {"an empty list", [](Runs& t) {
             t.Document().m_bVerifyPending = true;
             }, {false, false, 0, 0, 0}, 0},
        {"a SHA-256 list, some modified, one missing", [](Runs& t) {
             t.MakeFilesAndList(150, [](const QByteArray& bytes, const QString& name, int) {
                 return Runs::HexOf(Algorithm::SHA256, bytes) + "  " + name.toLatin1() + "\n";
             });
             t.LoadMD5SUMS();
             for (int i = 3; i < 150; i += 19)
                 WriteFile(t.PathOf(t.names[i]), "changed");
             QFile::remove(t.PathOf(t.names[40]));   // row 109
             }, {false, true, 150, 6, 103}, 1, DocState{false, false, 150, 8, 141}, 1},
        {"a list mixing algorithms and line forms", [](Runs& t) {
             t.MakeFilesAndList(140, [](const QByteArray& bytes, const QString& name, int i) {
                 // Every algorithm in turn, GNU and tagged lines, a comment now and then.
                 const Algorithm a = static_cast<Algorithm>(i % 7);
                 const QByteArray hex = Runs::HexOf(a, bytes);
                 // (A GNU line of 128 digits in a list not named for BLAKE2b is SHA-512.)
                 QByteArray line = i % 2 && a != Algorithm::BLAKE2b ? hex + " *" + name.toLatin1()
                                         : TagName(a).toLatin1() + " (" + name.toLatin1() + ") = " + hex.toUpper();
                 return (i % 10 == 0 ? QByteArray("# a comment\n") : QByteArray()) + line + "\n";
             });
             t.LoadMD5SUMS();
             WriteFile(t.PathOf(t.names[70]), "changed");
             }, {false, false, 140, 1, 139}, 0},
    };
}

// A case's name as a test name: letters and digits, '_' for the rest.
std::string CaseLabel(std::size_t index)
{
    std::string name = Cases()[index].name;
    for (char& ch : name)
        if (!std::isalnum(static_cast<unsigned char>(ch)))
            ch = '_';
    return name;
}

std::string CaseName(const ::testing::TestParamInfo<std::tuple<std::size_t, unsigned, bool>>& info)
{
    return CaseLabel(std::get<0>(info.param)) + "_" + std::to_string(std::get<1>(info.param)) + "_workers"
           + (std::get<2>(info.param) ? "_keep_going" : "");
}

INSTANTIATE_TEST_SUITE_P(Lists, WorkerCounts,
                         ::testing::Combine(::testing::Range<std::size_t>(0, Cases().size()),
                                            ::testing::Values(1u, 2u, 8u), ::testing::Bool()),
                         CaseName);

// Each path of the multi-lane engine gives exactly what the scalar engine
// gives, case by case; a path this CPU lacks is skipped.
class EnginePaths : public Runs, public ::testing::WithParamInterface<std::tuple<std::size_t, MD5Isa>>
{
};

TEST_P(EnginePaths, GiveExactlyTheRowsCountersAndBoxesOfTheScalarEngine)
{
    const RunCase c = Cases()[std::get<0>(GetParam())];
    const MD5LanesEngine* engine = MD5LanesEngineFor(std::get<1>(GetParam()));
    if (!engine)
        GTEST_SKIP() << "this CPU has no such path";

    c.setUp(*this);
    m_commands.SetWorkerCount(1);
    m_commands.SetDigestEngine(RunDigestFeedScalar);
    m_commands.OnRunCheck();
    const Outcome scalar = Seen();

    Reset();
    c.setUp(*this);
    m_commands.SetWorkerCount(2);
    m_commands.SetDigestEngine([engine](IDigestFeed& feed) { RunDigestFeedLanes(feed, *engine); });
    m_commands.OnRunCheck();
    EXPECT_EQ(Seen(), scalar) << c.name << " on " << engine->name;
}

INSTANTIATE_TEST_SUITE_P(Lists, EnginePaths,
                         ::testing::Combine(::testing::Range<std::size_t>(0, Cases().size()),
                                            ::testing::Values(MD5Isa::scalar, MD5Isa::avx2,
                                                              MD5Isa::avx512)),
                         [](const auto& param) {
                             const MD5Isa isa = std::get<1>(param.param);
                             return CaseLabel(std::get<0>(param.param))
                                    + (isa == MD5Isa::scalar ? "_scalar"
                                       : isa == MD5Isa::avx2 ? "_avx2" : "_avx512");
                         });

// ---- every user of the ordered run ----

// What a command-line mode printed and returned.
struct Printed {
    QByteArray out, err;
    int status = -1;
};

// Runs `mode` with standard output and standard error going to files of
// their own, and gives back what it wrote there.
Printed Capture(const std::function<int()>& mode)
{
    std::fflush(stdout);
    std::fflush(stderr);
    QTemporaryFile out, err;
    if (!out.open() || !err.open())
        return {};
    const int savedOut = ::dup(STDOUT_FILENO);
    const int savedErr = ::dup(STDERR_FILENO);
    ::dup2(out.handle(), STDOUT_FILENO);
    ::dup2(err.handle(), STDERR_FILENO);
    Printed printed;
    printed.status = mode();
    ::dup2(savedOut, STDOUT_FILENO);
    ::dup2(savedErr, STDERR_FILENO);
    ::close(savedOut);
    ::close(savedErr);
    printed.out = ReadFile(out.fileName());
    printed.err = ReadFile(err.fileName());
    return printed;
}

// Everything one user of the run leaves that a user could see, as lines.
using Shown = std::vector<std::string>;

void AddRows(Shown& seen, const CListCtrl& list)
{
    for (const Row& r : Rows(list))
        seen.push_back((r.path + " | " + r.name + " | " + r.md5 + " | " + r.verify).toStdString());
}

void AddPrinted(Shown& seen, const Printed& p)
{
    for (const QByteArray& line : p.out.split('\n'))
        seen.push_back("out: " + line.toStdString());
    for (const QByteArray& line : p.err.split('\n'))
        seen.push_back("err: " + line.toStdString());
    seen.push_back("status " + std::to_string(p.status));
}

// One user of the run: makes its files in the fixture's folder once, then
// runs with a number of workers and an engine as often as asked.
struct RunUser {
    const char* name;
    void (*make)(Runs& t);
    Shown (*run)(Runs& t, unsigned workers, const COrderedRun::Engine& engine);
};

// The files of file-0000 ... as MakeFilesAndList makes them, some changed
// and some gone, and a list of them mixing algorithms, line forms and lines
// that are not checksum lines.
void MakeMixedFiles(Runs& t)
{
    t.MakeFilesAndList(160, [](const QByteArray& bytes, const QString& name, int i) {
        const Algorithm a = i % 4 == 3 ? Algorithm::SHA256 : Algorithm::MD5;
        const QByteArray hex = Runs::HexOf(a, bytes);
        QByteArray line = i % 2 ? hex + "  " + name.toLatin1() : TagName(a).toLatin1() + " (" + name.toLatin1() + ") = " + hex;
        return (i % 25 == 7 ? QByteArray("not a checksum line\n") : QByteArray()) + line + "\n";
    });
    for (int i = 5; i < 160; i += 23)
        WriteFile(t.PathOf(t.names[i]), "changed");
    for (int i = 11; i < 160; i += 41)
        QFile::remove(t.PathOf(t.names[i]));
}

const std::vector<RunUser>& AllRunUsers()
{
    static const std::vector<RunUser> users = {
        {"window_verification", MakeMixedFiles,
         [](Runs& t, unsigned workers, const COrderedRun::Engine& engine) {
             // Keep-going, so the run goes past the missing files to the end.
             t.Reset();
             t.Commands().SetKeepGoing(true);
             t.Commands().SetWorkerCount(workers);
             t.Commands().SetDigestEngine(engine);
             t.LoadMD5SUMS();
             t.Commands().OnRunCheck();
             Shown seen;
             AddRows(seen, t.ListCtrl());
             const DocState d = StateOf(t.Document());
             seen.push_back("modified " + std::to_string(d.modifiedCount) + ", passed "
                            + std::to_string(d.passedCount));
             for (const QString& box : t.Boxes())
                 seen.push_back("box " + box.toStdString());
             return seen;
         }},
        {"add_folder",
         [](Runs& t) {
             MakeMixedFiles(t);
             for (int i = 0; i < 40; ++i)
                 WriteFile(t.PathOf(QStringLiteral("sub/%1/f").arg(i % 7)) + QString::number(i),
                           QByteArray(i * 997, char('a' + i % 26)));
         },
         [](Runs& t, unsigned workers, const COrderedRun::Engine& engine) {
             t.Reset();
             t.Commands().SetWorkerCount(workers);
             t.Commands().SetDigestEngine(engine);
             t.AnswerFolder(t.PathOf(QString()));
             t.Commands().OnAddFolder();
             Shown seen;
             AddRows(seen, t.ListCtrl());
             for (const QString& box : t.Boxes())
                 seen.push_back("box " + box.toStdString());
             return seen;
         }},
        {"command_line_check", MakeMixedFiles,
         [](Runs& t, unsigned workers, const COrderedRun::Engine& engine) {
             // The list names its files from the folder it is in.
             const QByteArray list = FileName::Encode(t.PathOf("MD5SUMS"));
             QByteArray absolute;
             for (const QByteArray& line : ReadFile(t.PathOf("MD5SUMS")).split('\n'))
                 absolute += QByteArray(line).replace("file-", FileName::Encode(t.PathOf("file-"))) + '\n';
             WriteFile(t.PathOf("ABSOLUTE.md5"), absolute);
             CheckOptions options;
             options.warn = true;
             options.threads = workers;
             options.engine = engine;
             Shown seen;
             AddPrinted(seen, Capture([&] {
                 return RunCheck({FileName::Encode(t.PathOf("ABSOLUTE.md5"))}, options);
             }));
             return seen;
         }},
        {"command_line_digest", MakeMixedFiles,
         [](Runs& t, unsigned workers, const COrderedRun::Engine& engine) {
             // Every file, the missing ones too, and the folder itself.
             std::vector<QByteArray> files;
             for (const QString& name : t.names)
                 files.push_back(FileName::Encode(t.PathOf(name)));
             files.push_back(FileName::Encode(t.PathOf(QString())));
             DigestOptions options;
             options.threads = workers;
             options.engine = engine;
             Shown seen;
             AddPrinted(seen, Capture([&] { return RunDigest(files, options); }));
             return seen;
         }},
    };
    return users;
}

class RunUsers : public Runs,
                 public ::testing::WithParamInterface<std::tuple<std::size_t, unsigned, MD5Isa>>
{
};

TEST_P(RunUsers, GiveWhatOneWorkerOnTheScalarEngineGives)
{
    const RunUser& user = AllRunUsers()[std::get<0>(GetParam())];
    const unsigned workers = std::get<1>(GetParam());
    const MD5LanesEngine* lanes = MD5LanesEngineFor(std::get<2>(GetParam()));
    if (!lanes)
        GTEST_SKIP() << "this CPU has no such path";

    user.make(*this);
    const Shown scalar = user.run(*this, 1, RunDigestFeedScalar);
    ASSERT_GT(scalar.size(), 100u) << user.name;
    // Early files are slow, so with several workers later ones are done first.
    const COrderedRun::Engine engine = [lanes, workers](IDigestFeed& feed) {
        SlowFeed slow(feed, [workers](std::size_t id) { return workers > 1 && id % 50 == 1 ? 20 : 0; });
        RunDigestFeedLanes(slow, *lanes);
    };
    EXPECT_EQ(user.run(*this, workers, engine), scalar) << user.name << " on " << lanes->name;
}

INSTANTIATE_TEST_SUITE_P(Users, RunUsers,
                         ::testing::Combine(::testing::Range<std::size_t>(0, AllRunUsers().size()),
                                            ::testing::Values(1u, 2u, 8u),
                                            ::testing::Values(MD5Isa::scalar, MD5Isa::avx2,
                                                              MD5Isa::avx512)),
                         [](const auto& param) {
                             const MD5Isa isa = std::get<2>(param.param);
                             return std::string(AllRunUsers()[std::get<0>(param.param)].name) + "_"
                                    + std::to_string(std::get<1>(param.param)) + "_workers_"
                                    + (isa == MD5Isa::scalar ? "scalar"
                                       : isa == MD5Isa::avx2 ? "avx2" : "avx512");
                         });

} // namespace

namespace {

class StopAndResume : public Runs
{
};

TEST_F(StopAndResume, AStoppedRunFinishedByTheNextEqualsOneUninterruptedRun)
{
    const auto setUp = [this] {
        MakeFilesAndList(300);
        LoadMD5SUMS();
        for (int i = 3; i < 300; i += 23)
            WriteFile(PathOf(names[i]), "changed");
    };
    setUp();
    m_commands.SetWorkerCount(2);
    m_commands.OnRunCheck();
    const Outcome whole = Seen();
    ASSERT_EQ(whole.doc.modifiedCount, 13);

    Reset();
    setUp();
    // Rows further down are slow, so the stop comes well before the end;
    // some early ones are slow too, so results come out of order. One file
    // at a time a worker: in the lanes a large file near the top shares its
    // steps with the small ones cycling past it, and may hold back every
    // row below it until the list has nearly all been handed out.
    m_commands.SetDigestEngine(SlowEngine([](std::size_t id) {
        return id >= 100 ? 3 : id % 40 == 7 ? 10 : 0;
    }, RunDigestFeedScalar));
    m_ui.stopAfterFiles = 60;
    m_commands.OnRunCheck();
    ASSERT_EQ(m_ui.stopsRequested, 1);
    ASSERT_EQ(m_ui.progressRuns.size(), 1u);
    const ProgressInfo stopped = m_ui.progressRuns.back();
    EXPECT_EQ(stopped.filesTotal, 300);
    EXPECT_GE(stopped.filesDone, 60);
    EXPECT_LT(stopped.filesDone, 300);
    // No box; the rows done are the top ones, in row order, the rest pending.
    EXPECT_TRUE(m_ui.boxes.empty());
    EXPECT_TRUE(m_doc.m_bVerifyPending);
    const std::vector<Row> rows = Rows(m_list);
    for (int row = 0; row < 300; ++row)
        EXPECT_EQ(rows[static_cast<size_t>(row)].md5.isEmpty(), row >= stopped.filesDone) << row;
    EXPECT_EQ(m_doc.m_nPassedCount + m_doc.m_nModifiedCount, stopped.filesDone);

    m_ui.stopAfterFiles.reset();
    m_commands.OnRunCheck();
    EXPECT_EQ(Seen(), whole);
}

TEST_F(StopAndResume, AStopBeforeTheFailingRowIsAppliedShowsNoBoxAndTheNextRunReportsIt)
{
    MakeFilesAndList(200);
    LoadMD5SUMS();
    QFile::remove(PathOf(names[49]));   // row 150
    m_commands.SetWorkerCount(2);
    // Slow from row 25 on, so the stop comes before row 150 is reached (one
    // file at a time a worker, as above).
    m_commands.SetDigestEngine(SlowEngine([](std::size_t id) { return id >= 25 ? 5 : 0; },
                                          RunDigestFeedScalar));
    m_ui.stopAfterFiles = 20;
    m_commands.OnRunCheck();
    EXPECT_TRUE(m_ui.boxes.empty());
    const std::int64_t done = m_ui.progressRuns.back().filesDone;
    EXPECT_LT(done, 150);
    EXPECT_TRUE(m_list.GetItemText(static_cast<int>(done), 2).isEmpty());

    m_ui.stopAfterFiles.reset();
    m_commands.SetDigestEngine(RunDigestFeed);
    m_commands.OnRunCheck();
    ASSERT_EQ(m_ui.boxes.size(), 1u);
    EXPECT_EQ(m_ui.boxes[0].text, PathOf(names[49]) + kCantOpen);
    EXPECT_EQ(StateOf(m_doc), (DocState{false, true, 200, 0, 150}));
    EXPECT_TRUE(m_list.GetItemText(150, 2).isEmpty());
    EXPECT_TRUE(m_list.GetItemText(199, 2).isEmpty());
}

TEST_F(StopAndResume, AStoppedSingleFileLeavesItsRowPending)
{
    WriteFile(PathOf("one"), QByteArray(3 << 20, 'x'));
    // The file waits before it is read, so the stop surely comes first.
    m_commands.SetDigestEngine(SlowEngine([](std::size_t) { return 300; }));
    m_ui.stopAfterFiles = 0;
    m_ui.AnswerFileDialog(PathOf("one"));
    m_commands.OnOpenSingleFile();
    EXPECT_EQ(Rows(m_list), (std::vector<Row>{{PathOf("one"), "one", "", ""}}));
    EXPECT_TRUE(m_ui.boxes.empty());

    // Not stopped: the digest arrives, and the progress saw the whole file.
    m_commands.SetDigestEngine(RunDigestFeed);
    m_ui.stopAfterFiles.reset();
    m_ui.AnswerFileDialog(PathOf("one"));
    m_commands.OnOpenSingleFile();
    EXPECT_EQ(m_list.GetItemText(0, 2), DigestOf(QByteArray(3 << 20, 'x')));
    EXPECT_EQ(m_ui.progressRuns.back().bytesDone, 3u << 20);
    EXPECT_EQ(m_ui.progressRuns.back().bytesTotal, 3u << 20);
}

TEST_F(StopAndResume, ASlowHeadRowKeepsTheWorkersWithinTheLookAhead)
{
    // More rows than the workers may run ahead; the first row handed out
    // takes 300 ms, during which the other workers must not run through the
    // whole list. The look-ahead grows with the workers up to its most,
    // however many there are (one per CPU on a large machine).
    for (const unsigned workers : {2u, 8u}) {
        SCOPED_TRACE(workers);
        const int rows = static_cast<int>(4 * COrderedRun::kLookAheadPerWorker) + 1000;
        QByteArray list;
        for (int i = 0; i < rows; ++i)
            list += kDigestA.toLatin1() + "  a\n";
        WriteFile(PathOf("a"), kA);
        WriteFile(PathOf("MD5SUMS"), list);
        m_commands.OnDeleteAll();
        LoadMD5SUMS();
        std::atomic<std::size_t> furthest{0};
        std::atomic<bool> headDone{false};
        m_commands.SetWorkerCount(workers);
        m_commands.SetDigestEngine(SlowEngine([&](std::size_t id) {
            if (id == 0) {
                std::this_thread::sleep_for(std::chrono::milliseconds(300));
                headDone = true;
            } else if (!headDone) {
                std::size_t seen = furthest.load();
                while (id > seen && !furthest.compare_exchange_weak(seen, id)) {}
            }
            return 0;
        }));
        const DocState before = StateOf(m_doc);   // the counts go on from run to run
        m_commands.OnRunCheck();
        EXPECT_EQ(StateOf(m_doc).fileCount, rows);
        EXPECT_EQ(StateOf(m_doc).passedCount - before.passedCount, rows);
        EXPECT_EQ(StateOf(m_doc).modifiedCount, 0);
        EXPECT_GT(furthest.load(), 100u);
        EXPECT_LE(furthest.load(), std::min<std::size_t>(workers * COrderedRun::kLookAheadPerWorker,
                                                         COrderedRun::kLookAheadMost));
    }
}

TEST_F(StopAndResume, AnEngineFailureOtherThanAFileErrorLeavesTheCommandAfterTheRowsBeforeIt)
{
    MakeFilesAndList(50);
    LoadMD5SUMS();
    m_commands.SetWorkerCount(2);
    m_commands.SetDigestEngine(SlowEngine([](std::size_t id) -> int {
        if (id == 30)
            throw std::runtime_error("engine broke");
        return 0;
    }));
    EXPECT_THROW(m_commands.OnRunCheck(), std::runtime_error);
    EXPECT_TRUE(m_ui.boxes.empty());
    EXPECT_TRUE(m_doc.m_bVerifyPending);
    EXPECT_FALSE(m_commands.IsBusy());
    // Rows before the broken one may be done; it and the rows after stay pending.
    EXPECT_TRUE(m_list.GetItemText(30, 2).isEmpty());
    for (int row = 31; row < 50; ++row)
        EXPECT_TRUE(m_list.GetItemText(row, 2).isEmpty()) << row;
}

} // namespace
