// CAboutDlg: the About box, laid out from dialog template 100.
#pragma once

#include "CmdTarget.h"

#include <QDialog>

namespace res { struct DialogTemplate; }

class CAboutDlg : public QDialog, public CCmdTarget
{
    Q_OBJECT
public:
    // `contactAddress` is where "Mail to Me" writes to.
    explicit CAboutDlg(const QString& contactAddress, QWidget* parent = nullptr);
    ~CAboutDlg() override;

    // Runs the box modally; the result is the button that ended it.
    int DoModal();

    // Button 1002: hands "mailto:" and the address to the desktop. The box
    // stays open whatever the desktop does with it.
    void OnMailToMe();

private:
    void createControls(const res::DialogTemplate& dlg);

    QString m_strContactAddress;
};
