// velmora --check --require-signature: the files are read only when each list's signature is good.
#include "TestKeyring.h"

#include <QCryptographicHash>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace {

struct Outcome {
    QByteArray out, err;
    int status = -1;
};

class Md5sumSignatureCli : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        s_signer = std::make_unique<testkeys::Keyring>(QStringLiteral("Signer <signer@example.org>"));
        s_stranger = std::make_unique<testkeys::Keyring>(QStringLiteral("Stranger <stranger@example.org>"));
    }
    static void TearDownTestSuite()
    {
        s_signer.reset();
        s_stranger.reset();
    }

    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        ASSERT_TRUE(s_signer->Ok() && s_stranger->Ok()) << "gpg could not make the test keys";
        for (const char* name : {"a", "b", "c"}) {
            Write(QLatin1String(name), QByteArray("bytes of ") + name);
            m_list += QCryptographicHash::hash(QByteArray("bytes of ") + name, QCryptographicHash::Sha256).toHex()
                      + "  " + name + "\n";
        }
    }

    QString Path(const QString& name) const { return m_dir.path() + QLatin1Char('/') + name; }
    void Write(const QString& name, const QByteArray& bytes) const
    {
        QFile f(Path(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(f.write(bytes), bytes.size());
    }

    // Runs `script` in the folder with $VELMORA, on the signer's keyring.
    Outcome Shell(const QString& script) const
    {
        QProcess p;
        p.setWorkingDirectory(m_dir.path());
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
        env.insert(QStringLiteral("VELMORA"), QStringLiteral(VELMORA_CLI_BINARY));
        env.insert(QStringLiteral("GNUPGHOME"), s_signer->Home());
        p.setProcessEnvironment(env);
        p.start(QStringLiteral("sh"), {QStringLiteral("-c"), script});
        if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit)
            return {};
        return {p.readAllStandardOutput(), p.readAllStandardError(), p.exitCode()};
    }

    // Runs velmora with `args`, and says whether it opened any of the listed
    // files a, b, c (as strace sees it; false without strace).
    Outcome Velmora(const QString& args, bool* openedListed = nullptr) const
    {
        const bool trace = openedListed && !QStandardPaths::findExecutable(QStringLiteral("strace")).isEmpty();
        // LeakSanitizer cannot run under ptrace: the traced run goes without it.
        const Outcome o = Shell((trace ? QStringLiteral("ASAN_OPTIONS=detect_leaks=0 strace -f -qq -e trace=open,openat "
                                                        "-o trace.txt ")
                                       : QString())
                                + QStringLiteral("\"$VELMORA\" --check ") + args);
        if (openedListed) {
            QFile f(Path(QStringLiteral("trace.txt")));
            const QByteArray calls = f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
            *openedListed = calls.contains("\"a\"") || calls.contains("\"b\"") || calls.contains("\"c\"");
        }
        return o;
    }

    static inline std::unique_ptr<testkeys::Keyring> s_signer;
    static inline std::unique_ptr<testkeys::Keyring> s_stranger;
    QTemporaryDir m_dir;
    QByteArray m_list;
};

