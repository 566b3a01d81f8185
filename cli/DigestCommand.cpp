#include "DigestCommand.h"

#include "Algorithms.h"
#include "DigestFeed.h"
#include "FileName.h"
#include "HashEngine.h"
#include "ListLine.h"
#include "OrderedRun.h"
#include "ShellQuote.h"
#include "Terminal.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The workers read regular files (and report folders and missing files);
// what they refuse to open, since reading it could block (a pipe, a device),
// is read here once its turn comes. They refuse it as they would a file
// they may not read, so only those are asked again here: one look-up a file
// fewer than asking about every name first.
bool RefusedAsSpecial(const QByteArray& name, const CFileException& error)
{
    struct stat st {};
    return error.m_lOsError == EACCES && ::stat(name.constData(), &st) == 0 && !S_ISREG(st.st_mode)
           && !S_ISDIR(st.st_mode);
}

// The feed of a run of one file, on the calling thread: the file, then the
// end; what became of it.
class COneFile final : public IDigestFeed
{
public:
    explicit COneFile(const RunItem& item) : m_item(item) {}

    FeedNext Next(FeedFile& file) override
    {
        if (m_given)
            return FeedNext::End;
        m_given = true;
        file.id = m_item.tag;
        file.path = m_item.path;
        file.algorithm = m_item.algorithm;
        return FeedNext::File;
    }
    void Finished(std::size_t, const Digest& result) override { digest = result; }
    void Failed(std::size_t, const CFileException& failure) override { error = failure; }
    void Read(std::uint64_t) override {}
    bool StopRequested() const override { return false; }

    std::optional<Digest> digest;
    std::optional<CFileException> error;

private:
    const RunItem& m_item;
    bool m_given = false;
};

// The run's source (the arguments, in order; their index is their tag) and
// its sink (a line each, in the same order).
class CDigestRun final : private IRunSource, private IRunSink
{
public:
    CDigestRun(const DigestOptions& options, const std::vector<QByteArray>& files, unsigned workers)
        : m_options(options), m_files(files), m_workers(workers)
    {
    }

    bool Run()
    {
        const COrderedRun::Engine engine = m_options.engine ? m_options.engine : RunDigestFeed;
        // One file is digested on this thread, as a worker would: no
        // worker to start, nor the two wakes between it and this thread
        // (a few tenths of a millisecond of a command that may take little
        // more). A long BLAKE3 file's helpers are then this thread's.
        if (m_files.size() == 1) {
            RunItem item;
            if (Next(item) == RunNext::File) {
                COneFile feed(item);
                engine(feed);
                if (feed.digest)
                    Digested(item.tag, *feed.digest);
                else if (feed.error)
                    FileFailed(item.tag, *feed.error);
            } else {
                Reached(item.tag);
            }
            return m_ok;
        }
        COrderedRun run(*this, *this, m_workers, engine);
        while (run.Turn() == COrderedRun::State::Running) {
            terminal::Flush();
            run.Wait(std::chrono::milliseconds(100));
        }
        return m_ok;
    }

private:
    // Standard input is read here, in its turn; every other name goes to the workers.
    RunNext Next(RunItem& item) override
    {
        if (m_next == m_files.size())
            return RunNext::End;
        item.tag = m_next++;
        const QByteArray& name = m_files[item.tag];
        if (name == "-")
            return RunNext::NoFile;
        item.path = FileName::Decode(name);
        item.algorithm = m_options.algorithm;
        return RunNext::File;
    }

    void Reached(std::size_t index) override { DigestHere(m_files[index]); }
    void Digested(std::size_t index, const Digest& digest) override { Show(m_files[index], digest); }
    bool FileFailed(std::size_t index, const CFileException& error) override
    {
        const QByteArray& name = m_files[index];
        if (RefusedAsSpecial(name, error)) {
            DigestHere(name);
        } else {
            const int err = error.m_lOsError;
            Fail(name, err ? QByteArray(std::strerror(err)) : FileName::Encode(error.GetErrorMessage()));
        }
        return true;
    }

    // Standard input or a file that is no regular file, read to its end here.
    void DigestHere(const QByteArray& name)
    {
        const bool isStdin = name == "-";
        const int fd = isStdin ? STDIN_FILENO : ::open(name.constData(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
        if (fd < 0) {
            Fail(name, std::strerror(errno));
            return;
        }
        if (!m_engine)
            m_engine = MakeHashEngine(m_options.algorithm);
        m_engine->Reset();
        const std::unique_ptr<std::uint8_t[]> buffer(new std::uint8_t[kDirectRead]);
        int err = 0;
        for (;;) {
            const ssize_t n = ::read(fd, buffer.get(), kDirectRead);
            if (n > 0) {
                m_engine->Update(buffer.get(), static_cast<std::size_t>(n));
                continue;
            }
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0)
                err = errno;
            break;
        }
        if (!isStdin)
            ::close(fd);
        if (err)
            Fail(name, std::strerror(err));
        else
            Show(name, m_engine->Final());
    }

    void Fail(const QByteArray& name, const QByteArray& reason)
    {
        terminal::Error(QuoteName(name) + ": " + reason);
        m_ok = false;
    }

    // One line as md5sum (or md5sum --tag) writes it; a name holding a
    // backslash, LF or CR is escaped after a leading "\".
    void Show(const QByteArray& name, const Digest& digest)
    {
        terminal::Out(FormatListLine(m_options.tag ? LineForm::Tagged : LineForm::Gnu, digest.algorithm(),
                                     digest.Hex().toLatin1(), name, EscapeWhen::Special));
        terminal::Out('\n');
    }

    static constexpr std::size_t kDirectRead = 64 * 1024;

    const DigestOptions& m_options;
    const std::vector<QByteArray>& m_files;
    const unsigned m_workers;
    std::size_t m_next = 0;       // the next argument to give the run
    std::unique_ptr<IHashEngine> m_engine;   // for what is read here
    bool m_ok = true;
};

} // namespace

int RunDigest(const std::vector<QByteArray>& files, const DigestOptions& options)
{
    const unsigned workers = options.threads ? options.threads : COrderedRun::DefaultWorkers();
    const std::vector<QByteArray> stdinOnly{QByteArray("-")};
    const bool ok = CDigestRun(options, files.empty() ? stdinOnly : files, workers).Run();
    terminal::Flush();
    return ok ? 0 : 1;
}
