// Add Folder: what the walk takes and leaves, the rows it makes and their
// order, a stop, paths already listed, and a save md5sum accepts.
#include "CheckTestSupport.h"
#include "CheckRow.h"
#include "DigestFeed.h"
#include "Algorithms.h"
#include "FolderAdd.h"
#include "MD5Checksum.h"
#include "RowState.h"
#include "SlowFeed.h"

#include <QProcess>

#include <cerrno>
#include <climits>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <string>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace checktest;

namespace {

QString Md5Hex(const QByteArray& bytes)
{
    CMD5Checksum md5;
    md5.Update(reinterpret_cast<const unsigned char*>(bytes.constData()), static_cast<uint32_t>(bytes.size()));
    return md5.Final();
}

// One entry of the fixture tree under "top/".
struct TreeCase {
    const char* what;
    QByteArray name;     // relative to top, as bytes
    enum Make { File, LinkToFile, LinkToFolder, Fifo, Folder } make;
    QByteArray target;   // a link's target, or a file's bytes
    bool listed;         // Add Folder makes a row for it
};

const std::vector<TreeCase>& Tree()
{
    static const std::vector<TreeCase> tree = {
        {"a plain file", "a.txt", TreeCase::File, "a", true},
        {"upper case sorts before lower", "B.txt", TreeCase::File, "abc", true},
        {"a hidden file", ".hidden", TreeCase::File, "message digest", true},
        {"a file in a hidden folder", ".cache/x", TreeCase::File, "x", true},
        {"a file two folders down", "sub/deeper/c.bin", TreeCase::File, "", true},
        {"a name that is not UTF-8", "z\xe9.txt", TreeCase::File, "latin", true},
        {"a UTF-8 name", "caf\xc3\xa9.txt", TreeCase::File, "utf8", true},
        {"a top-level MD5SUMS", "MD5SUMS", TreeCase::File, "old list", false},
        {"a top-level SHA256SUMS", "SHA256SUMS", TreeCase::File, "old list", false},
        {"an MD5SUMS further down", "sub/MD5SUMS", TreeCase::File, "inner list", true},
        {"a link to a file", "link-to-a", TreeCase::LinkToFile, "a.txt", true},
        {"a link to a folder", "link-to-sub", TreeCase::LinkToFolder, "sub", false},
        {"a linked folder that loops", "sub/loop", TreeCase::LinkToFolder, "..", false},
        {"a dangling link", "dangling", TreeCase::LinkToFile, "nowhere", false},
        {"a FIFO", "fifo", TreeCase::Fifo, "", false},
        {"an empty folder", "empty", TreeCase::Folder, "", false},
        {"what a killed save left", ".velmora-4242-aB12cD", TreeCase::File, "part of a list", false},
        {"one further down", "sub/.velmora-7-zzzzzz", TreeCase::File, "part of a list", false},
        {"a name only like it", ".velmora-notapid-aB12cD", TreeCase::File, "mine", true},
    };
    return tree;
}

class FolderAdd : public CheckFixture
{
protected:
    QString Top() const { return PathOf("top"); }
    QByteArray TopBytes() const { return FileName::Encode(Top()); }

    void MakeTree()
    {
        ASSERT_EQ(::mkdir(TopBytes().constData(), 0755), 0);
        for (const TreeCase& c : Tree()) {
            const QByteArray path = TopBytes() + '/' + c.name;
            const QString text = FileName::Decode(path);
            const qsizetype slash = path.lastIndexOf('/');
            QDir().mkpath(FileName::Decode(path.left(slash)));
            switch (c.make) {
            case TreeCase::File:
                WriteFile(text, c.target);
                break;
            case TreeCase::LinkToFile:
            case TreeCase::LinkToFolder:
                ASSERT_EQ(::symlink(c.target.constData(), path.constData()), 0) << c.what;
                break;
            case TreeCase::Fifo:
                ASSERT_EQ(::mkfifo(path.constData(), 0644), 0);
                break;
            case TreeCase::Folder:
                QDir().mkpath(text);
                break;
            }
        }
    }

    // The rows' relative names and digests, as the rows are expected after an add.
    std::vector<Row> ExpectedRows() const
    {
        std::vector<QByteArray> names;
        for (const TreeCase& c : Tree())
            if (c.listed)
                names.push_back(c.name);
        std::sort(names.begin(), names.end());   // QByteArray compares bytes unsigned, as LC_ALL=C sort
        std::vector<Row> rows;
        for (const QByteArray& name : names) {
            const QString text = FileName::Decode(name);
            rows.push_back({Top() + '/' + text, text, Md5Hex(ReadFile(Top() + '/' + text)), QString()});
        }
        return rows;
    }

    void AddTop()
    {
        m_ui.AnswerFolderDialog(Top());
        m_commands.OnAddFolder();
    }

