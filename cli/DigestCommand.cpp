#include "DigestCommand.h"

#include "Algorithms.h"
#include "CheckList.h"
#include "DigestJob.h"
#include "FileName.h"
#include "HashEngine.h"
#include "ListLine.h"
#include "ShellQuote.h"
#include "Terminal.h"

#include <cerrno>
#include <cstring>
#include <deque>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <unordered_map>

namespace {

// One argument on its way out, in argument order.
struct Entry {
    QByteArray name;
    bool direct = false;   // read here, not by the workers: standard input
    std::size_t id = 0;    // the file's id in the job
};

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

class CDigestRun
{
public:
    CDigestRun(const DigestOptions& options, unsigned workers)
        : m_options(options), m_job(workers), m_window(CCheckList::kLookAheadPerWorker * workers)
    {
    }

    bool Run(const std::vector<QByteArray>& files)
    {
        std::size_t next = 0;
        for (;;) {
            while (next < files.size() && m_entries.size() < m_window) {
                Entry entry{files[next], files[next] == "-", next};
                if (!entry.direct)
                    m_job.Add(entry.id, FileName::Decode(entry.name), m_options.algorithm);
                m_entries.push_back(std::move(entry));
                if (++next == files.size())
                    m_job.EndInput();
            }
            for (CDigestJob::Result& r : m_job.TakeResults()) {
                const std::size_t id = r.id;
                m_results.emplace(id, std::move(r));
            }
            if (const std::exception_ptr error = m_job.WorkerError())
                std::rethrow_exception(error);
            ShowReady();
            if (next == files.size() && m_entries.empty())
                break;
            if (!m_entries.empty() && !m_entries.front().direct) {
                terminal::Flush();
                m_job.Wait(std::chrono::milliseconds(100));
            }
        }
        m_job.EndInput();
        m_job.Join();
        return m_ok;
    }

private:
    void ShowReady()
    {
        while (!m_entries.empty()) {
            const Entry& entry = m_entries.front();
            if (entry.direct) {
                DigestHere(entry.name);
            } else {
                const auto it = m_results.find(entry.id);
                if (it == m_results.end())
                    return;
                if (it->second.error && RefusedAsSpecial(entry.name, *it->second.error)) {
                    DigestHere(entry.name);
                } else if (it->second.error) {
                    const int err = it->second.error->m_lOsError;
                    Fail(entry.name, err ? QByteArray(std::strerror(err))
                                         : FileName::Encode(it->second.error->GetErrorMessage()));
                } else {
                    Show(entry.name, it->second.digest);
                }
                m_results.erase(it);
            }
            m_entries.pop_front();
        }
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
    CDigestJob m_job;
    const std::size_t m_window;   // arguments in flight at most
    std::unique_ptr<IHashEngine> m_engine;   // for what is read here
    std::deque<Entry> m_entries;  // not yet shown, in argument order
    std::unordered_map<std::size_t, CDigestJob::Result> m_results;   // by id, not yet shown
    bool m_ok = true;
};

} // namespace

int RunDigest(const std::vector<QByteArray>& files, const DigestOptions& options)
{
    const unsigned workers = options.threads ? options.threads : CDigestJob::DefaultWorkers();
    const std::vector<QByteArray> stdinOnly{QByteArray("-")};
    const bool ok = CDigestRun(options, workers).Run(files.empty() ? stdinOnly : files);
    terminal::Flush();
    return ok ? 0 : 1;
}
