/*
 * Puts questions, messages and long tasks before the user with Qt's dialogs, translating
 * Windows-style filters, flags and return codes on the way in and out. Each dialog method creates
 * its focus guard before the dialog, so the guard runs last, when the dialog is already destroyed,
 * and gives the focus back to the main window. File names pass through FileName in both
 * directions, because Qt's text for a path need not be the file's own bytes.
 */
#include "QtUiServices.h"

#include "FileName.h"
#include "ProgressDialog.h"
#include "Resources.h"

#include <QApplication>
#include <QFileDialog>
#include <QMainWindow>
#include <QScopeGuard>

namespace {

// A name such as "*.*" is a pattern for the Windows dialog, never a file
// name to preselect; on Linux "*.*" would even hide names without a dot.
bool IsWildcard(const QString& name)
{
    return name.contains(QLatin1Char('*')) || name.contains(QLatin1Char('?'));
}

// `line` cut to kMaxBoxLineChars characters with "…" in the middle; the
// cut never splits a surrogate pair.
void AppendCutLine(QString& out, QStringView line, qsizetype max)
{
    // `max` must be at least 2: with 1 the tail would be empty and the index below would lie past
    // the end of the line.
    if (line.size() <= max) {
        out += line;
        return;
    }
    // One place is kept for the "…": a limit of 1024 leaves 511 characters at the start and 512 at
    // the end.
    qsizetype head = (max - 1) / 2;
    qsizetype tail = max - 1 - head;
    // A high surrogate at the end of the head, or a low one at the start of the tail, has lost its
    // partner to the cut and is dropped as well, so a cut line may come out one or two characters
    // under the limit.
    if (head > 0 && line[head - 1].isHighSurrogate())
        --head;
    if (line[line.size() - tail].isLowSurrogate())
        --tail;
    out += line.left(head);
    out += QChar(0x2026);
    out += line.right(tail);
}

} // namespace

QString QtUiServices::BoxText(const QString& text)
{
    // Cut before the escapes are made, so an escape is never cut in two.
    QString cut;
    qsizetype at = 0;
    // Goes line by line and puts each newline back, so the number of lines stays the same; a text
    // that ends in a newline ends in an empty line here too.
    for (;;) {
        const qsizetype newline = text.indexOf(QLatin1Char('\n'), at);
        const qsizetype end = newline < 0 ? text.size() : newline;
        AppendCutLine(cut, QStringView(text).mid(at, end - at), kMaxBoxLineChars);
        if (newline < 0)
            break;
        cut += QLatin1Char('\n');
        at = newline + 1;
    }
    return FileName::ForDisplay(cut);
}

QString QtUiServices::NameFilterFromWindowsFilter(const QString& filter)
{
    const QStringList parts = filter.split(QLatin1Char('|'));
    QStringList out;
    // Parts come in pairs of label and patterns; an empty label ends the list.
    // "Lists|MD5SUMS.*;*.md5|All|*.*||" becomes "Lists (MD5SUMS.* MD5SUMS *.md5);;All (*)". An
    // empty filter gives an empty result, and the file dialog then sets none.
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        if (parts[i].isEmpty())
            break;
        QStringList patterns;
        for (const QString& raw : parts[i + 1].split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
            const QString pattern = raw.trimmed();
            if (pattern == QLatin1String("*.*")) {
                patterns << QStringLiteral("*");
                continue;
            }
            patterns << pattern;
            // Qt's "NAME.*" needs the dot, so the bare name is added as a second pattern.
            if (pattern.endsWith(QLatin1String(".*")) && pattern.size() > 2)
                patterns << pattern.chopped(2);
        }
        patterns.removeDuplicates();
        out << parts[i] + QStringLiteral(" (") + patterns.join(QLatin1Char(' ')) + QLatin1Char(')');
    }
    return out.join(QStringLiteral(";;"));
}

QtUiServices::QtUiServices(const QString& appName)
    : IUiServices(appName)
{
}

QWidget* QtUiServices::parentWindow() const
{
    // The pointer turns null by itself when the window is destroyed, and the active window takes
    // over again.
    if (m_mainWindow)
        return m_mainWindow;
    return QApplication::activeWindow();
}

void QtUiServices::returnFocus() const
{
    if (!m_mainWindow || !m_mainWindow->isVisible())
        return;
    m_mainWindow->activateWindow();
    // Only a QMainWindow has a central widget to focus; another kind of window is just activated.
    auto* frame = qobject_cast<QMainWindow*>(m_mainWindow.data());
    if (QWidget* home = frame ? frame->centralWidget() : nullptr; home && home->isEnabled())
        home->setFocus(Qt::ActiveWindowFocusReason);
}

