// Saving a list over what is already there: the owner, group and mode of the
// old file kept, symlinks written through whatever their names' bytes, every
// target that is no regular file or is held open for writing refused with
// one box, and every failure leaving the old file with nothing beside it.
#include "CheckTestSupport.h"
#include "FileException.h"
#include "FileName.h"
#include "ListFile.h"

#include <grp.h>
#include <sys/mount.h>
#include <sys/socket.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <sys/wait.h>

#include <algorithm>
#include <optional>

using namespace checktest;

namespace {

// Ids no account of the test machine needs to have: files are given them by number.
constexpr uid_t kOtherUser = 4100;
constexpr gid_t kTeam = 4200;
constexpr uid_t kTeamMember = 4300;

bool IsRoot()
{
    return ::geteuid() == 0;
}

struct stat StatOf(const QByteArray& path)
{
    struct stat st {};
    EXPECT_EQ(::lstat(path.constData(), &st), 0) << path.constData();
    return st;
}

class ListSave : public CheckFixture
{
protected:
    QByteArray DirBytes() const { return QFile::encodeName(m_tmp.path()); }
    QString At(const QByteArray& name) const { return FileName::Decode(DirBytes() + '/' + name); }

    // Saves `text` to `path` through the list writer; the exception when it
    // refuses or fails.
    static std::optional<CFileException> Save(const QString& path, const QString& text)
    {
        try {
            CListFileWriter writer(path);
            writer.WriteString(text);
            writer.Commit();
        } catch (const CFileException& e) {
            return e;
        }
        return std::nullopt;
    }

    // Saves in a child process that runs as `uid` with group `gid` and the
    // supplementary group kTeam; the message of its failure, if any.
    static std::optional<QString> SaveAs(uid_t uid, gid_t gid, const QString& path, const QString& text)
    {
        int pipeFds[2];
        EXPECT_EQ(::pipe(pipeFds), 0);
        const pid_t child = ::fork();
        if (child == 0) {
            ::close(pipeFds[0]);
            const gid_t groups[] = {kTeam};
            if (::setgroups(1, groups) != 0 || ::setgid(gid) != 0 || ::setuid(uid) != 0)
                ::_exit(2);
            const auto failure = Save(path, text);
            const QByteArray message = failure ? FileName::Encode(failure->GetErrorMessage()) : QByteArray();
            const bool sent = ::write(pipeFds[1], message.constData(), size_t(message.size())) == message.size();
            ::_exit(!sent ? 3 : failure ? 1 : 0);
        }
        ::close(pipeFds[1]);
        QByteArray message;
        char buf[4096];
        ssize_t got;
        while ((got = ::read(pipeFds[0], buf, sizeof buf)) > 0)
            message.append(buf, got);
        ::close(pipeFds[0]);
        int status = 0;
        EXPECT_EQ(::waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) < 2) << "the other user's save did not run";
        if (WIFEXITED(status) && WEXITSTATUS(status) == 0)
            return std::nullopt;
        return FileName::Decode(message);   // the name's own bytes, as Encode gave them
    }

    // Save as a user who is not root: this process when it is not, else a
    // child that has become another user. Root writes read-only files.
    static std::optional<QString> SaveAsUser(const QString& path, const QString& text)
    {
        if (IsRoot())
            return SaveAs(kTeamMember, kTeamMember, path, text);
        const auto failure = Save(path, text);
        return failure ? std::optional<QString>(failure->GetErrorMessage()) : std::nullopt;
    }
};

// ---- what is kept ----------------------------------------------------------

struct KeepCase {
    const char* name;
    bool asRoot;        // needs root to give the file its owner and group
    uid_t uid;          // the old file's owner; kept by the save
    gid_t gid;          // and group
    mode_t mode;        // and permission bits
};

void PrintTo(const KeepCase& c, std::ostream* os)
{
    *os << c.name;
}

class ListSaveKeeps : public ListSave, public ::testing::WithParamInterface<KeepCase> {};

