#include "CheckList.h"

#include "Algorithms.h"
#include "CheckRow.h"
#include "FileException.h"
#include "FileName.h"
#include "FirstFileTrial.h"
#include "FolderAdd.h"
#include "ListCtrl.h"
#include "ListFile.h"
#include "ListLine.h"
#include "ListLoad.h"
#include "ListScope.h"
#include "PastedDigest.h"
#include "RowState.h"
#include "SingleFileDigest.h"
#include "Texts.h"
#include "UiServices.h"
#include "VerificationRun.h"
#include "velmoraDoc.h"

#include <QFile>
#include <QSet>
#include <QStringList>

#include <algorithm>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

#include <sys/stat.h>

namespace {

// Each file's reason, as the boxes name it ("File name too long").
QStringList ReasonTexts(const std::vector<CFileException>& errors)
{
    QStringList texts;
    texts.reserve(static_cast<qsizetype>(errors.size()));
    for (const CFileException& e : errors)
        texts << rowstate::ReasonText(e);
    return texts;
}

} // namespace

void CCheckList::OnOpenListFile()
{
    FileDialogRequest request;
    request.bOpenFileDialog = true;
    request.flags = OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT;
    request.filter = res::text::OpenListFilter(ListFilePatterns());
    const std::optional<FileDialogResult> chosen = m_ui.DoModalFileDialog(request);
    if (!chosen)
        return;
    LoadListFile(chosen->pathName);
}

bool CCheckList::LoadListFile(const QString& listPath)
{
    // Open before anything else, so a list that cannot be read costs nothing
    // and is refused before any thread starts.
    std::unique_ptr<CListFileReader> reader;
    try {
        reader = std::make_unique<CListFileReader>(listPath);
    } catch (const CFileException& e) {
        m_ui.AfxMessageBox(e.GetErrorMessage(), MB_OK | MB_ICONEXCLAMATION);
        return false;
    }

    // The rows are read on a thread of their own into a list aside, under
    // the progress loop (its window shows only for a load that takes a while),
    // and replace the old ones only once the whole file has been read: a
    // stop, a file that turns out to be no list, or a read error, leaves the
    // rows and the document as they were.
    CListLoad load(std::move(reader), listPath, m_signatures);
    RunTask(load);
    switch (load.Outcome()) {
    case CListLoad::End::completed:
        break;
    case CListLoad::End::failed:
        try {
            std::rethrow_exception(load.Failure());
        } catch (const CListLineTooLong& e) {
            m_ui.AfxMessageBox(res::text::NotAListText(listPath, e.m_nLine), MB_OK | MB_ICONEXCLAMATION);
        } catch (const CListChangedWhileRead&) {
            m_ui.AfxMessageBox(res::text::ChangedWhileReadText(listPath), MB_OK | MB_ICONEXCLAMATION);
        }
        // Anything else (a read error part way) has left for the caller's box.
        return false;
    case CListLoad::End::none:       // never left so by the progress loop
    case CListLoad::End::stopped:
        return false;
    }

    m_list.SwapRows(load.Rows());
    if (m_list.GetItemCount() > 0)
        m_doc.m_bVerifyPending = true;
    m_doc.m_nFileCount = m_list.GetItemCount();
    m_doc.m_nSkippedLines = load.Counts().skippedLines;
    m_doc.m_strListPath = listPath;
    m_doc.m_nListDigests = load.Counts().digests;
    m_doc.m_bTryFirstFile = load.Counts().algorithmFromLength;
    m_doc.m_listForm = load.Counts().firstForm;
    m_doc.m_signature = load.Signature();
    if (m_doc.m_signature.verdict != SignatureCheck::Verdict::Unsigned && m_signatureChecked)
        m_signatureChecked(m_doc.m_signature);
    m_besideWanted.clear();
    m_besideVerdicts.clear();
    if (load.Counts().checksumLines == 0 && m_list.GetItemCount() > 0 && m_notice)
        m_notice(NoticeForNonList(listPath));
    return true;
}

namespace {

// The name a save proposes: the list name of the one algorithm of the rows
// that hold a digest (MD5SUMS when there are none; B2SUMS for any lengths of
// BLAKE2b), CHECKSUMS when they mix.
struct SaveShape {
    QString fileName;
    bool mixed = false;
};

SaveShape ShapeOfSave(const CListCtrl& list)
{
    std::optional<Algorithm> only;
    bool mixed = false;
    const int count = list.GetItemCount();
    for (int row = 0; row < count && !mixed; ++row) {
        if (rowstate::NeedsDigest(rowstate::StateOf(list, row)))
            continue;
        // The lengths of BLAKE2b share B2SUMS, which b2sum reads line by line.
        const Algorithm a = FamilyOf(rowstate::AlgorithmOf(list, row));
        if (only && *only != a)
            mixed = true;
        only = a;
    }
    if (mixed)
        return {QString::fromLatin1(kMixedListName), true};
    return {QString::fromLatin1(AlgorithmInfoOf(only.value_or(Algorithm::MD5)).listNames[0]), false};
}

} // namespace

