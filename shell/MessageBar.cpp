/*
 * Presents one message in a strip with an icon, wrapped text, a row of action buttons and a close
 * button. Each new message, whether it replaces the old one or joins it, passes through the vector
 * form of AddMessage, which updates text, buttons, icon and tint, then emits opened(). The m_open
 * flag decides between replacing and joining, and CloseMessage resets it. Button i serves entry i
 * of m_actions, so the two lists must keep the same order. The strip never shows or hides itself
 * here; it only signals.
 */
#include "MessageBar.h"
#include "Resources.h"
#include "Texts.h"

#include <QHBoxLayout>
#include <QResizeEvent>

#include <algorithm>
#include <QIcon>
#include <QLabel>
#include <QStyle>
#include <QToolButton>

namespace {

// The colours KMessageWidget mixes its frame from.
const QColor kPositive(39, 174, 96);
const QColor kWarning(246, 116, 0);
const QColor kError(218, 68, 83);

QColor Mix(const QColor& a, const QColor& b, double t)
{
    // Adding 0.5 before the cast rounds to nearest: from 255 towards 39 at t = 0.2 gives 211.8,
    // then 212.3, stored as 212. With t between 0 and 1 the result stays between the two inputs.
    const auto channel = [t](int x, int y) { return static_cast<int>(x + (y - x) * t + 0.5); };
    return QColor(channel(a.red(), b.red()), channel(a.green(), b.green()), channel(a.blue(), b.blue()));
}

} // namespace

CMessageBar::CMessageBar(QWidget* parent)
    : QFrame(parent)
{
    setObjectName(QStringLiteral("messageBar"));
    setAccessibleName(res::text::MessageBarAccessibleName());
    setFocusPolicy(Qt::NoFocus);
    setFrameShape(QFrame::StyledPanel);
    // Without this the Window colour set in applyColours would not be painted behind the child
    // widgets.
    setAutoFillBackground(true);

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(8, 4, 4, 4);
    m_icon = new QLabel(this);
    m_icon->setObjectName(QStringLiteral("messageBarIcon"));
    layout->addWidget(m_icon);
    m_text = new QLabel(this);
    m_text->setObjectName(QStringLiteral("messageBarText"));
    // Markup characters in a message, such as "<" in a file name, appear literally instead of
    // being read as rich text.
    m_text->setTextFormat(Qt::PlainText);
    // A long message (a signature's fingerprint) wraps rather than pushing
    // the close button out of the window.
    m_text->setWordWrap(true);
    m_text->setFocusPolicy(Qt::NoFocus);
    layout->addWidget(m_text, 1);
    m_close = new QToolButton(this);
    m_close->setObjectName(QStringLiteral("messageBarClose"));
    m_close->setFocusPolicy(Qt::NoFocus);
    m_close->setAutoRaise(true);
    m_close->setText(QStringLiteral("\u00D7"));
    m_close->setToolTip(res::CloseMessageTip());
    m_close->setAccessibleName(res::text::MessageBarCloseAccessibleName());
    layout->addWidget(m_close);

    connect(m_close, &QToolButton::clicked, this, &CMessageBar::CloseMessage);
    // One button is made at once and hidden, as the bar always had.
    addButton();
}

namespace {

// The buttons of a message with one at the most: none for an empty text.
std::vector<CMessageBar::Action> OneAction(const QString& text, std::function<void()> run)
{
    std::vector<CMessageBar::Action> actions;
    if (!text.isEmpty())
        actions.push_back(CMessageBar::Action{text, std::move(run)});
    return actions;
}

} // namespace

void CMessageBar::ShowMessage(Kind kind, const QString& text, const QString& actionText,
                              std::function<void()> action)
{
    ShowMessage(kind, text, OneAction(actionText, std::move(action)));
}

void CMessageBar::ShowMessage(Kind kind, const QString& text, std::vector<Action> actions)
{
    m_open = false;   // replaced, not closed: the bar stays where it is
    AddMessage(kind, text, std::move(actions));
}

void CMessageBar::AddMessage(Kind kind, const QString& text, const QString& actionText,
                             std::function<void()> action)
{
    AddMessage(kind, text, OneAction(actionText, std::move(action)));
}

void CMessageBar::AddMessage(Kind kind, const QString& text, std::vector<Action> actions)
{
    if (m_open) {
        // The larger enumerator wins, so the declaration order of Kind decides the icon and tint
        // of a joined message.
        m_kind = std::max(m_kind, kind);
        // "A" joined by "B" reads as two lines; an empty text adds only its buttons and no blank
        // line.
        if (!text.isEmpty())
            m_text->setText(m_text->text().isEmpty() ? text : m_text->text() + QLatin1Char('\n') + text);
    } else {
        m_kind = kind;
        m_text->setText(text);
        m_actions.clear();
    }
    for (Action& action : actions)
        m_actions.push_back(std::move(action));
    showActions();
    applyIcon();
    applyColours();
    // Set before the signal, so a slot that adds or closes a message already finds the bar open.
    m_open = true;
    emit opened();
}

