// Arbitrary bytes as a list for velmora --check, over a small folder of
// files (names with a space, a line feed and a backslash, a folder, a FIFO
// and a device among them), read through the command line's own reader
// once from a file and once from a pipe, under options the first byte
// chooses and a list name the second chooses. Both readings print the same
// and end the same; nothing on standard output holds a NUL or is other
// than a result line; no FIFO or device is waited on; and memory stays
// within what libFuzzer's -rss_limit_mb allows.
#include "CheckCommand.h"
#include "Terminal.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QCryptographicHash>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

[[noreturn]] void Fault(const char* what = "the fixture")
{
    std::fprintf(stderr, "fuzz_check_command: %s\n", what);
    std::abort();
}

// The descriptor every list is read through, so that both readings name the
// list alike in their messages.
constexpr int kListFd = 200;

// The names a list may be given (each a symlink to the list's descriptor):
// what a name says chooses how its lines are read.
const char* const kListNames[] = {"LIST", "MD5SUMS", "B2SUMS", "SHA256SUMS", "B3SUMS", "list.sfv", "sums.xxh128"};

void Write(const std::string& path, QByteArrayView bytes)
{
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0 || ::write(fd, bytes.data(), static_cast<size_t>(bytes.size())) != bytes.size() || ::close(fd) != 0)
        Fault();
}

// The folder the lists name files in, and the one the fuzzer was started
// in (whose relative paths name its corpus): a run works in the first.
int g_fixture = -1, g_started = -1;

// Makes the folder, once.
void MakeFolder()
{
    char pattern[] = "/tmp/velmora-fuzz-check-XXXXXX";
    const char* dir = ::mkdtemp(pattern);
    if (!dir || ::chdir(dir) != 0 || ::mkdir("sub", 0755) != 0 || ::mkdir("dd", 0755) != 0
        || ::mkfifo("fifo", 0600) != 0 || ::symlink("/dev/zero", "zero") != 0)
        Fault();
    Write("a", "a\n");
    Write("b c", "b c\n");
    Write("n\nl", "newline\n");
    Write("back\\slash", "backslash\n");
    Write("sub/x", QByteArray(70000, 'x'));
    Write("-", "dash\n");
    const std::string fdPath = "/proc/self/fd/" + std::to_string(kListFd);
    for (const char* name : kListNames)
        if (::symlink(fdPath.c_str(), name) != 0)
            Fault();
    g_fixture = ::open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (g_fixture < 0 || ::fchdir(g_started) != 0)
        Fault();
}

// Everything `fd` holds, then emptied for the next run.
QByteArray TakeAll(int fd)
{
    QByteArray bytes;
    char buf[65536];
    for (off_t at = 0;;) {
        const ssize_t n = ::pread(fd, buf, sizeof buf, at);
        if (n < 0)
            Fault();
        if (n == 0)
            break;
        bytes.append(buf, n);
        at += n;
    }
    if (::ftruncate(fd, 0) != 0 || ::lseek(fd, 0, SEEK_SET) != 0)
        Fault();
    return bytes;
}

struct Printed {
    int status = -1;
    QByteArray out, err;
};

// velmora --check `name`, the list being what kListFd holds.
Printed Check(const char* name, const CheckOptions& options, int out, int err)
{
    Printed printed;
    printed.status = RunCheck({QByteArray(name)}, options);
    printed.out = TakeAll(out);
    printed.err = TakeAll(err);
    return printed;
}

bool IsResultLine(QByteArrayView line)
{
    return line.endsWith(": OK") || line.endsWith(": FAILED") || line.endsWith(": FAILED open or read");
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    g_started = ::open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (g_started < 0)
        Fault();
    MakeFolder();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const int out = ::memfd_create("velmora-fuzz-out", MFD_CLOEXEC);
    static const int err = ::memfd_create("velmora-fuzz-err", MFD_CLOEXEC);
    static const int file = ::memfd_create("velmora-fuzz-list", MFD_CLOEXEC);
    if (out < 0 || err < 0 || file < 0 || size < 2)
        return 0;
    const unsigned flags = data[0];
    CheckOptions options;
    options.quiet = flags & 1;
    options.status = flags & 2;
    options.strict = flags & 4;
    options.warn = flags & 8;
    options.ignoreMissing = flags & 16;
    options.threads = 1 + ((flags >> 5) % 3);
    const char* name = kListNames[data[1] % (sizeof kListNames / sizeof *kListNames)];
    const QByteArrayView list(reinterpret_cast<const char*>(data + 2), static_cast<qsizetype>(size - 2));

    if (::fchdir(g_fixture) != 0)
        Fault();
    terminal::UseDescriptors(out, err);
    // From a file.
    if (::ftruncate(file, 0) != 0 || ::pwrite(file, list.data(), static_cast<size_t>(list.size()), 0) != list.size()
        || ::dup2(file, kListFd) != kListFd || ::lseek(kListFd, 0, SEEK_SET) != 0)
        Fault();
    const Printed fromFile = Check(name, options, out, err);
    // From a pipe, written as it is read.
    int pipeFds[2];
    if (::pipe2(pipeFds, O_CLOEXEC) != 0 || ::dup2(pipeFds[0], kListFd) != kListFd)
        Fault();
    ::close(pipeFds[0]);
    std::thread writer([&] {
        for (qsizetype at = 0; at < list.size();) {
            const ssize_t n = ::write(pipeFds[1], list.data() + at, static_cast<size_t>(list.size() - at));
            if (n <= 0)
                break;
            at += n;
        }
        ::close(pipeFds[1]);
    });
    const Printed fromPipe = Check(name, options, out, err);
    writer.join();
    ::close(kListFd);
    terminal::UseDescriptors(STDOUT_FILENO, STDERR_FILENO);
    if (::fchdir(g_started) != 0)
        Fault();

    if (fromFile.status != fromPipe.status || fromFile.out != fromPipe.out || fromFile.err != fromPipe.err) {
        std::fprintf(stderr, "file: %d\n%s%s\npipe: %d\n%s%s\n", fromFile.status, fromFile.out.constData(),
                     fromFile.err.constData(), fromPipe.status, fromPipe.out.constData(), fromPipe.err.constData());
        Fault("a file and a pipe of the same list printed differently");
    }
    if (fromFile.status != 0 && fromFile.status != 1)
        Fault("an exit status other than 0 or 1");
    if (fromFile.out.contains('\0'))
        Fault("a NUL on standard output");
    if (options.status && !fromFile.out.isEmpty())
        Fault("standard output under --status");
    if (!fromFile.out.isEmpty() && !fromFile.out.endsWith('\n'))
        Fault("standard output not ended by a line feed");
    qsizetype lines = 0;
    for (qsizetype at = 0; at < fromFile.out.size(); ++lines) {
        const qsizetype end = fromFile.out.indexOf('\n', at);
        if (!IsResultLine(QByteArrayView(fromFile.out).sliced(at, end - at)))
            Fault("a line on standard output that is no result");
        at = end + 1;
    }
    // At most a result for each line of the list.
    if (lines > list.count('\n') + 1)
        Fault("more results than lines");
    return 0;
}
