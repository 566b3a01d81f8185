// CFile: 1024-byte requests served from a large buffer, the end of the file,
// and a closed file.
#include "File.h"
#include "FileException.h"
#include "FolderCache.h"
#include "TestFiles.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cerrno>
#include <fcntl.h>
#include <linux/capability.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

namespace {

// Whether a writer may open `path` now without waiting: a read lease held on
// the file turns a non-blocking open for writing away with EWOULDBLOCK.
bool WriterGetsIn(const QString& path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    ::close(fd);
    return true;
}

// Takes CAP_LEASE out of this thread's effective set for the scope, so that
// a file of another owner can be opened but not leased, as for an ordinary
// user reading system files.
class LeaseRightDropped
{
public:
    LeaseRightDropped()
    {
        if (::syscall(SYS_capget, &m_header, m_saved) != 0)
            return;
        __user_cap_data_struct dropped[2] = {m_saved[0], m_saved[1]};
        dropped[CAP_LEASE / 32].effective &= ~(1u << (CAP_LEASE % 32));
        m_dropped = ::syscall(SYS_capset, &m_header, dropped) == 0;
    }
    ~LeaseRightDropped()
    {
        if (m_dropped)
            ::syscall(SYS_capset, &m_header, m_saved);
    }
    bool Dropped() const { return m_dropped; }

private:
    __user_cap_header_struct m_header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct m_saved[2] {};
    bool m_dropped = false;
};

class CFileTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }

    QString Make(qsizetype size)
    {
        m_bytes = QByteArray(size, '\0');
        for (qsizetype i = 0; i < size; ++i)
            m_bytes[i] = char((i * 131) ^ (i >> 9));
        const QString path = m_dir.filePath(QStringLiteral("f%1").arg(size));
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        EXPECT_EQ(f.write(m_bytes), size);
        return path;
    }

    QTemporaryDir m_dir;
    QByteArray m_bytes;
};

// Requests of any size read the file in order, whole, however they fall
// across the internal buffer; only the end gives 0, and it keeps giving 0.
TEST_F(CFileTest, ReadsTheWholeFileInOrder)
{
    const qsizetype buf = qsizetype(CFile::kBufferSize);
    for (const qsizetype size : {qsizetype(0), qsizetype(1), qsizetype(1024), buf, buf + 1, 3 * buf + 5})
        for (const uint32_t request : {1u, 1000u, 1024u, uint32_t(CFile::kDirectRead), uint32_t(buf) + 7u}) {
            SCOPED_TRACE(testing::Message() << "size " << size << ", request " << request);
            CFile file(Make(size));
            QByteArray got;
            std::vector<char> chunk(request);
            while (const uint32_t n = file.Read(chunk.data(), request)) {
                ASSERT_LE(n, request);
                got.append(chunk.data(), n);
                if (got.size() < size) {
                    ASSERT_EQ(n, request) << "only the last piece is short";
                }
            }
            EXPECT_EQ(got, m_bytes);
            EXPECT_EQ(file.Read(chunk.data(), request), 0u);
        }
}

// The size at open only spares the read that would find the end: bytes
// appended after the open are still read, through the buffer or straight
// into the caller's memory alike.
TEST_F(CFileTest, BytesAppendedAfterTheOpenAreReadToo)
{
    for (const uint32_t request : {1024u, uint32_t(CFile::kDirectRead)}) {
        SCOPED_TRACE(testing::Message() << "request " << request);
        const QString path = Make(5000);
        CFile file(path);
        QFile more(path);
        ASSERT_TRUE(more.open(QIODevice::Append));
        ASSERT_EQ(more.write("tail"), 4);
        more.close();
        QByteArray got;
        std::vector<char> chunk(request);
        while (const uint32_t n = file.Read(chunk.data(), request))
            got.append(chunk.data(), n);
        EXPECT_EQ(got, m_bytes + "tail");
    }
}

TEST_F(CFileTest, ReadAfterCloseThrowsAndCloseTwiceIsHarmless)
{
    const QString path = Make(10);
    CFile file(path);
    file.Close();
    file.Close();
    char c;
    try {
        file.Read(&c, 1);
        FAIL() << "read from a closed file";
    } catch (const CFileException& e) {
        EXPECT_EQ(e.m_cause, CFileException::invalidFile);
        EXPECT_EQ(e.m_strFileName, path);
    }
}

