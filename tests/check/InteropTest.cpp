// Lists shared with md5sum: a list md5sum wrote verifies here, and a list
// saved here passes md5sum -c.
#include "CheckTestSupport.h"
#include "CheckRow.h"
#include "RowState.h"

#include <QProcess>

#include <map>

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

// Names as Linux has them: each a real file with contents of its own, in one
// folder, listed by md5sum.
struct NamedFile {
    const char* label;
    QByteArray name;       // the bytes on disk
    QByteArray contents;
};

const NamedFile kNamedFiles[] = {
    {"ascii", "plain.txt", "ascii contents"},
    {"utf8", "caf\xc3\xa9.txt", "the UTF-8 twin"},
    {"latin1", "caf\xe9.txt", "the Latin-1 name"},
    {"emoji", "\xf0\x9f\x98\x80 smile.txt", "emoji"},
    {"cyrillic", "\xd1\x84\xd0\xb0\xd0\xb9\xd0\xbb.txt", "cyrillic"},
    {"mixed", "\xc3\xa9t\xc3\xa9\xff.txt", "valid UTF-8 and a stray 0xFF"},
};

class Md5sumNames : public Md5sum
{
protected:
    void MakeNamedFiles()
    {
        for (const NamedFile& f : kNamedFiles)
            WriteFile(PathOfBytes(f.name), f.contents);
    }
    QString PathOfBytes(const QByteArray& name) const
    {
        return Dir() + FileName::Decode(name);
    }
    // md5sum -c's verdict per name, "OK" or "FAILED", keyed by the name's bytes.
    std::map<QByteArray, QByteArray> CheckWithMd5sum(const char* list)
    {
        QByteArray out;
        Shell(QStringLiteral("md5sum -c %1").arg(QLatin1String(list)), &out);
        std::map<QByteArray, QByteArray> verdicts;
        for (const QByteArray& line : out.split('\n')) {
            const qsizetype colon = line.lastIndexOf(": ");
            if (colon > 0)
                verdicts[line.left(colon)] = line.mid(colon + 2);
        }
        return verdicts;
    }
    // Our verdict per row, keyed by the name's bytes.
    std::map<QByteArray, QByteArray> Verdicts() const
    {
        std::map<QByteArray, QByteArray> verdicts;
        for (const Row& r : Rows(m_list))
            verdicts[FileName::Encode(r.name)] =
                r.md5.startsWith(QStringLiteral("File not Modify  ")) ? "OK"
                : r.md5 == checkrow::ModifiedText()                 ? "FAILED"
                                                                      : "?";
        return verdicts;
    }
};

TEST_F(Md5sumNames, EachNameVerifiesAgainstExactlyItsOwnFileAsMd5sumSays)
{
    MakeNamedFiles();
    ASSERT_EQ(Shell("md5sum -- *.txt > MD5SUMS"), 0);
    // The UTF-8 twin changes after the list was made; its Latin-1 twin does not.
    WriteFile(PathOfBytes("caf\xc3\xa9.txt"), "changed");

    m_ui.AnswerFileDialog(PathOf("MD5SUMS"));
    m_commands.OnOpenListFile();
    ASSERT_EQ(m_list.GetItemCount(), int(std::size(kNamedFiles)));
    // The cells hold the decoded names; a row's path is the folder plus it.
    for (const Row& r : Rows(m_list))
        EXPECT_EQ(r.path, Dir() + r.name);
    m_commands.OnRunCheck();
    ASSERT_TRUE(m_ui.boxes.empty()) << m_ui.boxes[0].text.toStdString();

    const std::map<QByteArray, QByteArray> ours = Verdicts();
    EXPECT_EQ(ours, CheckWithMd5sum("MD5SUMS"));
    ASSERT_EQ(ours.size(), std::size(kNamedFiles));
    for (const NamedFile& f : kNamedFiles) {
        SCOPED_TRACE(f.label);
        EXPECT_EQ(ours.at(f.name), f.name == "caf\xc3\xa9.txt" ? "FAILED" : "OK");
    }
    // A pass carries the digest of the row's own file, never its twin's.
    for (int row = 0; row < m_list.GetItemCount(); ++row) {
        if (m_list.GetItemText(row, 2).startsWith(QStringLiteral("File not Modify  "))) {
            EXPECT_EQ(m_list.GetItemText(row, 2).mid(17), m_list.GetItemText(row, 3));
        }
    }
}