std::optional<FileDialogResult> QtUiServices::DoModalFileDialog(const FileDialogRequest& request)
{
    const auto focusBack = qScopeGuard([this] { returnFocus(); });   // however it is left
    // Native dialogs stay on for users; only the titles are the framework's.
    QFileDialog dialog(parentWindow(), request.bOpenFileDialog ? res::OpenDialogTitle()
                                                               : res::SaveAsDialogTitle());
    dialog.setWindowModality(Qt::ApplicationModal);
    if (request.bOpenFileDialog) {
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        dialog.setFileMode(QFileDialog::AnyFile);
    } else {
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setFileMode(QFileDialog::AnyFile);
        // Qt asks before replacing a file unless told not to, the reverse of the Windows flag, so
        // it is the missing flag that needs an option.
        if (!(request.flags & OFN_OVERWRITEPROMPT))
            dialog.setOption(QFileDialog::DontConfirmOverwrite, true);
    }
    const QString filter = NameFilterFromWindowsFilter(request.filter);
    if (!filter.isEmpty())
        dialog.setNameFilter(filter);
    if (!request.defaultExt.isEmpty() && !IsWildcard(request.defaultExt))
        dialog.setDefaultSuffix(request.defaultExt);
    if (!request.initialFolder.isEmpty())
        dialog.setDirectory(QString::fromUtf8(FileName::Encode(request.initialFolder)));
    if (!request.fileName.isEmpty() && !IsWildcard(request.fileName))
        dialog.selectFile(request.fileName);

    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    const QStringList files = dialog.selectedFiles();
    if (files.isEmpty() || files.first().isEmpty())
        return std::nullopt;
    // Qt's text for the chosen path, taken back to the file's own bytes.
    const QString path = FileName::ExactPathOfQtText(files.first());
    // The name is what follows the last slash: "/data/MD5SUMS" gives "MD5SUMS". Without a slash
    // lastIndexOf() returns -1 and the whole text is the name.
    return FileDialogResult{path, path.mid(path.lastIndexOf(QLatin1Char('/')) + 1)};
}

std::optional<QString> QtUiServices::DoModalFolderDialog()
{
    const auto focusBack = qScopeGuard([this] { returnFocus(); });   // however it is left
    QFileDialog dialog(parentWindow(), res::AddFolderDialogTitle());
    dialog.setWindowModality(Qt::ApplicationModal);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly, true);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    const QStringList chosen = dialog.selectedFiles();
    if (chosen.isEmpty() || chosen.first().isEmpty())
        return std::nullopt;
    return FileName::ExactPathOfQtText(chosen.first());
}

QMessageBox::Icon QtUiServices::IconFromType(unsigned type)
{
    // The icon bits form one field and are compared as a whole after masking; they are not
    // separate flags to test one by one.
    switch (type & MB_ICONMASK) {
    case MB_ICONSTOP: return QMessageBox::Critical;
    case MB_ICONQUESTION: return QMessageBox::Question;
    case MB_ICONEXCLAMATION: return QMessageBox::Warning;
    case MB_ICONINFORMATION: return QMessageBox::Information;
    default: return QMessageBox::NoIcon;
    }
}

int QtUiServices::MessageBox(const QString& caption, const QString& text, unsigned type)
{
    const auto focusBack = qScopeGuard([this] { returnFocus(); });   // however it is left
    // Long paths cut, undecodable bytes shown as escapes.
    const bool yesNo = (type & MB_TYPEMASK) == MB_YESNO;
    QMessageBox box(IconFromType(type), caption, BoxText(text),
                    yesNo ? QMessageBox::Yes | QMessageBox::No : QMessageBox::Ok, parentWindow());
    // Yes is the default button unless the caller asks for the second one, as suits a question
    // whose Yes cannot be undone.
    if (yesNo)
        box.setDefaultButton((type & MB_DEFBUTTON2) ? QMessageBox::No : QMessageBox::Yes);
    box.setWindowModality(Qt::ApplicationModal);
    box.setTextFormat(Qt::PlainText);   // paths are shown as they are, never as markup
    const int pressed = box.exec();
    if (!yesNo)
        return IDOK;
    // Anything other than Yes counts as No, so a box closed without a choice confirms nothing.
    return pressed == QMessageBox::Yes ? IDYES : IDNO;
}

void QtUiServices::RunProgress(IProgressTask& task)
{
    const auto focusBack = qScopeGuard([this] { returnFocus(); });   // however it is left
    // The dialog lives just for this call: Run() returns when the task has ended, and the
    // destructor then detaches the dialog from the task.
    CProgressDlg dialog(task, AppName(), parentWindow());
    dialog.Run();
}
