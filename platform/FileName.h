// File names between Linux (bytes) and the program (text): one reversible codec.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

class QUrl;

// A name on Linux is a string of bytes; the program holds it as text. The
// codec reads the bytes as UTF-8 and gives every byte that is not part of
// well-formed UTF-8 a character of its own: byte 0x80..0xFF becomes U+DC80..
// U+DCFF, a lone low surrogate that UTF-8 text can never hold. Encoding
// gives those characters back as their bytes, so any byte string survives
// bytes -> text -> bytes unchanged, and a name that is valid UTF-8 is held
// as the very text every other program shows for it.
//
// Text that no byte string decodes to cannot round-trip; it only arises from
// outside the codec (typed or pasted text, a hand-edited settings file):
//   - a reserved character whose byte would join its neighbours into valid
//     UTF-8 (U+DCC3 U+DCA9 would come back as "é"),
//   - an unpaired surrogate outside U+DC80..U+DCFF, which is encoded as
//     U+FFFD (EF BF BD).
// RoundTrips() tells such text apart; opening a file refuses it, since its
// bytes would name another file.
namespace FileName {

// First and last character reserved for an undecodable byte.
inline constexpr char16_t kFirstReserved = 0xDC80;
inline constexpr char16_t kLastReserved = 0xDCFF;

inline bool IsReserved(char16_t c)
{
    return c >= kFirstReserved && c <= kLastReserved;
}

// True when no byte has its top bit set: the text is then one character per
// byte, and any cut of the bytes is the same cut of the text.
bool IsAscii(QByteArrayView bytes);

// The text of a name's bytes.
QString Decode(QByteArrayView bytes);
// The same into `out`'s own buffer, so a reused string costs no allocation.
void DecodeInto(QString& out, QByteArrayView bytes);

// The bytes of a name held as text: exactly the bytes Decode was given when
// the text came from Decode.
QByteArray Encode(QStringView text);
// Appends the bytes of `text` to `out`.
void EncodeAppend(QByteArray& out, QStringView text);

// True when Decode(Encode(text)) gives `text` back: always for text made by
// Decode and for any text without surrogates.
bool RoundTrips(QStringView text);

// True when Qt's own spelling of `text` (plain UTF-8, as QFile, QSaveFile
// and QSettings write it) is exactly Encode(text): always for text without
// an undecodable byte.
bool SpelledByQt(QStringView text);

// The local path of a file: URL, from the URL's own bytes: the percent-
// encoded path decoded by this codec, so "file:///tmp/caf%E9.txt" names the
// file whose name holds the byte 0xE9 (QUrl::toLocalFile would read the
// escapes as UTF-8 and lose it). A URL with a host keeps Qt's form
// ("//host/path"). Empty for a URL that is not a local file.
QString LocalPathOfUrl(const QUrl& url);

// The exact path behind a path that Qt gave as text (a file dialog's
// choice). Qt shows each undecodable byte of a name as U+FFFD, which loses
// the byte; every such component is looked up among the names of its folder
// that Qt would show the same way, and when exactly one does, its bytes are
// taken. When none or several do, the component stays as Qt gave it: opening
// it then fails naming it, rather than reaching another file. A path without
// U+FFFD is Qt's decoding of valid UTF-8 and is already exact.
QString ExactPathOfQtText(const QString& qtPath);

// The text a user is shown: each reserved character as a visible escape
// ("\xE9" for the byte 0xE9), any other unpaired surrogate as U+FFFD. Only
// for showing; never feed the result back to Encode.
QString ForDisplay(const QString& text);

} // namespace FileName
