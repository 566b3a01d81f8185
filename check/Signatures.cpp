#include "Signatures.h"

#include "FileName.h"

#include <sys/stat.h>

namespace signatures {

std::optional<QString> DetachedSignatureOf(const QString& listPath)
{
    // In the order distributions publish them: binary, armoured, either.
    for (const char* ending : {".gpg", ".asc", ".sig"}) {
        const QString path = listPath + QLatin1String(ending);
        struct stat st {};
        if (::stat(FileName::Encode(path).constData(), &st) == 0 && S_ISREG(st.st_mode))
            return path;
    }
    return std::nullopt;
}

bool HoldsClearSignedHeader(const QByteArray& bytes)
{
    const QByteArrayView header(kClearSignedHeader);
    for (qsizetype at = bytes.indexOf(header); at >= 0; at = bytes.indexOf(header, at + 1)) {
        if (at > 0 && bytes[at - 1] != '\n')
            continue;
        const qsizetype end = at + header.size();
        if (end == bytes.size() || bytes[end] == '\n' || (bytes[end] == '\r' && end + 1 < bytes.size() && bytes[end + 1] == '\n')
            || (bytes[end] == '\r' && end + 1 == bytes.size()))
            return true;
    }
    return false;
}

QString GroupsOfFour(const QByteArray& hex)
{
    QString text;
    for (qsizetype i = 0; i < hex.size(); i += 4) {
        if (i > 0)
            text += QLatin1Char(' ');
        text += QString::fromLatin1(hex.mid(i, 4)).toUpper();
    }
    return text;
}

} // namespace signatures