TEST_F(Md5sumNames, AListSavedFromFilesOpenedByPathGivesMd5sumOurVerdicts)
{
    // Rows as the open route makes them (a drop, a command-line path), then
    // digested with no list pending and saved: bare digests md5sum can check.
    MakeNamedFiles();
    for (const NamedFile& f : kNamedFiles)
        OpenRoute(PathOfBytes(f.name));
    m_commands.OnRunCheck();
    ASSERT_TRUE(m_ui.boxes.empty()) << m_ui.boxes[0].text.toStdString();
    SaveTo(PathOf("MD5SUMS"));
    const QByteArray saved = ReadFile(PathOf("MD5SUMS"));
    for (const NamedFile& f : kNamedFiles)
        EXPECT_TRUE(saved.contains("  " + f.name + "\r\n")) << f.label;
    // md5sum reads CR LF lines, so our save is its input as it stands.
    std::map<QByteArray, QByteArray> all;
    for (const NamedFile& f : kNamedFiles)
        all[f.name] = "OK";
    EXPECT_EQ(CheckWithMd5sum("MD5SUMS"), all);

    // One file changes: md5sum and a run of the saved list agree on which.
    WriteFile(PathOfBytes("caf\xe9.txt"), "changed");
    m_ui.AnswerFileDialog(PathOf("MD5SUMS"));
    m_commands.OnOpenListFile();
    m_commands.OnRunCheck();
    all["caf\xe9.txt"] = "FAILED";
    EXPECT_EQ(CheckWithMd5sum("MD5SUMS"), all);
    EXPECT_EQ(Verdicts(), all);
}

TEST_F(Md5sumNames, OpenSingleFileSavesTheNameAsItsBytesOnDisk)
{
    MakeNamedFiles();
    // The dialog gives the path as the codec decodes it (Qt's text taken back
    // to the file's bytes).
    for (const QByteArray& name : {QByteArray("caf\xc3\xa9.txt"), QByteArray("caf\xe9.txt")}) {
        m_ui.AnswerFileDialog(PathOfBytes(name));
        m_commands.OnOpenSingleFile();
    }
    SaveTo(PathOf("MD5SUMS"));
    QByteArray out;
    EXPECT_EQ(Shell("md5sum -c --strict MD5SUMS", &out), 0) << out.toStdString();
    const QByteArray saved = ReadFile(PathOf("MD5SUMS"));
    EXPECT_TRUE(saved.contains("  caf\xc3\xa9.txt\r\n")) << saved.toStdString();
    EXPECT_TRUE(saved.contains("  caf\xe9.txt\r\n")) << saved.toStdString();
}

} // namespace

