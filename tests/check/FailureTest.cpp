// Lists that cannot be opened or saved: one box each, and nothing is lost.
#include "BlockedFifoWriter.h"
#include "RowFixture.h"
#include "CheckTestSupport.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <cstring>
#include <sys/mount.h>
#include <unistd.h>

using namespace checktest;

namespace {

class ListFailures : public CheckFixture
{
protected:
    // Some rows and a document state worth keeping.
    void SomeState()
    {
        AddRow(m_list, {"/x/a", "a", kDigestA, ""});
        AddRow(m_list, {"/x/b", "b", "", kDigestAbc});
        m_doc.m_bFirstUpdateDone = true;
        m_doc.m_bVerifyPending = true;
        m_doc.m_nFileCount = 7;
        m_doc.m_nPassedCount = 3;
        m_doc.m_nModifiedCount = 1;
        m_rowsBefore = Rows(m_list);
        m_docBefore = StateOf(m_doc);
    }
    void ExpectNothingLost()
    {
        EXPECT_EQ(Rows(m_list), m_rowsBefore);
        EXPECT_EQ(StateOf(m_doc), m_docBefore);
    }
    void ExpectOneBox(const QString& text)
    {
        ASSERT_EQ(m_ui.boxes.size(), 1u);
        EXPECT_EQ(m_ui.boxes[0].caption, "velmora");
        EXPECT_EQ(m_ui.boxes[0].icon(), MB_ICONEXCLAMATION);
        EXPECT_EQ(m_ui.boxes[0].text, text);
    }

    std::vector<Row> m_rowsBefore;
    DocState m_docBefore{};
};

TEST_F(ListFailures, AMissingListShowsOneBoxAndKeepsTheRows)
{
    SomeState();
    m_ui.AnswerFileDialog(PathOf("MD5SUMS"));
    m_commands.OnOpenListFile();
    ExpectOneBox(PathOf("MD5SUMS") + " was not found.");
    ExpectNothingLost();
}

TEST_F(ListFailures, AFolderChosenAsListShowsOneBoxAndKeepsTheRows)
{
    SomeState();
    QDir().mkpath(PathOf("folder.md5"));
    m_ui.AnswerFileDialog(PathOf("folder.md5"));
    m_commands.OnOpenListFile();
    ExpectOneBox("Access to " + PathOf("folder.md5") + " was denied.");
    ExpectNothingLost();
}

// A FIFO is refused by its type before any open: a program waiting to write
// into it is neither woken nor, once we would have closed it again, killed.
TEST_F(ListFailures, AFifoChosenAsListIsRefusedWithoutWakingItsWriter)
{
    SomeState();
    BlockedFifoWriter writer(QFile::encodeName(PathOf("fifo.md5")).toStdString());
    ASSERT_TRUE(writer.ok());
    m_ui.AnswerFileDialog(PathOf("fifo.md5"));
    m_commands.OnOpenListFile();
    ExpectOneBox("Access to " + PathOf("fifo.md5") + " was denied.");
    ExpectNothingLost();
    EXPECT_FALSE(writer.Woke(300)) << "the FIFO was opened";
    const int status = writer.Release();
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "writer status " << status;
}

TEST_F(ListFailures, SavingIntoAMissingFolderShowsOneBoxNamingTheFile)
{
    SomeState();
    const QString target = PathOf("no such folder/MD5SUMS");
    SaveTo(target);
    ExpectOneBox(target + " was not found.");
    ExpectNothingLost();
    EXPECT_FALSE(QFileInfo::exists(PathOf("no such folder")));
}

TEST_F(ListFailures, SavingOverAFolderShowsOneBoxAndLeavesTheFolder)
{
    SomeState();
    QDir().mkpath(PathOf("taken/inside"));
    SaveTo(PathOf("taken"));
    ExpectOneBox("Access to " + PathOf("taken") + " was denied.");
    ExpectNothingLost();
    EXPECT_TRUE(QFileInfo(PathOf("taken/inside")).isDir());
}

// A file system with 64 KiB, full, holding an older list: the save fails as
// the disk is full, and the older list is still all there.
class FullDisk : public ListFailures
{
protected:
    void SetUp() override
    {
        ListFailures::SetUp();
        m_mount = PathOf("small");
        QDir().mkpath(m_mount);
        if (::mount("tmpfs", QFile::encodeName(m_mount).constData(), "tmpfs", 0, "size=64k") != 0)
            GTEST_SKIP() << "cannot mount a tmpfs here: " << std::strerror(errno);
        m_mounted = true;
    }
    void TearDown() override
    {
        if (m_mounted)
            ::umount2(QFile::encodeName(m_mount).constData(), MNT_DETACH);
    }