    // Runs `script` with sh in the folder top; its exit code, or -1.
    int Shell(const QString& script, QByteArray* output)
    {
        QProcess p;
        p.setWorkingDirectory(QString::fromLocal8Bit(TopBytes()));
        p.setProcessChannelMode(QProcess::MergedChannels);
        p.start(QStringLiteral("sh"), {QStringLiteral("-c"), script});
        if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit)
            return -1;
        *output = p.readAll();
        return p.exitCode();
    }
};

TEST_F(FolderAdd, TakesEveryRegularFileAndLeavesOutLinkedFoldersFifosAndTopLevelLists)
{
    MakeTree();
    for (const unsigned workers : {1u, 2u, 8u}) {
        SCOPED_TRACE(workers);
        m_list.DeleteAllItems();
        m_commands.SetWorkerCount(workers);
        AddTop();
        // Every row of the table and nothing else, in byte order of the names, each digested.
        EXPECT_EQ(Rows(m_list), ExpectedRows());
        for (int row = 0; row < m_list.GetItemCount(); ++row)
            EXPECT_EQ(rowstate::StateOf(m_list, row), RowState::Digested) << row;
        // Nothing is compared: the progress window's counts stay at zero.
        ASSERT_FALSE(m_ui.progressRuns.empty());
        EXPECT_EQ(m_ui.progressRuns.back().tally, QStringLiteral("Passed: 0    Modified: 0"));
    }
    EXPECT_TRUE(m_ui.boxes.empty());
    EXPECT_EQ(m_doc.m_nFileCount, static_cast<int>(ExpectedRows().size()));
}

TEST_F(FolderAdd, StopKeepsTheDigestedRowsAddsThePendingOnesAndTheNextRunAndSavePassMd5sum)
{
    MakeTree();
    for (int i = 0; i < 60; ++i)
        WriteFile(Top() + QStringLiteral("/many/f%1").arg(i, 2, 10, QLatin1Char('0')), QByteArray(i * 100, 'q'));
    // Files are slow after the first few, so the stop comes part way.
    m_commands.SetWorkerCount(2);
    m_commands.SetDigestEngine([](IDigestFeed& feed) {
        SlowFeed slow(feed, [](std::size_t id) { return id >= 8 ? 20 : 0; });
        RunDigestFeed(slow);
    });
    m_ui.stopAfterFiles = 5;
    AddTop();
    ASSERT_EQ(m_ui.stopsRequested, 1);
    const int rows = m_list.GetItemCount();
    EXPECT_EQ(rows, static_cast<int>(ExpectedRows().size()) + 60);
    int digested = 0, pending = 0;
    for (int row = 0; row < rows; ++row) {
        const RowState state = rowstate::StateOf(m_list, row);
        if (state == RowState::Digested) {
            ++digested;
            EXPECT_EQ(m_list.GetItemText(row, checkrow::colMD5), Md5Hex(ReadFile(m_list.GetItemText(row, 0))));
        } else {
            EXPECT_EQ(state, RowState::Pending) << row;
            EXPECT_TRUE(m_list.GetItemText(row, checkrow::colMD5).isEmpty());
            ++pending;
        }
    }
    EXPECT_GE(digested, 5);
    EXPECT_GT(pending, 0);

    m_ui.stopAfterFiles.reset();
    m_commands.SetDigestEngine(RunDigestFeed);
    m_commands.OnRunCheck();
    // The save proposes the folder added, and md5sum -c accepts what it writes.
    m_ui.AnswerFileDialog(Top() + QStringLiteral("/MD5SUMS"));
    m_commands.OnSaveListFile();
    ASSERT_FALSE(m_ui.dialogs.empty());
    EXPECT_EQ(m_ui.dialogs.back().initialFolder, Top() + '/');
    QByteArray out;
    EXPECT_EQ(Shell(QStringLiteral("md5sum -c --strict MD5SUMS"), &out), 0) << out.toStdString();
    // In the order of find . -type f | LC_ALL=C sort, for the files listed.
    ASSERT_EQ(Shell(QStringLiteral("md5sum -c MD5SUMS | sed 's/: OK$//' > got; LC_ALL=C sort got | cmp - got"),
                    &out), 0) << out.toStdString();
}

TEST_F(FolderAdd, APathAlreadyInTheListIsNotAddedAgainAndCancelAddsNothing)
{
    MakeTree();
    OpenRoute(Top() + QStringLiteral("/a.txt"));
    m_ui.CancelFolderDialog();
    m_commands.OnAddFolder();
    EXPECT_EQ(m_list.GetItemCount(), 1);
    EXPECT_TRUE(m_ui.progressRuns.empty());

    AddTop();
    std::vector<Row> expected = ExpectedRows();
    std::erase_if(expected, [this](const Row& r) { return r.path == Top() + QStringLiteral("/a.txt"); });
    std::vector<Row> rows = Rows(m_list);
    ASSERT_EQ(rows.size(), expected.size() + 1);
    EXPECT_EQ(rows.back().path, Top() + QStringLiteral("/a.txt"));   // the old row, below the new ones
    rows.pop_back();
    EXPECT_EQ(rows, expected);

    // A second add of the same folder adds nothing.
    AddTop();
    EXPECT_EQ(m_list.GetItemCount(), static_cast<int>(expected.size()) + 1);
}