bool CCheckList::SameFile(const QString& a, const QString& b)
{
    struct stat sa {}, sb {};
    return ::stat(FileName::Encode(a).constData(), &sa) == 0 && ::stat(FileName::Encode(b).constData(), &sb) == 0
           && sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

namespace {

// The rows a save writes with a digest a checker can read again.
std::int64_t DigestsWritten(const CListCtrl& list)
{
    std::int64_t n = 0;
    for (int row = 0; row < list.GetItemCount(); ++row)
        if (rowstate::StateOf(list, row) == RowState::Digested)
            ++n;
    return n;
}

} // namespace

bool CCheckList::ConfirmSaveOverSourceList(const QString& target)
{
    if (m_doc.m_strListPath.isEmpty() || !SameFile(target, m_doc.m_strListPath))
        return true;
    const std::int64_t lost = m_doc.m_nListDigests - DigestsWritten(m_list);
    if (lost <= 0)
        return true;
    // The rows hold verdicts and pending cells, not the digests the list
    // gave them: replacing it would lose them without a word.
    const QString text = res::text::SaveOverSourceListText(m_doc.m_strListPath, lost);
    return m_ui.AfxMessageBox(text, MB_YESNO | MB_DEFBUTTON2 | MB_ICONQUESTION) == IDYES;
}

void CCheckList::OnSaveListFile()
{
    const SaveShape shape = ShapeOfSave(m_list);
    FileDialogRequest request;
    request.bOpenFileDialog = false;
    request.fileName = shape.fileName;
    request.flags = OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT;
    request.filter = res::text::SaveListFilter();
    request.initialFolder = m_saveFolder;
    const std::optional<FileDialogResult> chosen = m_ui.DoModalFileDialog(request);
    if (!chosen || !ConfirmSaveOverSourceList(chosen->pathName))
        return;
    const bool overSource = !m_doc.m_strListPath.isEmpty() && SameFile(chosen->pathName, m_doc.m_strListPath);
    // A name ending in .sfv asks for that form: "name CRC" lines.
    const bool sfv = chosen->pathName.endsWith(QStringLiteral(".sfv"), Qt::CaseInsensitive);

    // Written to a temporary file that replaces the chosen one only when
    // complete: a failure leaves the old list as it was.
    try {
        CListFileWriter writer(chosen->pathName);
        const int count = m_list.GetItemCount();
        for (int row = 0; row < count; ++row) {
            const QByteArray name = FileName::Encode(m_list.GetItemText(row, checkrow::colFileName));
            const std::optional<Digest> digest = rowstate::ComputedDigestOf(m_list, row);
            // A name is written as the cell holds it; only a line feed, which
            // would break the line, takes md5sum's escaped form.
            QByteArray line;
            if (sfv)
                // An SFV list holds digests only: the one computed, else the one expected.
                line = FormatListLine(LineForm::Sfv, Algorithm::CRC32,
                                      digest ? digest->Hex().toLatin1()
                                             : FileName::Encode(m_list.GetItemText(row, checkrow::colVerifyMD5)),
                                      name, EscapeWhen::LineFeed);
            else if (shape.mixed && digest && rowstate::StateOf(m_list, row) == RowState::Digested)
                // Lists of mixed algorithms say each line's algorithm.
                line = FormatListLine(LineForm::Tagged, digest->algorithm(), digest->Hex().toLatin1(), name,
                                      EscapeWhen::LineFeed);
            else
                line = FormatListLine(LineForm::Plain, Algorithm::MD5,
                                      FileName::Encode(m_list.GetItemText(row, checkrow::colMD5)), name, EscapeWhen::LineFeed);
            line += "\r\n";
            writer.WriteBytes(line);
        }
        writer.Commit();
        if (overSource)
            m_doc.m_nListDigests = DigestsWritten(m_list);   // what the list holds now
    } catch (const CFileException& e) {
        m_ui.AfxMessageBox(e.GetErrorMessage(), MB_OK | MB_ICONEXCLAMATION);
    }
}

unsigned CCheckList::WorkerCount() const
{
    if (m_nWorkers > 0)
        return m_nWorkers;
    return COrderedRun::DefaultWorkers();
}

void CCheckList::RequestStop()
{
    if (m_pActiveTask)
        m_pActiveTask->RequestStop();
}

void CCheckList::RunTask(IProgressTask& task)
{
    struct Active {
        IProgressTask*& slot;
        Active(IProgressTask*& s, IProgressTask& t) : slot(s) { slot = &t; }
        ~Active() { slot = nullptr; }
    } active(m_pActiveTask, task);
    m_ui.RunProgress(task);
}

CCheckList::Notice CCheckList::NoticeForNonList(const QString& path)
{
    const QString name = checkrow::NamePart(path);
    // An OpenPGP signature, armoured or binary (an old- or new-format packet of tag 2).
    QFile file(path);
    QByteArray head;
    if (file.open(QIODevice::ReadOnly))
        head = file.read(64);
    const auto first = head.isEmpty() ? 0u : static_cast<unsigned char>(head[0]);
    const bool armoured = head.startsWith("-----BEGIN PGP SIGNATURE-----");
    const bool binary = (first & 0xC0) == 0x80 ? ((first >> 2) & 0x0F) == 2 : (first & 0xC0) == 0xC0 && (first & 0x3F) == 2;
    for (const char* ending : signatures::kDetachedEndings) {
        if ((armoured || binary) && path.endsWith(QLatin1String(ending))) {
            const QString list = path.chopped(4);
            return {res::text::SignatureNotListText(name, checkrow::NamePart(list)), res::text::OpenSignedListText(), list};
        }
    }
    return {res::text::NotAChecksumListText(name), QString(), QString()};
}

std::optional<Algorithm> CCheckList::TryFirstFile(std::optional<std::pair<int, Digest>>& digest)
{
    m_trialStopped = false;
    // Each digest on a worker under the progress loop, as Open Single File's.
    const firsttrial::DigestFn digestAs = [this](const QString& path, const std::vector<Algorithm>& algorithms)
        -> std::optional<std::vector<Digest>> {
        if (m_trialStopped || algorithms.empty())
            return std::nullopt;
        std::optional<CFileException> failure;
        std::optional<std::vector<Digest>> digests = DigestInOneRead(path, algorithms, failure);
        if (!digests && !failure)
            m_trialStopped = true;
        return digests;
    };
    // The list's first line is the bottom row.
    for (int row = m_list.GetItemCount() - 1; row >= 0 && !m_trialStopped; --row) {
        if (rowstate::StateOf(m_list, row) != RowState::Pending || !rowstate::HasExpectation(m_list, row))
            continue;
        const Algorithm first = rowstate::AlgorithmOf(m_list, row);
        // The digits as read from the list; a plain line's text that spells
        // no digest is tried as the text it is (and matches nothing).
        const std::optional<Digest> expected = checkrow::ExpectedOf(m_list, row);
        const QByteArray digits = expected ? expected->Hex().toLatin1()
                                           : FileName::Encode(m_list.GetItemText(row, checkrow::colVerifyMD5));
        const firsttrial::Outcome outcome
            = firsttrial::Try(m_list.GetItemText(row, checkrow::colFilePath), first, digits, digestAs);
        if (m_trialStopped)
            return std::nullopt;
        if (outcome.verdict == firsttrial::Verdict::Unreadable)
            continue;   // the first file that can be read decides
        // The run takes the digest in hand rather than read the file again.
        if (outcome.digest)
            digest.emplace(row, *outcome.digest);
        if (outcome.verdict == firsttrial::Verdict::Decided)
            return std::nullopt;
        for (int r = 0; r < m_list.GetItemCount(); ++r)
            if (rowstate::AlgorithmOf(m_list, r) == first && rowstate::HasExpectation(m_list, r))
                rowstate::SetAlgorithm(m_list, r, outcome.other);
        return outcome.other;
    }
    return std::nullopt;
}

void CCheckList::OnCheckAgain()
{
    const int count = m_list.GetItemCount();
    bool expectations = false;
    m_list.BeginCellChanges();
    for (int row = 0; row < count; ++row) {
        // What Find New Files found stays: a new file has nothing to be
        // compared with (checked anew it would be called modified), and a
        // moved one is gone from where the list names it.
        const RowState state = rowstate::StateOf(m_list, row);
        if (state == RowState::NewFile || state == RowState::MovedHere || state == RowState::Moved)
            continue;
        expectations = expectations || rowstate::HasExpectation(m_list, row);
        rowstate::SetPending(m_list, row);
    }
    m_list.EndCellChanges();
    if (expectations)
        m_doc.m_bVerifyPending = true;
    OnRunCheck();
}

void CCheckList::OnRunCheck()
{
    QString note;
    std::optional<std::pair<int, Digest>> trialDigest;
    if (m_doc.m_bVerifyPending && m_doc.m_bTryFirstFile) {
        m_doc.m_bTryFirstFile = false;
        const std::optional<Algorithm> found = TryFirstFile(trialDigest);
        if (!found && m_trialStopped)
            return;
        if (found)
            note = res::text::AlgorithmFoundText(DisplayName(*found));
    }
    CVerificationRun run(m_list, m_doc, WorkerCount(), m_engine, COrderedRun::LookAheadFor(WorkerCount()),
                         m_algorithm, m_bKeepGoing);
    if (trialDigest)
        run.UseDigest(trialDigest->first, trialDigest->second);
    run.SetSkipNotHere(m_bSkipNotHere);
    RunTask(run);
    if (run.Exception())
        std::rethrow_exception(run.Exception());
    const CVerificationRun::Tally& t = run.Counts();
    if (m_runEnded && (t.files > 0 || t.notHere > 0))
        m_runEnded(RunSummary{t.files, t.passed, t.modified, t.unread, note, m_doc.m_signature.verdict,
                              SignatureText(m_doc.m_signature, m_doc.m_strListPath), t.notHere,
                              run.Outcome() == CVerificationRun::End::failed && run.EndedAtListedFileNotHere()});
    CompareBesideAfterRun();
    switch (run.Outcome()) {
    case CVerificationRun::End::completed:
        m_doc.m_bVerifyPending = false;
        if (run.Counts().unread > 0)
            m_ui.AfxMessageBox(res::text::UnreadFilesText(run.Counts().unread, ReasonTexts(run.Unread())), MB_OK);
        break;
    case CVerificationRun::End::failed:
        // The next run resumes with the failing row.
        m_ui.AfxMessageBox(res::text::CantOpenText(run.Failure().m_strFileName), MB_OK);
        break;
    case CVerificationRun::End::none:       // never left so by the progress loop
    case CVerificationRun::End::stopped:
        break;
    }
}

void CCheckList::OnOpenSingleFile()
{
    FileDialogRequest request;
    request.bOpenFileDialog = true;
    request.defaultExt = QStringLiteral("*.*");
    request.fileName = QStringLiteral("*.*");
    request.flags = OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT;
    const std::optional<FileDialogResult> chosen = m_ui.DoModalFileDialog(request);
    if (!chosen)
        return;
    const QString& path = chosen->pathName;
    m_list.InsertItem(0, path);
    m_list.SetItemText(0, checkrow::colFileName, checkrow::NamePart(path));
    rowstate::SetAlgorithm(m_list, 0, m_algorithm);

    // A list beside the file that names it is looked for first, so that a
    // list of another algorithm has the file digested for it in the same read.
    bool stopped = false;
    SignatureCheck signature;
    const std::optional<beside::Expectation> expected = FindBeside(path, signature, stopped);
    if (stopped)
        return;   // the row stays pending, as after a stop of the digest
    if (!expected)
        m_besideVerdicts.remove(path);   // what a list said before is no more
    std::vector<Algorithm> algorithms{m_algorithm};
    if (expected && expected->algorithm != m_algorithm)
        algorithms.push_back(expected->algorithm);

    CSingleFileDigest digest(path, algorithms, m_engine);
    RunTask(digest);
    if (digest.Exception())
        std::rethrow_exception(digest.Exception());
    // A CFileException leaves here on purpose: the caller's error box reports
    // it, and the row stays pending for the next run. So does a stop.
    if (digest.Failure())
        throw *digest.Failure();
    if (digest.Result()) {
        rowstate::SetResult(m_list, 0, RowState::Digested, *digest.Result());
        if (expected) {
            std::vector<Digest> known;
            for (const std::optional<Digest>& d : digest.Results())
                if (d)
                    known.push_back(*d);
            JudgeBeside(0, *expected, signature, known);
        }
    }
}

void CCheckList::OnAddFolder()
{
    std::optional<QString> chosen = m_ui.DoModalFolderDialog();
    if (!chosen || chosen->isEmpty())
        return;
    QString folder = *chosen;
    while (folder.size() > 1 && folder.endsWith(QLatin1Char('/')))
        folder.chop(1);

    // Paths already listed are neither read nor added again.
    QSet<QString> listed;
    const int count = m_list.GetItemCount();
    listed.reserve(count);
    for (int row = 0; row < count; ++row)
        listed.insert(m_list.GetItemText(row, checkrow::colFilePath));

    CFolderAdd add(folder == QLatin1String("/") ? QString() : folder, m_algorithm, WorkerCount(), m_engine,
                   COrderedRun::LookAheadFor(WorkerCount()),
                   [&listed](const QString& path) { return listed.contains(path); });
    RunTask(add);
    if (add.Exception())
        std::rethrow_exception(add.Exception());

    // On top, in byte order of the relative names from the top row down:
    // inserted at the top from the last name back.
    std::vector<std::size_t> order(add.Found());
    for (std::size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    std::sort(order.begin(), order.end(),
              [&add](std::size_t a, std::size_t b) { return add.NameOf(a) < add.NameOf(b); });
    {
        std::optional<BulkUpdate> bulk;
        if (order.size() > 64)
            bulk.emplace(m_list);
        for (auto it = order.rbegin(); it != order.rend(); ++it) {
            checkrow::CheckRow row;
            row.path = add.PathOf(*it);
            row.name = FileName::Decode(add.NameOf(*it));
            row.algorithm = m_algorithm;
            row.result = add.DigestOf(*it);
            if (row.result) {
                row.state = RowState::Digested;
            } else if (const CFileException* error = add.ErrorOf(*it)) {
                row.failure = *error;
                row.state = rowstate::FailedState(*error);
            }
            checkrow::Insert(m_list, 0, row);
        }
    }
    m_doc.m_nFileCount = m_list.GetItemCount();
    m_saveFolder = folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');

    const std::vector<CFileException>& bad = add.UnreadableFolders();
    if (!bad.empty() && !add.Stopped()) {
        constexpr std::size_t kNamed = 5;
        const std::vector<CFileException> first(bad.begin(), bad.begin() + static_cast<std::ptrdiff_t>(std::min(kNamed, bad.size())));
        m_ui.AfxMessageBox(res::text::UnreadFoldersText(static_cast<std::int64_t>(bad.size()), ReasonTexts(first)), MB_OK);
    }
}

void CCheckList::OnInitialUpdate()
{
    const QString path = m_doc.GetPathName();
    m_list.InsertItem(0, path);
    rowstate::SetAlgorithm(m_list, 0, m_algorithm);
    if (path.contains(QLatin1Char('/')))
        m_list.SetItemText(0, checkrow::colFileName, checkrow::NamePart(path));
    if (!m_doc.m_bFirstUpdateDone) {
        // Only the empty start-up document leaves no row; a file named at
        // start-up keeps its row.
        if (path.isEmpty())
            m_list.DeleteItem(0);
        m_doc.m_bFirstUpdateDone = true;
    }
    // The run that digests it compares it with the list beside it.
    if (!path.isEmpty())
        m_besideWanted.insert(path);
    m_doc.m_nFileCount = m_list.GetItemCount();
}

void CCheckList::OnDeleteSelected()
{
    const int count = m_list.GetItemCount();
    // Bottom up, so the rows still to visit keep their indices. Neighbouring
    // selected rows go in one removal, so selecting all of a large list and
    // deleting it does not announce a million single removals to the view.
    int row = count - 1;
    while (row >= 0) {
        if (!m_list.GetItemState(row, LVIS_SELECTED)) {
            --row;
            continue;
        }
        const int last = row;
        while (row > 0 && m_list.GetItemState(row - 1, LVIS_SELECTED))
            --row;
        m_list.DeleteItems(row, last - row + 1);
        --row;
    }
}

void CCheckList::OnDeleteAll()
{
    if (m_list.GetItemCount() > 0)
        m_list.DeleteAllItems();
    // The signature's verdict went with the rows it was about.
    m_doc.m_signature = SignatureCheck{};
    m_besideWanted.clear();
    m_besideVerdicts.clear();
}

QString CCheckList::SignatureText(const SignatureCheck& check, const QString& listPath)
{
    const QString list = checkrow::NamePart(listPath);
    switch (check.verdict) {
    case SignatureCheck::Verdict::Unsigned:
        break;
    case SignatureCheck::Verdict::Good:
        return res::text::GoodSignatureText(check.userId, signatures::GroupsOfFour(check.fingerprint));
    case SignatureCheck::Verdict::Bad:
        return res::text::BadSignatureText(list);
    case SignatureCheck::Verdict::UnknownKey:
        return res::text::UnknownKeyText(signatures::GroupsOfFour(check.fingerprint));
    case SignatureCheck::Verdict::NotChecked:
        return res::text::SignatureNotCheckedText(list, check.reason);
    }
    return QString();
}

void CCheckList::OnImportKey()
{
    if (!m_signatures)
        return;
    FileDialogRequest request;
    request.bOpenFileDialog = true;
    request.flags = OFN_HIDEREADONLY;
    request.filter = res::text::KeyFileFilter();
    if (!m_doc.m_strListPath.isEmpty())
        request.initialFolder = m_doc.m_strListPath.left(m_doc.m_strListPath.lastIndexOf(QLatin1Char('/')) + 1);
    const std::optional<FileDialogResult> chosen = m_ui.DoModalFileDialog(request);
    if (!chosen)
        return;
    const QString& keyFile = chosen->pathName;
    QString error;
    QByteArray keyBytes;
    const std::vector<KeyInfo> keys = m_signatures->KeysInFile(keyFile, keyBytes, error);
    if (keys.empty()) {
        m_ui.AfxMessageBox(res::text::NoKeyInFileText(checkrow::NamePart(keyFile), error), MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    QStringList fingerprints, userIds;
    for (const KeyInfo& key : keys) {
        fingerprints << signatures::GroupsOfFour(key.fingerprint);
        userIds << key.userId;
    }
    // No is the default: a key is trusted only once its fingerprint is compared.
    if (m_ui.AfxMessageBox(res::text::ConfirmImportText(fingerprints, userIds),
                           MB_YESNO | MB_DEFBUTTON2 | MB_ICONQUESTION) != IDYES)
        return;
    if (!m_signatures->ImportKeys(keyBytes, error)) {
        m_ui.AfxMessageBox(res::text::ImportFailedText(checkrow::NamePart(keyFile), error), MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    // Loaded again, not just checked again: the rows and the verdict then
    // come from the same reading of the list.
    if (!m_doc.m_strListPath.isEmpty())
        LoadListFile(m_doc.m_strListPath);
}

// --- The list beside a file, a digest from the clipboard ---

void CCheckList::Note(DigestNote::Tone tone, const QString& text, const QString& listPath,
                      SignatureCheck::Verdict signature)
{
    if (m_digestNote)
        m_digestNote(DigestNote{tone, text, listPath, signature});
}

std::optional<beside::Expectation> CCheckList::FindBeside(const QString& filePath, SignatureCheck& signature,
                                                          bool& stopped)
{
    signature = SignatureCheck{};
    std::optional<beside::Expectation> expected = SearchBeside(filePath, stopped);
    if (!expected || !m_signatures
        || (!expected->clearSigned && !signatures::DetachedSignatureOf(expected->listPath)))
        return expected;
    // Loaded aside as the list itself would be, its signature checked over
    // the very bytes its rows come from.
    std::unique_ptr<CListFileReader> reader;
    try {
        reader = std::make_unique<CListFileReader>(expected->listPath);
    } catch (const CFileException&) {
        return std::nullopt;
    }
    CListLoad load(std::move(reader), expected->listPath, m_signatures);
    RunTask(load);
    stopped = load.Outcome() == CListLoad::End::stopped;
    if (load.Outcome() != CListLoad::End::completed)
        return std::nullopt;
    signature = load.Signature();
    if (!expected->clearSigned)
        return expected;
    // The first line of the signed text that names the file (the list's
    // first line is the bottom row).
    const QString name = checkrow::NamePart(filePath);
    CListCtrl& rows = load.Rows();
    for (int row = rows.GetItemCount() - 1; row >= 0; --row) {
        const QString listed = rows.GetItemText(row, checkrow::colFileName);
        if (listed != name && listed != QStringLiteral("./") + name && listed != filePath)
            continue;
        const std::optional<Digest> digest = checkrow::ExpectedOf(rows, row);
        if (!digest)
            return std::nullopt;
        expected->algorithm = digest->algorithm();
        expected->digits = digest->Hex().toLatin1();
        expected->algorithmFromLength = load.Counts().algorithmFromLength;
        return expected;
    }
    return std::nullopt;
}

std::optional<beside::Expectation> CCheckList::SearchBeside(const QString& path, bool& stopped)
{
    CBesideSearch search(path);
    RunTask(search);
    stopped = search.Result().stopped;
    return stopped ? std::nullopt : search.Result().found;
}

void CCheckList::CompareBesideAfterRun()
{
    if (m_besideWanted.isEmpty())
        return;
    // The rows of files the open route added that this run digested.
    std::vector<int> rows;
    for (int row = 0; row < m_list.GetItemCount(); ++row)
        if (!rowstate::HasExpectation(m_list, row) && rowstate::ComputedDigestOf(m_list, row)
            && m_besideWanted.contains(m_list.GetItemText(row, checkrow::colFilePath)))
            rows.push_back(row);
    for (const int row : rows) {
        const QString path = m_list.GetItemText(row, checkrow::colFilePath);
        m_besideWanted.remove(path);
        bool stopped = false;
        SignatureCheck signature;
        const std::optional<beside::Expectation> expected = FindBeside(path, signature, stopped);
        if (stopped)
            return;
        if (expected)
            JudgeBeside(row, *expected, signature);
        else
            m_besideVerdicts.remove(path);
    }
}

std::optional<std::vector<Digest>> CCheckList::DigestInOneRead(const QString& path,
                                                                const std::vector<Algorithm>& algorithms,
                                                                std::optional<CFileException>& failure)
{
    // Several algorithms are made in one read of the file, on the task's
    // one worker; `all` is read here once the task has joined it.
    std::vector<Digest> all;
    COrderedRun::Engine engine = m_engine;
    if (algorithms.size() > 1) {
        engine = [&all, algorithms](IDigestFeed& feed) {
            FeedFile file;
            while (feed.Next(file) == FeedNext::File) {
                try {
                    const std::optional<std::vector<Digest>> digests = firsttrial::DigestAll(
                        file.path, algorithms, [&feed](std::uint64_t bytes) { feed.Read(bytes); },
                        [&feed] { return feed.StopRequested(); });
                    if (!digests)
                        return;   // stopped: neither finished nor failed
                    all = *digests;
                    feed.Finished(file.id, all.front());
                } catch (const CFileException& e) {
                    feed.Failed(file.id, e);
                }
            }
        };
    }
    CSingleFileDigest task(path, algorithms.front(), engine);
    RunTask(task);
    if (task.Exception())
        std::rethrow_exception(task.Exception());
    if (task.Failure())
        failure = task.Failure();
    if (!task.Result())
        return std::nullopt;
    if (algorithms.size() == 1)
        return std::vector<Digest>{*task.Result()};
    return all;
}

std::optional<std::vector<Digest>> CCheckList::DigestsOfRow(int row, const QString& path,
                                                            const std::vector<Algorithm>& algorithms,
                                                            std::optional<CFileException>& failure)
{
    std::vector<Digest> digests;
    std::vector<Algorithm> toRead;
    const std::optional<Digest> held = rowstate::ComputedDigestOf(m_list, row);
    for (const Algorithm algorithm : algorithms) {
        if (held && held->algorithm() == algorithm)
            digests.push_back(*held);
        else
            toRead.push_back(algorithm);
    }
    if (!toRead.empty()) {
        const std::optional<std::vector<Digest>> read = DigestInOneRead(path, toRead, failure);
        if (!read)
            return std::nullopt;
        digests.insert(digests.end(), read->begin(), read->end());
    }
    return digests;
}

namespace {

// The digests one comparison made of a file, each algorithm read at most
// once, and what kept one from being made.
struct Trial {
    std::vector<Digest> digests;
    std::optional<CFileException> failure;
    bool stopped = false;   // a digest was stopped: no verdict can be given

    std::optional<Digest> Of(Algorithm algorithm) const
    {
        for (const Digest& d : digests)
            if (d.algorithm() == algorithm)
                return d;
        return std::nullopt;
    }
};

// Compares the file with `digits`: as `first`, and when that does not match
// and `rule` (the digits alone chose `first`) with the other algorithms of
// that length, exactly one matching deciding, as the first file of a list
// is tried. Returns the algorithm that matched.
using DigestFor = std::function<std::optional<std::vector<Digest>>(const std::vector<Algorithm>&,
                                                                   std::optional<CFileException>&)>;

std::optional<Algorithm> Compare(Algorithm first, QByteArrayView digits, bool rule, Trial& trial,
                                 const DigestFor& digest)
{
    // The trial asks for its algorithms a read at a time; those not made
    // yet are made in one read, and a read lacks all when it fails.
    const auto many = [&](const std::vector<Algorithm>& algorithms) -> std::optional<std::vector<Digest>> {
        std::vector<Algorithm> missing;
        for (const Algorithm algorithm : algorithms)
            if (!trial.Of(algorithm))
                missing.push_back(algorithm);
        if (!missing.empty()) {
            std::optional<CFileException> failure;
            const std::optional<std::vector<Digest>> made = digest(missing, failure);
            if (made)
                trial.digests.insert(trial.digests.end(), made->begin(), made->end());
            else if (failure)
                trial.failure = trial.failure ? trial.failure : failure;
            else
                trial.stopped = true;
            if (!made)
                return std::nullopt;
        }
        std::vector<Digest> digests;
        for (const Algorithm algorithm : algorithms)
            digests.push_back(*trial.Of(algorithm));
        return digests;
    };
    const firsttrial::DigestFn digestAs = [&](const QString&, const std::vector<Algorithm>& algorithms) {
        return many(algorithms);
    };
    if (!rule) {
        const std::optional<std::vector<Digest>> made = many({first});
        const std::optional<Digest> d = made ? std::optional<Digest>(made->front()) : std::nullopt;
        return d && Digest::FromHex(first, digits) == d ? std::optional(first) : std::nullopt;
    }
    const firsttrial::Outcome outcome = firsttrial::Try(QString(), first, digits, digestAs);
    if (outcome.verdict == firsttrial::Verdict::Other)
        return outcome.other;
    const std::optional<Digest> d = trial.Of(first);
    return d && Digest::FromHex(first, digits) == d ? std::optional(first) : std::nullopt;
}

} // namespace

void CCheckList::JudgeBeside(int row, const beside::Expectation& expected, const SignatureCheck& signature,
                             const std::vector<Digest>& known)
{
    if (!rowstate::ComputedDigestOf(m_list, row))
        return;
    const QString path = m_list.GetItemText(row, checkrow::colFilePath);
    Trial trial;
    trial.digests = known;
    const std::optional<Algorithm> matched
        = Compare(expected.algorithm, expected.digits, expected.algorithmFromLength, trial,
                  [&](const std::vector<Algorithm>& algorithms, std::optional<CFileException>& failure) {
                      return DigestsOfRow(row, path, algorithms, failure);
                  });
    // Nothing to say for certain when a digest it needed is missing.
    if (trial.stopped || !trial.Of(expected.algorithm) || (!matched && trial.failure))
        return;
    const QString file = checkrow::NamePart(path);
    const QString list = checkrow::NamePart(expected.listPath);
    QString text = matched ? res::text::BesideMatchText(file, list) : res::text::BesideMismatchText(file, list);
    // A signed list's signature follows what it said.
    if (signature.verdict != SignatureCheck::Verdict::Unsigned)
        text += QLatin1Char(' ') + SignatureText(signature, expected.listPath);
    if (const std::optional<Digest> now = rowstate::ComputedDigestOf(m_list, row))
        m_besideVerdicts.insert(path, BesideVerdict{*now, text});
    Note(matched ? DigestNote::Tone::Matches : DigestNote::Tone::DoesNotMatch, text, expected.listPath,
         signature.verdict);
}

QString CCheckList::BesideNoteOf(int row) const
{
    if (row < 0 || row >= m_list.GetItemCount() || m_besideVerdicts.isEmpty())
        return QString();
    const auto it = m_besideVerdicts.constFind(m_list.GetItemText(row, checkrow::colFilePath));
    if (it == m_besideVerdicts.constEnd() || rowstate::ComputedDigestOf(m_list, row) != it->digest)
        return QString();
    return it->text;
}

void CCheckList::CompareWithDigestText(int row, const QString& text)
{
    if (row < 0 || row >= m_list.GetItemCount()) {
        Note(DigestNote::Tone::Notice, res::text::CompareNoRowText());
        return;
    }
    const QString path = m_list.GetItemText(row, checkrow::colFilePath);
    const std::optional<PastedDigest> pasted = ParsePastedDigest(text, checkrow::NamePart(path));
    if (!pasted) {
        Note(DigestNote::Tone::Notice, res::text::ClipboardNoDigestText());
        return;
    }
    const Algorithm first = FirstAlgorithmFor(*pasted, rowstate::AlgorithmOf(m_list, row));
    Trial trial;
    const std::optional<Algorithm> matched
        = Compare(first, pasted->digits, !pasted->named, trial,
                  [&](const std::vector<Algorithm>& algorithms, std::optional<CFileException>& failure) {
                      return DigestsOfRow(row, path, algorithms, failure);
                  });
    if (!trial.Of(first)) {
        // The file could not be read (the error box says why), or the
        // digest was stopped.
        if (trial.failure && !trial.stopped)
            throw *trial.failure;
        return;
    }
    if (trial.stopped)
        return;
    if (!matched && trial.failure)
        throw *trial.failure;   // another algorithm's digest could not be made
    const QString file = checkrow::NamePart(path);
    Note(matched ? DigestNote::Tone::Matches : DigestNote::Tone::DoesNotMatch,
         matched ? res::text::ClipboardMatchText(file) : res::text::ClipboardMismatchText(file));
}