namespace {

// Lists of today: what sha*sum and b2sum write loads, verifies and saves back
// so that their -c passes; names with line ends and backslashes survive.
class Md5sumFamily : public Md5sum
{
protected:
    // The bytes of every block edge the algorithms have.
    void MakeSizedFiles()
    {
        for (const int size : {0, 1, 55, 56, 63, 64, 65, 111, 112, 127, 128, 129, 1 << 20}) {
            QByteArray bytes(size, '\0');
            for (int i = 0; i < size; ++i)
                bytes[i] = static_cast<char>((i * 131 + size) & 0xff);
            WriteFile(PathOf(QStringLiteral("size-%1").arg(size, 7, 10, QLatin1Char('0'))), bytes);
        }
    }
};

struct Tool {
    const char* command;
    Algorithm algorithm;
    const char* listName;
};
const Tool kTools[] = {
    {"md5sum", Algorithm::MD5, "MD5SUMS"},        {"sha1sum", Algorithm::SHA1, "SHA1SUMS"},
    {"sha224sum", Algorithm::SHA224, "SHA224SUMS"}, {"sha256sum", Algorithm::SHA256, "SHA256SUMS"},
    {"sha384sum", Algorithm::SHA384, "SHA384SUMS"}, {"sha512sum", Algorithm::SHA512, "SHA512SUMS"},
    {"b2sum", Algorithm::BLAKE2b, "B2SUMS"},
};

TEST_F(Md5sumFamily, EveryAlgorithmDigestsAsItsCoreutilsToolAtEveryBlockEdge)
{
    MakeSizedFiles();
    for (const Tool& tool : kTools) {
        SCOPED_TRACE(tool.command);
        QByteArray out;
        ASSERT_EQ(Shell(QString::fromLatin1(tool.command) + QStringLiteral(" size-* > ") + QString::fromLatin1(tool.listName), &out), 0);
        // Loaded as a list and run, every row passes with the tool's digest.
        const int passedBefore = m_doc.m_nPassedCount;
        m_ui.AnswerFileDialog(PathOf(QString::fromLatin1(tool.listName)));
        m_commands.OnOpenListFile();
        ASSERT_EQ(m_list.GetItemCount(), 13);
        m_commands.OnRunCheck();
        EXPECT_TRUE(m_ui.boxes.empty());
        EXPECT_EQ(m_doc.m_nPassedCount - passedBefore, 13);
        for (int row = 0; row < 13; ++row) {
            EXPECT_EQ(rowstate::AlgorithmOf(m_list, row), tool.algorithm);
            EXPECT_EQ(m_list.GetItemText(row, 2), checkrow::PassedText(m_list.GetItemText(row, 3)));
        }
        // New digests with the algorithm chosen give the tool's lines.
        m_commands.OnDeleteAll();
        m_commands.SetAlgorithm(tool.algorithm);
        const QByteArray listed = ReadFile(PathOf(QString::fromLatin1(tool.listName)));
        for (const QByteArray& line : listed.split('\n')) {
            if (line.isEmpty())
                continue;
            m_ui.AnswerFileDialog(PathOf(QString::fromLatin1(line.mid(line.indexOf("  ") + 2))));
            m_commands.OnOpenSingleFile();
            EXPECT_EQ(m_list.GetItemText(0, 2).toLatin1(), line.left(line.indexOf("  "))) << line.toStdString();
        }
        m_commands.OnDeleteAll();
    }
    m_commands.SetAlgorithm(Algorithm::MD5);
}

TEST_F(Md5sumFamily, NamesWithLineEndsAndBackslashesSaveAsLinesThatItsCheckerPasses)
{
    const QByteArray names[] = {"new\nline", "back\\slash", "cr\rhere", "plain"};
    for (const QByteArray& n : names)
        WriteFile(PathOf(QString::fromUtf8(n)), "bytes of " + n);
    for (const Tool& tool : {kTools[0], kTools[3]}) {
        SCOPED_TRACE(tool.command);
        m_commands.OnDeleteAll();
        m_commands.SetAlgorithm(tool.algorithm);
        for (const QByteArray& n : names) {
            m_ui.AnswerFileDialog(PathOf(QString::fromUtf8(n)));
            m_commands.OnOpenSingleFile();
        }
        const std::vector<Row> before = Rows(m_list);
        SaveTo(PathOf(QString::fromLatin1(tool.listName)));
        EXPECT_EQ(m_ui.dialogs.back().fileName, QString::fromLatin1(tool.listName));   // the name proposed
        // One line per row, however the names look.
        const QByteArray saved = ReadFile(PathOf(QString::fromLatin1(tool.listName)));
        EXPECT_EQ(saved.count("\r\n"), 4) << saved.toStdString();
        QByteArray lf = saved;
        lf.replace("\r\n", "\n");
        WriteFile(PathOf("lf.list"), lf);
        QByteArray out;
        EXPECT_EQ(Shell(QString::fromLatin1(tool.command) + QStringLiteral(" -c --strict lf.list"), &out), 0)
            << out.toStdString();
        // And it loads back into the same rows, bottom up.
        m_ui.AnswerFileDialog(PathOf(QString::fromLatin1(tool.listName)));
        m_commands.OnOpenListFile();
        ASSERT_EQ(m_list.GetItemCount(), 4);
        for (int row = 0; row < 4; ++row) {
            const Row& was = before[static_cast<std::size_t>(3 - row)];
            EXPECT_EQ(m_list.GetItemText(row, 0), was.path);
            EXPECT_EQ(m_list.GetItemText(row, 1), was.name);
            EXPECT_EQ(m_list.GetItemText(row, 3), was.md5);
        }
        m_commands.OnRunCheck();
        EXPECT_EQ(m_doc.m_nModifiedCount, 0);
    }
    m_commands.SetAlgorithm(Algorithm::MD5);
}

TEST_F(Md5sumFamily, MixedAlgorithmsSaveAsCHECKSUMSOfTaggedLinesThatCksumChecks)
{
    WriteFile(PathOf("a"), kA);
    WriteFile(PathOf("b\\c"), kAbc);
    WriteFile(PathOf("d"), "");
    const Algorithm chosen[] = {Algorithm::SHA256, Algorithm::BLAKE2b, Algorithm::MD5};
    const char* files[] = {"a", "b\\c", "d"};
    for (int i = 0; i < 3; ++i) {
        m_commands.SetAlgorithm(chosen[i]);
        m_ui.AnswerFileDialog(PathOf(QString::fromLatin1(files[i])));
        m_commands.OnOpenSingleFile();
    }
    m_commands.SetAlgorithm(Algorithm::MD5);
    m_ui.AnswerFileDialog(PathOf("CHECKSUMS"));
    m_commands.OnSaveListFile();
    ASSERT_EQ(m_ui.dialogs.size(), 4u);
    EXPECT_EQ(m_ui.dialogs.back().fileName, QStringLiteral("CHECKSUMS"));
    const QByteArray saved = ReadFile(PathOf("CHECKSUMS"));
    EXPECT_TRUE(saved.startsWith("MD5 (d) = d41d8cd98f00b204e9800998ecf8427e\r\n")) << saved.toStdString();
    // The name as it stands: only a line feed would take the escaped form.
    EXPECT_TRUE(saved.contains("\r\nBLAKE2b (b\\c) = ")) << saved.toStdString();
    QByteArray lf = saved;
    lf.replace("\r\n", "\n");
    WriteFile(PathOf("lf.list"), lf);
    QByteArray out;
    EXPECT_EQ(Shell(QStringLiteral("cksum -c --strict lf.list"), &out), 0) << out.toStdString();

    // Loaded again, each row keeps its own algorithm and all pass.
    m_ui.AnswerFileDialog(PathOf("CHECKSUMS"));
    m_commands.OnOpenListFile();
    ASSERT_EQ(m_list.GetItemCount(), 3);
    EXPECT_EQ(rowstate::AlgorithmOf(m_list, 0), Algorithm::SHA256);
    EXPECT_EQ(rowstate::AlgorithmOf(m_list, 1), Algorithm::BLAKE2b);
    EXPECT_EQ(rowstate::AlgorithmOf(m_list, 2), Algorithm::MD5);
    EXPECT_EQ(m_list.SingleKind(), std::nullopt);
    m_commands.OnRunCheck();
    EXPECT_EQ(m_doc.m_nPassedCount, 3);
    EXPECT_EQ(m_doc.m_nModifiedCount, 0);
}

} // namespace