// A list that is not signed by a key of the keyring, or was changed since:
// it is named with the reason, no listed file is read, and the status is 1.
TEST_F(Md5sumSignatureCli, AListWhoseSignatureIsNotGoodIsNamedAndNoFileIsRead)
{
    const QByteArray strangerKey = s_stranger->Fingerprint();
    QByteArray grouped;
    for (int i = 0; i < strangerKey.size(); i += 4)
        grouped += (i ? " " : "") + strangerKey.mid(i, 4);
    struct Case {
        const char* name;
        std::function<void()> make;   // writes SHA256SUMS and what is beside it
        QByteArray err;
    };
    const QString list = Path(QStringLiteral("SHA256SUMS"));
    const Case cases[] = {
        {"no signature", [&] { Write(QStringLiteral("SHA256SUMS"), m_list); },
         "velmora: SHA256SUMS: no signature\n"},
        {"changed after it was signed",
         [&] {
             Write(QStringLiteral("SHA256SUMS"), m_list);
             ASSERT_TRUE(s_signer->SignDetached(list, true));
             Write(QStringLiteral("SHA256SUMS"), QByteArray(m_list).replace("  c\n", "  a\n"));
         },
         "velmora: SHA256SUMS: BAD signature\n"},
        {"clear-signed, changed inside",
         [&] {
             Write(QStringLiteral("plain"), m_list);
             ASSERT_TRUE(s_signer->ClearSign(Path(QStringLiteral("plain")), list));
             QFile f(list);
             ASSERT_TRUE(f.open(QIODevice::ReadOnly));
             const QByteArray bytes = f.readAll();
             f.close();
             Write(QStringLiteral("SHA256SUMS"), QByteArray(bytes).replace("  c\n", "  a\n"));
         },
         "velmora: SHA256SUMS: BAD signature\n"},
        {"a key not in the keyring",
         [&] {
             Write(QStringLiteral("SHA256SUMS"), m_list);
             ASSERT_TRUE(s_stranger->SignDetached(list));
         },
         "velmora: SHA256SUMS: signed by key " + grouped + ", which is not in the keyring\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const char* ending : {".gpg", ".asc", ".sig"})
            QFile::remove(list + QLatin1String(ending));
        c.make();
        bool opened = true;
        const Outcome o = Velmora(QStringLiteral("--require-signature SHA256SUMS"), &opened);
        EXPECT_EQ(o.err.toStdString(), c.err.toStdString());
        EXPECT_TRUE(o.out.isEmpty()) << o.out.toStdString();
        EXPECT_EQ(o.status, 1);
        EXPECT_FALSE(opened);
    }

    // One good list beside one that is not: still no file is read.
    Write(QStringLiteral("GOOD"), m_list);
    ASSERT_TRUE(s_signer->SignDetached(Path(QStringLiteral("GOOD"))));
    bool opened = true;
    const Outcome o = Velmora(QStringLiteral("--require-signature GOOD SHA256SUMS"), &opened);
    EXPECT_EQ(o.err.toStdString(), cases[3].err.toStdString());
    EXPECT_TRUE(o.out.isEmpty());
    EXPECT_EQ(o.status, 1);
    EXPECT_FALSE(opened);
}

// A good signature: the output is coreutils' for the signed lines; a
// clear-signed list is checked from its signed text alone.
TEST_F(Md5sumSignatureCli, AGoodListIsCheckedAsCoreutilsChecksItsSignedLines)
{
    Write(QStringLiteral("SHA256SUMS"), m_list + QCryptographicHash::hash("x", QCryptographicHash::Sha256).toHex()
                                            + "  a\n");
    ASSERT_TRUE(s_signer->SignDetached(Path(QStringLiteral("SHA256SUMS"))));
    const Outcome theirs = Shell(QStringLiteral("sha256sum -c SHA256SUMS"));
    bool opened = false;
    const Outcome ours = Velmora(QStringLiteral("--require-signature SHA256SUMS"), &opened);
    EXPECT_EQ(ours.out.toStdString(), "a: OK\nb: OK\nc: OK\na: FAILED\n");
    // The trace that finds no file opened for a list refused does see them here.
    if (!QStandardPaths::findExecutable(QStringLiteral("strace")).isEmpty()) {
        EXPECT_TRUE(opened);
    }
    EXPECT_EQ(ours.out.toStdString(), theirs.out.toStdString());
    EXPECT_EQ(ours.err.toStdString(), QByteArray(theirs.err).replace("sha256sum:", "velmora:").toStdString());
    EXPECT_EQ(ours.status, 1);

    // Lines before and after the signed message are no part of the list.
    Write(QStringLiteral("plain"), m_list);
    ASSERT_TRUE(s_signer->ClearSign(Path(QStringLiteral("plain")), Path(QStringLiteral("signed"))));
    QFile f(Path(QStringLiteral("signed")));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray outside = QByteArray(64, '0') + "  a\n";
    Write(QStringLiteral("CHECKSUM"), outside + f.readAll() + outside);
    const Outcome clear = Velmora(QStringLiteral("--require-signature CHECKSUM"));
    EXPECT_EQ(clear.out.toStdString(), "a: OK\nb: OK\nc: OK\n");
    EXPECT_TRUE(clear.err.isEmpty()) << clear.err.toStdString();
    EXPECT_EQ(clear.status, 0);
    // From standard input too, which can only be clear-signed.
    const Outcome piped = Velmora(QStringLiteral("--require-signature - < CHECKSUM"));
    EXPECT_EQ(piped.out.toStdString(), "a: OK\nb: OK\nc: OK\n");
    EXPECT_EQ(piped.status, 0);
    const Outcome unsignedPipe = Velmora(QStringLiteral("--require-signature - < plain"));
    EXPECT_EQ(unsignedPipe.err.toStdString(), "velmora: 'standard input': no signature\n");
    EXPECT_TRUE(unsignedPipe.out.isEmpty());
    EXPECT_EQ(unsignedPipe.status, 1);

    // Without the option a clear-signed list is what it is to sha256sum -c:
    // its armour improperly formatted, the lines outside checked too.
    const Outcome plainTheirs = Shell(QStringLiteral("sha256sum -c CHECKSUM"));
    const Outcome plainOurs = Velmora(QStringLiteral("CHECKSUM"));
    EXPECT_EQ(plainOurs.out.toStdString(), plainTheirs.out.toStdString());
    EXPECT_EQ(plainOurs.err.toStdString(), QByteArray(plainTheirs.err).replace("sha256sum:", "velmora:").toStdString());
    EXPECT_EQ(plainOurs.status, plainTheirs.status);
    EXPECT_TRUE(plainOurs.out.contains("a: FAILED")) << plainOurs.out.toStdString();
}

} // namespace
