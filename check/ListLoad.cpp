#include "ListLoad.h"

#include "Algorithms.h"
#include "ByteStream.h"
#include "CheckRow.h"
#include "ClearSigned.h"
#include "File.h"
#include "FileException.h"
#include "FileName.h"
#include "ListFile.h"
#include "ListLine.h"
#include "RowState.h"
#include "WindowsNames.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <cstdint>
#include <utility>
#include <vector>

namespace {

// Lines between two updates of the progress counters: often enough for a
// window refreshing every 50 ms, rare enough to cost nothing.
constexpr std::int64_t kProgressEvery = 4096;

void Publish(ListReadProgress& progress, std::int64_t lines, const CListFileReader& reader)
{
    progress.lines.store(lines, std::memory_order_relaxed);
    progress.bytes.store(reader.BytesRead(), std::memory_order_relaxed);
}

} // namespace

bool ReadListRows(CListFileReader& reader, const QString& listPath, CListCtrl& rows, ListCounts& counts,
                  const std::atomic<bool>& stop, ListReadProgress& progress, AtClearSigned atClearSigned)
{
    // The folder comes from the chosen path itself, with its trailing '/'.
    const qsizetype slash = listPath.lastIndexOf(QLatin1Char('/'));
    const QString folder = listPath.left(slash + 1);
    const ListHints hints = HintsForListName(QStringView(listPath).sliced(slash + 1));
    const QByteArray folderBytes = FileName::Encode(folder);

    // Plain lines are rows only while the list has no line of today's
    // forms; which lines were plain is kept until the end decides.
    std::vector<bool> rowPlain;       // per row made, in file order: from a plain line
    std::int64_t skippedLines = 0;    // plain lines read once the list was known modern
    std::int64_t digestsAll = 0;      // rows made with an expected digest
    std::int64_t digestsNotPlain = 0; // those of them not from a plain line
    bool modern = false;
    std::int64_t lines = 0;
    // Each part of a line is decoded on its own: the name keeps every byte
    // the list gave, whatever the digest field holds.
    QByteArrayView bytes;   // the line, in the reader's buffer
    QString text, expectedText, nameText;
    checkrow::CheckRow made;   // one line's row, its texts' room used again for the next
    while (reader.Next(bytes)) {
        if (stop.load(std::memory_order_relaxed))
            return false;
        if (++lines % kProgressEvery == 0)
            Publish(progress, lines, reader);
        if (atClearSigned == AtClearSigned::Stop && signatures::IsClearSignedHeader(bytes)) {
            counts.clearSigned = true;
            return true;
        }
        const ListLine parsed = ParseListLine(bytes, hints);
        if (parsed.form != LineForm::Plain) {
            ++counts.checksumLines;
            if (!counts.firstForm)
                counts.firstForm = parsed.form;
            if (!counts.algorithmFromLength && (parsed.form == LineForm::Gnu || parsed.form == LineForm::GnuEscaped)
                && !hints.Names(parsed.algorithm)
                && SeveralAlgorithmsWithDigits(static_cast<std::size_t>(parsed.expectedSize)))
                counts.algorithmFromLength = true;
        }
        if (parsed.MarksModernList())
            modern = true;
        else if (modern && parsed.form == LineForm::Plain) {
            ++skippedLines;   // counted, never a row
            continue;
        }
        QStringView expected, name;
        if (!parsed.Escaped() && FileName::IsAscii(bytes)) {
            // One character per byte: the whole line is widened once and
            // cut in place, as fast as a list of plain names can be read.
            FileName::DecodeInto(text, bytes);
            expected = QStringView(text).sliced(parsed.expectedAt, parsed.expectedSize);
            name = QStringView(text).sliced(parsed.nameAt, parsed.nameSize);
        } else {
            FileName::DecodeInto(expectedText, parsed.Expected(bytes));
            FileName::DecodeInto(nameText, parsed.Name(bytes));
            expected = expectedText;
            name = nameText;
        }
        // A name the list gives from the root is the path as it stands.
        const bool fromRoot = name.startsWith(QLatin1Char('/'));
        if (fromRoot) {
            made.path = name.toString();
        } else {
            made.path = folder;
            made.path += name;
        }
        // A list written on Windows may name "sub\\file" or a name in
        // Windows-1252: when the file is not found as listed, the row's path
        // is the spelling that is found. Its name stays the list's bytes.
        const QByteArrayView nameBytes = parsed.Name(bytes);
        if (windowsnames::MaySpellOtherwise(nameBytes)) {
            const QByteArrayView base = fromRoot ? QByteArrayView() : QByteArrayView(folderBytes);
            const QByteArray found = windowsnames::FindListedFile(base, nameBytes);
            if (found != base.toByteArray().append(nameBytes))
                made.path = FileName::Decode(found);
        }
        made.name.resize(0);
        made.name.append(name);
        made.algorithm = parsed.algorithm;
        // The expected digest is parsed here, once: a plain line's text that
        // spells no digest stays text, shown as it is and never matching.
        const QByteArrayView expectedBytes = parsed.Expected(bytes);
        made.expected = expectedBytes.isEmpty() ? std::nullopt : Digest::FromHex(parsed.algorithm, expectedBytes);
        made.expects = made.expected ? checkrow::Expects::Digest
                      : expected.isEmpty() ? checkrow::Expects::Nothing : checkrow::Expects::Text;
        made.expectedCase = made.expected ? checkrow::CaseOf(expectedBytes) : checkrow::HexCase::AsWritten;
        made.expectedText.resize(0);
        if (made.expectedCase == checkrow::HexCase::AsWritten)
            made.expectedText.append(expected);
        checkrow::Insert(rows, 0, made);
        const bool plain = parsed.form == LineForm::Plain;
        rowPlain.push_back(plain);
        if (!expected.isEmpty()) {
            ++digestsAll;
            digestsNotPlain += plain ? 0 : 1;
        }
    }
    Publish(progress, lines, reader);
    if (stop.load(std::memory_order_relaxed))
        return false;

    counts.skippedLines = skippedLines;
    counts.digests = digestsAll;
    if (modern) {
        // Comments, blank lines and signature armour of a list of today's
        // forms: the rows they made before its first such line go again.
        // Row r (0 the top) came from the (n - 1 - r)th line that made a row.
        const int n = rows.GetItemCount();
        counts.skippedLines += std::count(rowPlain.begin(), rowPlain.end(), true);
        counts.digests = digestsNotPlain;
        rows.DeleteItemsIf([&](int row) { return rowPlain[static_cast<std::size_t>(n - 1 - row)]; });
    }
    return true;
}

