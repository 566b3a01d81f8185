// A clear-signed message's two parts, its signed text and its signature, read from the message's lines.
#pragma once

#include "ListFile.h"

#include <QByteArray>

#include <cstddef>

// The cleartext signature framework (RFC 4880, 7): after the line
// "-----BEGIN PGP SIGNED MESSAGE-----" come armour headers ("Hash: ..."),
// a blank line, the dash-escaped text, and the armoured signature from
// "-----BEGIN PGP SIGNATURE-----". What is before the first such message
// or after its signature is no part of it.
//
// The signature is made over the text with each line's trailing spaces and
// tabs removed, and without the line end before the signature. The text is
// given here in exactly that form, and is then checked as a detached text
// signature: the text a reader is shown is the very text that is checked,
// so no reading of the message that differs from gpg's can show lines the
// signature does not cover.
namespace clearsigned {

// The armoured signature of the first clear-signed message in `lines`
// (read to its end), its lines ended by LF; empty when there is none.
QByteArray SignatureOf(CListFileReader& lines);

// The signed text of the first clear-signed message in `lines`, as the
// signature covers it.
class CSignedText
{
public:
    explicit CSignedText(CListFileReader& lines) : m_lines(lines) {}

    // Copies up to `count` bytes of the text into `buffer`; 0 at its end.
    // Throws what the reader throws.
    std::size_t Read(char* buffer, std::size_t count);

private:
    // Puts the next line of the text, with the LF that ends the one before,
    // into m_pending; false at the end of the text.
    bool NextLine();

    CListFileReader& m_lines;
    QByteArray m_line;           // the line last read
    QByteArray m_pending;        // text not yet handed out
    qsizetype m_pendingAt = 0;   // first byte of m_pending not yet handed out
    bool m_inText = false;       // past the header and the armour headers
    bool m_first = true;         // no line of the text given yet
    bool m_done = false;         // the signature's line, or the end of the lines, was reached
};

} // namespace clearsigned