    QString m_mount;
    bool m_mounted = false;
};

TEST_F(FullDisk, SavingOntoAFullDiskShowsOneBoxAndKeepsTheOldList)
{
    const QString list = m_mount + "/MD5SUMS";
    const QByteArray old = kDigestA.toLatin1() + "  old.txt\r\n";
    WriteFile(list, old);
    // Fill what is left.
    {
        QFile filler(m_mount + "/filler");
        ASSERT_TRUE(filler.open(QIODevice::WriteOnly));
        const QByteArray block(4096, 'f');
        while (filler.write(block) == block.size() && filler.flush()) {
        }
    }
    for (int i = 0; i < 2000; ++i)
        AddRow(m_list, {"/x/" + QString::number(i), "file-" + QString::number(i), kDigestA, ""});
    m_rowsBefore = Rows(m_list);
    m_docBefore = StateOf(m_doc);

    SaveTo(list);
    ExpectOneBox("Disk full while accessing " + list + ".");
    ExpectNothingLost();
    EXPECT_EQ(ReadFile(list), old);
    // No temporary file is left behind.
    EXPECT_EQ(QDir(m_mount).entryList(QDir::Files, QDir::Name), (QStringList{"MD5SUMS", "filler"}));
}

} // namespace

namespace {

// Files that are no checksum list: a line of more than 1 MiB stops the load
// with one box, and a list loaded before stays exactly as it was, kept
// digests and selection included.
class NotAList : public ListFailures
{
protected:
    void LoadedAndRun()
    {
        WriteFile(PathOf("data/a"), kA);
        WriteFile(PathOf("data/b"), "changed");
        LoadList("data/MD5SUMS", kDigestA.toLatin1() + "  a\n" + kDigestAbc.toLatin1() + "  b\n");
        m_commands.OnRunCheck();
        m_list.SetItemState(1, LVIS_SELECTED, LVIS_SELECTED);
        ASSERT_EQ(m_list.GetItemText(0, 2), "File Modify");
        m_rowsBefore = Rows(m_list);
        m_docBefore = StateOf(m_doc);
        m_digestsBefore = {KeptDigestText(m_list, 0), KeptDigestText(m_list, 1)};
    }
    void ExpectListAsBefore()
    {
        ExpectNothingLost();
        EXPECT_EQ(KeptDigestText(m_list, 0), m_digestsBefore[0]);
        EXPECT_EQ(KeptDigestText(m_list, 1), m_digestsBefore[1]);
        EXPECT_EQ(m_list.GetItemState(0, LVIS_SELECTED), 0u);
        EXPECT_EQ(m_list.GetItemState(1, LVIS_SELECTED), LVIS_SELECTED);
    }
    std::vector<QString> m_digestsBefore;
};

TEST_F(NotAList, ALineOfTwoMebibytesGivesOneBoxAndKeepsTheLoadedList)
{
    LoadedAndRun();
    LoadList("long.md5", kDigestA.toLatin1() + "  ok\n" + QByteArray(2 << 20, 'n') + "\nmore\n");
    ExpectOneBox(PathOf("long.md5") + " is not a checksum list: line 2 is longer than 1 MiB.");
    ExpectListAsBefore();
}

TEST_F(NotAList, ABinaryFileGivesOneBoxAndKeepsTheLoadedList)
{
    LoadedAndRun();
    // Like a disk image: a run of NUL bytes, then bytes of every other value.
    QByteArray image(1 << 20, '\0');
    for (int i = 0; i < (1 << 20); ++i) {
        const char c = static_cast<char>((i * 7919) & 0xff);
        image += c == '\n' ? '\0' : c;
    }
    LoadList("debian.iso", image);
    ExpectOneBox(PathOf("debian.iso") + " is not a checksum list: line 1 is longer than 1 MiB.");
    ExpectListAsBefore();
}

TEST_F(NotAList, AListWhoseLongestLineIsTheLimitLoads)
{
    LoadedAndRun();
    // 32 + 2 + name bytes = exactly 1 MiB, then CR LF.
    const QByteArray name((1 << 20) - 34, 'n');
    LoadList("edge.md5", kDigestAbc.toLatin1() + "  short\r\n" + kDigestA.toLatin1() + "  " + name + "\r\n");
    EXPECT_TRUE(m_ui.boxes.empty());
    ASSERT_EQ(m_list.GetItemCount(), 2);
    EXPECT_EQ(m_list.GetItemText(0, 1), QString::fromLatin1(name));
    EXPECT_EQ(m_list.GetItemText(0, 3), kDigestA);
    EXPECT_EQ(m_list.GetItemText(1, 1), "short");
    EXPECT_TRUE(m_list.GetItemDigest(0).isEmpty());   // new rows keep no old digest
    EXPECT_TRUE(m_list.GetItemDigest(1).isEmpty());
    EXPECT_EQ(m_doc.m_nFileCount, 2);
    EXPECT_TRUE(m_doc.m_bVerifyPending);
}

} // namespace