CListLoad::CListLoad(std::unique_ptr<CListFileReader> reader, const QString& listPath,
                     ISignatureService* signatures)
    : m_listPath(listPath)
    , m_size(reader->Size())
    , m_reader(std::move(reader))
    , m_signatures(signatures)
{
    // Opened here, on the window's thread, and closed there once joined: the
    // reading thread then only adds rows, which no view hears of.
    m_rows.BeginBulkUpdate();
    m_thread = std::thread([this] {
        std::exception_ptr failure;
        bool all = false;
        try {
            all = Read();
        } catch (...) {
            failure = std::current_exception();
        }
        std::lock_guard lock(m_mutex);
        m_failure = std::move(failure);
        m_readAll = all;
        m_threadDone = true;
        m_doneChanged.notify_all();
        // Under the lock, so the handler cannot be removed (and its window
        // gone) while it runs.
        if (m_wake)
            m_wake();
    });
}

namespace {

// A check that could not start: the signature file could not be read.
SignatureCheck CouldNotRead(const CFileException& e)
{
    SignatureCheck check;
    check.verdict = SignatureCheck::Verdict::NotChecked;
    check.reason = e.GetErrorMessage();
    return check;
}

// Reads a file for the signature service: -1 for a read error.
long long ReadFor(CFile& file, char* buffer, std::size_t count)
{
    try {
        return file.Read(buffer, static_cast<uint32_t>(std::min<std::size_t>(count, UINT32_MAX)));
    } catch (const CFileException&) {
        return -1;
    }
}

} // namespace

bool CListLoad::Read()
{
    if (!m_signatures)
        return ReadListRows(*m_reader, m_listPath, m_rows, m_counts, m_stop, m_progress);
    if (const std::optional<QString> detached = signatures::DetachedSignatureOf(m_listPath))
        return ReadWithDetached(*detached);
    // A list with no signature beside it may be a clear-signed message,
    // whose header may come after lines of anything (they are no part of it).
    if (!ReadListRows(*m_reader, m_listPath, m_rows, m_counts, m_stop, m_progress, AtClearSigned::Stop))
        return false;
    return m_counts.clearSigned ? ReadClearSigned() : true;
}

