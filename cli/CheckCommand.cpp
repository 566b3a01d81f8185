#include "CheckCommand.h"

#include "Algorithms.h"
#include "ClearSigned.h"
#include "FileName.h"
#include "FirstFileTrial.h"
#include "LineReader.h"
#include "ListFile.h"
#include "ListLine.h"
#include "NewFiles.h"
#include "OrderedRun.h"
#include "ShellQuote.h"
#include "Signatures.h"
#include "Terminal.h"
#include "Texts.h"
#include "WindowsNames.h"

#include <QFileInfo>

#include <algorithm>
#include <bitset>
#include <cerrno>
#include <climits>
#include <cstring>
#include <deque>
#include <utility>
#include <fcntl.h>
#include <memory>
#include <optional>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A list that cannot be sought (a pipe) is read this far ahead to learn
// which algorithms it uses; a longer one is judged by this much of it.
constexpr qsizetype kJudgeBytes = 16 * 1024 * 1024;

QByteArray ErrnoText(int err)
{
    return QByteArray(std::strerror(err));
}

// A list's name in messages: "-" is standard input, named so.
QByteArray QuotedListName(QByteArrayView list)
{
    return QuoteName(list == "-" ? QByteArrayView(res::text::StandardInputName()) : list);
}

// The path of a listed name, as the run reads it: a list written on
// Windows may name "sub\\file" or a name in Windows-1252, which md5sum
// would not find; they are looked up in those spellings too.
QString LookUpListed(QByteArrayView name)
{
    if (windowsnames::MaySpellOtherwise(name))
        return FileName::Decode(windowsnames::FindListedFile({}, name));
    return FileName::Decode(name);
}

// A line as coreutils sees it: nothing for a comment or an empty line, else
// the line without the CR of a CR LF.
bool StripLine(QByteArrayView& line, const ListHints& hints)
{
    // An SFV list's comments begin with ';' (rhash writes a header of them).
    if (line.startsWith('#') || (hints.named == Algorithm::CRC32 && line.startsWith(';')))
        return false;
    if (line.endsWith('\r'))
        line.chop(1);
    return !line.isEmpty();
}

// The name as coreutils prints it on a result line.
void OutName(QByteArrayView name)
{
    if (!NeedsEscape(name, EscapeWhen::LineFeed))
        terminal::Out(name);
    else
        terminal::Out(ResultName(name));
}

// Which coreutils checker a list follows: the one of its single algorithm,
// or cksum -c, which takes tagged lines of any algorithm and no others.
struct Checker {
    std::optional<Algorithm> algorithm;   // nothing: cksum -c

    // b2sum -c reads a line of any length of BLAKE2b.
    bool Accepts(const ListLine& line) const
    {
        if (algorithm)
            return line.form != LineForm::Plain && FamilyOf(line.algorithm) == FamilyOf(*algorithm);
        return line.form == LineForm::Tagged || line.form == LineForm::TaggedEscaped;
    }
};

// What a list's lines say about the checker it belongs to.
struct ListAlgorithms {
    std::optional<Algorithm> first;   // the algorithm of its first checksum line
    // Each algorithm a tagged line names, its lengths as one (b2sum reads them all).
    std::bitset<kAlgorithmCount> tagged;

    void Note(QByteArrayView line, const ListHints& hints)
    {
        // After the first checksum line only tagged lines tell more, and a
        // tag (after a leading backslash) is followed by " (" within the
        // longest tag's length: the other lines are not parsed, which
        // spares the pass over a long list most of its time.
        if (first && !line.first(std::min(line.size(), LongestTag() + 3)).contains(" ("))
            return;
        if (!StripLine(line, hints))
            return;
        const ListLine parsed = ParseListLine(line, hints);
        if (parsed.form == LineForm::Plain)
            return;
        if (!first)
            first = parsed.algorithm;
        if (parsed.form == LineForm::Tagged || parsed.form == LineForm::TaggedEscaped)
            tagged.set(static_cast<std::size_t>(FamilyOf(parsed.algorithm)));
    }