TEST_F(CFileTest, OpenFailureCarriesThePathAsGiven)
{
    const QString path = m_dir.path() + QStringLiteral("/./missing");
    try {
        CFile file(path);
        FAIL() << "opened a missing file";
    } catch (const CFileException& e) {
        EXPECT_EQ(e.m_cause, CFileException::fileNotFound);
        EXPECT_EQ(e.m_lOsError, ENOENT);
        EXPECT_EQ(e.m_strFileName, path);
    }
    try {
        CFile file(QString::fromUtf8("a\0b", 3));
        FAIL() << "opened a name with a NUL in it";
    } catch (const CFileException& e) {
        EXPECT_EQ(e.m_cause, CFileException::badPath);
    }
}

// The ways of opening a file read the same bytes, and a writer is never kept
// out past the first read: with Reading::AtOnce the writers' probe keeps its
// lease until that read (closing a file it read whole), otherwise it lets it
// go at once. Sizes: empty, within one read, exactly one direct read, and
// over the internal buffer.
TEST_F(CFileTest, EveryWayOfOpeningReadsTheSameAndLetsWritersInAfterTheFirstRead)
{
    std::vector<unsigned char> buffer(CFile::kBufferSize);
    CFolderCache folders;
    const qsizetype sizes[] = {0, 1000, qsizetype(CFile::kDirectRead), qsizetype(CFile::kBufferSize) + 5};
    for (const qsizetype size : sizes)
        for (const CFile::Reading reading : {CFile::Reading::Later, CFile::Reading::AtOnce})
            for (CFolderCache* cache : {static_cast<CFolderCache*>(nullptr), &folders}) {
                SCOPED_TRACE(testing::Message() << "size " << size << (reading == CFile::Reading::AtOnce ? ", at once" : ", later")
                                                << (cache ? ", folder cache" : ""));
                const QString path = Make(size);
                CFile file(path, buffer.data(), cache, reading);
                EXPECT_EQ(file.GetLength(), uint64_t(size));
                if (reading == CFile::Reading::Later) {
                    EXPECT_TRUE(WriterGetsIn(path)) << "the probe kept its lease";
                }
                std::vector<char> chunk(CFile::kDirectRead);
                QByteArray got;
                const uint32_t first = file.Read(chunk.data(), uint32_t(chunk.size()));
                got.append(chunk.data(), first);
                EXPECT_TRUE(WriterGetsIn(path)) << "a writer is kept out after the first read";
                while (const uint32_t n = file.Read(chunk.data(), uint32_t(chunk.size())))
                    got.append(chunk.data(), n);
                EXPECT_EQ(got, m_bytes);
                EXPECT_EQ(file.Read(chunk.data(), 1), 0u) << "the end keeps giving 0";
            }
}