TEST_P(ListSaveKeeps, TheOwnerGroupAndModeOfTheOldFile)
{
    const KeepCase& c = GetParam();
    if (c.asRoot && !IsRoot())
        GTEST_SKIP() << "giving a file another user needs root";
    for (const QByteArray& name : {QByteArray("MD5SUMS"), QByteArray("caf\xe9.md5")}) {
        SCOPED_TRACE(name.constData());
        const QByteArray path = DirBytes() + '/' + name;
        WriteFile(At(name), "old\n");
        const uid_t uid = c.uid == uid_t(-1) ? ::geteuid() : c.uid;
        const gid_t gid = c.gid == gid_t(-1) ? ::getegid() : c.gid;
        ASSERT_EQ(::chown(path.constData(), uid, gid), 0);
        ASSERT_EQ(::chmod(path.constData(), c.mode), 0);

        const auto failure = Save(At(name), QStringLiteral("new\r\n"));
        ASSERT_FALSE(failure) << failure->GetErrorMessage().toStdString();
        EXPECT_EQ(ReadFile(At(name)), "new\r\n");
        const struct stat st = StatOf(path);
        EXPECT_EQ(st.st_uid, uid);
        EXPECT_EQ(st.st_gid, gid);
        EXPECT_EQ(st.st_mode & 07777, c.mode);
        EXPECT_TRUE(S_ISREG(st.st_mode));
        ::unlink(path.constData());
        EXPECT_TRUE(RawEntries(DirBytes()).isEmpty()) << "a file was left beside the list";
    }
}

INSTANTIATE_TEST_SUITE_P(Table, ListSaveKeeps, ::testing::Values(
    KeepCase{"ownFileOddMode", false, uid_t(-1), gid_t(-1), 0604},
    KeepCase{"ownFileGroupWritable", false, uid_t(-1), gid_t(-1), 0660},
    KeepCase{"anotherUsersSharedList", true, kOtherUser, kTeam, 0660},
    KeepCase{"anotherUsersPrivateList", true, kOtherUser, kOtherUser, 0600},
    KeepCase{"rootsFileOfAnotherGroup", true, 0, kTeam, 0640}),
    [](const auto& row) { return std::string(row.param.name); });

// A group member may write the team's list but cannot give a new file its
// owner: the text goes into the old file, which keeps owner, group and mode.
TEST_F(ListSave, AGroupMembersSaveWritesIntoTheSharedList)
{
    if (!IsRoot())
        GTEST_SKIP() << "becoming another user needs root";
    for (const mode_t folderMode : {mode_t(0777), mode_t(0755)}) {   // a folder the member may write, or not
        SCOPED_TRACE(folderMode);
        ASSERT_EQ(::chmod(DirBytes().constData(), 0777), 0);
        const QByteArray path = DirBytes() + "/team.md5";
        WriteFile(At("team.md5"), "old contents, longer than the new\n");
        ASSERT_EQ(::chown(path.constData(), kOtherUser, kTeam), 0);
        ASSERT_EQ(::chmod(path.constData(), 0660), 0);
        ASSERT_EQ(::chmod(DirBytes().constData(), folderMode), 0);

        EXPECT_EQ(SaveAs(kTeamMember, kTeamMember, At("team.md5"), QStringLiteral("new\r\n")), std::nullopt);
        EXPECT_EQ(ReadFile(At("team.md5")), "new\r\n");
        const struct stat st = StatOf(path);
        EXPECT_EQ(st.st_uid, kOtherUser);
        EXPECT_EQ(st.st_gid, kTeam);
        EXPECT_EQ(st.st_mode & 07777, 0660u);
        EXPECT_EQ(RawEntries(DirBytes()), QList<QByteArray>{"team.md5"});
        ::unlink(path.constData());
    }
}

// ---- symlinks --------------------------------------------------------------

