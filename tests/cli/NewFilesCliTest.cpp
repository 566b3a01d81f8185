// velmora --check --new-files: coreutils' check lines, then "NAME: NEW" for each file under the list's
// folder that the list does not name, in byte order, and exit status 1 when there is one. Names are
// looked up from the current folder, as sha256sum -c looks them up.
#include "AuditTree.h"

#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

struct Outcome {
    QByteArray out;
    int status = -1;
};

Outcome Exec(const QByteArray& dir, const QStringList& args, const QString& program = QStringLiteral(VELMORA_CLI_BINARY))
{
    QProcess p;
    p.setWorkingDirectory(QFile::decodeName(dir));
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    p.setProcessEnvironment(env);
    p.start(program, args);
    if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit)
        return {};
    return {p.readAllStandardOutput(), p.exitCode()};
}

class Md5sumNewFilesCli : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_tmp.isValid());
        m_top = QFile::encodeName(m_tmp.path());
        m_root = m_top + "/tree";
        ASSERT_EQ(::mkdir(m_root.constData(), 0755), 0);
        audittree::Make(m_root);
    }
    void TearDown() override { audittree::Cleanup{m_root}; }

    QTemporaryDir m_tmp;
    QByteArray m_top, m_root;
};

TEST_F(Md5sumNewFilesCli, AfterSha256sumsOwnLinesNamesEachNewFileInByteOrder)
{
    struct Case {
        const char* what;
        bool fromTop;          // run from the folder above the list's
        QByteArray newLines;   // what follows sha256sum -c's lines
    };
    const Case cases[] = {
        {"from the list's folder", false,
         "moved/new name.bin: NEW\nnew file.txt: NEW\nn\xe9w \xff.dat: NEW\n"},
        // The list's names are looked up from here, so none of them is under
        // tree/: every file there is one the list does not name.
        {"from the folder above", true,
         "tree/caf\xe9 listed.txt: NEW\ntree/changed file.txt: NEW\ntree/moved/new name.bin: NEW\n"
         "tree/new file.txt: NEW\ntree/n\xe9w \xff.dat: NEW\ntree/same.txt: NEW\ntree/sub dir/deep.txt: NEW\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QByteArray dir = c.fromTop ? m_top : m_root;
        const QString list = c.fromTop ? QStringLiteral("tree/SHA256SUMS") : QStringLiteral("SHA256SUMS");
        const Outcome theirs = Exec(dir, {QStringLiteral("-c"), list}, QStringLiteral("sha256sum"));
        const Outcome ours = Exec(dir, {QStringLiteral("--check"), QStringLiteral("--new-files"), list});
        EXPECT_EQ(theirs.status, 1);
        EXPECT_EQ(ours.status, 1);
        EXPECT_EQ(ours.out.toStdString(), (theirs.out + c.newLines).toStdString());

        // Without the switch, exactly sha256sum's lines.
        EXPECT_EQ(Exec(dir, {QStringLiteral("--check"), list}).out.toStdString(), theirs.out.toStdString());
        // --status: nothing printed; the status tells.
        const Outcome quiet = Exec(dir, {QStringLiteral("--check"), QStringLiteral("--new-files"), QStringLiteral("--status"), list});
        EXPECT_EQ(quiet.out, QByteArray());
        EXPECT_EQ(quiet.status, 1);
    }
}

// A folder that matches its list: status 0, sha256sum's lines alone. One
// new file then fails it, even though every listed file verifies.
TEST_F(Md5sumNewFilesCli, ANewFileAloneFailsAListThatOtherwiseVerifies)
{
    const QByteArray clean = m_top + "/clean";
    ASSERT_EQ(::mkdir(clean.constData(), 0755), 0);
    audittree::Put(clean + "/a b", "a");
    audittree::Put(clean + "/SHA256SUMS", Exec(clean, {QStringLiteral("a b")}, QStringLiteral("sha256sum")).out);
    audittree::Put(clean + "/SHA256SUMS.sig", "a signature");
    const Outcome intact = Exec(clean, {QStringLiteral("--check"), QStringLiteral("--new-files"), QStringLiteral("SHA256SUMS")});
    EXPECT_EQ(intact.out, QByteArray("a b: OK\n"));
    EXPECT_EQ(intact.status, 0);

    // A list written on Windows names "sub\\file": found as sub/file, which
    // is then not new either.
    audittree::Put(clean + "/sub/file", "w");
    audittree::Put(clean + "/SHA256SUMS",
                   Exec(clean, {QStringLiteral("a b")}, QStringLiteral("sha256sum")).out
                       + QCryptographicHash::hash("w", QCryptographicHash::Sha256).toHex() + "  sub\\file\n");
    const Outcome windows = Exec(clean, {QStringLiteral("--check"), QStringLiteral("--new-files"), QStringLiteral("SHA256SUMS")});
    EXPECT_EQ(windows.out, QByteArray("a b: OK\nsub\\file: OK\n"));
    EXPECT_EQ(windows.status, 0);

    audittree::Put(clean + "/later", "later");
    const Outcome added = Exec(clean, {QStringLiteral("--check"), QStringLiteral("--new-files"), QStringLiteral("SHA256SUMS")});
    EXPECT_EQ(added.out, QByteArray("a b: OK\nsub\\file: OK\nlater: NEW\n"));
    EXPECT_EQ(added.status, 1);
}

} // namespace
