#include "CheckList.h"

#include "FileException.h"
#include "FileName.h"
#include "ListCtrl.h"
#include "ListFile.h"
#include "MD5Checksum.h"
#include "UiServices.h"
#include "velmoraDoc.h"

#include <algorithm>
#include <optional>

namespace {

const QString kOpenListFilter =
    QStringLiteral("MD5SUMS File (MD5SUM*.*)|MD5SUMS.*|All Files (*.*)|*.*||");
const QString kSaveListFilter =
    QStringLiteral("MD5SUMS Files (MD5SUM*.*)|MD5SUMS.*|AllFiles (*.*)|*.*||");
const QString kCantOpen = QStringLiteral("Can't Open File Please Check it");

// Spares a list the per-row announcements while many rows go in, and ends
// the bulk update on every way out.
class BulkUpdate
{
public:
    explicit BulkUpdate(CListCtrl& list) : m_list(list) { m_list.BeginBulkUpdate(); }
    ~BulkUpdate() { m_list.EndBulkUpdate(); }
    BulkUpdate(const BulkUpdate&) = delete;
    BulkUpdate& operator=(const BulkUpdate&) = delete;
private:
    CListCtrl& m_list;
};

} // namespace

QString CCheckList::NotAListText(const QString& path, int64_t line)
{
    return path + QStringLiteral(" is not a checksum list: line ") + QString::number(line)
           + QStringLiteral(" is longer than 1 MiB.");
}

QString CCheckList::NamePart(const QString& path)
{
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    return slash < 0 ? path : path.mid(slash + 1);
}

QString CCheckList::PassedText(const QString& digest)
{
    return QStringLiteral("File not Modify  ") + digest;
}

QString CCheckList::ModifiedText()
{
    return QStringLiteral("File Modify");
}

bool CCheckList::DigestsMatch(const QString& computed, const QString& expected)
{
    if (computed.size() != expected.size())
        return false;
    for (qsizetype i = 0; i < computed.size(); ++i) {
        const char16_t a = computed[i].unicode();
        const char16_t b = expected[i].unicode();
        if (a == b)
            continue;
        const auto lowerHexLetter = [](char16_t c) -> char16_t {
            return (c >= u'A' && c <= u'F') ? static_cast<char16_t>(c - u'A' + u'a') : c;
        };
        const char16_t la = lowerHexLetter(a);
        if (la < u'a' || la > u'f' || la != lowerHexLetter(b))
            return false;
    }
    return true;
}