TEST_F(ListSave, WritesThroughSymlinksWhateverTheirNamesBytes)
{
    for (const QByteArray& name : {QByteArray("MD5SUMS"), QByteArray("caf\xc3\xa9.md5"), QByteArray("caf\xe9.md5")}) {
        SCOPED_TRACE(name.constData());
        const QByteArray dir = DirBytes();
        const QByteArray real = "real-" + name;
        WriteFile(At(real), "old\n");
        ASSERT_EQ(::chmod((dir + '/' + real).constData(), 0640), 0);
        // A relative link to a link to the file, and an absolute one.
        ASSERT_EQ(::symlink(real.constData(), (dir + "/mid-" + name).constData()), 0);
        ASSERT_EQ(::symlink(("mid-" + name).constData(), (dir + '/' + name).constData()), 0);
        ASSERT_EQ(::symlink((dir + '/' + real).constData(), (dir + "/abs-" + name).constData()), 0);

        ASSERT_FALSE(Save(At(name), QStringLiteral("first\r\n")));
        EXPECT_EQ(ReadFile(At(real)), "first\r\n");
        ASSERT_FALSE(Save(At("abs-" + name), QStringLiteral("second\r\n")));
        EXPECT_EQ(ReadFile(At(real)), "second\r\n");
        for (const QByteArray& link : {name, "mid-" + name, "abs-" + name})
            EXPECT_TRUE(S_ISLNK(StatOf(dir + '/' + link).st_mode)) << link.constData();
        EXPECT_EQ(StatOf(dir + '/' + real).st_mode & 07777, 0640u);
        EXPECT_EQ(RawEntries(dir).size(), 4) << "a file was left beside the list";
        RemoveTree(dir);
    }
}

TEST_F(ListSave, ADanglingSymlinkGetsItsFileAndALoopIsRefused)
{
    const QByteArray dir = DirBytes();
    ASSERT_EQ(::symlink("new.md5", (dir + "/link").constData()), 0);
    ASSERT_FALSE(Save(At("link"), QStringLiteral("x\r\n")));
    EXPECT_EQ(ReadFile(At("new.md5")), "x\r\n");
    EXPECT_TRUE(S_ISLNK(StatOf(dir + "/link").st_mode));

    ASSERT_EQ(::symlink("loop", (dir + "/loop").constData()), 0);
    const auto failure = Save(At("loop"), QStringLiteral("x\r\n"));
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->GetErrorMessage(), At("loop") + QStringLiteral(" contains an invalid path."));
}

// ---- refusals --------------------------------------------------------------

struct NodeCase {
    const char* name;
    // Makes the node at `path`; false when this machine does not allow it.
    bool (*make)(const QByteArray& path);
    mode_t type;   // S_IFIFO, ...
};

void PrintTo(const NodeCase& c, std::ostream* os)
{
    *os << c.name;
}

class ListSaveRefuses : public ListSave, public ::testing::WithParamInterface<NodeCase> {};

// One box naming the file, the node as it was, nothing beside it; for both
// kinds of name.
TEST_P(ListSaveRefuses, ATargetThatIsNoRegularFile)
{
    const NodeCase& c = GetParam();
    for (const QByteArray& name : {QByteArray("node"), QByteArray("n\xf6" "de")}) {
        SCOPED_TRACE(name.constData());
        const QByteArray path = DirBytes() + '/' + name;
        if (!c.make(path))
            GTEST_SKIP() << c.name << " cannot be made here: " << std::strerror(errno);
        m_ui.boxes.clear();
        SaveTo(At(name));
        ASSERT_EQ(m_ui.boxes.size(), 1u);
        EXPECT_EQ(m_ui.boxes[0].text, QStringLiteral("Access to ") + At(name) + QStringLiteral(" was denied."));
        EXPECT_EQ(StatOf(path).st_mode & S_IFMT, c.type);
        EXPECT_EQ(RawEntries(DirBytes()), QList<QByteArray>{name});
        RemoveTree(DirBytes());
    }
}

