// The signature service through GPGME, which runs the user's gpg on the user's keyring.
#include "Signatures.h"

#include "File.h"
#include "FileException.h"

#include <gpgme.h>

#include <cerrno>
#include <memory>
#include <mutex>

namespace {

// GPGME wants its version check once before any context exists; it also
// sets the library up for use from several threads.
void InitOnce()
{
    static std::once_flag once;
    std::call_once(once, [] { gpgme_check_version(nullptr); });
}

QString ReasonOf(gpgme_error_t err)
{
    char text[256] = {};
    gpgme_strerror_r(err, text, sizeof text);
    return QString::fromUtf8(text);
}

struct ContextDeleter {
    void operator()(gpgme_ctx_t ctx) const { gpgme_release(ctx); }
};
using Context = std::unique_ptr<std::remove_pointer_t<gpgme_ctx_t>, ContextDeleter>;
struct DataDeleter {
    void operator()(gpgme_data_t data) const { gpgme_data_release(data); }
};
using Data = std::unique_ptr<std::remove_pointer_t<gpgme_data_t>, DataDeleter>;
struct KeyDeleter {
    void operator()(gpgme_key_t key) const { gpgme_key_unref(key); }
};
using Key = std::unique_ptr<std::remove_pointer_t<gpgme_key_t>, KeyDeleter>;

// A context for OpenPGP that never reaches the network: no key server is
// asked for a key, so nothing enters the keyring on its own.
Context NewContext(gpgme_error_t& err)
{
    InitOnce();
    gpgme_ctx_t ctx = nullptr;
    err = gpgme_new(&ctx);
    if (err)
        return nullptr;
    Context owned(ctx);
    err = gpgme_set_protocol(ctx, GPGME_PROTOCOL_OpenPGP);
    if (err)
        return nullptr;
    gpgme_set_offline(ctx, 1);
    gpgme_set_keylist_mode(ctx, GPGME_KEYLIST_MODE_LOCAL);
    return owned;
}

// The callbacks a GPGME data object reads or writes through; it lives as
// long as the data object.
struct Callbacks {
    const ISignatureService::ReadBytes* read = nullptr;
    gpgme_data_cbs cbs{};