    // Tagged lines of several algorithms are what cksum -c reads; any other
    // list is its first checksum line's, whose checker then finds lines of
    // other algorithms improperly formatted. A list with no checksum line
    // at all is md5sum's.
    Checker Choose() const
    {
        Checker checker;
        if (tagged.count() <= 1)
            checker.algorithm = first.value_or(Algorithm::MD5);
        return checker;
    }
};

// A name no open can take: longer than a path may be, and than a folder
// part of one that opens plus the longest name in it.
constexpr qsizetype kNeverOpens = PATH_MAX + NAME_MAX;

// The tag of an improperly formatted line that has nothing to say (no
// --warn): it keeps its place in the run without an entry.
constexpr std::size_t kNothingToSay = static_cast<std::size_t>(-1);

// The name a line lists, as md5sum -c reads it: cut at a NUL, which ends
// the name it opens and prints. Nothing for an escaped name holding one,
// which md5sum finds improperly formatted.
std::optional<QByteArrayView> ListedName(const ListLine& parsed, QByteArrayView line)
{
    const QByteArrayView name = parsed.Name(line);
    const qsizetype nul = name.indexOf('\0');
    if (nul < 0)
        return name;
    if (parsed.Escaped())
        return std::nullopt;
    return name.first(nul);
}

// One line of the list on its way out, in list order: a file to check, a
// name no open takes, or an improperly formatted line under --warn.
struct Entry {
    QByteArray name;              // the file's name bytes
    Digest expected;
    QByteArray warning;           // for an improperly formatted line under --warn
    int error = 0;                // the errno of a file failed unread (a name no open takes)
    std::optional<Digest> known;  // the file's digest made already (by the first-file trial)
};

// Checks one list; true when it verified. The run's source (the list's
// lines, in order) and its sink (a result line for each, in the same order).
class CListCheck final : private IRunSource, private IRunSink
{
public:
    CListCheck(const QByteArray& list, const CheckOptions& options, unsigned workers)
        : m_options(options)
        , m_isStdin(list == "-")
        , m_path(list)
        , m_quoted(QuotedListName(list))
        , m_workers(workers)
        , m_okLine(": " + res::text::OkWord() + '\n')
        , m_failedLine(": " + res::text::FailedWord() + '\n')
        , m_failedOpenLine(": " + res::text::FailedOpenOrReadWord() + '\n')
    {
        if (!m_isStdin)
            m_hints = HintsForListName(QFileInfo(FileName::Decode(list)).fileName());
        if (options.newFiles) {
            // The folder's bytes as the system has them.
            std::vector<char> cwd(4096);
            while (!::getcwd(cwd.data(), cwd.size()) && errno == ERANGE)
                cwd.resize(cwd.size() * 2);
            m_cwd = cwd.data();
        }
    }

    // Checks the list from `fd`, which holds its lines (the caller's; it
    // stays open), instead of opening it.
    bool RunFrom(int fd) { return Check(fd); }