INSTANTIATE_TEST_SUITE_P(Table, ListSaveRefuses, ::testing::Values(
    NodeCase{"fifo", [](const QByteArray& p) { return ::mkfifo(p.constData(), 0666) == 0; }, S_IFIFO},
    NodeCase{"folder", [](const QByteArray& p) { return ::mkdir(p.constData(), 0777) == 0; }, S_IFDIR},
    NodeCase{"socket", [](const QByteArray& p) {
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un addr {};
        addr.sun_family = AF_UNIX;
        if (fd < 0 || size_t(p.size()) >= sizeof addr.sun_path)
            return false;
        std::memcpy(addr.sun_path, p.constData(), size_t(p.size()));
        const bool bound = ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
        ::close(fd);
        return bound;
    }, S_IFSOCK},
    // The null device's numbers: a save once turned such a node into a file.
    NodeCase{"device", [](const QByteArray& p) {
        return ::mknod(p.constData(), S_IFCHR | 0666, makedev(1, 3)) == 0;
    }, S_IFCHR}),
    [](const auto& row) { return std::string(row.param.name); });

TEST_F(ListSave, ATargetHeldOpenForWritingIsRefusedAsALoadRefusesIt)
{
    for (const QByteArray& name : {QByteArray("MD5SUMS"), QByteArray("caf\xe9.md5")}) {
        SCOPED_TRACE(name.constData());
        WriteFile(At(name), "old\n");
        const int writer = ::open((DirBytes() + '/' + name).constData(), O_WRONLY | O_CLOEXEC);
        ASSERT_GE(writer, 0);
        const auto failure = Save(At(name), QStringLiteral("new\r\n"));
        ASSERT_TRUE(failure);
        EXPECT_EQ(failure->GetErrorMessage(),
                  QStringLiteral("A sharing violation occurred while accessing ") + At(name) + QLatin1Char('.'));
        // The other process's writes still reach the list.
        EXPECT_EQ(::write(writer, "more", 4), 4);
        ::close(writer);
        EXPECT_EQ(ReadFile(At(name)), "more");
        EXPECT_EQ(RawEntries(DirBytes()), QList<QByteArray>{name});
        ASSERT_FALSE(Save(At(name), QStringLiteral("new\r\n")));   // free once it is closed
        EXPECT_EQ(ReadFile(At(name)), "new\r\n");
        RemoveTree(DirBytes());
    }
}

// The messages of the framework for each cause; the old file kept, nothing
// left beside it.
TEST_F(ListSave, FailuresNameTheFileWithTheirCause)
{
    const QString missing = At("no such folder/MD5SUMS");
    auto failure = Save(missing, QStringLiteral("x"));
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->GetErrorMessage(), missing + QStringLiteral(" was not found."));

    WriteFile(At("file"), "old\n");
    const QString belowAFile = At("file/MD5SUMS");
    failure = Save(belowAFile, QStringLiteral("x"));
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->GetErrorMessage(), belowAFile + QStringLiteral(" was not found."));

    // A read-only list, whatever its name's bytes, is refused, not replaced.
    ASSERT_EQ(::chmod(DirBytes().constData(), 0777), 0);   // for the other user
    for (const QByteArray& name : {QByteArray("ro.md5"), QByteArray("r\xf6.md5")}) {
        WriteFile(At(name), "old\n");
        ASSERT_EQ(::chmod((DirBytes() + '/' + name).constData(), 0444), 0);
        EXPECT_EQ(SaveAsUser(At(name), QStringLiteral("new")),
                  QStringLiteral("Access to ") + At(name) + QStringLiteral(" was denied."));
        EXPECT_EQ(ReadFile(At(name)), "old\n");
    }
    // A new list in a folder we may not write into.
    ASSERT_EQ(::mkdir((DirBytes() + "/locked").constData(), 0555), 0);
    EXPECT_EQ(SaveAsUser(At("locked/MD5SUMS"), QStringLiteral("x")),
              QStringLiteral("Access to ") + At("locked/MD5SUMS") + QStringLiteral(" was denied."));
    EXPECT_TRUE(RawEntries(DirBytes() + "/locked").isEmpty());
    ::chmod((DirBytes() + "/locked").constData(), 0755);
}