TEST_F(FolderAdd, FoldersThatCannotBeReadAreCountedAndNamedInOneBox)
{
    if (::geteuid() == 0)
        GTEST_SKIP() << "running as root: every folder can be read, so none can be made unreadable";
    MakeTree();
    for (const char* name : {"locked1", "sub/locked2"}) {
        WriteFile(Top() + '/' + name + "/inside", "x");
        ASSERT_EQ(::chmod(FileName::Encode(Top() + '/' + name).constData(), 0), 0);
    }
    AddTop();
    for (const char* name : {"locked1", "sub/locked2"})
        ::chmod(FileName::Encode(Top() + '/' + name).constData(), 0755);
    EXPECT_EQ(Rows(m_list), ExpectedRows());
    ASSERT_EQ(m_ui.boxes.size(), 1u);
    EXPECT_TRUE(m_ui.boxes[0].text.startsWith(QStringLiteral("2 folders could not be read:\n")));
    EXPECT_TRUE(m_ui.boxes[0].text.contains(QStringLiteral("Access to ") + Top()
                                            + QStringLiteral("/locked1 was denied. (Permission denied)")));
    EXPECT_TRUE(m_ui.boxes[0].text.contains(QStringLiteral("Access to ") + Top()
                                            + QStringLiteral("/sub/locked2 was denied. (Permission denied)")));
}

// Removes the folder `name` in `parent` and all under it, by descriptors, so
// a tree deeper than any path can name goes too.
void RemoveDeep(int parent, const char* name)
{
    const int fd = ::openat(parent, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        ::unlinkat(parent, name, 0);
        return;
    }
    DIR* dir = ::fdopendir(fd);
    std::vector<std::string> names;
    while (const dirent* e = ::readdir(dir))
        if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0)
            names.emplace_back(e->d_name);
    for (const std::string& n : names)
        RemoveDeep(::dirfd(dir), n.c_str());
    ::closedir(dir);
    ::unlinkat(parent, name, AT_REMOVEDIR);
}

// A tree deeper than a path can name: the folder past the limit is named in
// the box with the reason, and the files above it are added.
TEST_F(FolderAdd, AFolderDeeperThanAPathCanNameIsNamedWithTheReason)
{
    MakeTree();
    const std::string part(200, 'd');
    int fd = ::open(TopBytes().constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    QByteArray deepest = TopBytes();
    for (int level = 0; deepest.size() <= PATH_MAX; ++level) {
        ASSERT_EQ(::mkdirat(fd, part.c_str(), 0755), 0) << level;
        const int next = ::openat(fd, part.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        ::close(fd);
        ASSERT_GE(next, 0);
        fd = next;
        deepest += '/' + QByteArray::fromStdString(part);
    }
    const int file = ::openat(fd, "lost", O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    ASSERT_GE(file, 0);
    ::close(file);
    ::close(fd);

    AddTop();
    const int topFd = ::open(TopBytes().constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    RemoveDeep(topFd, part.c_str());
    ::close(topFd);
    EXPECT_EQ(Rows(m_list), ExpectedRows());
    ASSERT_EQ(m_ui.boxes.size(), 1u);
    EXPECT_TRUE(m_ui.boxes[0].text.startsWith(QStringLiteral("1 folder could not be read:\n\n")))
        << m_ui.boxes[0].text.toStdString();
    EXPECT_TRUE(m_ui.boxes[0].text.endsWith(QStringLiteral(" contains an invalid path. (File name too long)")))
        << m_ui.boxes[0].text.toStdString();
}

// A bind mount that shows a folder inside itself: each file is listed once,
// as find tells the loop by device and inode. Needs the right to mount.
TEST_F(FolderAdd, AFolderLoopThroughABindMountListsEachFileOnce)
{
    MakeTree();
    const QByteArray again = TopBytes() + "/sub/deeper/again";
    ASSERT_EQ(::mkdir(again.constData(), 0755), 0);
    if (::mount(TopBytes().constData(), again.constData(), nullptr, MS_BIND, nullptr) != 0)
        GTEST_SKIP() << "cannot bind-mount here: " << std::strerror(errno);
    AddTop();
    ::umount2(again.constData(), MNT_DETACH);
    EXPECT_EQ(Rows(m_list), ExpectedRows());
    EXPECT_TRUE(m_ui.boxes.empty());
}

TEST(FolderWalk, ListNamesASaveProposesAreKnown)
{
    for (const char* name : {"MD5SUMS", "SHA1SUMS", "SHA256SUMS", "SHA512SUMS", "B2SUMS", "CHECKSUMS"})
        EXPECT_TRUE(IsProposedListName(QByteArrayView(name))) << name;
    for (const char* name : {"MD5SUMS.txt", "md5sums", "SUMS", ""})
        EXPECT_FALSE(IsProposedListName(QByteArrayView(name))) << name;
}

} // namespace
