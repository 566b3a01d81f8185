// Throwaway OpenPGP keyrings for tests: made with gpg in a short folder under /tmp, their agents ended at the end.
#pragma once

#include <QByteArray>
#include <QDir>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <cstdlib>
#include <sys/stat.h>

namespace testkeys {

// A GNUPGHOME with one signing key of its own (ed25519, no passphrase).
// The path is short because gpg-agent's socket lives in it and socket paths
// are limited to about a hundred bytes.
class Keyring
{
public:
    explicit Keyring(const QString& userId)
        : m_userId(userId)
    {
        QByteArray tmpl = "/tmp/vgpgXXXXXX";
        if (::mkdtemp(tmpl.data()))
            m_home = QString::fromLatin1(tmpl);
        ::chmod(tmpl.constData(), 0700);
        m_ok = !m_home.isEmpty()
               && Gpg({"--batch", "--passphrase", "", "--quick-gen-key", userId, "ed25519", "sign", "never"}) == 0;
        if (m_ok) {
            QString out;
            Gpg({"--batch", "--with-colons", "--list-keys", userId}, &out);
            for (const QString& line : out.split(QLatin1Char('\n')))
                if (line.startsWith(QLatin1String("fpr:")) && m_fingerprint.isEmpty())
                    m_fingerprint = line.section(QLatin1Char(':'), 9, 9).toLatin1();
        }
    }
    ~Keyring()
    {
        if (m_home.isEmpty())
            return;
        // The agent that key generation started would outlive the folder.
        QProcess kill;
        kill.setProcessEnvironment(Environment());
        kill.start(QStringLiteral("gpgconf"), {QStringLiteral("--kill"), QStringLiteral("all")});
        kill.waitForFinished(10000);
        QDir(m_home).removeRecursively();
    }
    Keyring(const Keyring&) = delete;
    Keyring& operator=(const Keyring&) = delete;

    bool Ok() const { return m_ok && !m_fingerprint.isEmpty(); }
    const QString& Home() const { return m_home; }
    const QString& UserId() const { return m_userId; }
    // The key's fingerprint, 40 hex digits in upper case.
    const QByteArray& Fingerprint() const { return m_fingerprint; }

    // Makes this keyring the one the program's OpenPGP service uses.
    void Use() const { ::setenv("GNUPGHOME", m_home.toLocal8Bit().constData(), 1); }

    // Writes `path`.sig (binary, or armoured .asc) beside the file: a detached signature.
    bool SignDetached(const QString& path, bool armour = false) const
    {
        const QString out = path + (armour ? QStringLiteral(".asc") : QStringLiteral(".sig"));
        QStringList args{"--batch", "--yes", "--local-user", QString::fromLatin1(m_fingerprint), "--output", out};
        if (armour)
            args << "--armor";
        return Gpg(args << "--detach-sign" << path) == 0;
    }
    // Writes the clear-signed message of the file `path` to `out`.
    bool ClearSign(const QString& path, const QString& out) const
    {
        return Gpg({"--batch", "--yes", "--local-user", QString::fromLatin1(m_fingerprint), "--output", out,
                    "--clearsign", path})
               == 0;
    }
    // Writes the public key, armoured, to `out`.
    bool ExportPublicKey(const QString& out) const
    {
        return Gpg({"--batch", "--yes", "--armor", "--output", out, "--export", QString::fromLatin1(m_fingerprint)})
               == 0;
    }
    // Whether the keyring holds a key of `fingerprint`.
    bool Holds(const QByteArray& fingerprint) const
    {
        return Gpg({"--batch", "--list-keys", QString::fromLatin1(fingerprint)}) == 0;
    }

    // Runs gpg on this keyring; its exit status, its standard output in `out`.
    int Gpg(const QStringList& args, QString* out = nullptr) const
    {
        QProcess gpg;
        gpg.setProcessEnvironment(Environment());
        gpg.start(QStringLiteral("gpg"), args);
        if (!gpg.waitForFinished(60000))
            return -1;
        if (out)
            *out = QString::fromUtf8(gpg.readAllStandardOutput());
        return gpg.exitStatus() == QProcess::NormalExit ? gpg.exitCode() : -1;
    }

private:
    QProcessEnvironment Environment() const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("GNUPGHOME"), m_home);
        return env;
    }

    QString m_userId;
    QString m_home;
    QByteArray m_fingerprint;
    bool m_ok = false;
};

} // namespace testkeys
