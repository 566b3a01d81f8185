// Arbitrary bytes as a checksum list: the reader hands out exactly the lines
// the bytes hold (LF ends a line, a CR before it belongs to the line end, a
// last line may lack its end) and never crashes, hangs or reads astray.
#include "FileException.h"
#include "ListFile.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <cstddef>
#include <cstdint>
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
    const QList<QByteArray> expected = ExpectedLines(bytes);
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
    return 0;
}
