// Find New Files and Save Digests As: a list's folder against the list (new, moved, changed and missing
// files), what the walk leaves out, the question before a long walk, a stop, hashdeep's audit beside it,
// and a list of the folder as it now is that sha256sum -c passes.
#include "AuditTree.h"
#include "CheckRow.h"
#include "CheckTestSupport.h"
#include "NewFiles.h"
#include "ProblemRows.h"
#include "RowState.h"
#include "RowText.h"
#include "SlowFeed.h"
#include "Texts.h"

#include <QCryptographicHash>
#include <QProcess>
#include <QStandardPaths>

#include <sys/mount.h>

#include <map>
#include <set>

using namespace checktest;

namespace {

// CRC-32 as SFV lists hold it (zlib's, IEEE 802.3), upper-case hex.
QByteArray Crc32Hex(const QByteArray& bytes)
{
    std::uint32_t crc = 0xFFFFFFFFu;
    for (const char c : bytes) {
        crc ^= static_cast<unsigned char>(c);
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return QByteArray::number(~crc, 16).rightJustified(8, '0').toUpper();
}

QString Sha256(const QByteArray& bytes)
{
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
}

// What each row should show after Find New Files on the changed tree,
// by name, once the list has been checked (keep going on) or not.
struct Expected {
    QByteArray name;
    RowState checked;   // after a run, then Find New Files
    RowState unchecked; // Find New Files straight after the load
    QString md5;        // the "MD5" cell after a run; empty: as its state says
};

class NewFiles : public CheckFixture
{
protected:
    QByteArray Root() const { return FileName::Encode(PathOf(QStringLiteral("tree"))); }
    QString List() const { return PathOf(QStringLiteral("tree/SHA256SUMS")); }

    void SetUp() override
    {
        CheckFixture::SetUp();
        ASSERT_EQ(::mkdir(Root().constData(), 0755), 0);
        audittree::Make(Root());
        m_commands.SetAuditEndedHandler([this](const CCheckList::AuditSummary& s) { m_summaries.push_back(s); });
    }

    void Load()
    {
        m_ui.AnswerFileDialog(List());
        m_commands.OnOpenListFile();
        ASSERT_EQ(m_list.GetItemCount(), audittree::Listed().size());
    }

    // The row whose "File Name" is `name` (bytes); -1 for none.
    int RowNamed(const QByteArray& name) const
    {
        for (int row = 0; row < m_list.GetItemCount(); ++row)
            if (m_list.GetItemText(row, checkrow::colFileName) == FileName::Decode(name))
                return row;
        return -1;
    }

    static const std::vector<Expected>& Table()
    {
        static const std::vector<Expected> table = {
            {"same.txt", RowState::Passed, RowState::Pending, {}},
            {"changed file.txt", RowState::Modified, RowState::Pending, QStringLiteral("File Modify")},
            {"gone.txt", RowState::Missing, RowState::Missing, QStringLiteral("File Missing")},
            {"old name.bin", RowState::Moved, RowState::Moved, QStringLiteral("File Moved to moved/new name.bin")},
            {"sub dir/deep.txt", RowState::Passed, RowState::Pending, {}},
            {"caf\xe9 listed.txt", RowState::Passed, RowState::Pending, {}},
            {"moved/new name.bin", RowState::MovedHere, RowState::MovedHere, QStringLiteral("New File")},
            {"new file.txt", RowState::NewFile, RowState::NewFile, QStringLiteral("New File")},
            {"n\xe9w \xff.dat", RowState::NewFile, RowState::NewFile, QStringLiteral("New File")},
        };
        return table;
    }

    std::vector<CCheckList::AuditSummary> m_summaries;
};

// The cases that start processes (sha256sum, hashdeep), named as the other
// suites that do, so the ThreadSanitizer run leaves them out.
class Md5sumNewFiles : public NewFiles
{
};

} // namespace

// The list checked first, then compared with its folder; and compared
// straight after loading, where a gone file is found by the walk and a
// look at its path. Either way the moved file is found by its digest.
TEST_F(NewFiles, FindsNewMovedChangedAndMissingFilesWithOrWithoutARunFirst)
{
    for (const bool runFirst : {true, false}) {
        SCOPED_TRACE(runFirst ? "after a run" : "straight after the load");
        m_summaries.clear();
        Load();
        if (runFirst) {
            m_commands.SetKeepGoing(true);
            m_commands.OnRunCheck();
            m_commands.SetKeepGoing(false);
        }
        const std::size_t boxes = m_ui.boxes.size();
        // Every file the workers are handed, counted: the new ones alone.
        std::atomic<int> handed{0};
        m_commands.SetDigestEngine([&handed](IDigestFeed& feed) {
            SlowFeed counting(feed, [&handed](std::size_t) {
                ++handed;
                return 0;
            });
            RunDigestFeed(counting);
        });
        m_commands.OnFindNewFiles();
        m_commands.SetDigestEngine(RunDigestFeed);
        EXPECT_EQ(handed.load(), audittree::Added().size());
        EXPECT_EQ(m_ui.boxes.size(), boxes);   // nothing to tell in a box

        ASSERT_EQ(m_list.GetItemCount(), static_cast<int>(Table().size()));
        for (const Expected& e : Table()) {
            SCOPED_TRACE(e.name.constData());
            const int row = RowNamed(e.name);
            ASSERT_GE(row, 0);
            const RowState want = runFirst ? e.checked : e.unchecked;
            EXPECT_EQ(rowstate::StateOf(m_list, row), want);
            EXPECT_EQ(m_list.GetItemText(row, checkrow::colFilePath),
                      FileName::Decode(Root() + '/' + e.name));
            if (!e.md5.isEmpty() && want != RowState::Pending) {
                EXPECT_EQ(m_list.GetItemText(row, checkrow::colMD5), e.md5);
            }
            // The problem rows, which Problems Only shows and F8 visits:
            // modified, missing, new and moved.
            EXPECT_EQ(rowstate::IsProblem(want), want != RowState::Passed && want != RowState::Pending);
        }
        // A new file's digest is in the list's algorithm, kept beside its cell.
        const std::optional<Digest> added = rowstate::ComputedDigestOf(m_list, RowNamed("new file.txt"));
        ASSERT_TRUE(added);
        EXPECT_EQ(added->algorithm(), Algorithm::SHA256);
        EXPECT_EQ(added->Hex(), Sha256("new"));
        // Its tooltip shows it, since "New File" stands in its cell.
        EXPECT_TRUE(rowtext::ToolTipText(m_list, RowNamed("new file.txt"), checkrow::colMD5)
                        .endsWith(QStringLiteral("Computed SHA-256: ") + Sha256("new")));
        // The new files are on top, in byte order of their names.
        for (int i = 0; i < audittree::Added().size(); ++i)
            EXPECT_EQ(m_list.GetItemText(i, checkrow::colFileName), FileName::Decode(audittree::Added()[i]));

        ASSERT_EQ(m_summaries.size(), 1u);
        const CCheckList::AuditSummary& s = m_summaries[0];
        EXPECT_EQ(s.files, 9);
        EXPECT_EQ(s.modified, runFirst ? 1 : 0);
        EXPECT_EQ(s.unread, 1);
        EXPECT_EQ(s.added, 2);
        EXPECT_EQ(s.moved, 1);
        EXPECT_EQ(res::text::AuditCountsText(s.modified, s.unread, s.added, s.moved, s.files),
                  runFirst ? QStringLiteral("1 modified, 1 missing or unreadable, 2 new, 1 moved, of 9 files")
                           : QStringLiteral("0 modified, 1 missing or unreadable, 2 new, 1 moved, of 9 files"));

        // F8 goes from the top through every problem row, new ones first.
        std::set<int> visited;
        for (int row = NextProblemRow(m_list, -1, true); row >= 0 && visited.insert(row).second;
             row = NextProblemRow(m_list, row, true)) {
        }
        EXPECT_EQ(visited.size(), runFirst ? 6u : 5u);

        // Again: what is now in the list is no longer new.
        m_commands.OnFindNewFiles();
        EXPECT_EQ(m_list.GetItemCount(), static_cast<int>(Table().size()));
    }
}

// A later run, and Check Again, leave the new and moved rows as they are:
// a new file checked anew would be called modified (it has nothing to be
// compared with), and a moved one missing.
TEST_F(NewFiles, ALaterRunAndCheckAgainLeaveNewAndMovedRowsAlone)
{
    Load();
    m_commands.OnFindNewFiles();
    m_commands.SetKeepGoing(true);
    for (const bool again : {false, true}) {
        SCOPED_TRACE(again ? "Check Again" : "a run");
        const std::int32_t modifiedBefore = m_doc.m_nModifiedCount;
        again ? m_commands.OnCheckAgain() : m_commands.OnRunCheck();
        EXPECT_EQ(rowstate::StateOf(m_list, RowNamed("new file.txt")), RowState::NewFile);
        EXPECT_EQ(rowstate::StateOf(m_list, RowNamed("moved/new name.bin")), RowState::MovedHere);
        EXPECT_EQ(rowstate::StateOf(m_list, RowNamed("old name.bin")), RowState::Moved);
        EXPECT_EQ(m_list.GetItemText(RowNamed("old name.bin"), checkrow::colMD5),
                  QStringLiteral("File Moved to moved/new name.bin"));
        EXPECT_EQ(rowstate::StateOf(m_list, RowNamed("changed file.txt")), RowState::Modified);
        EXPECT_EQ(m_doc.m_nModifiedCount - modifiedBefore, 1);   // the changed file alone
    }
}

// With Skip Files That Are Not Here, a gone file keeps "File Not Here"
// (passed over, no problem); one whose digest turns up is moved all the same.
TEST_F(NewFiles, AFilePassedOverAsNotHereStaysSoUnlessItMoved)
{
    Load();
    m_commands.SetSkipNotHere(true);
    m_commands.OnRunCheck();
    ASSERT_EQ(rowstate::StateOf(m_list, RowNamed("gone.txt")), RowState::NotHere);
    m_commands.OnFindNewFiles();
    EXPECT_EQ(rowstate::StateOf(m_list, RowNamed("gone.txt")), RowState::NotHere);
    EXPECT_EQ(m_list.GetItemText(RowNamed("gone.txt"), checkrow::colMD5), QStringLiteral("File Not Here"));
    EXPECT_EQ(rowstate::StateOf(m_list, RowNamed("old name.bin")), RowState::Moved);
    ASSERT_EQ(m_summaries.size(), 1u);
    EXPECT_EQ(m_summaries[0].unread, 0);
    EXPECT_EQ(m_summaries[0].moved, 1);
    EXPECT_EQ(m_summaries[0].added, 2);
}

// The list as the folder now is: every computed digest, the moved file
// under its new name, nothing for the gone one; sha256sum -c passes it.
TEST_F(Md5sumNewFiles, SaveDigestsAsWritesAListOfTheFolderAsItIsThatSha256sumPasses)
{
    Load();
    m_commands.SetKeepGoing(true);
    m_commands.OnRunCheck();
    m_commands.OnFindNewFiles();
    const QString target = PathOf(QStringLiteral("tree/SHA256SUMS.new"));
    m_ui.AnswerFileDialog(target);
    m_commands.OnSaveDigestsAs();
    ASSERT_FALSE(m_ui.dialogs.empty());
    const FileDialogRequest& asked = m_ui.dialogs.back();
    EXPECT_FALSE(asked.bOpenFileDialog);
    EXPECT_EQ(asked.fileName, QStringLiteral("SHA256SUMS"));   // the algorithm's proposed name
    EXPECT_EQ(asked.initialFolder, PathOf(QStringLiteral("tree/")));   // in the list's folder

    const QByteArray saved = ReadFile(target);
    std::map<QByteArray, QByteArray> lines;   // name -> digest
    for (const QByteArray& line : saved.split('\n')) {
        if (line.isEmpty())
            continue;
        ASSERT_EQ(line.indexOf("  "), 64) << line.constData();
        lines[line.mid(66)] = line.left(64);
    }
    const std::map<QByteArray, QByteArray> want = {
        {"same.txt", Sha256("same").toLatin1()},
        {"changed file.txt", Sha256("after").toLatin1()},
        {"sub dir/deep.txt", Sha256("deep").toLatin1()},
        {"caf\xe9 listed.txt", Sha256("latin listed").toLatin1()},
        {"moved/new name.bin", Sha256("moving bytes").toLatin1()},
        {"new file.txt", Sha256("new").toLatin1()},
        {"n\xe9w \xff.dat", Sha256("not UTF-8, new").toLatin1()},
    };
    EXPECT_EQ(lines, want);

    QProcess check;
    check.setWorkingDirectory(PathOf(QStringLiteral("tree")));
    check.start(QStringLiteral("sha256sum"), {QStringLiteral("-c"), QStringLiteral("--strict"), QStringLiteral("SHA256SUMS.new")});
    ASSERT_TRUE(check.waitForFinished(30000));
    EXPECT_EQ(check.exitCode(), 0) << check.readAllStandardOutput().toStdString() << check.readAllStandardError().toStdString();

    // Loaded again, the new list checks clean and names nothing new.
    ASSERT_EQ(::rename(FileName::Encode(target).constData(), FileName::Encode(List()).constData()), 0);
    m_ui.AnswerFileDialog(List());
    m_commands.OnOpenListFile();
    m_commands.OnRunCheck();
    m_summaries.clear();
    m_commands.OnFindNewFiles();
    ASSERT_EQ(m_summaries.size(), 1u);
    EXPECT_EQ(m_summaries[0].files, 7);
    EXPECT_EQ(m_summaries[0].modified + m_summaries[0].unread + m_summaries[0].added + m_summaries[0].moved, 0);
}

// A tagged list is saved tagged, a BLAKE2b list under B2SUMS; the plain
// Save is left as it was (its cells, verdicts and all).
TEST_F(NewFiles, SaveDigestsAsKeepsTheListsFormAndAlgorithm)
{
    struct Case {
        const char* what;
        QString listName;
        QByteArray (*line)(const QByteArray& name, const QByteArray& bytes);
        QString proposed;
        QByteArray savedStart;
    };
    const Case cases[] = {
        {"GNU SHA-1", QStringLiteral("SHA1SUMS"),
         [](const QByteArray& n, const QByteArray& b) {
             return QCryptographicHash::hash(b, QCryptographicHash::Sha1).toHex() + "  " + n;
         },
         QStringLiteral("SHA1SUMS"), QCryptographicHash::hash("same", QCryptographicHash::Sha1).toHex() + "  "},
        {"tagged SHA-512", QStringLiteral("list.txt"),
         [](const QByteArray& n, const QByteArray& b) {
             return "SHA512 (" + n + ") = " + QCryptographicHash::hash(b, QCryptographicHash::Sha512).toHex();
         },
         QStringLiteral("SHA512SUMS"), "SHA512 (same.txt) = "},
        {"BLAKE2b", QStringLiteral("B2SUMS"),
         [](const QByteArray& n, const QByteArray& b) {
             return QCryptographicHash::hash(b, QCryptographicHash::Blake2b_512).toHex() + "  " + n;
         },
         QStringLiteral("B2SUMS"), QCryptographicHash::hash("same", QCryptographicHash::Blake2b_512).toHex() + "  "},
        {"SFV", QStringLiteral("files.sfv"),
         [](const QByteArray& n, const QByteArray& b) { return n + ' ' + Crc32Hex(b); },
         QStringLiteral("CHECKSUMS.sfv"), "same.txt " + Crc32Hex("same")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QByteArray folder = FileName::Encode(PathOf(QString::fromLatin1(c.what)));
        ASSERT_EQ(::mkdir(folder.constData(), 0755), 0);
        audittree::Put(folder + "/same.txt", "same");
        audittree::Put(folder + "/added.txt", "added");
        const QString list = FileName::Decode(folder) + QLatin1Char('/') + c.listName;
        audittree::Put(FileName::Encode(list), c.line("same.txt", "same") + '\n');
        m_ui.AnswerFileDialog(list);
        m_commands.OnOpenListFile();
        m_commands.OnRunCheck();
        m_commands.OnFindNewFiles();
        ASSERT_EQ(m_list.GetItemCount(), 2);
        EXPECT_EQ(m_list.GetItemText(0, checkrow::colMD5), QStringLiteral("New File"));

        const QString target = FileName::Decode(folder) + QStringLiteral("/saved");
        m_ui.AnswerFileDialog(target);
        m_commands.OnSaveDigestsAs();
        EXPECT_EQ(m_ui.dialogs.back().fileName, c.proposed);
        const QByteArray saved = ReadFile(target);
        EXPECT_TRUE(saved.startsWith(c.savedStart)) << saved.constData();
        EXPECT_EQ(saved, c.line("same.txt", "same") + '\n' + c.line("added.txt", "added") + '\n');

        // The plain Save still writes the cells.
        SaveTo(FileName::Decode(folder) + QStringLiteral("/cells"));
        EXPECT_TRUE(ReadFile(FileName::Decode(folder) + QStringLiteral("/cells")).startsWith("New File  added.txt\r\n"));
    }
}

// Rows with no digest yet would drop out of the saved list: it asks
// first, and No writes nothing.
TEST_F(NewFiles, SaveDigestsAsAsksBeforeLeavingOutFilesNotCheckedYet)
{
    Load();
    m_commands.OnFindNewFiles();   // no run: four listed files still pending
    const QString target = PathOf(QStringLiteral("tree/partial"));
    for (const int answer : {IDNO, IDYES}) {
        m_ui.boxAnswers.push_back(answer);
        m_ui.AnswerFileDialog(target);
        m_commands.OnSaveDigestsAs();
        ASSERT_FALSE(m_ui.boxes.empty());
        EXPECT_EQ(m_ui.boxes.back().text, res::text::LeftOutOfSaveText(4));
        EXPECT_EQ(m_ui.boxes.back().type & MB_DEFBUTTON2, static_cast<unsigned>(MB_DEFBUTTON2));
        EXPECT_EQ(QFile::exists(target), answer == IDYES);
    }
    // Yes: the new files alone, whose digests are known.
    EXPECT_EQ(ReadFile(target).count('\n'), 3);
}

// hashdeep's audit of the same change: it agrees on the moved file and
// the new ones, and differs in two places: the changed file is "No match"
// there (counted among the new files), where Velmora says "File Modify";
// and hashdeep walks into the linked folder, finding its file "moved".
TEST_F(Md5sumNewFiles, AgreesWithHashdeepsAuditButForTheChangedFile)
{
    if (QStandardPaths::findExecutable(QStringLiteral("hashdeep")).isEmpty())
        GTEST_SKIP() << "hashdeep is not installed (package hashdeep)";
    // A tree of its own, fingerprinted by hashdeep before the changes; no
    // FIFO, which hashdeep would wait on.
    const QByteArray root = FileName::Encode(PathOf(QStringLiteral("deep")));
    const QByteArray known = FileName::Encode(PathOf(QStringLiteral("known.txt")));
    ASSERT_EQ(::mkdir(root.constData(), 0755), 0);
    const auto hashdeep = [&root](const QStringList& args) {
        QProcess p;
        p.setWorkingDirectory(FileName::Decode(root));
        p.start(QStringLiteral("hashdeep"), QStringList{QStringLiteral("-c"), QStringLiteral("sha256"),
                                                        QStringLiteral("-r"), QStringLiteral("-l")}
                                                + args + QStringList{QStringLiteral(".")});
        EXPECT_TRUE(p.waitForFinished(30000));
        return p.readAllStandardOutput();
    };
    audittree::Make(root, false, [&] { audittree::Put(known, hashdeep({})); });
    const QByteArray audit = hashdeep({QStringLiteral("-a"), QStringLiteral("-vv"), QStringLiteral("-k"),
                                       FileName::Decode(known)});
    std::set<QByteArray> hashdeepNew, hashdeepMoved;
    for (const QByteArray& line : audit.split('\n')) {
        if (line.endsWith(": No match"))
            hashdeepNew.insert(line.mid(2, line.size() - 2 - 10));
        else if (line.contains(": Moved from ./"))
            hashdeepMoved.insert(line.mid(2, line.indexOf(": Moved from") - 2));
    }

    m_ui.AnswerFileDialog(FileName::Decode(root + "/SHA256SUMS"));
    m_commands.OnOpenListFile();
    m_commands.SetKeepGoing(true);
    m_commands.OnRunCheck();
    m_commands.OnFindNewFiles();
    std::set<QByteArray> velmoraNew, velmoraMoved, velmoraModified;
    for (int row = 0; row < m_list.GetItemCount(); ++row) {
        const QByteArray name = FileName::Encode(m_list.GetItemText(row, checkrow::colFileName));
        switch (rowstate::StateOf(m_list, row)) {
        case RowState::NewFile: velmoraNew.insert(name); break;
        case RowState::MovedHere: velmoraMoved.insert(name); break;
        case RowState::Modified: velmoraModified.insert(name); break;
        default: break;
        }
    }
    std::set<QByteArray> movedOrLinked = velmoraMoved;
    movedOrLinked.insert("linked/deep.txt");
    EXPECT_EQ(velmoraMoved, std::set<QByteArray>{"moved/new name.bin"});
    EXPECT_EQ(hashdeepMoved, movedOrLinked) << audit.constData();
    EXPECT_EQ(velmoraNew, (std::set<QByteArray>{"new file.txt", "n\xe9w \xff.dat"}));
    EXPECT_EQ(velmoraModified, std::set<QByteArray>{"changed file.txt"});
    std::set<QByteArray> newOrModified = velmoraNew;
    newOrModified.insert(velmoraModified.begin(), velmoraModified.end());
    EXPECT_EQ(hashdeepNew, newOrModified) << audit.constData();
}

// Past the folder limit the walk asks; No changes nothing, Yes goes on.
TEST_F(NewFiles, AsksBeforeAWalkPastTheFolderLimitAndNoChangesNothing)
{
    Load();
    m_commands.SetWalkFolderLimit(2, false);
    m_ui.boxAnswers.push_back(IDNO);
    m_commands.OnFindNewFiles();
    ASSERT_EQ(m_ui.boxes.size(), 1u);
    EXPECT_EQ(m_ui.boxes[0].text, res::text::ManyFoldersText(PathOf(QStringLiteral("tree/")), 2));
    EXPECT_EQ(m_ui.boxes[0].type & MB_TYPEMASK, static_cast<unsigned>(MB_YESNO));
    EXPECT_EQ(m_list.GetItemCount(), static_cast<int>(audittree::Listed().size()));
    EXPECT_TRUE(m_summaries.empty());

    m_ui.boxAnswers.push_back(IDYES);
    m_commands.OnFindNewFiles();
    EXPECT_EQ(m_ui.boxes.size(), 2u);
    EXPECT_EQ(m_list.GetItemCount(), static_cast<int>(Table().size()));

    // A list anywhere but the root is never asked about by default.
    m_commands.SetWalkFolderLimit(1, true);
    m_commands.OnFindNewFiles();
    EXPECT_EQ(m_ui.boxes.size(), 2u);
}

// A stop while the walk is under way: the walk ends Stopped and the list
// is left as it was. The walker is held at a folder so the stop lands
// during the walk, whatever the machine's speed.
TEST_F(NewFiles, AStopDuringTheWalkEndsItAndChangesNothing)
{
    CNewFilesWalk walk(Root().toStdString(), {}, "SHA256SUMS", 1);
    while (walk.Pump())
        walk.WaitForWork(std::chrono::milliseconds(100));
    ASSERT_EQ(walk.CurrentState(), CNewFilesWalk::State::Question);   // held before its second folder
    walk.RequestStop();
    while (walk.Pump())
        walk.WaitForWork(std::chrono::milliseconds(100));
    EXPECT_EQ(walk.CurrentState(), CNewFilesWalk::State::Stopped);

    // Through the command: the progress loop's stop comes at its first turn,
    // while the walker is on its first folder or held before the second
    // (then the question's default, No, ends it). Either way nothing changes.
    Load();
    const std::vector<Row> before = Rows(m_list);
    m_ui.stopAfterFiles = 0;
    m_commands.SetWalkFolderLimit(1, false);
    m_commands.OnFindNewFiles();
    EXPECT_EQ(m_ui.stopsRequested + static_cast<int>(m_ui.boxes.size()), 1);
    EXPECT_EQ(Rows(m_list), before);
    EXPECT_TRUE(m_summaries.empty());
}

TEST_F(NewFiles, WithNoListLoadedOneBoxSaysSo)
{
    m_commands.OnFindNewFiles();
    ASSERT_EQ(m_ui.boxes.size(), 1u);
    EXPECT_EQ(m_ui.boxes[0].text, res::text::NoListToCompareText());
    EXPECT_EQ(m_list.GetItemCount(), 0);
}

// The name helpers the walk and the command line compare names with.
TEST(NewFileNames, CleanNameNameUnderAndTheListsOwnFiles)
{
    const std::pair<const char*, const char*> clean[] = {
        {"a/b", "a/b"}, {"./a//b/", "a/b"}, {"/x/./y", "/x/y"}, {"a/../b", "a/../b"}, {"", ""}, {"//", "/"},
    };
    for (const auto& [in, out] : clean)
        EXPECT_EQ(newfiles::CleanName(in), out) << in;

    struct Under {
        const char* folder;
        const char* path;
        std::optional<std::string> name;
    };
    const Under under[] = {
        {"/d", "/d/a b", "a b"},   {"/d", "/d//sub/./x", "sub/x"}, {"/d", "/dx/a", std::nullopt},
        {"/d", "/d", std::nullopt}, {"", "/etc/passwd", "etc/passwd"}, {"/d", "rel", std::nullopt},
    };
    for (const Under& u : under)
        EXPECT_EQ(newfiles::NameUnder(u.folder, u.path), u.name) << u.folder << " " << u.path;

    for (const char* name : {"SHA256SUMS", "SHA256SUMS.gpg", "SHA256SUMS.asc", "SHA256SUMS.sig"})
        EXPECT_TRUE(newfiles::IsListOrSignature(name, "SHA256SUMS")) << name;
    for (const char* name : {"SHA256SUMS.bak", "SHA256SUM", "x.asc"})
        EXPECT_FALSE(newfiles::IsListOrSignature(name, "SHA256SUMS")) << name;
    // A list read from standard input has no name of its own to leave out.
    EXPECT_FALSE(newfiles::IsListOrSignature(".asc", ""));
}

// What the walk leaves out: the list, its signature, a FIFO, a linked folder.
TEST_F(NewFiles, TheWalkLeavesOutTheListItsSignatureFifosAndLinkedFolders)
{
    const std::atomic<bool> stop{false};
    newfiles::ListedNames listed;
    for (const audittree::File& f : audittree::Listed())
        listed.emplace(f.name.toStdString(), listed.size());
    newfiles::WalkResult found = newfiles::WalkUnlisted(Root().toStdString(), listed, "SHA256SUMS", stop);
    std::sort(found.unlisted.begin(), found.unlisted.end());
    std::vector<std::string> want;
    for (const QByteArray& name : audittree::Added())
        want.push_back(name.toStdString());
    EXPECT_EQ(found.unlisted, want);
    // Met: all but the gone and the moved one.
    std::size_t met = 0;
    for (const char seen : found.seen)
        met += seen ? 1 : 0;
    EXPECT_EQ(met, audittree::Listed().size() - 2);
}

// A walk that crosses into /proc (a list at the root, or a chroot's proc
// mounted inside a tree) does not go in: reading /proc/kmsg waits for ever.
TEST_F(NewFiles, TheWalkDoesNotEnterAFileSystemTheKernelMakesUp)
{
    const QByteArray proc = Root() + "/proc";
    ASSERT_EQ(::mkdir(proc.constData(), 0755), 0);
    if (::mount("proc", proc.constData(), "proc", 0, nullptr) != 0)
        GTEST_SKIP() << "cannot mount proc here: " << std::strerror(errno);
    const std::atomic<bool> stop{false};
    newfiles::WalkResult found = newfiles::WalkUnlisted(Root().toStdString(), {}, "SHA256SUMS", stop);
    ::umount2(proc.constData(), MNT_DETACH);
    for (const std::string& name : found.unlisted)
        EXPECT_FALSE(name.starts_with("proc/")) << name;
    // The files met: the listed ones still there, the new ones, and the
    // signature (met, then left out).
    EXPECT_EQ(found.files, audittree::Listed().size() - 2 + audittree::Added().size() + 1);
}
