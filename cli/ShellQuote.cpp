#include "ShellQuote.h"

#include <cstdio>
#include <cstring>

namespace {

// The length of the well-formed UTF-8 sequence starting at `s[i]` (2..4
// bytes), or 0 when the byte there starts none.
qsizetype Utf8Sequence(QByteArrayView s, qsizetype i)
{
    const auto b0 = static_cast<unsigned char>(s[i]);
    qsizetype n = 0;
    char32_t cp = 0;
    if (b0 >= 0xC2 && b0 <= 0xDF) {
        n = 2;
        cp = b0 & 0x1F;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
        n = 3;
        cp = b0 & 0x0F;
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
        n = 4;
        cp = b0 & 0x07;
    } else {
        return 0;
    }
    if (i + n > s.size())
        return 0;
    for (qsizetype k = 1; k < n; ++k) {
        const auto b = static_cast<unsigned char>(s[i + k]);
        if ((b & 0xC0) != 0x80)
            return 0;
        cp = (cp << 6) | (b & 0x3F);
    }
    // Overlong forms, surrogates and values past U+10FFFF are not UTF-8.
    const bool overlong = (n == 3 && cp < 0x800) || (n == 4 && cp < 0x10000);
    if (overlong || (cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF)
        return 0;
    return n;
}

enum class Unit {
    Plain,       // safe anywhere
    Special,     // needs quotes; safe inside double quotes too
    Unsafe,      // needs quotes; expanded or special inside double quotes
    Quote,       // a single quote
    Escape,      // a control character or a byte that is not UTF-8
    Awkward,     // safe unquoted here, but not inside double quotes
};

Unit Classify(char c, qsizetype at, qsizetype size)
{
    const auto u = static_cast<unsigned char>(c);
    if (u < 0x20 || u == 0x7F)
        return Unit::Escape;
    if (c == '\'')
        return Unit::Quote;
    if (c == ' ' || c == ':')
        return Unit::Special;
    if (std::strchr("!\"$&()*;<=>?[\\^`|", c))
        return Unit::Unsafe;
    if (c == '#' || c == '~')
        return at == 0 ? Unit::Unsafe : Unit::Awkward;
    if (c == '{' || c == '}')
        return size == 1 ? Unit::Unsafe : Unit::Awkward;
    return Unit::Plain;
}

void AppendEscape(QByteArray& out, unsigned char c)
{
    switch (c) {
    case '\a': out += "\\a"; return;
    case '\b': out += "\\b"; return;
    case '\f': out += "\\f"; return;
    case '\n': out += "\\n"; return;
    case '\r': out += "\\r"; return;
    case '\t': out += "\\t"; return;
    case '\v': out += "\\v"; return;
    default: {
        char octal[8];
        std::snprintf(octal, sizeof octal, "\\%03o", c);
        out += octal;
    }
    }
}

} // namespace

namespace {

// What a name holds, as far as quoting it goes.
struct Needs {
    bool quote = false, escape = false, single = false, doubleSafe = true;
};

Needs Scan(QByteArrayView name)
{
    Needs needs;
    auto& [quote, escape, single, doubleSafe] = needs;
    for (qsizetype i = 0; i < name.size();) {
        if (static_cast<unsigned char>(name[i]) >= 0x80) {
            const qsizetype n = Utf8Sequence(name, i);
            if (n == 0) {
                escape = true;
                ++i;
            } else {
                i += n;
            }
            continue;
        }
        switch (Classify(name[i], i, name.size())) {
        case Unit::Plain: break;
        case Unit::Special: quote = true; break;
        case Unit::Unsafe: quote = true; doubleSafe = false; break;
        case Unit::Quote: quote = true; single = true; break;
        case Unit::Escape: escape = true; break;
        case Unit::Awkward: doubleSafe = false; break;
        }
        ++i;
    }
    return needs;
}

} // namespace

bool NeedsQuoting(QByteArrayView name)
{
    const Needs needs = Scan(name);
    return name.isEmpty() || needs.quote || needs.escape;
}

QByteArray QuoteName(QByteArrayView name)
{
    if (name.isEmpty())
        return QByteArrayLiteral("''");
    const auto [quote, escape, single, doubleSafe] = Scan(name);
    if (!quote && !escape)
        return name.toByteArray();
    if (single && !escape && doubleSafe)
        return '"' + name.toByteArray() + '"';

    // Single quotes; a single quote as '\'', an escape as '$'\n'' (the
    // quote reopened only when more follows).
    QByteArray out("'");
    bool inEscape = false;
    for (qsizetype i = 0; i < name.size();) {
        const auto c = static_cast<unsigned char>(name[i]);
        const qsizetype n = c >= 0x80 ? Utf8Sequence(name, i) : 1;
        const bool esc = c < 0x20 || c == 0x7F || n == 0;
        if (esc) {
            if (!inEscape)
                out += "'$'";
            inEscape = true;
            AppendEscape(out, c);
            ++i;
            continue;
        }
        if (inEscape) {
            out += "''";
            inEscape = false;
        }
        if (c == '\'')
            out += "'\\''";
        else
            out += name.sliced(i, n);
        i += n;
    }
    out += '\'';
    return out;
}
