// Lists shared with md5sum: a list md5sum wrote verifies here, and a list
// saved here passes md5sum -c.
#include "CheckTestSupport.h"

#include <QProcess>

using namespace checktest;

namespace {

class Md5sum : public CheckFixture
{
protected:
    // Runs `script` with sh in the private folder; its exit code, or -1.
    int Shell(const QString& script, QByteArray* output = nullptr)
    {
        QProcess p;
        p.setWorkingDirectory(m_tmp.path());
        p.start(QStringLiteral("sh"), {QStringLiteral("-c"), script});
        if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit)
            return -1;
        if (output)
            *output = p.readAllStandardOutput();
        return p.exitCode();
    }

    // Files with non-ASCII names (UTF-8 on disk, as Linux names them) and one in a sub-folder.
    void MakeFiles()
    {
        WriteFile(PathOf(QString::fromUtf8("r\xc3\xa9sum\xc3\xa9.pdf")), kA);
        WriteFile(PathOf("plain.txt"), kAbc);
        WriteFile(PathOf(QString::fromUtf8("\xd1\x84\xd0\xb0\xd0\xb9\xd0\xbb.txt")), kMessageDigest);
        WriteFile(PathOf("sub/inner name.bin"), "");
    }
};

TEST_F(Md5sum, AListWrittenByMd5sumVerifiesWithLfAndWithCrLf)
{
    MakeFiles();
    ASSERT_EQ(Shell("md5sum -- *.pdf *.txt sub/* > MD5SUMS"), 0);
    const QByteArray lf = ReadFile(PathOf("MD5SUMS"));
    ASSERT_TRUE(lf.contains("  r\xc3\xa9sum\xc3\xa9.pdf\n")) << lf.toStdString();
    QByteArray crlf = lf;
    crlf.replace("\n", "\r\n");
    WriteFile(PathOf("MD5SUMS.crlf"), crlf);

    for (const char* list : {"MD5SUMS", "MD5SUMS.crlf"}) {
        SCOPED_TRACE(list);
        const int passedBefore = m_doc.m_nPassedCount;
        m_ui.AnswerFileDialog(PathOf(QString::fromLatin1(list)));
        m_commands.OnOpenListFile();
        ASSERT_EQ(m_list.GetItemCount(), 4);
        m_commands.OnRunCheck();
        EXPECT_TRUE(m_ui.boxes.empty()) << m_ui.boxes[0].text.toStdString();
        EXPECT_EQ(m_doc.m_nPassedCount - passedBefore, 4);
        EXPECT_EQ(m_doc.m_nModifiedCount, 0);
        for (int row = 0; row < 4; ++row)
            EXPECT_TRUE(m_list.GetItemText(row, 2).startsWith("File not Modify  "))
                << m_list.GetItemText(row, 0).toStdString();
        // The name cell shows the name as the list's UTF-8 spells it.
        EXPECT_EQ(Rows(m_list)[3].name, QString::fromUtf8("r\xc3\xa9sum\xc3\xa9.pdf"));
        EXPECT_EQ(Rows(m_list)[3].path, PathOf(QString::fromUtf8("r\xc3\xa9sum\xc3\xa9.pdf")));
    }
}

TEST_F(Md5sum, AListSavedFromDigestedRowsPassesMd5sumCheck)
{
    WriteFile(PathOf("plain.txt"), kAbc);
    WriteFile(PathOf("two words.bin"), kA);
    WriteFile(PathOf(QString::fromUtf8("\xd1\x84\xd0\xb0\xd0\xb9\xd0\xbb.txt")), kMessageDigest);
    for (const QString& name : {QStringLiteral("plain.txt"), QStringLiteral("two words.bin"),
                                QString::fromUtf8("\xd1\x84\xd0\xb0\xd0\xb9\xd0\xbb.txt")}) {
        m_ui.AnswerFileDialog(PathOf(name));
        m_commands.OnOpenSingleFile();
    }
    SaveTo(PathOf("MD5SUMS"));
    ASSERT_TRUE(m_ui.boxes.empty());
    QByteArray out;
    EXPECT_EQ(Shell("md5sum -c --strict MD5SUMS", &out), 0) << out.toStdString();
    EXPECT_EQ(out.count(": OK\n"), 3) << out.toStdString();
}

TEST_F(Md5sum, AListLoadedAndSavedAgainStillPassesMd5sumCheckAfterARun)
{
    // Load md5sum's list, take bare digests, and write it back: md5sum
    // accepts what we wrote, names with UTF-8 bytes included.
    MakeFiles();
    ASSERT_EQ(Shell("md5sum -- *.pdf *.txt sub/* > MD5SUMS"), 0);
    m_ui.AnswerFileDialog(PathOf("MD5SUMS"));
    m_commands.OnOpenListFile();
    m_doc.m_bVerifyPending = false;
    m_commands.OnRunCheck();
    SaveTo(PathOf("MD5SUMS.again"));
    QByteArray out;
    EXPECT_EQ(Shell("md5sum -c --strict MD5SUMS.again", &out), 0) << out.toStdString();
    EXPECT_EQ(out.count(": OK\n"), 4) << out.toStdString();
}

} // namespace
