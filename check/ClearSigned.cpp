#include "ClearSigned.h"

#include "Signatures.h"

#include <algorithm>
#include <cstring>

namespace clearsigned {

namespace {

constexpr QByteArrayView kSignatureBegins = "-----BEGIN PGP SIGNATURE-----";
constexpr QByteArrayView kSignatureEnds = "-----END PGP SIGNATURE-----";

// A line without its trailing spaces and tabs, as the framework hashes it.
QByteArrayView Trimmed(QByteArrayView line)
{
    qsizetype n = line.size();
    while (n > 0 && (line[n - 1] == ' ' || line[n - 1] == '\t'))
        --n;
    return line.first(n);
}

// Reads up to and past the first message's header line; false at the end.
bool SkipToHeader(CListFileReader& lines, QByteArray& line)
{
    while (lines.ReadString(line))
        if (signatures::IsClearSignedHeader(line))
            return true;
    return false;
}

// Reads past the armour headers and the blank line that ends them.
bool SkipArmourHeaders(CListFileReader& lines, QByteArray& line)
{
    while (lines.ReadString(line))
        if (Trimmed(line).isEmpty())
            return true;
    return false;
}

} // namespace

QByteArray SignatureOf(CListFileReader& lines)
{
    QByteArray line;
    if (!SkipToHeader(lines, line) || !SkipArmourHeaders(lines, line))
        return QByteArray();
    // The text's lines are dash-escaped: an unescaped line that begins the
    // signature is the text's end.
    while (lines.ReadString(line))
        if (Trimmed(line) == kSignatureBegins)
            break;
    if (Trimmed(line) != kSignatureBegins)
        return QByteArray();
    QByteArray signature = Trimmed(line).toByteArray() + '\n';
    while (lines.ReadString(line)) {
        signature += line + '\n';
        if (Trimmed(line) == kSignatureEnds)
            break;
    }
    return signature;
}

bool CSignedText::NextLine()
{
    if (m_done)
        return false;
    if (!m_inText) {
        m_inText = true;
        if (!SkipToHeader(m_lines, m_line) || !SkipArmourHeaders(m_lines, m_line)) {
            m_done = true;
            return false;
        }
    }
    if (!m_lines.ReadString(m_line) || Trimmed(m_line) == kSignatureBegins) {
        m_done = true;
        return false;
    }
    QByteArrayView text = Trimmed(m_line);
    if (text.startsWith("- "))
        text = text.sliced(2);
    m_pending.resize(0);
    if (!m_first)
        m_pending += '\n';
    m_pending += text;
    m_pendingAt = 0;
    m_first = false;
    return true;
}

std::size_t CSignedText::Read(char* buffer, std::size_t count)
{
    std::size_t copied = 0;
    while (copied < count) {
        if (m_pendingAt == m_pending.size() && !NextLine())
            break;
        const std::size_t n = std::min(count - copied, static_cast<std::size_t>(m_pending.size() - m_pendingAt));
        std::memcpy(buffer + copied, m_pending.constData() + m_pendingAt, n);
        copied += n;
        m_pendingAt += static_cast<qsizetype>(n);
    }
    return copied;
}

} // namespace clearsigned