// A small file system of our own: full, then read-only. Needs the right to
// mount, which root has in most sandboxes; skipped where it has not.
class ListSaveOnAMount : public ListSave
{
protected:
    void SetUp() override
    {
        ListSave::SetUp();
        m_mount = DirBytes() + "/mnt";
        ASSERT_EQ(::mkdir(m_mount.constData(), 0755), 0);
        if (::mount("velmora-test", m_mount.constData(), "tmpfs", 0, "size=64k") != 0)
            GTEST_SKIP() << "cannot mount a tmpfs here: " << std::strerror(errno);
        m_mounted = true;
    }
    void TearDown() override
    {
        if (m_mounted)
            ::umount2(m_mount.constData(), MNT_DETACH);
        ListSave::TearDown();
    }

    QByteArray m_mount;
    bool m_mounted = false;
};

TEST_F(ListSaveOnAMount, AFullDiskAndAReadOnlyMountKeepTheOldFile)
{
    const QString list = FileName::Decode(m_mount + "/MD5SUMS");
    WriteFile(list, "old\n");

    // Twice the room there is.
    auto failure = Save(list, QString(128 * 1024, QLatin1Char('x')));
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->GetErrorMessage(), QStringLiteral("Disk full while accessing ") + list + QLatin1Char('.'));
    EXPECT_EQ(ReadFile(list), "old\n");
    EXPECT_EQ(RawEntries(m_mount), QList<QByteArray>{"MD5SUMS"});

    ASSERT_EQ(::mount(nullptr, m_mount.constData(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr), 0)
        << std::strerror(errno);
    for (const QString& target : {list, FileName::Decode(m_mount + "/new.md5")}) {
        failure = Save(target, QStringLiteral("new\r\n"));
        ASSERT_TRUE(failure);
        EXPECT_EQ(failure->GetErrorMessage(), QStringLiteral("Access to ") + target + QStringLiteral(" was denied."));
    }
    EXPECT_EQ(ReadFile(list), "old\n");
    EXPECT_EQ(RawEntries(m_mount), QList<QByteArray>{"MD5SUMS"});
}

// Until Commit the new text has no name in the folder, so a save killed part
// way leaves nothing behind.
TEST_F(ListSave, TheNewFileHasNoNameUntilItIsComplete)
{
    for (const QByteArray& name : {QByteArray("MD5SUMS"), QByteArray("caf\xe9.md5")}) {
        WriteFile(At(name), "old\n");
        {
            CListFileWriter writer(At(name));
            writer.WriteString(QString(3 << 20, QLatin1Char('n')));   // more than one flush
            EXPECT_EQ(RawEntries(DirBytes()), QList<QByteArray>{name});
        }
        EXPECT_EQ(ReadFile(At(name)), "old\n");
        EXPECT_EQ(RawEntries(DirBytes()), QList<QByteArray>{name});
        RemoveTree(DirBytes());
    }
}

// ---- file systems that keep no owner or mode, or have no unnamed files ----

// For each of the save's replaceable calls, 0: it goes through; else it
// fails with that error.
struct FileSystemErrors {
    int openUnnamed = 0, fchmod = 0, fchown = 0;
};

// The save's system calls replaced, as a FAT file system through FUSE or
// one without O_TMPFILE answers them; put back when it goes.
class FileSystemFaults
{
public:
    using Errors = FileSystemErrors;
    explicit FileSystemFaults(Errors errors) : m_saved(ListFileSystemCalls())
    {
        s_errors = errors;
        ListFileCalls& calls = ListFileSystemCalls();
        calls.openUnnamed = [](const char* folder, int flags, mode_t mode) {
            return s_errors.openUnnamed ? (errno = s_errors.openUnnamed, -1) : s_real.openUnnamed(folder, flags, mode);
        };
        calls.fchmod = [](int fd, mode_t mode) {
            return s_errors.fchmod ? (errno = s_errors.fchmod, -1) : s_real.fchmod(fd, mode);
        };
        calls.fchown = [](int fd, uid_t uid, gid_t gid) {
            return s_errors.fchown ? (errno = s_errors.fchown, -1) : s_real.fchown(fd, uid, gid);
        };
        s_real = m_saved;
    }
    ~FileSystemFaults() { ListFileSystemCalls() = m_saved; }
    FileSystemFaults(const FileSystemFaults&) = delete;
    FileSystemFaults& operator=(const FileSystemFaults&) = delete;

private:
    const ListFileCalls m_saved;
    static inline Errors s_errors;
    static inline ListFileCalls s_real;
};

