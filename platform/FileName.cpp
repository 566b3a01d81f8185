/*
 * Converts names between raw bytes and UTF-16 text, and builds the helpers for URLs, Qt paths and
 * display around that conversion. DecodeInto walks the bytes, taking well-formed UTF-8 sequences
 * as characters and turning each leftover byte into a lone low surrogate; EncodeAppend reverses
 * this. RoundTrips and SpelledByQt run text through the codec only when it holds a surrogate. No
 * state is kept between calls, and ExactPathOfQtText alone reads the file system.
 */
#include "FileName.h"

#include <QFile>
#include <QStringList>
#include <QUrl>

#include <dirent.h>
#include <sys/stat.h>

#include <cstdint>
#include <cstring>

namespace {

// True when none of the `n` bytes at `p` has its top bit set; eight at a time.
bool AllAscii(const unsigned char* p, size_t n)
{
    size_t i = 0;
    for (; i + 8 <= n; i += 8) {
        uint64_t w;
        // Copying avoids any alignment demand on `p`, and the mask tests all eight top bits
        // whatever the byte order.
        std::memcpy(&w, p + i, sizeof w);
        if (w & 0x8080808080808080ull)
            return false;
    }
    for (; i < n; ++i)
        if (p[i] & 0x80)
            return false;
    return true;
}

bool IsContinuation(unsigned char b)
{
    return (b & 0xC0) == 0x80;
}

// Length of the well-formed UTF-8 sequence at `p` (of `n` bytes left) and its
// code point, or 0 when the lead byte starts none (Unicode, table 3-7: no
// overlong forms, no surrogates, nothing above U+10FFFF).
int WellFormed(const unsigned char* p, size_t n, char32_t& cp)
{
    const unsigned char b0 = p[0];
    // C0 and C1 could only start overlong forms, so two-byte leads begin at C2. `cp` is written
    // only on success.
    if (b0 >= 0xC2 && b0 <= 0xDF) {
        if (n < 2 || !IsContinuation(p[1]))
            return 0;
        cp = (char32_t{b0} & 0x1F) << 6 | (p[1] & 0x3F);
        return 2;
    }
    if (b0 >= 0xE0 && b0 <= 0xEF) {
        if (n < 3)
            return 0;
        // The second byte's range rules out overlong forms after E0 and surrogates after ED.
        // Without the latter, ED B3 83 would decode to U+DCC3, the character reserved for the
        // single byte C3, and two names would share one text. E2 82 AC passes and gives U+20AC.
        const unsigned char lo = b0 == 0xE0 ? 0xA0 : 0x80;
        const unsigned char hi = b0 == 0xED ? 0x9F : 0xBF;
        if (p[1] < lo || p[1] > hi || !IsContinuation(p[2]))
            return 0;
        cp = (char32_t{b0} & 0x0F) << 12 | (char32_t{p[1]} & 0x3F) << 6 | (p[2] & 0x3F);
        return 3;
    }
    if (b0 >= 0xF0 && b0 <= 0xF4) {
        if (n < 4)
            return 0;
        // After F0 a second byte below 90 would be overlong; after F4 one above 8F would pass
        // U+10FFFF.
        const unsigned char lo = b0 == 0xF0 ? 0x90 : 0x80;
        const unsigned char hi = b0 == 0xF4 ? 0x8F : 0xBF;
        if (p[1] < lo || p[1] > hi || !IsContinuation(p[2]) || !IsContinuation(p[3]))
            return 0;
        cp = (char32_t{b0} & 0x07) << 18 | (char32_t{p[1]} & 0x3F) << 12
           | (char32_t{p[2]} & 0x3F) << 6 | (p[3] & 0x3F);
        return 4;
    }
    return 0;
}

bool IsHighSurrogate(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool IsLowSurrogate(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

} // namespace

namespace FileName {

bool IsAscii(QByteArrayView bytes)
{
    return AllAscii(reinterpret_cast<const unsigned char*>(bytes.data()),
                    static_cast<size_t>(bytes.size()));
}

void DecodeInto(QString& out, QByteArrayView bytes)
{
    const auto* in = reinterpret_cast<const unsigned char*>(bytes.data());
    const size_t n = static_cast<size_t>(bytes.size());
    // At most one character per byte; the common all-ASCII name is widened
    // in one pass.
    out.resize(static_cast<qsizetype>(n));
    char16_t* o = reinterpret_cast<char16_t*>(out.data());
    if (AllAscii(in, n)) {
        for (size_t i = 0; i < n; ++i)
            o[i] = in[i];
        return;
    }
    size_t w = 0;
    for (size_t i = 0; i < n;) {
        const unsigned char b = in[i];
        if (b < 0x80) {
            o[w++] = b;
            ++i;
            continue;
        }
        char32_t cp = 0;
        const int len = WellFormed(in + i, n - i, cp);
        if (len == 0) {
            // `b` is at least 0x80 here, so the result stays within the reserved range: E9 gives
            // U+DCE9. Only this one byte is consumed, and decoding resumes at the next, which may
            // itself start a valid sequence.
            o[w++] = static_cast<char16_t>(0xDC00 + b);
            ++i;
        } else if (cp >= 0x10000) {
            // Four bytes give two characters: still no more than one per byte.
            o[w++] = static_cast<char16_t>(0xD800 + ((cp - 0x10000) >> 10));
            // The offset's high ten bits went into the unit above, the low ten go here: U+1F600
            // leaves 0xF600, giving D83D and DE00.
            o[w++] = static_cast<char16_t>(0xDC00 + ((cp - 0x10000) & 0x3FF));
            i += 4;
        } else {
            o[w++] = static_cast<char16_t>(cp);
            i += static_cast<size_t>(len);
        }
    }
    out.resize(static_cast<qsizetype>(w));
}

QString Decode(QByteArrayView bytes)
{
    QString out;
    DecodeInto(out, bytes);
    return out;
}

void EncodeAppend(QByteArray& out, QStringView text)
{
    const qsizetype at = out.size();
    // Three bytes per UTF-16 unit is the most any unit takes.
    out.resize(at + 3 * text.size());
    // Taken after the resize, which may move the buffer; the offset keeps the bytes already in
    // `out`.
    auto* o = reinterpret_cast<unsigned char*>(out.data()) + at;
    const unsigned char* const start = o;
    const char16_t* s = reinterpret_cast<const char16_t*>(text.data());
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = s[i];
        // The order of these tests matters: a valid pair must be recognised before IsReserved is
        // asked, since the low half of a pair may itself lie in U+DC80..U+DCFF.
        if (c < 0x80) {
            *o++ = static_cast<unsigned char>(c);
        } else if (c < 0x800) {
            *o++ = static_cast<unsigned char>(0xC0 | (c >> 6));
            *o++ = static_cast<unsigned char>(0x80 | (c & 0x3F));
        } else if (IsHighSurrogate(c) && i + 1 < n && IsLowSurrogate(s[i + 1])) {
            // D83D DE00 gives 0x10000 + 0xF400 + 0x200, which is U+1F600 again.
            const char32_t cp = 0x10000 + ((char32_t{c} - 0xD800) << 10) + (s[i + 1] - 0xDC00);
            *o++ = static_cast<unsigned char>(0xF0 | (cp >> 18));
            *o++ = static_cast<unsigned char>(0x80 | ((cp >> 12) & 0x3F));
            *o++ = static_cast<unsigned char>(0x80 | ((cp >> 6) & 0x3F));
            *o++ = static_cast<unsigned char>(0x80 | (cp & 0x3F));
            ++i;
        } else if (IsReserved(c)) {
            *o++ = static_cast<unsigned char>(c - 0xDC00);
        } else if (IsHighSurrogate(c) || IsLowSurrogate(c)) {
            // No byte stands for it: the replacement character.
            *o++ = 0xEF;
            *o++ = 0xBF;
            *o++ = 0xBD;
        } else {
            *o++ = static_cast<unsigned char>(0xE0 | (c >> 12));
            *o++ = static_cast<unsigned char>(0x80 | ((c >> 6) & 0x3F));
            *o++ = static_cast<unsigned char>(0x80 | (c & 0x3F));
        }
    }
    out.resize(at + (o - start));
}

QByteArray Encode(QStringView text)
{
    QByteArray out;
    EncodeAppend(out, text);
    return out;
}

bool SpelledByQt(QStringView text)
{
    // Without surrogates both encoders write the same bytes. The first surrogate settles the
    // answer by comparing the whole text, so properly paired ones still give true.
    for (const QChar c : text)
        if (c.isSurrogate())
            return Encode(text) == text.toUtf8();
    return true;
}

bool RoundTrips(QStringView text)
{
    bool surrogate = false;
    for (const QChar c : text) {
        if (c.isSurrogate()) {
            surrogate = true;
            break;
        }
    }
    // Valid UTF-16 is encoded as its UTF-8, which decodes back to it.
    return !surrogate || Decode(Encode(text)) == text;
}

QString LocalPathOfUrl(const QUrl& url)
{
    if (!url.isLocalFile())
        return QString();
    if (!url.host().isEmpty())
        return url.toLocalFile();
    // The fully encoded path is plain ASCII, so toLatin1 loses nothing, and undoing the escapes on
    // bytes leaves their interpretation to Decode.
    return Decode(QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1()));
}

QString ExactPathOfQtText(const QString& qtPath)
{
    if (!qtPath.contains(QChar(QChar::ReplacementCharacter)) || !qtPath.startsWith(QLatin1Char('/')))
        return qtPath;
    QByteArray exact;
    const QStringList parts = qtPath.split(QLatin1Char('/'));
    // Components are resolved from left to right, so each lookup runs in a folder whose exact
    // bytes are already known. The leading slash makes the first part empty, and putting a slash
    // before every later part restores repeated and trailing ones too.
    for (qsizetype i = 0; i < parts.size(); ++i) {
        const QString& part = parts[i];
        if (i > 0)
            exact += '/';
        QByteArray bytes = Encode(part);
        // A name may really contain U+FFFD, so the literal spelling is tried first and kept if it
        // exists. lstat also accepts a symbolic link whose target is missing.
        struct stat st {};
        if (part.contains(QChar(QChar::ReplacementCharacter))
            && ::lstat((exact + bytes).constData(), &st) != 0) {
            // Not spelt so on disk: find the one name Qt shows this way.
            const QByteArray folder = exact.isEmpty() ? QByteArray("/") : exact;
            if (DIR* dir = ::opendir(folder.constData())) {
                int matches = 0;
                QByteArray found;
                while (const dirent* entry = ::readdir(dir)) {
                    const QByteArray name(entry->d_name);
                    // Different bytes can look alike here: names ending in E8 and E9 both show
                    // U+FFFD, which makes two matches and leaves the component unchanged.
                    if (QFile::decodeName(name) == part) {
                        ++matches;
                        found = name;
                    }
                }
                ::closedir(dir);
                if (matches == 1)
                    bytes = found;
            }
        }
        exact += bytes;
    }
    return Decode(exact);
}

QString ForDisplay(const QString& text)
{
    qsizetype first = -1;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i].isSurrogate()) {
            first = i;
            break;
        }
    }
    if (first < 0)
        return text;
    QString shown = text.left(first);
    const qsizetype n = text.size();
    for (qsizetype i = first; i < n; ++i) {
        const char16_t c = text[i].unicode();
        // Pairs are tested first, as in EncodeAppend, so that the low half of a valid character is
        // not shown as an escape.
        if (IsHighSurrogate(c) && i + 1 < n && IsLowSurrogate(text[i + 1].unicode())) {
            shown += text[i];
            shown += text[++i];
        } else if (IsReserved(c)) {
            static const char hex[] = "0123456789ABCDEF";
            // `b` lies in 0x80..0xFF, so two hex digits always suffice: 0xE9 picks digits 14 and
            // 9.
            const unsigned b = c - 0xDC00u;
            shown += QLatin1String("\\x");
            shown += QLatin1Char(hex[b >> 4]);
            shown += QLatin1Char(hex[b & 15]);
        } else if (IsHighSurrogate(c) || IsLowSurrogate(c)) {
            shown += QChar(QChar::ReplacementCharacter);
        } else {
            shown += text[i];
        }
    }
    return shown;
}

} // namespace FileName
