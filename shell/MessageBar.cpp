#include "MessageBar.h"
#include "Resources.h"
#include "Texts.h"

#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QStyle>
#include <QToolButton>

namespace {

// The colours KMessageWidget mixes its frame from.
const QColor kPositive(39, 174, 96);
const QColor kWarning(246, 116, 0);

QColor Mix(const QColor& a, const QColor& b, double t)
{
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
    setAutoFillBackground(true);

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(8, 4, 4, 4);
    m_icon = new QLabel(this);
    m_icon->setObjectName(QStringLiteral("messageBarIcon"));
    layout->addWidget(m_icon);
    m_text = new QLabel(this);
    m_text->setObjectName(QStringLiteral("messageBarText"));
    m_text->setTextFormat(Qt::PlainText);
    m_text->setFocusPolicy(Qt::NoFocus);
    layout->addWidget(m_text, 1);
    m_action = new QToolButton(this);
    m_action->setObjectName(QStringLiteral("messageBarAction"));
    m_action->setFocusPolicy(Qt::NoFocus);
    m_action->setToolButtonStyle(Qt::ToolButtonTextOnly);
    layout->addWidget(m_action);
    m_close = new QToolButton(this);
    m_close->setObjectName(QStringLiteral("messageBarClose"));
    m_close->setFocusPolicy(Qt::NoFocus);
    m_close->setAutoRaise(true);
    m_close->setText(QStringLiteral("\u00D7"));
    m_close->setToolTip(res::CloseMessageTip());
    m_close->setAccessibleName(res::text::MessageBarCloseAccessibleName());
    layout->addWidget(m_close);

    connect(m_close, &QToolButton::clicked, this, &CMessageBar::CloseMessage);
    connect(m_action, &QToolButton::clicked, this, [this] {
        const std::function<void()> action = m_onAction;
        CloseMessage();
        if (action)
            action();
    });
}

void CMessageBar::ShowMessage(Kind kind, const QString& text, const QString& actionText,
                              std::function<void()> action)
{
    m_kind = kind;
    m_text->setText(text);
    m_onAction = std::move(action);
    m_action->setText(actionText);
    m_action->setVisible(!actionText.isEmpty());
    const QStyle::StandardPixmap picture
        = kind == Kind::Positive ? QStyle::SP_DialogApplyButton : QStyle::SP_MessageBoxWarning;
    const int size = style()->pixelMetric(QStyle::PM_SmallIconSize, nullptr, this);
    m_icon->setPixmap(style()->standardIcon(picture, nullptr, this).pixmap(size, size));
    applyColours();
    m_open = true;
    emit opened();
}

void CMessageBar::CloseMessage()
{
    m_onAction = {};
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
    const QColor base = p.color(QPalette::Active, QPalette::Base);
    const QColor accent = m_kind == Kind::Positive ? kPositive : kWarning;
    p.setColor(QPalette::Window, Mix(base, accent, 0.2));
    p.setColor(QPalette::WindowText, p.color(QPalette::Active, QPalette::Text));
    setPalette(p);
}
