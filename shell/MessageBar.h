// A message bar above the list, in the manner of KDE's KMessageWidget: an icon, a text, an optional action and a close button.
#pragma once

#include <QFrame>

#include <functional>
#include <vector>

class QLabel;
class QToolButton;

// Says this run's result at a glance. It never takes the focus: its
// buttons are reached by the pointer only, so the list keeps the keys.
// Whoever holds it shows it on opened() and hides it on closed().
class CMessageBar : public QFrame
{
    Q_OBJECT
public:
    enum class Kind { Positive, Warning, Error };

    explicit CMessageBar(QWidget* parent = nullptr);

    // Shows `text` in the colours of `kind`, with an action button when
    // `actionText` is not empty (it calls `action`, then the bar closes).
    void ShowMessage(Kind kind, const QString& text, const QString& actionText = QString(),
                     std::function<void()> action = {});
    void CloseMessage();
    // Adds a message under the one shown, or shows it when the bar is closed,
    // so that several said during one command stand together: its text on a
    // line of its own (none when empty), its button beside the others, and
    // the more urgent colours of the two (Error over Warning over Positive).
    void AddMessage(Kind kind, const QString& text, const QString& actionText = QString(),
                    std::function<void()> action = {});

    QString Text() const;
    Kind CurrentKind() const { return m_kind; }

    bool IsOpen() const { return m_open; }

signals:
    // A message was given.
    void opened();
    // The bar was closed, by its × or its action or by CloseMessage.
    void closed();

private:
    void applyColours();
    void showIcon();
    // Takes away the buttons AddMessage added.
    void removeAddedActions();

    QLabel* m_icon = nullptr;
    QLabel* m_text = nullptr;
    QToolButton* m_action = nullptr;
    QToolButton* m_close = nullptr;
    Kind m_kind = Kind::Positive;
    bool m_open = false;
    std::function<void()> m_onAction;
    std::vector<QToolButton*> m_addedActions;   // buttons of added messages, before m_close
};