// A file whose writers cannot be probed (another owner's, without the right
// to lease it) is still checked to be a regular file and read whole, in
// every way of opening it.
TEST_F(CFileTest, AFileThatCannotBeLeasedIsStillReadWhole)
{
    const QString path = Make(qsizetype(CFile::kBufferSize) + 77);
    const QByteArray native = QFile::encodeName(path);
    if (::chown(native.constData(), 65534, 65534) != 0)
        GTEST_SKIP() << "needs root, to give the file to another owner";
    const LeaseRightDropped noLease;
    ASSERT_TRUE(noLease.Dropped());
    const int probe = ::open(native.constData(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(probe, 0);
    EXPECT_NE(::fcntl(probe, F_SETLEASE, F_RDLCK), 0) << "the lease should be refused here";
    ::close(probe);

    std::vector<unsigned char> buffer(CFile::kBufferSize);
    CFolderCache folders;
    for (const CFile::Reading reading : {CFile::Reading::Later, CFile::Reading::AtOnce}) {
        CFile file(path, buffer.data(), &folders, reading);
        EXPECT_EQ(file.GetLength(), uint64_t(m_bytes.size()));
        std::vector<char> chunk(1000);
        QByteArray got;
        while (const uint32_t n = file.Read(chunk.data(), uint32_t(chunk.size())))
            got.append(chunk.data(), n);
        EXPECT_EQ(got, m_bytes);
    }
}

// The first read made only from memory: a file in memory is read as Read
// would; one still on the disk is not read, lets writers in, and is then
// read whole by Read.
TEST_F(CFileTest, AFirstReadFromMemoryOnlyLeavesAFileOnTheDiskForLater)
{
    std::vector<unsigned char> buffer(CFile::kBufferSize);
    std::vector<char> chunk(CFile::kDirectRead);
    for (const bool onDisk : {false, true}) {
        SCOPED_TRACE(onDisk ? "on the disk" : "in memory");
        const QString path = Make(qsizetype(CFile::kBufferSize) * 2 + 3);
        if (onDisk && !testfiles::DropFromMemory(path))
            GTEST_SKIP() << "this file system keeps files in memory";
        CFile file(path, buffer.data(), nullptr, CFile::Reading::AtOnce);
        uint32_t got = 12345;
        const bool read = file.ReadIfCached(chunk.data(), uint32_t(chunk.size()), got);
        EXPECT_EQ(read, !onDisk);
        QByteArray all(chunk.data(), read ? got : 0);
        EXPECT_EQ(got, read ? uint32_t(chunk.size()) : 0u);
        EXPECT_TRUE(WriterGetsIn(path)) << "the lease was let go";
        while (const uint32_t n = file.Read(chunk.data(), uint32_t(chunk.size())))
            all.append(chunk.data(), n);
        EXPECT_EQ(all, m_bytes);
    }
}

// A process short of descriptors: the folders held open are let go so that
// the file itself opens, rather than failing with "too many open files" (a
// desktop starts programs with a soft limit of 1,024), whether the opener's
// own cache holds them or another worker's, on a thread of its own.
TEST_F(CFileTest, FoldersHeldOpenMakeWayForTheFileWhenDescriptorsRunOut)
{
    QStringList paths;
    for (int k = 0; k < 12; ++k) {
        ASSERT_TRUE(QDir(m_dir.path()).mkdir(QString("d%1").arg(k)));
        paths << m_dir.filePath(QString("d%1/f").arg(k));
        QFile f(paths.back());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("abc");
    }
    std::vector<unsigned char> buffer(CFile::kBufferSize);
    for (const bool another : {false, true}) {
        SCOPED_TRACE(another ? "another worker's folders" : "its own folders");
        CFolderCache own;
        // Another worker holds as many folders as it may, and waits.
        std::mutex mutex;
        std::condition_variable changed;
        bool filled = false, done = false;
        std::thread worker;
        if (another) {
            worker = std::thread([&] {
                CFolderCache theirs;
                {
                    const auto hold = theirs.Hold();
                    for (int k = 0; k < 40; ++k) {
                        const QByteArray sub = QFile::encodeName(m_dir.filePath(QString("t%1").arg(k)));
                        ::mkdir(sub.constData(), 0700);
                        theirs.Locate(sub + "/x");
                    }
                }
                std::unique_lock lock(mutex);
                filled = true;
                changed.notify_all();
                changed.wait(lock, [&] { return done; });
            });
            std::unique_lock lock(mutex);
            changed.wait(lock, [&] { return filled; });
        }
        rlimit saved {};
        ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &saved), 0);
        // Room for five descriptors more; none when another worker's
        // folders take the room (the limit at the lowest number free).
        const int lowestFree = ::dup(0);
        ASSERT_GE(lowestFree, 0);
        ::close(lowestFree);
        rlimit low = saved;
        low.rlim_cur = rlim_t(lowestFree) + (another ? 0 : 5);
        ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &low), 0);
        std::vector<QString> failed;
        for (const QString& path : paths) {
            try {
                CFile file(path, buffer.data(), &own, CFile::Reading::AtOnce);
                char c[8];
                EXPECT_EQ(file.Read(c, sizeof c), 3u);
            } catch (const CFileException& e) {
                failed.push_back(path + ": " + e.GetErrorMessage());
            }
        }
        ::setrlimit(RLIMIT_NOFILE, &saved);
        if (another) {
            {
                std::lock_guard lock(mutex);
                done = true;
            }
            changed.notify_all();
            worker.join();
        }
        EXPECT_TRUE(failed.empty()) << failed.front().toStdString();
    }
}