bool CListLoad::ReadWithDetached(const QString& signaturePath)
{
    // The bytes the rows are read from go to the check as they are read: what
    // is checked is what is shown, even if the file is replaced meanwhile.
    CByteStream text;
    m_reader->SetTap([&text](const char* bytes, std::size_t count) { text.Write(bytes, count); });
    std::thread check([this, &text, &signaturePath] {
        try {
            CFile signature(signaturePath);
            m_signature = m_signatures->VerifyDetached(
                [&signature](char* buffer, std::size_t count) { return ReadFor(signature, buffer, count); },
                [&text](char* buffer, std::size_t count) { return static_cast<long long>(text.Read(buffer, count)); });
        } catch (const CFileException& e) {
            m_signature = CouldNotRead(e);
        }
        text.CloseRead();   // a check that ended early takes no more
    });
    struct Finish {
        CListFileReader& reader;
        CByteStream& text;
        std::thread& check;
        ~Finish()
        {
            reader.SetTap({});
            text.CloseWrite();   // the end of the list, however the reading ended
            check.join();
        }
    } finish{*m_reader, text, check};
    return ReadListRows(*m_reader, m_listPath, m_rows, m_counts, m_stop, m_progress);
}

bool CListLoad::ReadClearSigned()
{
    // The lines read before the header are thrown away: the rows come from
    // the signed text alone. The check reads the message twice, for its
    // signature and then for its text, and hands the text to the rows as it
    // gives it to the check: the rows are the very text that is checked.
    m_reader.reset();
    m_rows.DeleteAllItems();
    m_counts = ListCounts{};
    CByteStream text;
    std::exception_ptr textFailure;   // what reading the text for the check threw
    std::thread check([this, &text, &textFailure] {
        try {
            QByteArray signature;
            {
                CListFileReader message(m_listPath);
                signature = clearsigned::SignatureOf(message);
            }
            CListFileReader message(m_listPath);
            clearsigned::CSignedText signedText(message);
            qsizetype at = 0;
            m_signature = m_signatures->VerifyDetached(
                signatures::ReaderOf(signature, at),
                [&](char* buffer, std::size_t count) -> long long {
                    try {
                        const std::size_t got = signedText.Read(buffer, count);
                        if (got > 0 && !text.Write(buffer, got))
                            return -1;
                        return static_cast<long long>(got);
                    } catch (...) {
                        textFailure = std::current_exception();
                        return -1;
                    }
                });
            // A check that ended early (a signature it could not read) still
            // leaves the whole text for the rows.
            char rest[65536];
            for (std::size_t got; !textFailure && (got = signedText.Read(rest, sizeof rest)) > 0;)
                if (!text.Write(rest, got))
                    break;
        } catch (const CFileException& e) {
            m_signature = CouldNotRead(e);
        } catch (...) {
            textFailure = std::current_exception();
        }
        text.CloseWrite();
    });
    bool all = false;
    {
        struct Finish {
            CByteStream& text;
            std::thread& check;
            ~Finish()
            {
                text.CloseRead();   // a reading that ended early stops the check
                check.join();
            }
        } finish{text, check};
        CListFileReader lines([&text](char* buffer, std::size_t count) { return text.Read(buffer, count); });
        all = ReadListRows(lines, m_listPath, m_rows, m_counts, m_stop, m_progress);
    }
    // A line too long, or a list cut short while it was read, is the load's failure.
    if (textFailure)
        std::rethrow_exception(textFailure);
    m_counts.clearSigned = true;
    return all;
}

CListLoad::~CListLoad()
{
    m_stop = true;
    Join();
}

void CListLoad::Join()
{
    if (m_joined)
        return;
    if (m_thread.joinable())
        m_thread.join();
    m_joined = true;
    m_reader.reset();
    m_rows.EndBulkUpdate();
}

void CListLoad::SetWakeHandler(std::function<void()> wake)
{
    std::lock_guard lock(m_mutex);
    m_wake = std::move(wake);
}

void CListLoad::WaitForWork(std::chrono::milliseconds timeout)
{
    std::unique_lock lock(m_mutex);
    m_doneChanged.wait_for(lock, timeout, [this] { return m_threadDone; });
}

bool CListLoad::Pump()
{
    if (m_end != End::none)
        return false;
    {
        std::lock_guard lock(m_mutex);
        if (!m_threadDone)
            return true;   // a stop too waits here for the reading to notice
    }
    Join();
    // A stop asked before the end was taken wins: the user who pressed Stop
    // sees the rows as they were, however close the reading was to its end.
    if (m_stop.load() || (!m_failure && !m_readAll))
        m_end = End::stopped;
    else if (m_failure)
        m_end = End::failed;
    else
        m_end = End::completed;
    return false;
}

ProgressInfo CListLoad::Progress() const
{
    ProgressInfo info;
    info.linesRead = m_progress.lines.load(std::memory_order_relaxed);
    info.bytesDone = m_progress.bytes.load(std::memory_order_relaxed);
    info.bytesTotal = m_size;
    info.bytesTotalFinal = true;
    info.currentFile = m_listPath;
    return info;
}
