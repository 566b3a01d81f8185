#include "Terminal.h"

#include "Texts.h"

#include <cerrno>
#include <initializer_list>
#include <iterator>
#include <span>
#include <vector>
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

// Where the modes write: standard output and standard error, unless a
// fuzz target or test said otherwise.
struct Targets {
    int out = STDOUT_FILENO, err = STDERR_FILENO;
};

Targets& Descriptors()
{
    static Targets targets;
    return targets;
}

// Set once a write to standard output failed: what follows is dropped, and
// the failure is said at the end (see Finish), as coreutils says it when it
// closes standard output.
bool& OutputFailed()
{
    static bool failed = false;
    return failed;
}

// `parts` and a line feed on standard error, after what is gathered for
// standard output; small lines in one write, as one line.
void WriteError(std::span<const QByteArrayView> parts)
{
    Flush();
    qsizetype size = 1;
    for (const QByteArrayView part : parts)
        size += part.size();
    // Like coreutils, a failure to report an error is not reported again.
    if (size <= kFlushAt) {
        QByteArray text;
        text.reserve(size);
        for (const QByteArrayView part : parts)
            text += part;
        text += '\n';
        WriteAll(Descriptors().err, text.constData(), text.size());
        return;
    }
    for (const QByteArrayView part : parts)
        WriteAll(Descriptors().err, part.data(), part.size());
    WriteAll(Descriptors().err, "\n", 1);
}

} // namespace

void UseDescriptors(int out, int err)
{
    Flush();
    Descriptors() = Targets{out, err};
}

void Out(QByteArrayView bytes)
{
    QByteArray& pending = Pending();
    if (bytes.size() >= kFlushAt) {
        // A name of many megabytes goes out as it is, not copied first.
        Flush();
        if (!OutputFailed() && !WriteAll(Descriptors().out, bytes.data(), bytes.size()))
            OutputFailed() = true;
        return;
    }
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
    if (!OutputFailed() && !WriteAll(Descriptors().out, pending.constData(), pending.size()))
        OutputFailed() = true;
    pending.clear();
}

void Error(QByteArrayView message)
{
    const QByteArrayView parts[] = {QByteArrayView(kProgram), QByteArrayView(": "), message};
    WriteError(parts);
}

void Error(std::initializer_list<QByteArrayView> parts)
{
    std::vector<QByteArrayView> all{QByteArrayView(kProgram), QByteArrayView(": ")};
    all.insert(all.end(), parts.begin(), parts.end());
    WriteError(std::span<const QByteArrayView>(all));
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
    WriteError(std::span<const QByteArrayView>(&line, 1));
}

} // namespace terminal