    bool Run()
    {
        int fd = STDIN_FILENO;
        if (!m_isStdin) {
            fd = ::open(m_path.constData(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
            if (fd < 0) {
                terminal::Error(m_quoted + ": " + ErrnoText(errno));
                return false;
            }
        }
        const bool ok = Check(fd);
        if (!m_isStdin)
            ::close(fd);
        return ok;
    }

private:
    bool Check(int fd)
    {
        Judge(fd);
        COrderedRun run(*this, *this, m_workers, m_options.engine ? m_options.engine : RunDigestFeed);
        while (run.Turn() == COrderedRun::State::Running) {
            // Everything ready is shown: let it out while we wait.
            terminal::Flush();
            run.Wait(std::chrono::milliseconds(100));
        }
        const bool noNewFiles = !m_options.newFiles || ReportNewFiles();
        return Summary() && noNewFiles;
    }

    // The key a name is compared by: the path from the root, cleaned.
    std::string KeyOf(QByteArrayView name) const
    {
        const std::string_view view(name.data(), static_cast<std::size_t>(name.size()));
        if (view.starts_with('/'))
            return newfiles::CleanName(view);
        return newfiles::CleanName(m_cwd + '/' + std::string(view));
    }

    // Prints "NAME: NEW" for every file under the list's folder that no
    // checksum line named; true when there is none.
    bool ReportNewFiles()
    {
        // The folder as the names will be printed: "." gives bare names.
        std::string folder = ".";
        std::string listName;
        if (!m_isStdin) {
            const std::string path(m_path.constData(), static_cast<std::size_t>(m_path.size()));
            const std::size_t slash = path.rfind('/');
            if (slash != std::string::npos) {
                folder = slash == 0 ? std::string("/") : path.substr(0, slash);
                listName = path.substr(slash + 1);
            } else {
                listName = path;
            }
        }
        // The listed names, as the walk names files: relative to the folder.
        const std::string folderKey = KeyOf(QByteArrayView(folder.data(), static_cast<qsizetype>(folder.size())));
        newfiles::ListedNames listed;
        const newfiles::CNamesUnder nameUnder(folderKey);
        for (const std::string& key : m_listedKeys)
            if (std::optional<std::string> under = nameUnder(key))
                listed.emplace(std::move(*under), listed.size());
        const std::atomic<bool> stop{false};
        newfiles::WalkResult found = newfiles::WalkUnlisted(folder, listed, listName, stop);
        std::vector<std::string> names;
        names.reserve(found.unlisted.size());
        for (const std::string& rel : found.unlisted)
            names.push_back(folder == "." ? rel : folder.ends_with('/') ? folder + rel : folder + '/' + rel);
        std::sort(names.begin(), names.end());
        if (!m_options.status) {
            for (const std::string& name : names) {
                OutName(QByteArrayView(name.data(), static_cast<qsizetype>(name.size())));
                terminal::Out(": NEW\n");
            }
        }
        for (const auto& [rel, error] : found.unreadableFolders) {
            const std::string name = rel.empty() ? folder : folder == "." ? rel : folder + '/' + rel;
            terminal::Error(QuoteName(QByteArrayView(name.data(), static_cast<qsizetype>(name.size()))) + ": "
                            + ErrnoText(error));
        }
        return names.empty() && found.unreadableFolders.empty();
    }

    // Learns which algorithms the list's checksum lines use, so that it is
    // checked as the checker of that algorithm would check it.
    void Judge(int fd)
    {
        ListAlgorithms seen;
        struct stat st {};
        const off_t start = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) ? ::lseek(fd, 0, SEEK_CUR) : -1;
        OpenReader(fd);
        QByteArrayView line;
        if (start >= 0) {
            while (m_reader->Next(line))
                seen.Note(line, m_hints);
            m_checker = seen.Choose();
            if (::lseek(fd, start, SEEK_SET) == start) {
                OpenReader(fd);
                return;
            }
            // Could not go back: the lines were read once, and are gone.
            m_readError = m_source->Error() ? m_source->Error() : errno;
            CloseReader();
            return;
        }
        // A pipe: what is read to judge it stays in the reader's buffer, and
        // is checked first.
        m_reader->Mark();
        qsizetype held = 0;
        while (held < kJudgeBytes && m_reader->Next(line)) {
            held += line.size() + 1;
            seen.Note(line, m_hints);
        }
        m_reader->Rewind();
        m_checker = seen.Choose();
    }

    void OpenReader(int fd)
    {
        CloseReader();
        m_source = std::make_unique<CDescriptorSource>(fd);
        m_reader = std::make_unique<CLineReader>(*m_source, CLineReader::Rules{CLineReader::LineEnd::Lf, 0});
    }

    void CloseReader()
    {
        m_reader.reset();
        m_source.reset();
    }

    bool ReadLine(QByteArrayView& line)
    {
        if (!m_reader)
            return false;
        if (m_reader->Next(line))
            return true;
        m_readError = m_source->Error();
        CloseReader();
        return false;
    }

    // The source: the next checksum line's file, or an improperly
    // formatted line to report in its turn; comments and empty lines are
    // passed over.
    RunNext Next(RunItem& item) override
    {
        for (;;) {
            if (!ReadLine(m_line))
                return RunNext::End;
            ++m_lineNumber;
            if (!StripLine(m_line, m_hints))
                continue;
            ListLine parsed = ParseListLine(m_line, LineHints());
            const std::optional<QByteArrayView> listed = ListedName(parsed, m_line);
            std::optional<Digest> known;
            if (listed)
                known = TakeFirstFileAlgorithm(parsed, *listed);
            // cksum -c names, in its messages, the algorithm of the last tagged
            // line it read.
            if (parsed.form == LineForm::Tagged || parsed.form == LineForm::TaggedEscaped)
                m_cksumType = TagName(parsed.algorithm).toLatin1();
            if (!listed || !m_checker.Accepts(parsed) || (m_isStdin && *listed == "-")) {
                ++m_misformatted;
                item.tag = kNothingToSay;
                if (m_options.warn) {
                    Entry entry;
                    entry.warning = res::text::ImproperlyFormattedLine(m_quoted, m_lineNumber, TypeName());
                    m_entries.push_back(std::move(entry));
                    item.tag = 0;
                }
                return RunNext::NoFile;
            }
            const QByteArrayView name = *listed;
            m_properlyFormatted = true;
            if (name.size() > kNeverOpens) {
                // Failed as an open would fail it, without a path made of
                // it: said at once when nothing before it is still to be
                // said (a list line of 100 MB is then never copied), else
                // in its turn.
                if (m_entries.empty()) {
                    Unreadable(name, ErrnoText(ENAMETOOLONG));
                    item.tag = kNothingToSay;
                    return RunNext::NoFile;
                }
                Entry entry;
                entry.name = name.toByteArray();
                entry.error = ENAMETOOLONG;
                m_entries.push_back(std::move(entry));
                item.tag = 0;
                return RunNext::NoFile;
            }
            Entry entry;
            entry.name = name.toByteArray();
            entry.expected = *Digest::FromHex(parsed.algorithm, parsed.Expected(m_line));

            item.tag = m_nextId++;
            item.path = LookUpListed(entry.name);
            item.algorithm = parsed.algorithm;
            // The file as it was looked up names it, in whichever spelling was found.
            if (m_options.newFiles)
                m_listedKeys.push_back(KeyOf(FileName::Encode(item.path)));
            // A digest in hand is given in its turn; the file is not read again.
            const bool inHand = known && known->algorithm() == item.algorithm;
            if (inHand)
                entry.known = known;
            m_entries.push_back(std::move(entry));
            return inHand ? RunNext::NoFile : RunNext::File;
        }
    }

    // A list whose digits alone gave its algorithm, where another has that
    // length too: its first file that can be read decides, as in the window,
    // and the lines of that algorithm are read as the one found. Returns
    // that file's digest in the algorithm its line is now read as.
    std::optional<Digest> TakeFirstFileAlgorithm(ListLine& parsed, QByteArrayView name)
    {
        if (parsed.form != LineForm::Gnu && parsed.form != LineForm::GnuEscaped)
            return std::nullopt;
        if (m_foundAlgorithm) {
            if (parsed.algorithm == m_foundAlgorithm->first)
                parsed.algorithm = m_foundAlgorithm->second;
            return std::nullopt;
        }
        if (m_trialDone || LineHints().Names(parsed.algorithm) || !m_checker.Accepts(parsed)
            || !SeveralAlgorithmsWithDigits(static_cast<std::size_t>(parsed.expectedSize)))
            return std::nullopt;
        // A name no open takes cannot tell (and is not made a path).
        if ((m_isStdin && name == "-") || name.size() > kNeverOpens)
            return std::nullopt;
        // Looked up as the run would look it up, so that the digest in hand
        // is of the file the run would have read.
        const firsttrial::Outcome outcome
            = firsttrial::Try(LookUpListed(name), parsed.algorithm, parsed.Expected(m_line));
        if (outcome.verdict == firsttrial::Verdict::Unreadable)
            return std::nullopt;
        m_trialDone = true;
        if (outcome.verdict == firsttrial::Verdict::Other) {
            m_foundAlgorithm.emplace(parsed.algorithm, outcome.other);
            if (m_checker.algorithm == parsed.algorithm)
                m_checker.algorithm = outcome.other;
            parsed.algorithm = outcome.other;
        }
        return outcome.digest;
    }

    // How the lines are read: as the list's name says, and when its checker
    // is b2sum's, untagged lines of any length as BLAKE2b of that length.
    ListHints LineHints() const
    {
        if (!m_hints.named && m_checker.algorithm && FamilyOf(*m_checker.algorithm) == Algorithm::BLAKE2b)
            return ListHints{Algorithm::BLAKE2b};
        return m_hints;
    }

    QByteArray TypeName() const
    {
        return m_checker.algorithm ? TagName(FamilyOf(*m_checker.algorithm)).toLatin1() : m_cksumType;
    }

    // The sink: each line's result, in list order.
    void Reached(std::size_t tag) override
    {
        if (tag == kNothingToSay)
            return;
        if (m_entries.front().known) {
            const Digest digest = *m_entries.front().known;
            Digested(tag, digest);
            return;
        }
        const Entry entry = TakeEntry();
        if (entry.error != 0)
            Unreadable(entry.name, ErrnoText(entry.error));
        else if (!entry.warning.isEmpty())
            terminal::Error(entry.warning);
    }

    bool FileFailed(std::size_t, const CFileException& error) override
    {
        const Entry entry = TakeEntry();
        const int err = error.m_lOsError;
        if (m_options.ignoreMissing && err == ENOENT)
            return true;
        // A device or FIFO is refused unread, which is no lack of permission.
        Unreadable(entry.name, error.m_bNotRegular ? FileName::Encode(res::text::NotRegularFileReason())
                               : err                ? ErrnoText(err)
                                                    : FileName::Encode(error.GetErrorMessage()));
        return true;
    }

    void Unreadable(QByteArrayView name, const QByteArray& reason)
    {
        ++m_unreadable;
        // A name of many megabytes is not copied to be said.
        const QByteArray quoted = NeedsQuoting(name) ? QuoteName(name) : QByteArray();
        terminal::Error({quoted.isNull() ? QByteArrayView(name) : QByteArrayView(quoted), ": ", reason});
        if (!m_options.status) {
            OutName(name);
            terminal::Out(m_failedOpenLine);
        }
    }

    void Digested(std::size_t, const Digest& digest) override
    {
        const Entry entry = TakeEntry();
        const bool match = digest == entry.expected;
        if (match)
            m_matched = true;
        else
            ++m_mismatched;
        if (m_options.status || (match && m_options.quiet))
            return;
        OutName(entry.name);
        terminal::Out(match ? m_okLine : m_failedLine);
    }

    Entry TakeEntry()
    {
        Entry entry = std::move(m_entries.front());
        m_entries.pop_front();
        return entry;
    }

    bool Summary()
    {
        if (m_readError != 0) {
            terminal::Error(res::text::ReadErrorLine(m_quoted));
            return false;
        }
        if (!m_properlyFormatted) {
            terminal::Error(res::text::NoProperlyFormattedLines(m_quoted));
            return false;
        }
        if (!m_options.status) {
            if (m_misformatted)
                terminal::Error(res::text::MisformattedWarning(m_misformatted));
            if (m_unreadable)
                terminal::Error(res::text::UnreadableWarning(m_unreadable));
            if (m_mismatched)
                terminal::Error(res::text::MismatchedWarning(m_mismatched));
            if (m_options.ignoreMissing && !m_matched)
                terminal::Error(res::text::NoFileVerified(m_quoted));
        }
        return m_mismatched == 0 && m_unreadable == 0 && (!m_options.strict || m_misformatted == 0)
               && (!m_options.ignoreMissing || m_matched);
    }

    const CheckOptions& m_options;
    const bool m_isStdin;
    const QByteArray m_path;
    const QByteArray m_quoted;          // the list's name as messages show it
    const unsigned m_workers;
    // The ends of result lines, in the locale's language, looked up once.
    const QByteArray m_okLine, m_failedLine, m_failedOpenLine;
    bool m_trialDone = false;         // the list's first readable file has told its algorithm
    std::optional<std::pair<Algorithm, Algorithm>> m_foundAlgorithm;   // read lines of .first as .second
    ListHints m_hints;
    Checker m_checker;
    QByteArray m_cksumType = "CRC";     // what cksum -c calls the lines before the first tagged one

    std::unique_ptr<CDescriptorSource> m_source;   // the list's descriptor
    std::unique_ptr<CLineReader> m_reader;         // its lines (a pipe's judged ones kept for a rewind)
    QByteArrayView m_line;                         // the line being read, in the reader's buffer
    int m_readError = 0;

    std::deque<Entry> m_entries;        // read and not yet shown, in list order
    std::size_t m_nextId = 0;           // the next file's tag in the run
    std::int64_t m_lineNumber = 0;
    std::int64_t m_misformatted = 0;
    std::int64_t m_unreadable = 0;
    std::int64_t m_mismatched = 0;
    bool m_properlyFormatted = false;
    bool m_matched = false;

    std::string m_cwd;                       // with newFiles: the current folder, names' keys start there
    std::vector<std::string> m_listedKeys;   // with newFiles: every checksum line's name, as a key
};

// A list whose signature was checked: what the check found, and the bytes
// to check files against (the file's own for a detached signature, the
// signed text of a clear-signed one).
struct SignedList {
    SignatureCheck check;
    QByteArray lines;
    bool signature = false;   // the list has a signature at all
};

// Reads all of `fd`; false with errno on a read error.
bool ReadAll(int fd, QByteArray& bytes)
{
    char chunk[65536];
    for (;;) {
        const ssize_t got = ::read(fd, chunk, sizeof chunk);
        if (got == 0)
            return true;
        if (got < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        bytes.append(chunk, got);
    }
}

using signatures::ReaderOf;

// Reads the list and checks its signature; false (with the reason said)
// when the list or its signature cannot be read.
bool CheckSignature(const QByteArray& list, ISignatureService& service, SignedList& out)
{
    const bool isStdin = list == "-";
    const QByteArray quoted = QuotedListName(list);
    QByteArray bytes;
    const int fd = isStdin ? STDIN_FILENO : ::open(list.constData(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
    if (fd < 0 || !ReadAll(fd, bytes)) {
        terminal::Error(quoted + ": " + ErrnoText(errno));
        if (fd >= 0 && !isStdin)
            ::close(fd);
        return false;
    }
    if (!isStdin)
        ::close(fd);

    qsizetype at = 0;
    const std::optional<QString> detached = isStdin ? std::nullopt
                                                    : signatures::DetachedSignatureOf(FileName::Decode(list));
    if (detached) {
        out.signature = true;
        QByteArray signature;
        const int sfd = ::open(FileName::Encode(*detached).constData(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
        if (sfd < 0 || !ReadAll(sfd, signature)) {
            terminal::Error(QuoteName(FileName::Encode(*detached)) + ": " + ErrnoText(errno));
            if (sfd >= 0)
                ::close(sfd);
            return false;
        }
        ::close(sfd);
        qsizetype sigAt = 0;
        out.check = service.VerifyDetached(ReaderOf(signature, sigAt), ReaderOf(bytes, at));
        out.lines = std::move(bytes);
    } else if (signatures::HoldsClearSignedHeader(bytes)) {
        // Its signature over its signed text, as the window checks it: the
        // lines checked are the very text the signature was checked over.
        out.signature = true;
        qsizetype first = 0, second = 0;
        CListFileReader forSignature(
            [read = ReaderOf(bytes, first)](char* b, std::size_t n) { return static_cast<std::size_t>(read(b, n)); });
        const QByteArray signature = clearsigned::SignatureOf(forSignature);
        CListFileReader forText(
            [read = ReaderOf(bytes, second)](char* b, std::size_t n) { return static_cast<std::size_t>(read(b, n)); });
        clearsigned::CSignedText text(forText);
        QByteArray plain;
        qsizetype sigAt = 0;
        out.check = service.VerifyDetached(ReaderOf(signature, sigAt), [&text, &plain](char* b, std::size_t n) {
            try {
                const std::size_t got = text.Read(b, n);
                plain.append(b, static_cast<qsizetype>(got));
                return static_cast<long long>(got);
            } catch (...) {
                return -1LL;   // a line over 1 MiB: the check fails, and the list is refused
            }
        });
        out.lines = std::move(plain);
    }
    return true;
}

// What --require-signature says of a list whose signature is not good.
QByteArray RefusalOf(const SignedList& list)
{
    if (!list.signature)
        return res::text::NoSignatureLine();
    switch (list.check.verdict) {
    case SignatureCheck::Verdict::Bad:
        return res::text::BadSignatureLine();
    case SignatureCheck::Verdict::UnknownKey:
        return res::text::UnknownKeyLine(signatures::GroupsOfFour(list.check.fingerprint));
    case SignatureCheck::Verdict::NotChecked:
        return res::text::SignatureNotCheckedLine(list.check.reason);
    case SignatureCheck::Verdict::Unsigned:
        return res::text::NoSignatureLine();
    case SignatureCheck::Verdict::Good:
        break;
    }
    return QByteArray();
}

// The verified bytes as a descriptor the checker reads like a file: a
// memory file, so nothing is written to disk and no other program can
// change them between the check and the reading.
int MemoryFileOf(const QByteArray& bytes)
{
    const int fd = ::memfd_create("velmora-signed-list", MFD_CLOEXEC);
    if (fd < 0)
        return -1;
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t put = ::write(fd, bytes.constData() + done, static_cast<std::size_t>(bytes.size() - done));
        if (put < 0 && errno == EINTR)
            continue;
        if (put <= 0) {
            ::close(fd);
            return -1;
        }
        done += put;
    }
    ::lseek(fd, 0, SEEK_SET);
    return fd;
}

int RunSignedCheck(const std::vector<QByteArray>& lists, const CheckOptions& options, unsigned workers)
{
    ISignatureService& service = options.signatures ? *options.signatures : SystemSignatures();
    std::vector<SignedList> checked(lists.size());
    bool allGood = true;
    for (std::size_t i = 0; i < lists.size(); ++i) {
        if (!CheckSignature(lists[i], service, checked[i])) {
            allGood = false;
            continue;
        }
        if (checked[i].signature && checked[i].check.verdict == SignatureCheck::Verdict::Good)
            continue;
        allGood = false;
        const QByteArray name = QuotedListName(lists[i]);
        terminal::Error(name + ": " + RefusalOf(checked[i]));
    }
    // One list not good, and no file is read: the lists were handed over as one download.
    if (!allGood)
        return 1;
    bool ok = true;
    for (std::size_t i = 0; i < lists.size(); ++i) {
        const int fd = MemoryFileOf(checked[i].lines);
        if (fd < 0) {
            terminal::Error(QuoteName(lists[i]) + ": " + ErrnoText(errno));
            ok = false;
            continue;
        }
        ok = CListCheck(lists[i], options, workers).RunFrom(fd) && ok;
        ::close(fd);
    }
    return ok ? 0 : 1;
}

} // namespace

int RunCheck(const std::vector<QByteArray>& lists, const CheckOptions& options)
{
    const unsigned workers = options.threads ? options.threads : COrderedRun::DefaultWorkers();
    const std::vector<QByteArray> stdinOnly{QByteArray("-")};
    const std::vector<QByteArray>& named = lists.empty() ? stdinOnly : lists;
    if (options.requireSignature) {
        const int status = RunSignedCheck(named, options, workers);
        terminal::Flush();
        return status;
    }
    bool ok = true;
    for (const QByteArray& list : named)
        ok = CListCheck(list, options, workers).Run() && ok;
    terminal::Flush();
    return ok ? 0 : 1;
}
