#include "ListBeside.h"

#include "Algorithms.h"
#include "FileException.h"
#include "FileName.h"
#include "ListFile.h"
#include "ListLine.h"
#include "Signatures.h"

#include <QSet>

#include <algorithm>
#include <memory>

#include <dirent.h>

namespace beside {

namespace {

// The algorithms whose lists are tried first: those downloads are most
// often checked with, the strongest first. The rest follow in the
// registry's order.
constexpr Algorithm kFirstTried[] = {
    Algorithm::SHA256, Algorithm::SHA512, Algorithm::SHA1, Algorithm::MD5, Algorithm::BLAKE2b, Algorithm::BLAKE3,
};

std::vector<Algorithm> SearchOrder()
{
    std::vector<Algorithm> order(std::begin(kFirstTried), std::end(kFirstTried));
    for (const AlgorithmInfo& info : Algorithms())
        if (std::find(order.begin(), order.end(), info.id) == order.end())
            order.push_back(info.id);
    return order;
}

qsizetype CommonStart(QStringView a, QStringView b)
{
    qsizetype n = 0;
    while (n < a.size() && n < b.size() && a[n] == b[n])
        ++n;
    return n;
}

// The names in `folder` (its path with its '/', or empty for the current
// one), as the codec gives them; nothing when it cannot be read. Nothing
// below it is looked at.
QStringList FolderNames(const QString& folder)
{
    QStringList names;
    const QByteArray path = folder.isEmpty() ? QByteArray(".") : FileName::Encode(folder);
    DIR* dir = ::opendir(path.constData());
    if (!dir)
        return names;
    while (const dirent* entry = ::readdir(dir)) {
        const QByteArrayView name(entry->d_name);
        if (name != "." && name != "..")
            names << FileName::Decode(name);
    }
    ::closedir(dir);
    return names;
}

bool NamesFile(QByteArrayView listed, QByteArrayView name, QByteArrayView path)
{
    return listed == name || (listed.startsWith("./") && listed.sliced(2) == name) || listed == path;
}

} // namespace

std::vector<QString> CandidateNames(QStringView fileName, const QStringList& folderNames)
{
    std::vector<QString> names;
    QSet<QString> seen;
    const auto add = [&](const QString& name) {
        if (name != fileName && !seen.contains(name)) {
            seen.insert(name);
            names.push_back(name);
        }
    };
    const std::vector<Algorithm> order = SearchOrder();
    // The short endings of every algorithm before the longer ones.
    for (std::size_t i = 0; i < NameList().size(); ++i)
        for (const Algorithm a : order)
            if (const char* ending = AlgorithmInfoOf(a).listExtensions[i])
                add(fileName.toString() + QLatin1String(ending));
    for (const Algorithm a : order)
        for (const char* listName : AlgorithmInfoOf(a).listNames)
            if (listName)
                add(QString::fromLatin1(listName));
    add(QString::fromLatin1(kMixedListExact));

    QStringList patterned;
    for (const QString& name : folderNames)
        for (const char* ending : kMixedListEndings)
            if (name.endsWith(QLatin1String(ending)) && name.size() > static_cast<qsizetype>(qstrlen(ending))) {
                patterned << name;
                break;
            }
    std::sort(patterned.begin(), patterned.end(), [fileName](const QString& a, const QString& b) {
        const qsizetype sa = CommonStart(a, fileName), sb = CommonStart(b, fileName);
        return sa != sb ? sa > sb : a < b;
    });
    for (const QString& name : patterned)
        add(name);
    return names;
}

Search FindListBeside(const QString& filePath, const std::atomic<bool>* stop, std::atomic<std::int64_t>* lines)
{
    Search search;
    const auto stopped = [stop, &search] {
        if (stop && stop->load(std::memory_order_relaxed))
            search.stopped = true;
        return search.stopped;
    };
    const qsizetype slash = filePath.lastIndexOf(QLatin1Char('/'));
    const QString folder = filePath.left(slash + 1);
    const QString fileName = filePath.mid(slash + 1);
    if (fileName.isEmpty())
        return search;
    const QByteArray nameBytes = FileName::Encode(fileName);
    const QByteArray pathBytes = FileName::Encode(filePath);

    // The lists named for this one file, where a bare digest names it too.
    QSet<QString> ownLists;
    for (const AlgorithmInfo& info : Algorithms())
        for (const char* ending : info.listExtensions)
            if (ending)
                ownLists.insert(fileName + QLatin1String(ending));

    QByteArray line;
    for (const QString& candidate : CandidateNames(fileName, FolderNames(folder))) {
        if (stopped() || search.listsRead >= kMaxListsRead)
            break;
        const QString listPath = folder + candidate;
        std::unique_ptr<CListFileReader> reader;
        try {
            reader = std::make_unique<CListFileReader>(listPath);
        } catch (const CFileException&) {
            continue;   // not there, or no regular file we may read
        }
        ++search.listsRead;
        const ListHints hints = HintsForListName(candidate);
        const bool own = ownLists.contains(candidate);
        bool clearSigned = false;
        // Once a line names the file, the rest of its list is read only to
        // tell whether it is clear-signed.
        const auto found = [&](Expectation expectation) {
            while (!clearSigned && !stopped() && reader->ReadString(line))
                clearSigned = signatures::IsClearSignedHeader(line);
            expectation.clearSigned = clearSigned;
            search.found = std::move(expectation);
            return search;
        };
        try {
            while (reader->ReadString(line)) {
                if (stopped())
                    return search;
                ++search.linesRead;
                if (lines)
                    lines->fetch_add(1, std::memory_order_relaxed);
                const QByteArrayView bytes(line);
                clearSigned = clearSigned || signatures::IsClearSignedHeader(bytes);
                const ListLine parsed = ParseListLine(bytes, hints);
                if (parsed.form == LineForm::Plain) {
                    const QByteArrayView digits = bytes.trimmed();
                    if (own && hints.named && Digest::FromHex(*hints.named, digits)) {
                        return found(Expectation{listPath, *hints.named, digits.toByteArray(), false});
                    }
                    continue;
                }
                if (!NamesFile(parsed.Name(bytes), nameBytes, pathBytes))
                    continue;
                const QByteArrayView digits = parsed.Expected(bytes);
                const bool gnu = parsed.form == LineForm::Gnu || parsed.form == LineForm::GnuEscaped;
                return found(Expectation{listPath, parsed.algorithm, digits.toByteArray(),
                                         gnu && !hints.Names(parsed.algorithm)
                                             && SeveralAlgorithmsWithDigits(static_cast<std::size_t>(digits.size()))});
            }
        } catch (const CFileException&) {
            // A read error part way: this list says nothing.
        } catch (const CListLineTooLong&) {
            // No checksum list.
        } catch (const CListChangedWhileRead&) {
            // Cut short while read: its last line may be torn.
        }
    }
    return search;
}

} // namespace beside

