// The check-list commands: open and save a checksum list, run the check, add and delete rows.
#pragma once

#include "Digest.h"
#include "FileException.h"
#include "ListBeside.h"
#include "OrderedRun.h"
#include "Signatures.h"

#include <QHash>
#include <QSet>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

class CListCtrl;

class IProgressTask;
class CvelmoraDoc;
class IUiServices;

class CCheckList
{
public:
    CCheckList(CListCtrl& list, CvelmoraDoc& doc, IUiServices& ui)
        : m_list(list), m_doc(doc), m_ui(ui) {}

    // Asks for a checksum list and replaces the rows with its lines, the
    // last line on top, each with its expected digest; sets the pending flag
    // and the file count. The rows are replaced only once the whole file is
    // read. A list that cannot be opened, or a file with a line longer than
    // 1 MiB, shows one box and changes nothing; a read error part way throws
    // CFileException and also changes nothing. The file is read on a thread
    // of its own under the services' progress loop, which offers Stop; a
    // stop changes nothing either and shows no box.
    void OnOpenListFile();
    // Loads the list at `listPath` as OnOpenListFile does once a file is
    // chosen, with the same boxes on failure. True when the rows were replaced.
    bool LoadListFile(const QString& listPath);
    // Asks for a file name and writes the rows as a checksum list, replacing
    // the file only once all of it is written; a failure shows one box
    // naming the file and the reason, and the old file stays.
    void OnSaveListFile();
    // Before a save replaces the list the rows were loaded from with fewer
    // digests than it holds, asks whether to go on (Yes and No, No the
    // default). True to save.
    bool ConfirmSaveOverSourceList(const QString& target);
    // Digests every pending row, comparing with the expected digests while
    // a loaded list is pending. A file that cannot be read shows one box and
    // ends the run there; the next run resumes with that row. With keep-going
    // on, such a file's row is marked "File Missing" or "File Unreadable",
    // the run goes on, and one box at the end lists the first of them;
    // the next run tries those rows again. The files are
    // read on worker threads while this (the window's) thread applies their
    // results in row order through the user-interface services' progress
    // loop; a stop leaves the rows from the first one without a result on
    // pending, shows no box and keeps the pending flag.
    void OnRunCheck();
    // Puts every row back to pending and runs the check: a row with an
    // expected digest is compared anew, one without is digested anew (and,
    // as in the first run after a list was loaded, found modified when a
    // list's rows are being verified). A stale pass never survives it. The
    // new and moved rows of Find New Files are left as they are.
    void OnCheckAgain();
    // Asks for one file and adds it at the top with its digest, read on a
    // worker under the same progress loop. A file that cannot be digested
    // throws CFileException; its row stays, pending, as it does after a stop.
    void OnOpenSingleFile();
    // Asks for a folder and adds every regular file under it (hidden ones
    // and links to files included; linked folders, FIFOs, sockets and
    // devices left out, and the folder's own top-level checksum lists) with
    // its digest, on workers under the progress loop. The new rows go on
    // top in byte order of their names relative to the folder; a path
    // already in the list is not added again. A stop keeps the digested
    // rows and adds the rest pending. Folders that could not be read are
    // named in one box at the end. The next save proposes that folder.
    void OnAddFolder();
    // Compares the folder of the list last loaded with the list: walks it
    // (on a thread of its own under the progress loop, as Add Folder does,
    // leaving out the list and its signatures) and adds a "New File" row on
    // top, in byte order, for every file the list does not name, digested
    // in the list's algorithm on the workers. A listed file that is gone is
    // marked "File Missing", or "File Moved to " and the new name when a new
    // file has the digest it expected (that new row then counts as moved).
    // A list at the root asks before it walks past 100,000 folders. A stop,
    // or a No, changes nothing. With no list loaded, one box says so.
    void OnFindNewFiles();
    // Asks for a file name (the algorithm's list name, in the list's folder)
    // and writes a checksum list of the folder as it now is: every row's
    // computed digest (new rows included, a moved file under its new name,
    // missing and pending files left out), in the loaded list's form
    // (tagged when its algorithms mix) and algorithm, each name relative to
    // the list's folder, so that the algorithm's checker passes it. Files
    // that are there but have no digest yet (not checked, unreadable) would
    // be left out: it asks first (Yes and No, No the default). The file
    // is replaced only once all of it is written; a failure shows one box.
    void OnSaveDigestsAs();
    // Turns the document's path into a row at the top and sets the file
    // count. The empty start-up document leaves no row.
    void OnInitialUpdate();
    // Deletes the selected rows.
    void OnDeleteSelected();
    // Deletes every row.
    void OnDeleteAll();
    // Asks for a key file, shows the fingerprint and user id of each key in
    // it and asks whether to import them; on Yes imports them into the
    // keyring and loads the list again, so its signature is checked again.
    // A file that holds no key, or an import that fails, shows one box.
    void OnImportKey();

