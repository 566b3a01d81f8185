// A message bar above the list, in the manner of KDE's KMessageWidget: an icon, a text, an optional action and a close button.
#pragma once

#include <QFrame>
#include <QStringList>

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
    // In rising order of concern: a bar of several messages takes the
    // colours of the most concerning.
    enum class Kind { Positive, Warning, Error };

    // A button of the bar: its text and what it does (the bar closes first).
    struct Action {
        QString text;
        std::function<void()> run;
    };

    explicit CMessageBar(QWidget* parent = nullptr);

    // Shows `text` in the colours of `kind`, with an action button when
    // `actionText` is not empty (it calls `action`, then the bar closes).
    void ShowMessage(Kind kind, const QString& text, const QString& actionText = QString(),
                     std::function<void()> action = {});
    // Shows `text` alone, in place of what the bar said, with `actions`.
    void ShowMessage(Kind kind, const QString& text, std::vector<Action> actions);
    // Adds a message on a line of its own below those shown, with its
    // buttons after theirs; the bar takes the colours of the most concerning
    // kind. On a closed bar it is the only message.
    // A message with no text adds only its buttons.
    void AddMessage(Kind kind, const QString& text, std::vector<Action> actions);
    void CloseMessage();
    // The same with one button at the most (none when `actionText` is empty).
    void AddMessage(Kind kind, const QString& text, const QString& actionText = QString(),
                    std::function<void()> action = {});

    // The messages shown, one a line.
    QString Text() const;
    // The texts of the buttons shown, in order.
    QStringList ActionTexts() const;
    Kind CurrentKind() const { return m_kind; }

    bool IsOpen() const { return m_open; }

signals:
    // A message was given.
    void opened();
    // The bar was closed, by its × or its action or by CloseMessage.
    void closed();

public:
    // As tall as the text needs at the bar's width: the holder (a toolbar)
    // asks for no height for a given width itself.
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    // The hint's height for the bar's width, or the layout's own guess.
    int heightForCurrentWidth(int guess) const;
    void applyColours();
    void applyIcon();
    // Makes one more action button, hidden, before the close button.
    void addButton();
    // Shows the buttons of m_actions, making more when needed.
    void showActions();

    QLabel* m_icon = nullptr;
    QLabel* m_text = nullptr;
    std::vector<QToolButton*> m_buttons;   // the first is "messageBarAction", then "messageBarAction2" ...
    QToolButton* m_close = nullptr;
    Kind m_kind = Kind::Positive;
    bool m_open = false;
    std::vector<Action> m_actions;         // one per button shown
};
