/*
 * Finds the file that a name from a checksum list stands for when the name may have been written
 * on Windows. A lookup builds the name's other spellings from its bytes alone, then asks the file
 * system about the path as listed and about each spelling in turn. Conversion goes byte by byte
 * through a small table into UTF-8. Nothing is kept between calls.
 */
#include "WindowsNames.h"

#include <QUtf8StringView>

#include <cerrno>
#include <sys/stat.h>

namespace windowsnames {

namespace {

// Windows-1252's characters for the bytes 0x80 to 0x9F; the five bytes it
// leaves undefined keep the C1 control of the same value, as Windows does.
constexpr char16_t kHigh[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

// Three bytes are enough: the callers pass byte values or table entries, none of them a surrogate.
// The byte 0x80 becomes 0x20AC and is written as E2 82 AC.
void AppendUtf8(QByteArray& out, char16_t c)
{
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

QByteArray WithSlashes(QByteArrayView name)
{
    QByteArray out = name.toByteArray();
    out.replace('\\', '/');
    return out;
}

bool Exists(const QByteArray& path)
{
    struct stat st {};
    return ::stat(path.constData(), &st) == 0;
}

} // namespace

QByteArray Windows1252ToUtf8(QByteArrayView bytes)
{
    QByteArray out;
    // An estimate, not a limit: a character from the table can take three bytes, and the array
    // then grows.
    out.reserve(bytes.size() * 2);
    for (const char b : bytes) {
        const auto u = static_cast<unsigned char>(b);
        if (u >= 0x80 && u < 0xA0)
            AppendUtf8(out, kHigh[u - 0x80]);
        else
            AppendUtf8(out, u);
    }
    return out;
}

std::vector<QByteArray> OtherSpellings(QByteArrayView name)
{
    std::vector<QByteArray> out;
    const bool backslashes = name.contains('\\') && !name.contains('/');
    const bool notUtf8 = !QUtf8StringView(name).isValidUtf8();
    if (backslashes)
        out.push_back(WithSlashes(name));
    if (notUtf8) {
        const QByteArray utf8 = Windows1252ToUtf8(name);
        out.push_back(utf8);
        if (backslashes)
            out.push_back(WithSlashes(utf8));
    }
    return out;
}

QByteArray FindListedFile(QByteArrayView folder, QByteArrayView name)
{
    QByteArray path = folder.toByteArray().append(name);
    const std::vector<QByteArray> others = OtherSpellings(name);
    // A name with no other spelling returns here without a file system call.
    if (others.empty() || Exists(path))
        return path;
    for (const QByteArray& other : others) {
        QByteArray candidate = folder.toByteArray() + other;
        if (Exists(candidate))
            return candidate;
    }
    return path;
}

} // namespace windowsnames