// The start raises the soft limit of descriptors to the hard one.
TEST(AllowManyOpenFiles, RaisesTheSoftLimitToTheHardOne)
{
    rlimit saved {};
    ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &saved), 0);
    rlimit low = saved;
    low.rlim_cur = std::min<rlim_t>(saved.rlim_max, 1024);
    ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &low), 0);
    CFile::AllowManyOpenFiles();
    rlimit now {};
    ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &now), 0);
    EXPECT_EQ(now.rlim_cur, saved.rlim_max);
    ::setrlimit(RLIMIT_NOFILE, &saved);
}

// Closing a file read whole at its first read is the file's business: a
// caller's Close afterwards still makes reads throw.
TEST_F(CFileTest, ACloseAfterTheEndWasReadStillEndsReading)
{
    std::vector<unsigned char> buffer(CFile::kBufferSize);
    const QString path = Make(10);
    CFile file(path, buffer.data(), nullptr, CFile::Reading::AtOnce);
    char c[16];
    EXPECT_EQ(file.Read(c, sizeof c), 10u);
    file.Close();
    EXPECT_THROW(file.Read(c, 1), CFileException);
}

// The folder cache: a path is found through its folder's descriptor and its
// last name; paths it cannot split, or whose folder cannot be opened, are
// left whole so that the error is the full path's own. A folder is opened
// once however many of its files are looked up.
TEST_F(CFileTest, FolderCacheSplitsPathsAndHoldsEachFolderOnce)
{
    ASSERT_TRUE(QDir(m_dir.path()).mkpath(QStringLiteral("sub")));
    const QByteArray root = QFile::encodeName(m_dir.path());
    struct Case {
        QByteArray path;
        bool inFolder;        // found through a folder descriptor
        const char* name;     // the name passed on
    };
    const Case cases[] = {
        {root + "/sub/a.txt", true, "a.txt"},
        {root + "/sub/b.txt", true, "b.txt"},
        {"/etc", true, "etc"},
        {"plain-name", false, "plain-name"},
        {root + "/sub/", false, nullptr},
        {root + "/no-such-folder/a.txt", false, nullptr},
        {root + "/f10/a.txt", false, nullptr},   // a file, not a folder
    };
    Make(10);
    CFolderCache folders;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        const CFolderCache::Place place = folders.Locate(c.path);
        if (c.inFolder) {
            EXPECT_NE(place.folder, AT_FDCWD);
            EXPECT_STREQ(place.name, c.name);
        } else {
            EXPECT_EQ(place.folder, AT_FDCWD);
            EXPECT_EQ(place.name, c.path.constData());
        }
    }
    EXPECT_EQ(folders.Held(), 2u) << "sub and /, each once";

    // Past its capacity the cache starts again rather than growing.
    for (std::size_t k = 0; k <= CFolderCache::kCapacity; ++k) {
        const QByteArray sub = root + "/many" + QByteArray::number(qulonglong(k));
        ASSERT_EQ(::mkdir(sub.constData(), 0700), 0);
        EXPECT_NE(folders.Locate(sub + "/x").folder, AT_FDCWD);
    }
    EXPECT_LE(folders.Held(), CFolderCache::kCapacity);
}

// A file opened through the cache fails as the full path does.
TEST_F(CFileTest, OpeningThroughTheFolderCacheFailsAsTheFullPathDoes)
{
    std::vector<unsigned char> buffer(CFile::kBufferSize);
    CFolderCache folders;
    const QString missing[] = {m_dir.filePath(QStringLiteral("missing")),
                               m_dir.filePath(QStringLiteral("no-folder/missing"))};
    for (const QString& path : missing) {
        SCOPED_TRACE(path.toStdString());
        try {
            CFile file(path, buffer.data(), &folders, CFile::Reading::AtOnce);
            FAIL() << "opened a missing file";
        } catch (const CFileException& e) {
            EXPECT_EQ(e.m_cause, CFileException::fileNotFound);
            EXPECT_EQ(e.m_strFileName, path);
        }
    }
    try {
        CFile file(m_dir.path(), buffer.data(), &folders, CFile::Reading::AtOnce);
        FAIL() << "opened a folder";
    } catch (const CFileException& e) {
        EXPECT_EQ(e.m_cause, CFileException::accessDenied);
    }
}

} // namespace
