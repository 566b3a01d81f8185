// The command user-interface update: what an update handler sets on an action or a status pane.
#pragma once

#include <QAction>
#include <QLabel>
#include <QString>

// One item being updated: a menu or toolbar action, or a status-bar pane.
// Setting a state the item already has changes nothing, so idle updates
// never cause a repaint of their own.
class CCmdUI
{
public:
    CCmdUI(unsigned id, QAction* action) : m_nID(id), m_pAction(action) {}
    CCmdUI(unsigned id, QLabel* pane) : m_nID(id), m_pPane(pane) {}

    void Enable(bool bOn = true)
    {
        if (m_pAction && m_pAction->isEnabled() != bOn)
            m_pAction->setEnabled(bOn);
        if (m_pPane && m_pPane->isEnabled() != bOn)
            m_pPane->setEnabled(bOn);
    }
    void SetCheck(bool bChecked = true)
    {
        if (m_pAction && m_pAction->isChecked() != bChecked)
            m_pAction->setChecked(bChecked);
    }
    void SetText(const QString& text)
    {
        if (m_pAction && m_pAction->text() != text)
            m_pAction->setText(text);
        if (m_pPane && m_pPane->text() != text)
            m_pPane->setText(text);
    }

    QAction* Action() const { return m_pAction; }
    QLabel* Pane() const { return m_pPane; }

    unsigned m_nID;   // the command or pane id being updated

private:
    QAction* m_pAction = nullptr;
    QLabel* m_pPane = nullptr;
};
