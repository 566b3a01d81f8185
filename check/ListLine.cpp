/*
 * Takes the lines of a checksum list apart and puts them together again. ParseListLine offers a
 * line to one parser per form until one accepts it, and cuts it by position when none does. The
 * parsers record positions and sizes within the whole line instead of copying text; only an
 * escaped name is copied, with its escapes undone. Each parser writes to the result only after its
 * last test has passed, so the next one starts from an untouched ListLine. FormatListLine goes the
 * other way, and its escapes are the ones Unescape undoes. Nothing is kept between calls.
 */
#include "ListLine.h"

#include "Algorithms.h"

#include <optional>
#include <vector>

namespace {

bool IsHex(char c)
{
    // A byte above 0x7F can be negative as a plain char; the cast makes it 128 to 255.
    return HexDigitValue(static_cast<unsigned char>(c)) >= 0;
}

qsizetype HexRun(QByteArrayView text)
{
    qsizetype n = 0;
    while (n < text.size() && IsHex(text[n]))
        ++n;
    return n;
}

// The algorithm whose digest has `digits` hex digits in a GNU line: the
// one the list's name says when it has that length (or one of its lengths
// does), else the usual one.
std::optional<Algorithm> AlgorithmOfLength(qsizetype digits, const ListHints& hints)
{
    // A line that starts with no hex digit, such as one with a leading "\", ends here, so ParseGnu
    // turns it down.
    if (digits <= 0)
        return std::nullopt;
    const auto length = static_cast<std::size_t>(digits);
    if (hints.named)
        if (const std::optional<Algorithm> named = FamilyMemberWithDigits(*hints.named, length))
            return named;
    return UsualAlgorithmWithDigits(length);
}

// Undoes md5sum's escapes; nothing for a backslash followed by anything else.
std::optional<QByteArray> Unescape(QByteArrayView name)
{
    QByteArray out;
    out.reserve(name.size());
    for (qsizetype i = 0; i < name.size(); ++i) {
        const char c = name[i];
        if (c != '\\') {
            out += c;
            continue;
        }
        // Steps onto the byte after the backslash; a name that ends in a lone backslash is a bad
        // escape.
        if (++i == name.size())
            return std::nullopt;
        switch (name[i]) {
        case '\\': out += '\\'; break;
        case 'n': out += '\n'; break;
        case 'r': out += '\r'; break;
        default: return std::nullopt;
        }
    }
    return out;
}

// Keeps an escaped line's name with its escapes undone; false for a bad escape.
bool TakeEscapedName(QByteArrayView name, bool escaped, ListLine& out)
{
    if (!escaped)
        return true;
    std::optional<QByteArray> plain = Unescape(name);
    if (!plain)
        return false;
    out.unescapedName = std::move(*plain);
    return true;
}

// `body` (after a leading "\" when `escaped`, which `offset` skips) as a GNU line.
bool ParseGnu(QByteArrayView body, qsizetype offset, bool escaped, const ListHints& hints, ListLine& out)
{
    const qsizetype digits = HexRun(body);
    const std::optional<Algorithm> algorithm = AlgorithmOfLength(digits, hints);
    // The 3 is two separator bytes and at least one byte of name, so an MD5 line needs 35 bytes or
    // more. The size is tested before the separators are indexed, which keeps both reads inside
    // the line.
    if (!algorithm || body.size() < digits + 3 || body[digits] != ' '
        || (body[digits + 1] != ' ' && body[digits + 1] != '*'))
        return false;
    const QByteArrayView name = body.sliced(digits + 2);
    if (!TakeEscapedName(name, escaped, out))
        return false;
    out.form = escaped ? LineForm::GnuEscaped : LineForm::Gnu;
    out.algorithm = *algorithm;
    out.expectedAt = offset;
    out.expectedSize = digits;
    // Counted from the start of the whole line: for 32 digits the name is at 34, or at 35 after a
    // leading "\".
    out.nameAt = offset + digits + 2;
    out.nameSize = name.size();
    return true;
}

// `body` as "ALGO (name) = hex". The name may hold ") = " itself: the
// digest is what follows the last one.
bool ParseTagged(QByteArrayView body, qsizetype offset, bool escaped, ListLine& out)
{
    const qsizetype open = body.indexOf(QByteArrayView(" ("));
    if (open <= 0)
        return false;
    const std::optional<Algorithm> algorithm = AlgorithmForTag(body.first(open));
    if (!algorithm)
        return false;
    const qsizetype close = body.lastIndexOf(QByteArrayView(") = "));
    // Also covers a missing ") = ", where close is -1. In "MD5 (x) = ..." open is 3, the name
    // starts at 5 and close is 6.
    if (close < open + 2)
        return false;
    const qsizetype hexAt = close + 4;
    // Everything after ") = " has to be the digest: trailing text, even a space, makes the line no
    // tagged line.
    const qsizetype digits = body.size() - hexAt;
    if (digits != 2 * static_cast<qsizetype>(AlgorithmInfoOf(*algorithm).size)
        || HexRun(body.sliced(hexAt)) != digits)
        return false;
    const QByteArrayView name = body.sliced(open + 2, close - (open + 2));
    if (name.isEmpty() || !TakeEscapedName(name, escaped, out))
        return false;
    out.form = escaped ? LineForm::TaggedEscaped : LineForm::Tagged;
    out.algorithm = *algorithm;
    out.expectedAt = offset + hexAt;
    out.expectedSize = digits;
    out.nameAt = offset + open + 2;
    out.nameSize = name.size();
    return true;
}

// `line` as an SFV line: a name (spaces allowed), a space, and a CRC-32 of
// 8 hex digits. Lines starting with ';' are the form's comments.
bool ParseSfv(QByteArrayView line, ListLine& out)
{
    if (line.isEmpty() || line[0] == ';')
        return false;
    const qsizetype space = line.lastIndexOf(' ');
    constexpr qsizetype kDigits = 8;
    // In "a b.txt 0A1B2C3D" the last space is at 7 and 16 - 7 - 1 leaves the 8 digits, so the name
    // is "a b.txt". A space at 0 would mean an empty name.
    if (space <= 0 || line.size() - space - 1 != kDigits || HexRun(line.sliced(space + 1)) != kDigits)
        return false;
    out.form = LineForm::Sfv;
    out.algorithm = Algorithm::CRC32;
    out.expectedAt = space + 1;
    out.expectedSize = kDigits;
    out.nameAt = 0;
    out.nameSize = space;
    return true;
}

} // namespace

