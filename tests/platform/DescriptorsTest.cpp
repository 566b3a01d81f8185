// A thread's own descriptor table: it keeps the standard streams and drops
// the rest of the process's descriptors, what it opens stays its own and
// that of the threads it starts, and the process's descriptors are left as
// they were.
#include "Descriptors.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <thread>
#include <utility>

namespace {

bool IsOpen(int fd)
{
    return ::fcntl(fd, F_GETFD) != -1;
}

// The file behind `fd`, or nothing (0, 0) when it is not open.
std::pair<dev_t, ino_t> FileOf(int fd)
{
    struct stat st {};
    if (::fstat(fd, &st) != 0)
        return {0, 0};
    return {st.st_dev, st.st_ino};
}

TEST(OwnDescriptorTable, KeepsTheStandardStreamsAndLeavesTheProcessTableAlone)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QByteArray path = QFile::encodeName(dir.filePath(QStringLiteral("own")));
    int pipeFds[2];
    ASSERT_EQ(::pipe2(pipeFds, O_CLOEXEC), 0);
    std::pair<dev_t, ino_t> streamsBefore[3], streams[3];
    for (int fd = 0; fd < 3; ++fd)
        streamsBefore[fd] = FileOf(fd);
    bool taken = false;
    bool pipeSeen = true;
    int own = -1;
    std::pair<dev_t, ino_t> ownFile{}, seenByChild{};
    std::thread worker([&] {
        taken = descriptors::TakeOwnTable();
        if (!taken)
            return;
        for (int fd = 0; fd < 3; ++fd)
            streams[fd] = FileOf(fd);
        pipeSeen = IsOpen(pipeFds[0]) || IsOpen(pipeFds[1]);
        own = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        ownFile = FileOf(own);
        // A thread it starts shares its table.
        std::thread child([&] { seenByChild = FileOf(own); });
        child.join();
    });
    worker.join();
    if (!taken)
        GTEST_SKIP() << "no table of its own here (an older kernel, or ThreadSanitizer's build)";
    for (int fd = 0; fd < 3; ++fd)
        EXPECT_EQ(streams[fd], streamsBefore[fd]) << "standard stream " << fd;
    EXPECT_FALSE(pipeSeen) << "the process's other descriptors were copied in";
    ASSERT_GE(own, 3);
    EXPECT_NE(ownFile.second, 0u);
    EXPECT_EQ(seenByChild, ownFile);
    // The worker's file went with its table, and never was in the process's.
    EXPECT_NE(FileOf(own), ownFile);
    // The process's pipe still works: the worker closed only its copies.
    ASSERT_TRUE(IsOpen(pipeFds[0]) && IsOpen(pipeFds[1]));
    ASSERT_EQ(::write(pipeFds[1], "x", 1), 1);
    char c = 0;
    EXPECT_EQ(::read(pipeFds[0], &c, 1), 1);
    EXPECT_EQ(c, 'x');
    ::close(pipeFds[0]);
    ::close(pipeFds[1]);
}

} // namespace