CBesideSearch::CBesideSearch(const QString& filePath)
    : m_filePath(filePath)
{
    m_thread = std::thread([this, path = QString(m_filePath.constData(), m_filePath.size())] {
        beside::Search result = beside::FindListBeside(path, &m_stop, &m_lines);
        std::lock_guard lock(m_mutex);
        m_result = std::move(result);
        m_threadDone = true;
        m_doneChanged.notify_all();
        // Under the lock, so the handler cannot be removed (and its window
        // gone) while it runs.
        if (m_wake)
            m_wake();
    });
}

CBesideSearch::~CBesideSearch()
{
    m_stop = true;
    if (m_thread.joinable())
        m_thread.join();
}

bool CBesideSearch::Pump()
{
    if (m_joined)
        return false;
    {
        std::lock_guard lock(m_mutex);
        if (!m_threadDone)
            return true;
    }
    m_thread.join();
    m_joined = true;
    // A stop asked before the end was taken wins, as for a list load.
    if (m_stop.load())
        m_result.stopped = true;
    return false;
}

void CBesideSearch::WaitForWork(std::chrono::milliseconds timeout)
{
    std::unique_lock lock(m_mutex);
    m_doneChanged.wait_for(lock, timeout, [this] { return m_threadDone; });
}

void CBesideSearch::SetWakeHandler(std::function<void()> wake)
{
    std::lock_guard lock(m_mutex);
    m_wake = std::move(wake);
}

ProgressInfo CBesideSearch::Progress() const
{
    ProgressInfo info;
    // Lists are read here: the progress window counts their lines.
    info.linesRead = m_lines.load(std::memory_order_relaxed);
    info.currentFile = m_filePath;
    return info;
}