struct FileSystemCase {
    const char* name;
    FileSystemFaults::Errors errors;
    bool otherOwner;   // the old list belongs to another user (needs root)
};

void PrintTo(const FileSystemCase& c, std::ostream* os)
{
    *os << c.name;
}

class ListSaveOnFileSystem : public ListSave, public ::testing::WithParamInterface<FileSystemCase> {};

// Where owners and modes are not kept, the list is saved all the same, new
// or over an old one, and nothing is left beside it.
TEST_P(ListSaveOnFileSystem, SavesWithoutOwnerOrMode)
{
    const FileSystemCase& c = GetParam();
    if (c.otherOwner && !IsRoot())
        GTEST_SKIP() << "giving a file another user needs root";
    const FileSystemFaults faults(c.errors);
    for (const QByteArray& name : {QByteArray("MD5SUMS"), QByteArray("caf\xe9.md5")}) {
        SCOPED_TRACE(name.constData());
        auto failure = Save(At(name), QStringLiteral("first\r\n"));
        ASSERT_FALSE(failure) << failure->GetErrorMessage().toStdString();
        EXPECT_EQ(ReadFile(At(name)), "first\r\n");
        if (c.otherOwner) {
            ASSERT_EQ(::chown((DirBytes() + '/' + name).constData(), kOtherUser, kTeam), 0);
        }
        failure = Save(At(name), QStringLiteral("second\r\n"));
        ASSERT_FALSE(failure) << failure->GetErrorMessage().toStdString();
        EXPECT_EQ(ReadFile(At(name)), "second\r\n");
        EXPECT_EQ(RawEntries(DirBytes()), QList<QByteArray>{name});
        RemoveTree(DirBytes());
    }
}

INSTANTIATE_TEST_SUITE_P(Table, ListSaveOnFileSystem, ::testing::Values(
    FileSystemCase{"fuseFatNoChmod", {0, ENOSYS, 0}, false},
    FileSystemCase{"exfatChmodNotSupported", {0, EOPNOTSUPP, 0}, false},
    FileSystemCase{"vfatChmodRefused", {0, EPERM, 0}, false},
    FileSystemCase{"noUnnamedFiles", {EOPNOTSUPP, 0, 0}, false},
    FileSystemCase{"noUnnamedFilesNoChmod", {EOPNOTSUPP, ENOSYS, 0}, false},
    FileSystemCase{"noChownOtherUsersList", {0, ENOSYS, ENOSYS}, true},
    FileSystemCase{"chownNotSupportedOtherUsersList", {EOPNOTSUPP, EOPNOTSUPP, EOPNOTSUPP}, true}),
    [](const auto& row) { return std::string(row.param.name); });

// Any other failure of them still fails the save, keeping the old file.
TEST_F(ListSave, AFailedChmodOtherwiseStillFailsTheSave)
{
    WriteFile(At("MD5SUMS"), "old\n");
    const FileSystemFaults faults({0, EIO, 0});
    const auto failure = Save(At("MD5SUMS"), QStringLiteral("new\r\n"));
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->GetErrorMessage(),
              QStringLiteral("A hardware I/O error was reported while accessing ") + At("MD5SUMS") + QLatin1Char('.'));
    EXPECT_EQ(ReadFile(At("MD5SUMS")), "old\n");
    EXPECT_EQ(RawEntries(DirBytes()), QList<QByteArray>{"MD5SUMS"});
}