    static ssize_t Read(void* handle, void* buffer, size_t size)
    {
        const long long n = (*static_cast<Callbacks*>(handle)->read)(static_cast<char*>(buffer), size);
        if (n < 0) {
            errno = EIO;
            return -1;
        }
        return static_cast<ssize_t>(n);
    }
};

Data NewReadData(Callbacks& callbacks, const ISignatureService::ReadBytes& read, gpgme_error_t& err)
{
    callbacks.read = &read;
    callbacks.cbs.read = &Callbacks::Read;
    gpgme_data_t data = nullptr;
    err = gpgme_data_new_from_cbs(&data, &callbacks.cbs, &callbacks);
    return Data(err ? nullptr : data);
}

SignatureCheck NotChecked(gpgme_error_t err)
{
    SignatureCheck check;
    check.verdict = SignatureCheck::Verdict::NotChecked;
    check.reason = ReasonOf(err);
    return check;
}

// The verdict over every signature the check found: one BAD signature
// makes the list BAD; else a good one from a key of the keyring makes it
// good (a list signed by several keys, some unknown, is common); else an
// unknown key is named; else the first reason it could not be checked.
SignatureCheck Judge(gpgme_ctx_t ctx, gpgme_error_t err)
{
    if (err)
        return NotChecked(err);
    const gpgme_verify_result_t result = gpgme_op_verify_result(ctx);
    if (!result || !result->signatures)
        return NotChecked(gpg_error(GPG_ERR_NO_DATA));
    gpgme_signature_t good = nullptr, unknown = nullptr, other = nullptr;
    for (gpgme_signature_t s = result->signatures; s; s = s->next) {
        switch (gpgme_err_code(s->status)) {
        case GPG_ERR_BAD_SIGNATURE: {
            SignatureCheck bad;
            bad.verdict = SignatureCheck::Verdict::Bad;
            bad.fingerprint = QByteArray(s->fpr ? s->fpr : "");
            return bad;
        }
        case GPG_ERR_NO_ERROR:
            good = good ? good : s;
            break;
        case GPG_ERR_NO_PUBKEY:
            unknown = unknown ? unknown : s;
            break;
        default:
            other = other ? other : s;
            break;
        }
    }
    SignatureCheck check;
    if (good) {
        check.verdict = SignatureCheck::Verdict::Good;
        check.fingerprint = QByteArray(good->fpr ? good->fpr : "");
        gpgme_key_t key = nullptr;
        if (good->fpr && !gpgme_get_key(ctx, good->fpr, &key, 0) && key) {
            const Key owned(key);
            if (key->fpr)
                check.fingerprint = QByteArray(key->fpr);
            for (gpgme_user_id_t uid = key->uids; uid; uid = uid->next) {
                if (uid->uid && !uid->revoked && !uid->invalid) {
                    check.userId = QString::fromUtf8(uid->uid);
                    break;
                }
            }
        }
        return check;
    }
    if (unknown) {
        check.verdict = SignatureCheck::Verdict::UnknownKey;
        check.fingerprint = QByteArray(unknown->fpr ? unknown->fpr : "");
        return check;
    }
    return NotChecked(other->status);
}

// A key file's bytes, read as a file of ours (never a FIFO), up to 16 MiB:
// no key file is larger.
std::optional<QByteArray> ReadKeyFile(const QString& path, QString& error)
{
    constexpr uint64_t kMaxKeyFile = 16 * 1024 * 1024;
    try {
        CFile file(path);
        if (file.GetLength() > kMaxKeyFile) {
            error = ReasonOf(gpg_error(GPG_ERR_TOO_LARGE));
            return std::nullopt;
        }
        QByteArray bytes(static_cast<qsizetype>(file.GetLength()), Qt::Uninitialized);
        qsizetype got = 0;
        while (got < bytes.size()) {
            const uint32_t n = file.Read(bytes.data() + got, static_cast<uint32_t>(bytes.size() - got));
            if (n == 0)
                break;
            got += n;
        }
        bytes.truncate(got);
        return bytes;
    } catch (const CFileException& e) {
        error = e.GetErrorMessage();
        return std::nullopt;
    }
}

// A key file made ready for GPGME: its bytes, a context and a data object
// over the bytes; nothing and `error` set when any of them fails.
struct KeyFile {
    QByteArray bytes;   // outlives `data`, which reads them in place
    Context ctx;
    Data data;
};

std::unique_ptr<KeyFile> OpenKeyFile(QByteArray bytes, QString& error)
{
    auto file = std::make_unique<KeyFile>();
    file->bytes = std::move(bytes);
    gpgme_error_t err = 0;
    file->ctx = NewContext(err);
    gpgme_data_t raw = nullptr;
    if (file->ctx)
        err = gpgme_data_new_from_mem(&raw, file->bytes.constData(), static_cast<size_t>(file->bytes.size()), 0);
    file->data.reset(raw);
    if (!file->ctx || err) {
        error = ReasonOf(err);
        return nullptr;
    }
    return file;
}

class CGpgmeSignatures final : public ISignatureService
{
public:
    SignatureCheck VerifyDetached(const ReadBytes& signature, const ReadBytes& signedText) override
    {
        gpgme_error_t err = 0;
        const Context ctx = NewContext(err);
        if (!ctx)
            return NotChecked(err);
        Callbacks sigCallbacks, textCallbacks;
        const Data sig = NewReadData(sigCallbacks, signature, err);
        if (!sig)
            return NotChecked(err);
        const Data text = NewReadData(textCallbacks, signedText, err);
        if (!text)
            return NotChecked(err);
        err = gpgme_op_verify(ctx.get(), sig.get(), text.get(), nullptr);
        return Judge(ctx.get(), err);
    }

    std::vector<KeyInfo> KeysInFile(const QString& path, QByteArray& bytes, QString& error) override
    {
        std::vector<KeyInfo> keys;
        std::optional<QByteArray> read = ReadKeyFile(path, error);
        if (!read)
            return keys;
        bytes = *read;
        const std::unique_ptr<KeyFile> file = OpenKeyFile(std::move(*read), error);
        if (!file)
            return keys;
        gpgme_ctx_t ctx = file->ctx.get();
        gpgme_error_t err = gpgme_op_keylist_from_data_start(ctx, file->data.get(), 0);
        while (!err) {
            gpgme_key_t key = nullptr;
            err = gpgme_op_keylist_next(ctx, &key);
            if (err)
                break;
            const Key owned(key);
            KeyInfo info;
            info.fingerprint = QByteArray(key->fpr ? key->fpr : "");
            if (key->uids && key->uids->uid)
                info.userId = QString::fromUtf8(key->uids->uid);
            keys.push_back(std::move(info));
        }
        gpgme_op_keylist_end(ctx);
        if (err && gpgme_err_code(err) != GPG_ERR_EOF) {
            error = ReasonOf(err);
            keys.clear();
        } else if (keys.empty()) {
            error = ReasonOf(gpg_error(GPG_ERR_NO_PUBKEY));
        }
        return keys;
    }

    bool ImportKeys(const QByteArray& bytes, QString& error) override
    {
        const std::unique_ptr<KeyFile> file = OpenKeyFile(bytes, error);
        if (!file)
            return false;
        if (const gpgme_error_t err = gpgme_op_import(file->ctx.get(), file->data.get())) {
            error = ReasonOf(err);
            return false;
        }
        const gpgme_ctx_t ctx = file->ctx.get();
        const gpgme_import_result_t result = gpgme_op_import_result(ctx);
        if (!result || result->imported + result->unchanged == 0) {
            error = ReasonOf(gpg_error(GPG_ERR_NO_PUBKEY));
            return false;
        }
        return true;
    }
};

} // namespace

ISignatureService& SystemSignatures()
{
    static CGpgmeSignatures service;
    return service;
}