// The wrapped text's height depends on the width, so the layout is asked for it; `guess` stands in
// until there is a usable width.
int CMessageBar::heightForCurrentWidth(int guess) const
{
    if (width() <= 0 || !layout() || !layout()->hasHeightForWidth())
        return guess;
    return layout()->totalHeightForWidth(width());
}

QSize CMessageBar::sizeHint() const
{
    QSize size = QFrame::sizeHint();
    size.setHeight(heightForCurrentWidth(size.height()));
    return size;
}

QSize CMessageBar::minimumSizeHint() const
{
    QSize size = QFrame::minimumSizeHint();
    size.setHeight(heightForCurrentWidth(size.height()));
    return size;
}

void CMessageBar::resizeEvent(QResizeEvent* event)
{
    QFrame::resizeEvent(event);
    // The size hints depend on the current width, so the parent layout must ask again when it
    // changes. Height changes are ignored, or the resize this causes would trigger another
    // request.
    if (event->oldSize().width() != event->size().width())
        updateGeometry();
}

void CMessageBar::addButton()
{
    auto* row = static_cast<QHBoxLayout*>(layout());
    // Captured by value as the button's fixed position; index 0 gets the plain object name, index
    // 1 the suffix 2.
    const std::size_t index = m_buttons.size();
    auto* button = new QToolButton(this);
    button->setObjectName(index == 0 ? QStringLiteral("messageBarAction")
                                     : QStringLiteral("messageBarAction%1").arg(index + 1));
    button->setFocusPolicy(Qt::NoFocus);
    button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    // Before the close button, after the buttons made before it.
    row->insertWidget(row->indexOf(m_close), button);
    connect(button, &QToolButton::clicked, this, [this, index] {
        // CloseMessage empties the list without touching the buttons, so a click may find no
        // entry.
        if (index >= m_actions.size())
            return;
        // Copied because CloseMessage destroys the stored entry. Closing first also lets the
        // action open a new message that stays open.
        const std::function<void()> run = m_actions[index].run;
        CloseMessage();
        if (run)
            run();
    });
    button->setVisible(false);
    m_buttons.push_back(button);
}

void CMessageBar::showActions()
{
    // Buttons are reused and never removed: after three actions, a message with one hides the
    // second and third.
    while (m_buttons.size() < m_actions.size())
        addButton();
    for (std::size_t i = 0; i < m_buttons.size(); ++i) {
        const bool shown = i < m_actions.size() && !m_actions[i].text.isEmpty();
        m_buttons[i]->setText(i < m_actions.size() ? m_actions[i].text : QString());
        m_buttons[i]->setVisible(shown);
    }
}

QStringList CMessageBar::ActionTexts() const
{
    QStringList texts;
    for (const Action& action : m_actions)
        if (!action.text.isEmpty())
            texts << action.text;
    return texts;
}

void CMessageBar::applyIcon()
{
    const QStyle::StandardPixmap picture = m_kind == Kind::Positive ? QStyle::SP_DialogApplyButton
                                           : m_kind == Kind::Warning ? QStyle::SP_MessageBoxWarning
                                                                     : QStyle::SP_MessageBoxCritical;
    const int size = style()->pixelMetric(QStyle::PM_SmallIconSize, nullptr, this);
    m_icon->setPixmap(style()->standardIcon(picture, nullptr, this).pixmap(size, size));
}

void CMessageBar::CloseMessage()
{
    // Emptied even when the bar is already closed, while closed() is emitted only once per
    // opening. The text stays, so Text() still returns the last message.
    m_actions.clear();
    if (m_open) {
        m_open = false;
        emit closed();
    }
}

QString CMessageBar::Text() const
{
    return m_text->text();
}

void CMessageBar::applyColours()
{
    // Tinted from the palette's own base, so light and dark themes both read.
    QPalette p = palette();
    // Base is never altered here, so repeated calls do not deepen the tint.
    const QColor base = p.color(QPalette::Active, QPalette::Base);
    const QColor accent = m_kind == Kind::Positive ? kPositive : m_kind == Kind::Warning ? kWarning : kError;
    p.setColor(QPalette::Window, Mix(base, accent, 0.2));
    p.setColor(QPalette::WindowText, p.color(QPalette::Active, QPalette::Text));
    setPalette(p);
}