    // How many worker threads a run uses; 0 means the default, one per CPU.
    void SetWorkerCount(unsigned workers) { m_nWorkers = workers; }
    // The worker count a run would use now (never 0).
    unsigned WorkerCount() const;
    // The engine the workers run: RunDigestFeed unless replaced (a test
    // slows it down this way).
    void SetDigestEngine(COrderedRun::Engine engine) { m_engine = std::move(engine); }

    // The algorithm of new digests: Open Single File's, and the run's for
    // rows with no expected digest. MD5 unless set.
    void SetAlgorithm(Algorithm algorithm) { m_algorithm = algorithm; }
    Algorithm GetAlgorithm() const { return m_algorithm; }

    // Keep going past files that cannot be read (off unless set): see OnRunCheck.
    void SetKeepGoing(bool on) { m_bKeepGoing = on; }
    bool KeepGoing() const { return m_bKeepGoing; }

    // What one run found, for the window's message bar.
    struct RunSummary {
        std::int64_t files = 0;      // files the run tried
        std::int64_t passed = 0;     // matched, or digested with nothing to match
        std::int64_t modified = 0;
        std::int64_t unread = 0;     // missing or unreadable
        QString note;                // said before the counts: the algorithm found from the first file
        // The signature of the list the rows came from: the bar starts with it.
        SignatureCheck::Verdict signature = SignatureCheck::Verdict::Unsigned;
        QString signatureNote;       // its text; empty for an unsigned list
        std::int64_t notHere = 0;    // listed files not there, passed over (not among `files`)
        bool endedAtListedFileNotHere = false;   // the run ended at a listed file that does not exist
    };
    // Called at the end of every run that tried at least one file, or passed
    // over listed files that are not here.
    void SetRunEndedHandler(std::function<void(const RunSummary&)> handler) { m_runEnded = std::move(handler); }

    // What Find New Files found, over every row once it is done.
    struct AuditSummary {
        std::int64_t files = 0;      // rows
        std::int64_t modified = 0;
        std::int64_t unread = 0;     // missing or unreadable, not moved
        std::int64_t added = 0;      // new files
        std::int64_t moved = 0;      // new files that are listed files moved
    };
    void SetAuditEndedHandler(std::function<void(const AuditSummary&)> handler) { m_auditEnded = std::move(handler); }
    // The folders a walk from the root reads before it asks whether to go on.
    static constexpr std::size_t kRootFolderLimit = 100000;
    // Sets that figure, and whether it holds for lists at the root alone
    // (as it does unless set) or for every list.
    void SetWalkFolderLimit(std::size_t folders, bool rootOnly)
    {
        m_rootFolderLimit = folders;
        m_folderLimitRootOnly = rootOnly;
    }

    // Something the window's message bar should say after a command, beyond a run's counts.
    struct Notice {
        QString text;
        QString actionText;   // a button's text; empty for none
        QString openList;     // the list the button opens
    };
    void SetNoticeHandler(std::function<void(const Notice&)> handler) { m_notice = std::move(handler); }
    // The notice for a file chosen as a list that has no checksum line: a
    // signature names the list it signs.
    static Notice NoticeForNonList(const QString& path);

    // The service that checks the signatures of lists as they load; none
    // (no signature is checked) unless set. The window sets the system's.
    void SetSignatureService(ISignatureService* service) { m_signatures = service; }
    // Called after a list with a signature has loaded, with what its check found.
    void SetSignatureHandler(std::function<void(const SignatureCheck&)> handler)
    {
        m_signatureChecked = std::move(handler);
    }
    // What the message bar says of a list's signature (empty for an
    // unsigned list): the list is named by its file name.
    static QString SignatureText(const SignatureCheck& check, const QString& listPath);

    // --- The list beside a file, a digest from the clipboard, files not here ---

    // Skip listed files that are not there (off unless set): a run marks
    // such a row "File Not Here" and goes on, with no box; it is no problem
    // and counts as neither passed nor modified.
    void SetSkipNotHere(bool on) { m_bSkipNotHere = on; }
    bool SkipNotHere() const { return m_bSkipNotHere; }

    // A comparison's result for the message bar.
    struct DigestNote {
        enum class Tone { Matches, DoesNotMatch, Notice };
        Tone tone = Tone::Notice;
        QString text;
        QString listPath;   // the list beside the file the digest came from; empty for others
        // That list's signature, said after the comparison (Unsigned: nothing said).
        SignatureCheck::Verdict signature = SignatureCheck::Verdict::Unsigned;
    };
    void SetDigestNoteHandler(std::function<void(const DigestNote&)> handler) { m_digestNote = std::move(handler); }

