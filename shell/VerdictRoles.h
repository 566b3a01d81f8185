// The check list's verdicts as the view shows them: marks, colours and tooltips from the view's palette.
#pragma once

#include "ListModel.h"

#include <QColor>
#include <QIcon>
#include <QPalette>

#include <functional>

class QWidget;

// Roles the list control asks for beyond its texts. A modified row gets a
// warning icon in its "MD5" cell and a red tint over the whole row; a passed
// row a quiet check mark in its "MD5" cell; a missing or unreadable row an
// error mark and an amber tint of its own; pending and plainly digested
// rows stay as they are. Colours are mixed from the widget's current
// palette, so they read in light and dark themes alike. Every cell's
// tooltip shows its whole text, and a modified row's also both digests.
class CVerdictRoles : public IListRoles
{
public:
    explicit CVerdictRoles(const QWidget& widget) : m_widget(widget) {}

    QVariant CellData(const CListCtrl& list, int row, int column, int role) const override;
    // A line more for the tooltips of row `row`'s cells (empty for none).
    void SetNoteSource(std::function<QString(int row)> source) { m_noteSource = std::move(source); }
    // The third column names the rows' algorithm ("MD5", "SHA-256"), or
    // "Digest" when they mix.
    QString HeaderText(const CListCtrl& list, int section) const override;

    // The colours and marks for a palette, exposed for tests.
    static QColor ModifiedBackground(const QPalette& palette);
    static QColor ModifiedForeground(const QPalette& palette);
    QIcon ModifiedIcon() const;
    QIcon PassedIcon() const;
    static QColor UnreadBackground(const QPalette& palette);
    QIcon UnreadIcon() const;

private:
    const QWidget& m_widget;
    mutable QIcon m_warning;          // made on first use
    mutable QIcon m_unread;           // made on first use
    mutable QIcon m_passed;           // drawn in the palette it was made for
    mutable qint64 m_passedPalette = -1;   // cacheKey of that palette
    std::function<QString(int)> m_noteSource;
};
