// Arbitrary bytes as a checksum list: the reader hands out exactly the lines
// the bytes hold (LF ends a line, a CR before it belongs to the line end, a
// last line may lack its end) and never crashes, hangs or reads astray; and
// each line through the line parser, whose parts stay inside the line and
// whose digests are the hex their algorithm's length asks for.
#include "Algorithms.h"
#include "FileException.h"
#include "ListFile.h"
#include "ListLine.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <algorithm>
#include <cstdlib>
#include <sys/mman.h>
#include <unistd.h>

namespace {

// The lines `bytes` holds, cut as the list format says.
QList<QByteArray> ExpectedLines(QByteArrayView bytes)
{
    QList<QByteArray> lines;
    qsizetype start = 0;
    while (start < bytes.size()) {
        const qsizetype nl = bytes.indexOf('\n', start);
        if (nl < 0) {
            lines << bytes.sliced(start).toByteArray();   // no line end: a CR is its own
            break;
        }
        qsizetype end = nl;
        if (end > start && bytes[end - 1] == '\r')
            --end;
        lines << bytes.sliced(start, end - start).toByteArray();
        start = nl + 1;
    }
    return lines;
}

[[noreturn]] void Fault()
{
    std::abort();
}

// One line taken apart: its parts lie within it, a recognised digest is the
// algorithm's length in hex, and an escaped name escapes back to a line that
// parses to the same name.
void CheckParsed(const QByteArray& line, const ListHints& hints)
{
    const ListLine parsed = ParseListLine(line, hints);
    const auto inside = [&](qsizetype at, qsizetype n) { return at >= 0 && n >= 0 && at + n <= line.size(); };
    if (!inside(parsed.expectedAt, parsed.expectedSize) || !inside(parsed.nameAt, parsed.nameSize))
        Fault();
    const QByteArrayView expected = parsed.Expected(line);
    if (parsed.form == LineForm::Plain) {
        if (expected != QByteArrayView(line).first(std::min<qsizetype>(32, line.size())))
            Fault();
        return;
    }
    if (expected.size() != 2 * static_cast<qsizetype>(AlgorithmInfoOf(parsed.algorithm).size)
        || !Digest::FromHex(parsed.algorithm, expected))
        Fault();
    if (parsed.Escaped()) {
        const QString name = QString::fromLatin1(parsed.Name(line));
        const QByteArray again = "\\" + expected.toByteArray() + "  " + EscapeName(name).toLatin1();
        const ListLine reparsed = ParseListLine(again, hints);
        if (reparsed.form != LineForm::GnuEscaped || reparsed.Name(again) != parsed.Name(line))
            Fault();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // One file in memory, rewritten for every input: the reader opens it by
    // name, as it opens a list on disk.
    static const int fd = ::memfd_create("velmora-fuzz-list", MFD_CLOEXEC);
    static const QString path = QStringLiteral("/proc/self/fd/%1").arg(fd);
    if (fd < 0 || ::ftruncate(fd, 0) != 0)
        Fault();
    std::size_t put = 0;
    while (put < size) {
        const ssize_t n = ::pwrite(fd, data + put, size - put, static_cast<off_t>(put));
        if (n <= 0)
            Fault();
        put += static_cast<std::size_t>(n);
    }

    const QByteArrayView bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    QList<QByteArray> expected = ExpectedLines(bytes);
    // A byte-order mark at the very start is no part of the first line.
    if (!expected.isEmpty() && expected.front().startsWith(kUtf8Bom))
        expected.front().remove(0, 3);
    QList<QByteArray> got;
    try {
        CListFileReader reader(path);
        QByteArray line;
        while (reader.ReadString(line)) {
            if (got.size() >= expected.size())
                Fault();   // more lines than the bytes hold
            got << line;
        }
    } catch (const CListLineTooLong& e) {
        // Only for a line that is really too long, and it is the line named.
        if (e.m_nLine < 1 || e.m_nLine > expected.size()
            || static_cast<std::size_t>(expected[e.m_nLine - 1].size()) <= CListFileReader::kMaxLineBytes)
            Fault();
        return 0;
    } catch (const CFileException&) {
        Fault();   // a file in memory never fails to open or read
    }
    if (got != expected)
        Fault();
    for (const QByteArray& line : got)
        for (const std::optional<Algorithm> named : {std::optional<Algorithm>(), std::optional(Algorithm::BLAKE2b)})
            CheckParsed(line, ListHints{named});
    return 0;
}