    // Compares the file of row `row` (-1: none selected) with the digest
    // `text` holds (ParsePastedDigest), of the algorithm its length picks:
    // the row's own first where several have that length, then the others
    // by the first-file rule. The row's digest of that algorithm is used
    // when it has one; else the file is digested for it (on a worker under
    // the progress loop), the row left as it is. The note says whether it
    // matches; a file that cannot be read throws CFileException, a stop says
    // nothing.
    void CompareWithDigestText(int row, const QString& text);

    // What the list beside the file of row `row` said of the digest the row
    // holds ("%1 matches the digest in %2."); empty when nothing was compared
    // or the row holds another digest since.
    QString BesideNoteOf(int row) const;

    // True while a run, a single-file digest or a list load is under way.
    bool IsBusy() const { return m_pActiveTask != nullptr; }
    // Asks the run or load under way, if any, to stop (the window is closing).
    void RequestStop();

private:
    // True when both paths name one existing file (links and spellings aside).
    static bool SameFile(const QString& a, const QString& b);
    // When the list's algorithm came from its digits alone and the first
    // file that can be read does not match, digests that file with the other
    // algorithms of that length; when exactly one matches, every row of the
    // first algorithm takes it, and it is returned. The digest it made of
    // a row's file, which the run need not make again, goes in `digest`.
    std::optional<Algorithm> TryFirstFile(std::optional<std::pair<int, Digest>>& digest);
    // Runs `task` through the services' progress loop, known as the active one.
    void RunTask(IProgressTask& task);

    // The list beside the file at `path` that names it, searched under the
    // progress loop; nothing when there is none. `stopped` tells a stop.
    std::optional<beside::Expectation> SearchBeside(const QString& path, bool& stopped);
    // The digests of the file at `path` for each of `algorithms`, made in
    // one read on a worker under the progress loop. Nothing for a stop or a
    // file error, which is kept in `failure`.
    std::optional<std::vector<Digest>> DigestInOneRead(const QString& path, const std::vector<Algorithm>& algorithms,
                                                       std::optional<CFileException>& failure);
    // The same, taking the digest `row` holds for its algorithm rather than
    // reading the file for that one.
    std::optional<std::vector<Digest>> DigestsOfRow(int row, const QString& path,
                                                    const std::vector<Algorithm>& algorithms,
                                                    std::optional<CFileException>& failure);
    // Compares the file of row `row`, which holds its digest, with what the
    // list beside it expects: digested for the list's algorithm (the row's
    // digest, one of `known`, or read again for that one comparison), and
    // when the list's digits alone chose it, with the other algorithms of
    // that length by the first-file rule. The row is left as it is; the note
    // is kept for its tooltip and told.
    void JudgeBeside(int row, const beside::Expectation& expected, const SignatureCheck& signature,
                     const std::vector<Digest>& known = {});
    // The list beside the file at `filePath` that names it, and when that
    // list is signed (and a signature service is set) its signature, read
    // as a list load reads it: a clear-signed list speaks only through its
    // signed text. Nothing when there is no such list or its signed text
    // does not name the file; `stopped` tells a stop.
    std::optional<beside::Expectation> FindBeside(const QString& filePath, SignatureCheck& signature, bool& stopped);
    // After a run: the files the open route added that it digested, each
    // compared with the list beside it, if one names it.
    void CompareBesideAfterRun();
    void Note(CCheckList::DigestNote::Tone tone, const QString& text, const QString& listPath = QString(),
              SignatureCheck::Verdict signature = SignatureCheck::Verdict::Unsigned);

    CListCtrl& m_list;
    CvelmoraDoc& m_doc;
    IUiServices& m_ui;
    unsigned m_nWorkers = 0;              // 0: the default, one per CPU
    COrderedRun::Engine m_engine = RunDigestFeed;
    Algorithm m_algorithm = Algorithm::MD5;   // of new digests
    bool m_bKeepGoing = false;                // runs keep going past unreadable files
    QString m_saveFolder;                     // the folder a save proposes (the last one added), with its '/'
    std::function<void(const RunSummary&)> m_runEnded;
    std::function<void(const Notice&)> m_notice;
    std::function<void(const AuditSummary&)> m_auditEnded;
    std::size_t m_rootFolderLimit = kRootFolderLimit;
    bool m_folderLimitRootOnly = true;
    ISignatureService* m_signatures = nullptr;   // checks the signatures of lists; null for none
    std::function<void(const SignatureCheck&)> m_signatureChecked;
    bool m_trialStopped = false;              // the last first-file trial was stopped
    IProgressTask* m_pActiveTask = nullptr;   // the task under way, window's thread only

    bool m_bSkipNotHere = false;              // runs pass over listed files not there
    std::function<void(const DigestNote&)> m_digestNote;
    // What a list beside a file said, by the file's path: the digest it was
    // said of, and the words.
    struct BesideVerdict {
        Digest digest;
        QString text;
    };
    QHash<QString, BesideVerdict> m_besideVerdicts;
    QSet<QString> m_besideWanted;             // paths the open route added, not yet digested
};
