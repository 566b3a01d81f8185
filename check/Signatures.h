// OpenPGP signatures of checksum lists, as the check list sees them: what a check found, and the service that checks.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <cstddef>
#include <functional>
#include <optional>
#include <vector>

// What checking a list's signature found.
struct SignatureCheck {
    enum class Verdict {
        Unsigned,     // no signature beside the list, and none inside it
        Good,         // signed by a key of the keyring, and unchanged since
        Bad,          // the list was changed after it was signed
        UnknownKey,   // signed by a key the keyring does not hold
        NotChecked,   // the check itself failed (reason says why)
    };
    Verdict verdict = Verdict::Unsigned;
    QString userId;           // Good: the signing key's first user id
    QByteArray fingerprint;   // Good: the key's fingerprint; UnknownKey: the key id or fingerprint the signature names (hex)
    QString reason;           // NotChecked: the OpenPGP library's reason
};

// A key in a key file, as the box before an import shows it.
struct KeyInfo {
    QByteArray fingerprint;   // hex
    QString userId;           // its first user id; empty when it has none
};

// The OpenPGP service behind the signature checks, with the user's own
// keyring (GNUPGHOME, or ~/.gnupg). Nothing is ever imported unless
// ImportKeys is called. Every member may be called on any thread; calls on
// different threads run side by side.
class ISignatureService
{
public:
    // Fills up to `count` bytes of `buffer`; returns how many, 0 at the end,
    // -1 on a read error.
    using ReadBytes = std::function<long long(char* buffer, std::size_t count)>;

    virtual ~ISignatureService() = default;

    // Checks the detached signature that `signature` reads over the bytes
    // `signedText` reads (a clear-signed list's signature too, over its
    // signed text: see ClearSigned.h). The signature is read whole first.
    virtual SignatureCheck VerifyDetached(const ReadBytes& signature, const ReadBytes& signedText) = 0;
    // The keys the file at `path` holds, without importing any, and in
    // `bytes` the file as read; nothing and `error` set when it cannot be
    // read as keys.
    virtual std::vector<KeyInfo> KeysInFile(const QString& path, QByteArray& bytes, QString& error) = 0;
    // Imports the keys `bytes` hold (those KeysInFile read, so that what is
    // imported is what the user was shown, whatever the file holds since)
    // into the keyring; false with `error` set when that fails.
    virtual bool ImportKeys(const QByteArray& bytes, QString& error) = 0;
};

// The service through GPGME, shared by the whole program.
ISignatureService& SystemSignatures();

namespace signatures {

// The line a clear-signed message begins with.
inline constexpr char kClearSignedHeader[] = "-----BEGIN PGP SIGNED MESSAGE-----";

// A reader of `bytes` for the service, from `at` on (which it moves).
ISignatureService::ReadBytes ReaderOf(const QByteArray& bytes, qsizetype& at);

// The endings of a detached signature beside its list, in the order
// distributions publish them: binary, armoured, either.
inline constexpr const char* kDetachedEndings[] = {".gpg", ".asc", ".sig"};

// The detached signature beside the list at `listPath`: LIST.gpg, LIST.asc
// or LIST.sig, the first of them that is a regular file; nothing for none.
std::optional<QString> DetachedSignatureOf(const QString& listPath);

// Whether `line` (without its line end) is the clear-signed header; spaces
// and tabs after it do not count, as in the rest of the framework.
bool IsClearSignedHeader(QByteArrayView line);
// Whether `bytes` hold a line (LF or CR LF ended, or the last) that is the
// clear-signed header.
bool HoldsClearSignedHeader(const QByteArray& bytes);

// A fingerprint or key id in groups of four hex digits, upper case:
// "5CDC A6CC 4EB9 ...".
QString GroupsOfFour(const QByteArray& hex);

} // namespace signatures