void CCheckList::OnOpenListFile()
{
    FileDialogRequest request;
    request.bOpenFileDialog = true;
    request.flags = OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT;
    request.filter = kOpenListFilter;
    const std::optional<FileDialogResult> chosen = m_ui.DoModalFileDialog(request);
    if (!chosen)
        return;

    // Open before emptying the list, so a list that cannot be read costs nothing.
    std::optional<CListFileReader> reader;
    try {
        reader.emplace(chosen->pathName);
    } catch (const CFileException& e) {
        m_ui.AfxMessageBox(e.GetErrorMessage(), MB_OK | MB_ICONEXCLAMATION);
        return;
    }

    // The folder comes from the chosen path itself, with its trailing '/'.
    const QString& listPath = chosen->pathName;
    const QString folder = listPath.left(listPath.lastIndexOf(QLatin1Char('/')) + 1);

    // The rows are built aside and replace the old ones only once the whole
    // file has been read: a file that turns out to be no list, or a read
    // error, leaves the rows and the document as they were.
    CListCtrl staged;
    std::optional<BulkUpdate> bulk(std::in_place, staged);
    // Each line is cut by bytes, and each part decoded on its own: the name
    // keeps every byte the list gave, whatever the digest field holds.
    QByteArray line;
    QString text, expectedText, nameText;
    QString path = folder;
    try {
        while (reader->ReadString(line)) {
            const QByteArrayView bytes(line);
            QStringView expected, name;
            if (FileName::IsAscii(bytes)) {
                // One character per byte: the whole line is widened once and
                // cut in place, as fast as a list of plain names can be read.
                FileName::DecodeInto(text, bytes);
                expected = QStringView(text).left(32);
                name = QStringView(text).mid(std::min<qsizetype>(34, text.size()));
            } else {
                FileName::DecodeInto(expectedText, bytes.first(std::min<qsizetype>(32, bytes.size())));
                FileName::DecodeInto(nameText, bytes.sliced(std::min<qsizetype>(34, bytes.size())));
                expected = expectedText;
                name = nameText;
            }
            path.resize(folder.size());
            path += name;
            staged.InsertItem(0, path);
            staged.SetItemText(0, colFileName, name);
            staged.SetItemText(0, colVerifyMD5, expected);
        }
    } catch (const CListLineTooLong& e) {
        m_ui.AfxMessageBox(NotAListText(listPath, e.m_nLine), MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    reader.reset();
    bulk.reset();

    m_list.SwapRows(staged);
    if (m_list.GetItemCount() > 0)
        m_doc.m_bVerifyPending = true;
    m_doc.m_nFileCount = m_list.GetItemCount();
}

void CCheckList::OnSaveListFile()
{
    FileDialogRequest request;
    request.bOpenFileDialog = false;
    request.fileName = QStringLiteral("MD5SUMS");
    request.flags = OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT;
    request.filter = kSaveListFilter;
    const std::optional<FileDialogResult> chosen = m_ui.DoModalFileDialog(request);
    if (!chosen)
        return;

    // Written to a temporary file that replaces the chosen one only when
    // complete: a failure leaves the old list as it was.
    try {
        CListFileWriter writer(chosen->pathName);
        const int count = m_list.GetItemCount();
        for (int row = 0; row < count; ++row) {
            writer.WriteString(m_list.GetItemText(row, colMD5));
            writer.WriteString(u"  ");
            writer.WriteString(m_list.GetItemText(row, colFileName));
            writer.WriteString(u"\r\n");
        }
        writer.Commit();
    } catch (const CFileException& e) {
        m_ui.AfxMessageBox(e.GetErrorMessage(), MB_OK | MB_ICONEXCLAMATION);
    }
}

void CCheckList::OnRunCheck()
{
    const int count = m_list.GetItemCount();
    for (int row = 0; row < count; ++row) {
        const QString path = m_list.GetItemText(row, colFilePath);
        if (!m_list.GetItemText(row, colMD5).isEmpty())
            continue;   // digested or verified before
        QString digest;
        try {
            digest = CMD5Checksum::DigestFile(path);
        } catch (const CFileException& e) {
            // Stop here; the next run resumes with this row.
            m_ui.AfxMessageBox(e.m_strFileName + kCantOpen, MB_OK);
            return;
        }
        m_list.SetItemText(row, colMD5, digest);
        m_list.SetItemDigest(row, digest);   // kept when a verdict takes the cell
        if (!m_doc.m_bVerifyPending)
            continue;
        if (DigestsMatch(digest, m_list.GetItemText(row, colVerifyMD5))) {
            m_list.SetItemText(row, colMD5, PassedText(digest));
            ++m_doc.m_nPassedCount;
        } else {
            m_list.SetItemText(row, colMD5, ModifiedText());
            ++m_doc.m_nModifiedCount;
        }
    }
    m_doc.m_bVerifyPending = false;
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
    m_list.SetItemText(0, colFileName, NamePart(path));
    // A CFileException leaves here on purpose: the caller's error box reports
    // it, and the row stays pending for the next run.
    m_list.SetItemText(0, colMD5, CMD5Checksum::DigestFile(path));
}

void CCheckList::OnInitialUpdate()
{
    const QString path = m_doc.GetPathName();
    m_list.InsertItem(0, path);
    if (path.contains(QLatin1Char('/')))
        m_list.SetItemText(0, colFileName, NamePart(path));
    if (!m_doc.m_bFirstUpdateDone) {
        // Only the empty start-up document leaves no row; a file named at
        // start-up keeps its row.
        if (path.isEmpty())
            m_list.DeleteItem(0);
        m_doc.m_bFirstUpdateDone = true;
    }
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
}
