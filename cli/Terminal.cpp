#include "Terminal.h"

#include "Texts.h"

#include <cerrno>
#include <unistd.h>

namespace terminal {
namespace {

// Enough for a few thousand result lines: one write(2) for each.
constexpr qsizetype kFlushAt = 64 * 1024;

QByteArray& Pending()
{
    static QByteArray pending;
    return pending;
}

// Writes all of `bytes` to `fd`; false with errno set when a write fails.
bool WriteAll(int fd, const char* bytes, qsizetype size)
{
    while (size > 0) {
        const ssize_t n = ::write(fd, bytes, static_cast<size_t>(size));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        bytes += n;
        size -= n;
    }
    return true;
}

// Set once a write to standard output failed: what follows is dropped, and
// the failure is said at the end (see Finish), as coreutils says it when it
// closes standard output.
bool& OutputFailed()
{
    static bool failed = false;
    return failed;
}

} // namespace

void Out(QByteArrayView bytes)
{
    QByteArray& pending = Pending();
    pending.append(bytes);
    if (pending.size() >= kFlushAt)
        Flush();
}

void Out(char c)
{
    Pending().append(c);
}

void Flush()
{
    QByteArray& pending = Pending();
    if (pending.isEmpty())
        return;
    if (!OutputFailed() && !WriteAll(STDOUT_FILENO, pending.constData(), pending.size()))
        OutputFailed() = true;
    pending.clear();
}

void Error(QByteArrayView message)
{
    ErrorLine(QByteArray(kProgram) + ": " + message.toByteArray());
}

int Finish(int status)
{
    Flush();
    if (!OutputFailed())
        return status;
    // coreutils 9.1 names no reason here: its standard output had already
    // failed while it ran, and the reason was lost with the lines.
    Error(res::text::WriteErrorWord());
    return 1;
}

void ErrorLine(QByteArrayView line)
{
    Flush();
    QByteArray text = line.toByteArray();
    text += '\n';
    // Like coreutils, a failure to report an error is not reported again.
    WriteAll(STDERR_FILENO, text.constData(), text.size());
}

} // namespace terminal
