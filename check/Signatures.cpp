/*
 * Helpers for signed checksum lists: feeding bytes held in memory to a signature reader, finding a
 * signature file beside a list, recognising a clear-signed header and grouping hex digits for
 * display.
 */
#include "Signatures.h"

#include "FileName.h"
#include "ListFile.h"

#include <algorithm>
#include <cstring>
#include <sys/stat.h>

namespace signatures {

ISignatureService::ReadBytes ReaderOf(const QByteArray& bytes, qsizetype& at)
{
    // Both captures are references, so the byte array and the position must outlive the reader,
    // and the caller sees `at` move. Ten bytes read four at a time give 4, 4, 2 and then 0 at the
    // end; `at` must not start past the size.
    return [&bytes, &at](char* buffer, std::size_t count) -> long long {
        const qsizetype n = std::min<qsizetype>(bytes.size() - at, static_cast<qsizetype>(count));
        std::memcpy(buffer, bytes.constData() + at, static_cast<std::size_t>(n));
        at += n;
        return n;
    };
}

std::optional<QString> DetachedSignatureOf(const QString& listPath)
{
    for (const char* ending : kDetachedEndings) {
        const QString path = listPath + QLatin1String(ending);
        struct stat st {};
        // stat follows symbolic links, so a link to a regular file counts, while a directory of
        // that name is passed over. The first ending that matches wins.
        if (::stat(FileName::Encode(path).constData(), &st) == 0 && S_ISREG(st.st_mode))
            return path;
    }
    return std::nullopt;
}

bool IsClearSignedHeader(QByteArrayView line)
{
    qsizetype n = line.size();
    while (n > 0 && (line[n - 1] == ' ' || line[n - 1] == '\t'))
        --n;
    return line.first(n) == kClearSignedHeader;
}

bool HoldsClearSignedHeader(const QByteArray& bytes)
{
    const QByteArrayView header(kClearSignedHeader);
    for (qsizetype at = bytes.indexOf(header); at >= 0; at = bytes.indexOf(header, at + 1)) {
        // At a line's start; the first line may begin with a byte-order mark.
        const bool afterBom = at == 3 && bytes.startsWith(kUtf8Bom);
        if (at > 0 && bytes[at - 1] != '\n' && !afterBom)
            continue;
        qsizetype end = bytes.indexOf('\n', at);
        if (end < 0)
            end = bytes.size();
        QByteArrayView line = QByteArrayView(bytes).sliced(at, end - at);
        if (line.endsWith('\r'))
            line.chop(1);
        // The search finds the header as a prefix too, so the whole line is checked; if it holds
        // more than trailing blanks, the search goes on.
        if (IsClearSignedHeader(line))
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
        // The last group may be shorter: "abcdef0123" becomes "ABCD EF01 23".
        text += QString::fromLatin1(hex.mid(i, 4)).toUpper();
    }
    return text;
}

} // namespace signatures
