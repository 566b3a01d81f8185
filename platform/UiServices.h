// File dialogs and message boxes, as the commands see them; a Qt and a scripted implementation exist.
#pragma once

#include "ProgressTask.h"

#include <QString>
#include <optional>

// Message box types and results, with the values the program's texts refer to.
inline constexpr unsigned MB_OK = 0x00000000;
inline constexpr unsigned MB_YESNO = 0x00000004;
inline constexpr unsigned MB_TYPEMASK = 0x0000000F;
inline constexpr unsigned MB_DEFBUTTON2 = 0x00000100;
inline constexpr unsigned MB_ICONSTOP = 0x00000010;
inline constexpr unsigned MB_ICONQUESTION = 0x00000020;
inline constexpr unsigned MB_ICONEXCLAMATION = 0x00000030;
inline constexpr unsigned MB_ICONINFORMATION = 0x00000040;
inline constexpr unsigned MB_ICONMASK = 0x000000F0;
inline constexpr unsigned MB_SYSTEMMODAL = 0x00001000;
inline constexpr int IDOK = 1;
inline constexpr int IDCANCEL = 2;
inline constexpr int IDYES = 6;
inline constexpr int IDNO = 7;

// File dialog flags the commands pass.
inline constexpr unsigned OFN_OVERWRITEPROMPT = 0x00000002;
inline constexpr unsigned OFN_HIDEREADONLY = 0x00000004;

// What a command asks of a file dialog. The filter is in the form
// "Label|pattern|Label|pattern||".
struct FileDialogRequest {
    bool bOpenFileDialog = true;   // open form when true, save form otherwise
    QString defaultExt;
    QString fileName;              // initial file name
    unsigned flags = 0;
    QString filter;
    QString initialFolder;         // where the dialog opens; empty for its own choice
};

// The user's choice: the full path and its name part.
struct FileDialogResult {
    QString pathName;
    QString fileName;
};

class IUiServices
{
public:
    explicit IUiServices(const QString& appName = QStringLiteral("velmora")) : m_appName(appName) {}
    virtual ~IUiServices() = default;

    // Shows a modal file dialog; nothing when the user cancels.
    virtual std::optional<FileDialogResult> DoModalFileDialog(const FileDialogRequest& request) = 0;
    // Shows a modal dialog that chooses an existing folder; its path, or
    // nothing when the user cancels.
    virtual std::optional<QString> DoModalFolderDialog() = 0;
    // Shows a modal message box with an OK button, or Yes and No buttons for
    // MB_YESNO (No the default with MB_DEFBUTTON2); returns the button pressed.
    virtual int MessageBox(const QString& caption, const QString& text, unsigned type) = 0;

    // Runs `task` to its end on this (the window's) thread, pumping it as it
    // asks. A window shows progress and offers Stop meanwhile; this default,
    // for use without a window, just waits. Returns when Pump returned false.
    virtual void RunProgress(IProgressTask& task);

    // A box captioned with the application's name; a plain MB_OK box gets the
    // exclamation icon.
    int AfxMessageBox(const QString& text, unsigned type = MB_OK);

    const QString& AppName() const { return m_appName; }

private:
    QString m_appName;   // caption of every box the program shows
};
