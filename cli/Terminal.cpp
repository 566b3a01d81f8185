#include "Terminal.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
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

[[noreturn]] void WriteFailed(int err)
{
    Pending().clear();
    QByteArray message(kProgram);
    message += ": write error: ";
    message += std::strerror(err);
    message += '\n';
    WriteAll(STDERR_FILENO, message.constData(), message.size());
    std::_Exit(EXIT_FAILURE);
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
    if (!WriteAll(STDOUT_FILENO, pending.constData(), pending.size()))
        WriteFailed(errno);
    pending.clear();
}

void Error(QByteArrayView message)
{
    ErrorLine(QByteArray(kProgram) + ": " + message.toByteArray());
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
