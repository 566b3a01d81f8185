// Find New Files and Save Digests As: the commands that compare a list's folder with the list and write the list of the folder as it now is.
#include "CheckList.h"

#include "Algorithms.h"
#include "CheckRow.h"
#include "FileException.h"
#include "FileName.h"
#include "ListCtrl.h"
#include "ListFile.h"
#include "ListLine.h"
#include "ListScope.h"
#include "NewFiles.h"
#include "RowState.h"
#include "Texts.h"
#include "UiServices.h"
#include "velmoraDoc.h"

#include <QHash>
#include <QStringList>

#include <algorithm>
#include <cerrno>
#include <optional>
#include <string>
#include <vector>

#include <sys/stat.h>

namespace {

// The list's folder as bytes without its trailing '/' ("" for the root),
// and the list's own name.
struct ListPlace {
    std::string folder;
    std::string listName;
    QString folderText;   // with its trailing '/'
};

ListPlace PlaceOf(const QString& listPath)
{
    const qsizetype slash = listPath.lastIndexOf(QLatin1Char('/'));
    ListPlace place;
    place.folderText = listPath.left(slash + 1);
    const QByteArray folder = FileName::Encode(listPath.left(std::max<qsizetype>(slash, 0)));
    place.folder.assign(folder.constData(), static_cast<std::size_t>(folder.size()));
    const QByteArray name = FileName::Encode(listPath.mid(slash + 1));
    place.listName.assign(name.constData(), static_cast<std::size_t>(name.size()));
    return place;
}

std::string BytesOf(const QString& text)
{
    const QByteArray bytes = FileName::Encode(text);
    return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

// The algorithm of the list's digests: its first line's (the bottom row
// with a digest); `fallback` for a list without one.
Algorithm ListAlgorithm(const CListCtrl& list, Algorithm fallback)
{
    for (int row = list.GetItemCount() - 1; row >= 0; --row)
        if (checkrow::ExpectsOf(list, row) == checkrow::Expects::Digest)
            return rowstate::AlgorithmOf(list, row);
    return fallback;
}

// A digest as a key: its algorithm and bytes.
QByteArray KeyOf(const Digest& digest)
{
    QByteArray key(1, static_cast<char>(digest.algorithm()));
    key.append(reinterpret_cast<const char*>(digest.data()), static_cast<qsizetype>(digest.size()));
    return key;
}

} // namespace

void CCheckList::OnFindNewFiles()
{
    if (m_doc.m_strListPath.isEmpty()) {
        m_ui.AfxMessageBox(res::text::NoListToCompareText(), MB_OK);
        return;
    }
    const ListPlace place = PlaceOf(m_doc.m_strListPath);
    const bool atRoot = place.folder.empty();

    // Every row's path below the folder names a file the walk does not
    // report: the list's rows, and rows added since (new files found before).
    const int count = m_list.GetItemCount();
    newfiles::ListedNames listed;
    listed.reserve(static_cast<std::size_t>(count));
    std::vector<std::size_t> slotOf(static_cast<std::size_t>(count), SIZE_MAX);
    const newfiles::CNamesUnder nameUnder(place.folder);
    for (int row = 0; row < count; ++row) {
        std::optional<std::string> name = nameUnder(BytesOf(m_list.GetItemText(row, checkrow::colFilePath)));
        if (!name)
            continue;
        const auto [it, added] = listed.emplace(std::move(*name), listed.size());
        slotOf[static_cast<std::size_t>(row)] = it->second;
    }

    const std::size_t limit = atRoot || !m_folderLimitRootOnly ? m_rootFolderLimit : 0;
    CNewFilesWalk walk(atRoot ? std::string("/") : place.folder, std::move(listed), place.listName, limit);
    for (;;) {
        RunTask(walk);
        // A Stop pressed as the walk reached its question ends it unasked.
        if (walk.CurrentState() != CNewFilesWalk::State::Question || walk.StopRequested())
            break;
        const QString folder = atRoot ? QStringLiteral("/") : place.folderText;
        const bool goOn = m_ui.AfxMessageBox(res::text::ManyFoldersText(folder, static_cast<long long>(limit)),
                                             MB_YESNO | MB_DEFBUTTON2 | MB_ICONQUESTION)
                          == IDYES;
        walk.Answer(goOn);
        if (!goOn)
            break;   // the walk ends by itself; no progress window for it
    }
    if (walk.CurrentState() != CNewFilesWalk::State::Done)
        return;   // a stop, or No: nothing changes
    newfiles::WalkResult& found = walk.Result();
    std::sort(found.unlisted.begin(), found.unlisted.end());

    // The new files' digests, in the list's algorithm.
    const Algorithm algorithm = ListAlgorithm(m_list, m_algorithm);
    const QString base = atRoot ? QStringLiteral("/") : place.folderText;
    std::vector<QString> paths;
    paths.reserve(found.unlisted.size());
    for (const std::string& name : found.unlisted)
        paths.push_back(base + FileName::Decode(QByteArrayView(name.data(), static_cast<qsizetype>(name.size()))));
    CNewFilesDigest digests(paths, algorithm, WorkerCount(), m_engine);
    if (!paths.empty()) {
        RunTask(digests);
        if (digests.Exception())
            std::rethrow_exception(digests.Exception());
        if (digests.Stopped())
            return;
    }

    std::optional<CellChanges> changes(std::in_place, m_list);
    // A listed file the walk did not meet is missing when it is not there
    // by another way (a linked folder, a name outside the folder).
    for (int row = 0; row < count; ++row) {
        const std::size_t slot = slotOf[static_cast<std::size_t>(row)];
        if (slot != SIZE_MAX && found.seen[slot])
            continue;
        const QString path = m_list.GetItemText(row, checkrow::colFilePath);
        struct stat st {};
        if (::stat(FileName::Encode(path).constData(), &st) == 0 || (errno != ENOENT && errno != ENOTDIR))
            continue;
        // A row passed over as not here keeps saying so: the user chose to skip such files.
        const RowState state = rowstate::StateOf(m_list, row);
        if (state != RowState::Missing && state != RowState::Moved && state != RowState::NotHere)
            rowstate::SetFailure(m_list, row, CFileException(CFileException::fileNotFound, ENOENT, path));
    }
    // A missing file whose expected digest a new file has was moved there.
    QHash<QByteArray, std::vector<int>> missingByDigest;
    for (int row = count - 1; row >= 0; --row)
        if (const RowState state = rowstate::StateOf(m_list, row); state == RowState::Missing || state == RowState::NotHere)
            if (const std::optional<Digest> expected = checkrow::ExpectedOf(m_list, row))
                missingByDigest[KeyOf(*expected)].push_back(row);
    std::vector<bool> movedHere(paths.size(), false);
    for (std::size_t i = 0; i < paths.size(); ++i) {
        const std::optional<Digest>& digest = digests.DigestOf(i);
        if (!digest)
            continue;
        const auto it = missingByDigest.find(KeyOf(*digest));
        if (it == missingByDigest.end() || it->empty())
            continue;
        const int row = it->front();
        it->erase(it->begin());
        rowstate::SetMoved(m_list, row, paths[i].mid(base.size()));
        movedHere[i] = true;
    }
    changes.reset();

    // On top, in byte order from the top row down.
    {
        std::optional<BulkUpdate> bulk;
        if (paths.size() > 64)
            bulk.emplace(m_list);
        for (std::size_t i = paths.size(); i-- > 0;) {
            checkrow::CheckRow row;
            row.path = paths[i];
            row.name = paths[i].mid(base.size());
            row.algorithm = algorithm;
            row.state = movedHere[i] ? RowState::MovedHere : RowState::NewFile;
            row.result = digests.DigestOf(i);
            checkrow::Insert(m_list, 0, row);
            if (const std::optional<CFileException>& error = digests.ErrorOf(i))
                m_list.SetItemError(0, CListCtrl::ItemError{true, static_cast<std::uint8_t>(error->m_cause),
                                                            error->m_lOsError});
        }
    }
    m_doc.m_nFileCount = m_list.GetItemCount();

    if (m_auditEnded) {
        AuditSummary summary;
        summary.files = m_list.GetItemCount();
        for (int row = 0; row < m_list.GetItemCount(); ++row) {
            switch (rowstate::StateOf(m_list, row)) {
            case RowState::Modified:
                ++summary.modified;
                break;
            case RowState::Missing:
            case RowState::Unreadable:
                ++summary.unread;
                break;
            case RowState::NewFile:
                ++summary.added;
                break;
            case RowState::MovedHere:
                ++summary.moved;
                break;
            case RowState::Pending:
            case RowState::Digested:
            case RowState::Passed:
            case RowState::NotHere:   // passed over, as the run counts it
            case RowState::Moved:
                break;
            }
        }
        m_auditEnded(summary);
    }

    if (!found.unreadableFolders.empty()) {
        QStringList first;
        for (std::size_t i = 0; i < found.unreadableFolders.size() && i < 5; ++i) {
            const auto& [name, error] = found.unreadableFolders[i];
            first << rowstate::ReasonText(CFileException::FromErrno(
                error, name.empty() ? base : base + FileName::Decode(QByteArrayView(name.data(), static_cast<qsizetype>(name.size())))));
        }
        m_ui.AfxMessageBox(res::text::UnreadFoldersText(static_cast<std::int64_t>(found.unreadableFolders.size()), first),
                           MB_OK);
    }
}

void CCheckList::OnSaveDigestsAs()
{
    // The algorithms of the digests to write: one, or several (tagged lines).
    const int count = m_list.GetItemCount();
    std::optional<Algorithm> only;
    bool mixed = false;
    for (int row = 0; row < count; ++row) {
        const std::optional<Digest> digest = rowstate::ComputedDigestOf(m_list, row);
        if (!digest)
            continue;
        if (only && *only != digest->algorithm())
            mixed = true;
        only = digest->algorithm();
    }
    LineForm form = LineForm::Gnu;
    if (m_doc.m_listForm == LineForm::Tagged || m_doc.m_listForm == LineForm::TaggedEscaped || mixed)
        form = LineForm::Tagged;
    else if (m_doc.m_listForm == LineForm::Sfv && only == Algorithm::CRC32)
        form = LineForm::Sfv;

    const bool haveList = !m_doc.m_strListPath.isEmpty();
    const ListPlace place = haveList ? PlaceOf(m_doc.m_strListPath) : ListPlace{};
    FileDialogRequest request;
    request.bOpenFileDialog = false;
    request.fileName = mixed ? QString::fromLatin1(kMixedListName)
                             : QString::fromLatin1(AlgorithmInfoOf(only.value_or(Algorithm::MD5)).listNames[0]);
    request.flags = OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT;
    request.filter = res::text::SaveListFilter();
    request.initialFolder = haveList ? place.folderText : m_saveFolder;
    const std::optional<FileDialogResult> chosen = m_ui.DoModalFileDialog(request);
    if (!chosen)
        return;
    // A file that is there but has no digest yet would drop out of the list
    // without a word (and out of the list it came from, saved over).
    std::int64_t undigested = 0;
    for (int row = 0; row < count; ++row) {
        const RowState state = rowstate::StateOf(m_list, row);
        undigested += state == RowState::Pending || state == RowState::Unreadable
                              || (state == RowState::NewFile && !rowstate::ComputedDigestOf(m_list, row))
                          ? 1
                          : 0;
    }
    if (undigested > 0
        && m_ui.AfxMessageBox(res::text::LeftOutOfSaveText(undigested), MB_YESNO | MB_DEFBUTTON2 | MB_ICONQUESTION)
               != IDYES)
        return;

    // Names relative to the folder the new list is in, so its checker,
    // run there, finds them; a file outside it keeps its whole path.
    const qsizetype slash = chosen->pathName.lastIndexOf(QLatin1Char('/'));
    const newfiles::CNamesUnder nameUnder(BytesOf(chosen->pathName.left(std::max<qsizetype>(slash, 0))));
    const auto lineOf = [&](int row, const Digest& digest) {
        const std::string path = BytesOf(m_list.GetItemText(row, checkrow::colFilePath));
        const std::optional<std::string> under = nameUnder(path);
        const std::string& name = under ? *under : path;
        QByteArray line = FormatListLine(form, digest.algorithm(), digest.Hex().toLatin1(),
                                         QByteArrayView(name.data(), static_cast<qsizetype>(name.size())),
                                         EscapeWhen::Special);
        line += '\n';
        return line;
    };
    try {
        CListFileWriter writer(chosen->pathName);
        std::int64_t written = 0;
        // The list's rows in its own order (the bottom row is its first
        // line), then the files it did not name, in byte order.
        for (int row = count - 1; row >= 0; --row) {
            const RowState state = rowstate::StateOf(m_list, row);
            if (state == RowState::NewFile || state == RowState::MovedHere)
                continue;
            if (const std::optional<Digest> digest = rowstate::ComputedDigestOf(m_list, row)) {
                writer.WriteBytes(lineOf(row, *digest));
                ++written;
            }
        }
        for (int row = 0; row < count; ++row) {
            const RowState state = rowstate::StateOf(m_list, row);
            if (state != RowState::NewFile && state != RowState::MovedHere)
                continue;
            if (const std::optional<Digest> digest = rowstate::ComputedDigestOf(m_list, row)) {
                writer.WriteBytes(lineOf(row, *digest));
                ++written;
            }
        }
        writer.Commit();
        if (haveList && SameFile(chosen->pathName, m_doc.m_strListPath))
            m_doc.m_nListDigests = written;   // what the list holds now
    } catch (const CFileException& e) {
        m_ui.AfxMessageBox(e.GetErrorMessage(), MB_OK | MB_ICONEXCLAMATION);
    }
}

