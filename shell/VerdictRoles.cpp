#include "VerdictRoles.h"

#include "CheckRow.h"
#include "FileName.h"
#include "RowState.h"
#include "RowText.h"
#include "Algorithms.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QStyle>
#include <QTextDocument>
#include <QWidget>

namespace {

// `a` moved towards `b` by `t` (0..1), channel by channel.
QColor Mix(const QColor& a, const QColor& b, double t)
{
    const auto channel = [t](int x, int y) { return static_cast<int>(x + (y - x) * t + 0.5); };
    return QColor(channel(a.red(), b.red()), channel(a.green(), b.green()), channel(a.blue(), b.blue()));
}

const QColor kProblemRed(220, 38, 38);
const QColor kSuccessGreen(34, 160, 80);
const QColor kUnreadAmber(230, 150, 20);

bool IsDark(const QPalette& palette)
{
    return palette.color(QPalette::Active, QPalette::Base).lightness() < 128;
}

// A small check mark, drawn rather than taken from a theme so it stays quiet.
QIcon DrawCheckMark(const QColor& color)
{
    QIcon icon;
    for (const int size : {16, 24, 32}) {
        QPixmap pixmap(size, size);
        pixmap.fill(Qt::transparent);
        QPainter p(&pixmap);
        p.setRenderHint(QPainter::Antialiasing);
        QPen pen(color, size / 8.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
        p.setPen(pen);
        QPainterPath mark;
        mark.moveTo(size * 0.22, size * 0.52);
        mark.lineTo(size * 0.42, size * 0.72);
        mark.lineTo(size * 0.78, size * 0.30);
        p.drawPath(mark);
        p.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}

} // namespace

QColor CVerdictRoles::ModifiedBackground(const QPalette& palette)
{
    // Light themes get a pale red, dark ones a deep red; the text colour
    // keeps reading on both.
    const QColor base = palette.color(QPalette::Active, QPalette::Base);
    return Mix(base, kProblemRed, IsDark(palette) ? 0.35 : 0.25);
}

QColor CVerdictRoles::ModifiedForeground(const QPalette& palette)
{
    return palette.color(QPalette::Active, QPalette::Text);
}

QIcon CVerdictRoles::ModifiedIcon() const
{
    if (m_warning.isNull())
        m_warning = QIcon::fromTheme(QStringLiteral("dialog-warning"),
                                     m_widget.style()->standardIcon(QStyle::SP_MessageBoxWarning));
    return m_warning;
}

QColor CVerdictRoles::UnreadBackground(const QPalette& palette)
{
    const QColor base = palette.color(QPalette::Active, QPalette::Base);
    return Mix(base, kUnreadAmber, IsDark(palette) ? 0.35 : 0.25);
}

QIcon CVerdictRoles::UnreadIcon() const
{
    if (m_unread.isNull())
        m_unread = QIcon::fromTheme(QStringLiteral("dialog-error"),
                                    m_widget.style()->standardIcon(QStyle::SP_MessageBoxCritical));
    return m_unread;
}

QIcon CVerdictRoles::PassedIcon() const
{
    const QPalette& palette = m_widget.palette();
    if (m_passed.isNull() || m_passedPalette != palette.cacheKey()) {
        // Green, toned towards the text colour so it does not shout.
        const QColor text = palette.color(QPalette::Active, QPalette::Text);
        m_passed = DrawCheckMark(Mix(kSuccessGreen, text, 0.25));
        m_passedPalette = palette.cacheKey();
    }
    return m_passed;
}

QVariant CVerdictRoles::CellData(const CListCtrl& list, int row, int column, int role) const
{
    switch (role) {
    case Qt::DecorationRole: {
        if (column != checkrow::colMD5)
            return QVariant();
        const RowState state = rowstate::StateOf(list, row);
        if (state == RowState::Modified)
            return ModifiedIcon();
        if (state == RowState::Passed)
            return PassedIcon();
        if (state == RowState::Missing || state == RowState::Unreadable)
            return UnreadIcon();
        return QVariant();
    }
    case Qt::BackgroundRole: {
        const RowState state = rowstate::StateOf(list, row);
        if (state == RowState::Modified)
            return ModifiedBackground(m_widget.palette());
        if (state == RowState::Missing || state == RowState::Unreadable)
            return UnreadBackground(m_widget.palette());
        return QVariant();
    }
    case Qt::ForegroundRole:
        if (rowstate::IsProblem(rowstate::StateOf(list, row)))
            return ModifiedForeground(m_widget.palette());
        return QVariant();
    case Qt::ToolTipRole: {
        // Undecodable name bytes show as escapes here too, as in the cell.
        QString tip = FileName::ForDisplay(rowtext::ToolTipText(list, row, column));
        if (const QString note = m_noteSource ? m_noteSource(row) : QString(); !note.isEmpty())
            tip += (tip.isEmpty() ? QString() : QStringLiteral("\n")) + FileName::ForDisplay(note);
        if (tip.isEmpty())
            return QVariant();
        // A name such as "<b>.txt" must show as written, not as markup.
        if (Qt::mightBeRichText(tip))
            return Qt::convertFromPlainText(tip, Qt::WhiteSpacePre);
        return tip;
    }
    default:
        return QVariant();
    }
}

QString CVerdictRoles::HeaderText(const CListCtrl& list, int section) const
{
    if (section != checkrow::colMD5 && section != checkrow::colVerifyMD5)
        return QString();
    // The rows' algorithm when they share one (MD5 for an empty list),
    // "Digest" when they mix. The expected digests' column says it too,
    // keeping its own heading for MD5.
    QString algorithm = DisplayName(Algorithm::MD5);
    if (list.GetItemCount() > 0) {
        const std::optional<std::uint8_t> kind = list.SingleKind();
        algorithm = !kind || *kind >= Algorithms().size() ? QStringLiteral("Digest")
                                                          : DisplayName(static_cast<Algorithm>(*kind));
    }
    if (section == checkrow::colMD5)
        return algorithm;
    return algorithm == DisplayName(Algorithm::MD5) ? QString() : QStringLiteral("Verify ") + algorithm;
}