// A process id that no process has any more: a child's, once it is reaped.
pid_t GonePid()
{
    const pid_t child = ::fork();
    if (child == 0)
        ::_exit(0);
    int status = 0;
    ::waitpid(child, &status, 0);
    return child;
}

// Without unnamed files the new file has a name for the while, with the
// process id in it; a later save removes such files whose process is gone
// and no one writes, and leaves every other.
TEST_F(ListSave, ANamedNewFileCarriesThePidAndLeftoversOfGoneProcessesAreRemoved)
{
    const FileSystemFaults faults({EOPNOTSUPP, 0, 0});
    WriteFile(At("MD5SUMS"), "old\n");
    const QByteArray mine = ".velmora-" + QByteArray::number(::getpid()) + '-';
    {
        CListFileWriter writer(At("MD5SUMS"));
        writer.WriteString(QString(3 << 20, QLatin1Char('n')));
        const QList<QByteArray> entries = RawEntries(DirBytes());
        ASSERT_EQ(entries.size(), 2);
        EXPECT_TRUE(entries.contains("MD5SUMS"));
        const QByteArray temp = entries[0] == "MD5SUMS" ? entries[1] : entries[0];
        EXPECT_TRUE(temp.startsWith(mine)) << temp.constData();
        EXPECT_EQ(temp.size(), mine.size() + 6) << temp.constData();
        EXPECT_TRUE(CListFileWriter::IsTemporaryName(temp));
    }
    EXPECT_EQ(RawEntries(DirBytes()), QList<QByteArray>{"MD5SUMS"});

    const QByteArray gone = ".velmora-" + QByteArray::number(GonePid()) + "-Ab12Yz";
    const QByteArray goneHeld = ".velmora-" + QByteArray::number(GonePid()) + "-held00";
    const QByteArray alive = mine + "live99";
    const QByteArray notOurs = ".velmora-" + QByteArray::number(GonePid()) + "-toolong";
    for (const QByteArray& name : {gone, goneHeld, alive, notOurs})
        WriteFile(At(name), "part of a list");
    ASSERT_EQ(::mkdir((DirBytes() + "/.velmora-" + QByteArray::number(GonePid()) + "-folder").constData(), 0755), 0);
    // Held open for writing by a writer this process cannot see as alive.
    const int writer = ::open((DirBytes() + '/' + goneHeld).constData(), O_WRONLY | O_CLOEXEC);
    ASSERT_GE(writer, 0);
    const auto failure = Save(At("MD5SUMS"), QStringLiteral("new\r\n"));
    ::close(writer);
    ASSERT_FALSE(failure) << failure->GetErrorMessage().toStdString();
    EXPECT_EQ(ReadFile(At("MD5SUMS")), "new\r\n");
    QList<QByteArray> left = RawEntries(DirBytes());
    std::sort(left.begin(), left.end());
    EXPECT_FALSE(left.contains(gone));
    EXPECT_TRUE(left.contains(goneHeld));
    EXPECT_TRUE(left.contains(alive));
    EXPECT_TRUE(left.contains(notOurs));
    EXPECT_EQ(left.size(), 5) << left.join(' ').constData();
}

TEST(ListSaveNames, TemporaryNamesAreKnown)
{
    for (const char* name : {".velmora-1-abcdef", ".velmora-4194304-A1b2C3", ".velmora-77-000000"})
        EXPECT_TRUE(CListFileWriter::IsTemporaryName(name)) << name;
    for (const char* name : {".velmora-abcdef", ".velmora--abcdef", ".velmora-12-abcde", ".velmora-12-abcdefg",
                             ".velmora-1x-abcdef", ".velmora-12-abc.ef", "velmora-12-abcdef", ".velmora-12-abcdef.md5", ""})
        EXPECT_FALSE(CListFileWriter::IsTemporaryName(name)) << name;
}

} // namespace