ListHints HintsForListName(QStringView fileName)
{
    return ListHints{AlgorithmForListName(fileName)};
}

ListLine ParseListLine(QByteArrayView line, const ListHints& hints)
{
    ListLine out;
    // Tried first, so that in a CRC-32 list a name that itself starts like a GNU line is still
    // read as a name.
    if (hints.named == Algorithm::CRC32 && ParseSfv(line, out))
        return out;
    if (ParseGnu(line, 0, false, hints, out))
        return out;
    const bool backslash = !line.isEmpty() && line[0] == '\\';
    if (backslash && ParseGnu(line.sliced(1), 1, true, hints, out))
        return out;
    // After a leading "\" the tagged form is tried only as an escaped one, with the positions
    // moved on by 1.
    if (ParseTagged(backslash ? line.sliced(1) : line, backslash ? 1 : 0, backslash, out))
        return out;
    // Anything else is cut by position, exactly as MD5 lists always were.
    out = ListLine{};
    // The limits keep both cuts inside a short line: 33 bytes give 32 of digest text and an empty
    // name at 33, and an empty line gives two empty cuts.
    out.expectedSize = std::min<qsizetype>(32, line.size());
    out.nameAt = std::min<qsizetype>(34, line.size());
    out.nameSize = line.size() - out.nameAt;
    return out;
}

bool NeedsEscape(QStringView name)
{
    for (const QChar c : name)
        if (c == u'\\' || c == u'\n' || c == u'\r')
            return true;
    return false;
}

QString EscapeName(QStringView name)
{
    QString out;
    out.reserve(name.size() + 8);
    for (const QChar c : name) {
        if (c == u'\\')
            out += QStringLiteral("\\\\");
        else if (c == u'\n')
            out += QStringLiteral("\\n");
        else if (c == u'\r')
            out += QStringLiteral("\\r");
        else
            out += c;
    }
    return out;
}

bool NeedsEscape(QByteArrayView name, EscapeWhen when)
{
    // A backslash alone may stay as it is here, because a reader undoes escapes only when the line
    // itself starts with "\".
    if (when == EscapeWhen::LineFeed)
        return name.contains('\n');
    for (const char c : name)
        if (c == '\\' || c == '\n' || c == '\r')
            return true;
    return false;
}

// Escapes all three bytes whichever EscapeWhen led here: once the line is marked as escaped, a
// backslash left single would be read as the start of an escape.
QByteArray EscapeName(QByteArrayView name)
{
    QByteArray out;
    out.reserve(name.size() + 8);
    for (const char c : name) {
        if (c == '\\')
            out += "\\\\";
        else if (c == '\n')
            out += "\\n";
        else if (c == '\r')
            out += "\\r";
        else
            out += c;
    }
    return out;
}

QByteArray FormatListLine(LineForm form, Algorithm algorithm, QByteArrayView digest, QByteArrayView name,
                          EscapeWhen when)
{
    // The name and `when` decide on escaping, not `form`: Gnu and GnuEscaped give the same line,
    // as do Tagged and TaggedEscaped.
    const bool escape = NeedsEscape(name, when);
    const QByteArray escaped = escape ? EscapeName(name) : QByteArray();
    // A view into `escaped` or the caller's bytes, so `escaped` has to live until the line is
    // built.
    const QByteArrayView shown = escape ? QByteArrayView(escaped) : name;
    QByteArray line;
    if (form == LineForm::Sfv) {
        // The form has no escapes: its names never hold a line end.
        QByteArray sfv = name.toByteArray();
        sfv += ' ';
        sfv += digest.toByteArray().toUpper();
        return sfv;
    }
    const bool tagged = form == LineForm::Tagged || form == LineForm::TaggedEscaped;
    const QByteArrayView tag(AlgorithmInfoOf(algorithm).tag);
    // The 1 is for the leading "\", the 6 for " (" and ") = ", the 2 for the two spaces.
    line.reserve(1 + digest.size() + shown.size() + (tagged ? tag.size() + 6 : 2));
    if (escape)
        line += '\\';
    if (tagged) {
        line += tag;
        line += " (";
        line += shown;
        line += ") = ";
        line += digest;
    } else {
        line += digest;
        line += "  ";
        line += shown;
    }
    return line;
}

QByteArray ResultName(QByteArrayView name)
{
    if (!NeedsEscape(name, EscapeWhen::LineFeed))
        return name.toByteArray();
    return '\\' + EscapeName(name);
}
