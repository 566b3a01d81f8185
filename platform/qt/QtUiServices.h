// File dialogs and message boxes on Qt's own dialogs, modal to the main window.
#pragma once

#include "UiServices.h"

#include <QMessageBox>
#include <QPointer>
#include <QWidget>

class QtUiServices : public IUiServices
{
public:
    explicit QtUiServices(const QString& appName = QStringLiteral("velmora"));

    // The window the dialogs and boxes are modal to; until one is set, the
    // active window.
    void SetMainWindow(QWidget* window) { m_mainWindow = window; }

    // Open form: any name may be typed (a missing file is the command's to
    // report). Save form: preselects the initial name and asks before
    // replacing a file when OFN_OVERWRITEPROMPT is given.
    std::optional<FileDialogResult> DoModalFileDialog(const FileDialogRequest& request) override;
    // Qt's folder dialog ("Add Folder"), native where the desktop has one.
    std::optional<QString> DoModalFolderDialog() override;
    // A box with an OK button and the icon of `type`; returns IDOK.
    int MessageBox(const QString& caption, const QString& text, unsigned type) override;
    // Runs the task under the progress window (CProgressDlg), which shows
    // once the task has run for half a second.
    void RunProgress(IProgressTask& task) override;

    // Qt's filter for a "Label|pattern|...||" filter, with the patterns
    // meaning what they mean on Windows: "*.*" is every name, and "NAME.*"
    // takes NAME without an extension too (a list called plain MD5SUMS).
    static QString NameFilterFromWindowsFilter(const QString& filter);

    // A box shows at most this many characters of a line, as a tooltip does
    // of a cell: a longer line (a path of any length) is cut in the middle,
    // "…" standing for what is left out, so the start and the end of a path
    // and the words around it stay, and the box shows at once.
    static constexpr qsizetype kMaxBoxLineChars = 1024;
    // The text a box shows for `text`: every line cut as above, then the
    // undecodable bytes of names shown as escapes, as in the list.
    static QString BoxText(const QString& text);

    // The Qt icon for the MB_ICON* bits of `type`.
    static QMessageBox::Icon IconFromType(unsigned type);

private:
    QWidget* parentWindow() const;
    // After a dialog or box closes: the main window active again and the
    // keyboard focus back on its central widget (the list), so that the
    // arrow keys move in the list at once.
    void returnFocus() const;

    QPointer<QWidget> m_mainWindow;
};
