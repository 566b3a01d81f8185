/*
 * Turns a list control's notices into the begin and end calls and signals Qt's views rely on, and
 * answers the views straight from the control, keeping no copy of its rows. Row notices come in
 * pairs around a change; while m_bulkDepth is above 0 they send nothing, because one reset covers
 * them all. While m_shown is not -1 the views know fewer rows than the control may hold, so the
 * row notices that open a change call ShowAll first to bring the two counts together. Display text
 * and roles other than alignment pass through m_roles when it is set.
 */
#include "ListModel.h"
#include "FileName.h"

#include <QTimer>

#include <algorithm>

namespace {

Qt::Alignment AlignmentOf(int format)
{
    const Qt::Alignment h = format == LVCFMT_RIGHT ? Qt::AlignRight
                          : format == LVCFMT_CENTER ? Qt::AlignHCenter : Qt::AlignLeft;
    return h | Qt::AlignVCenter;
}

} // namespace

CListModel::CListModel(CListCtrl& list, QObject* parent)
    : QAbstractTableModel(parent), m_list(list)
{
    m_list.SetObserver(this);
}

CListModel::~CListModel()
{
    // The control must outlive the model: m_list is a reference, and it is called once more here
    // to stop the notices.
    m_list.SetObserver(nullptr);
}

void CListModel::RowsInserting(int first, int last)
{
    // Has to precede beginInsertRows: with rows still held back, `first` could lie past the count
    // the views know.
    ShowAll();
    if (m_bulkDepth == 0)
        beginInsertRows(QModelIndex(), first, last);
}

void CListModel::RowsInserted()
{
    if (m_bulkDepth == 0)
        endInsertRows();
}

void CListModel::RowsRemoving(int first, int last)
{
    ShowAll();
    if (m_bulkDepth == 0)
        beginRemoveRows(QModelIndex(), first, last);
}

void CListModel::RowsRemoved()
{
    if (m_bulkDepth == 0)
        endRemoveRows();
}

void CListModel::RowsResetting()
{
    ShowAll();
    if (m_bulkDepth == 0)
        beginResetModel();
}

void CListModel::RowsReset(bool swappedIn)
{
    if (m_bulkDepth > 0)
        return;
    // With 2,500,000 rows swapped in, the reset shows 1,048,576, the first ShowMore brings
    // 2,097,152 and the second the rest. m_shown is set before endResetModel because views ask
    // rowCount while that call runs.
    const bool stepwise = swappedIn && m_list.GetItemCount() > kShowStep;
    if (stepwise)
        m_shown = kShowStep;
    endResetModel();
    if (stepwise)
        QTimer::singleShot(0, this, &CListModel::ShowMore);
}

void CListModel::RowChanged(int row)
{
    ShowAll();
    if (m_bulkDepth > 0)
        return;
    // Rows 7, 3 and 12 changed in one batch become the range 3 to 12, so untouched rows between
    // them are announced too.
    if (m_cellChangesDepth > 0) {
        // Gathered: the end of the batch announces the touched rows at once.
        m_changedFirst = m_changedFirst < 0 ? row : std::min(m_changedFirst, row);
        m_changedLast = std::max(m_changedLast, row);
        return;
    }
    // Every column: verdict marks and colours may cover the whole row.
    if (columnCount() > 0)
        emit dataChanged(index(row, 0), index(row, columnCount() - 1));
}

void CListModel::KindsChanged()
{
    if (m_bulkDepth > 0)
        m_headersPending = true;
    else
        AnnounceHeaders();
}

void CListModel::AnnounceHeaders()
{
    m_headersPending = false;
    if (columnCount() > 0)
        emit headerDataChanged(Qt::Horizontal, 0, columnCount() - 1);
}

void CListModel::ColumnInserting(int at)
{
    beginInsertColumns(QModelIndex(), at, at);
}

void CListModel::ColumnInserted()
{
    endInsertColumns();
}

void CListModel::BulkUpdate(bool begins)
{
    if (begins) {
        // Comes before beginResetModel, as ShowAll may send an insert of its own, which must not
        // fall inside a reset. Nested begins only raise the depth.
        ShowAll();
        if (m_bulkDepth++ == 0)
            beginResetModel();
        return;
    }
    if (m_bulkDepth > 0 && --m_bulkDepth == 0) {
        endResetModel();
        if (m_headersPending)
            AnnounceHeaders();
    }
}

void CListModel::CellChanges(bool begin)
{
    if (begin) {
        ++m_cellChangesDepth;
        return;
    }
    if (m_cellChangesDepth == 0 || --m_cellChangesDepth > 0)
        return;
    const int first = m_changedFirst, last = m_changedLast;
    // Cleared before the signal goes out, so that a batch begun by a receiver starts with an empty
    // range.
    m_changedFirst = m_changedLast = -1;
    ShowAll();
    if (first >= 0 && columnCount() > 0 && last < m_list.GetItemCount())
        // Every role: a verdict changes the row's mark and tint as well as its text.
        emit dataChanged(index(first, 0), index(last, columnCount() - 1));
}

void CListModel::ShowUpTo(int to)
{
    if (m_shown < 0)
        return;
    to = std::min(to, m_list.GetItemCount());
    if (to > m_shown) {
        // rowCount gives the old count until the views have been warned.
        beginInsertRows(QModelIndex(), m_shown, to - 1);
        m_shown = to;
        endInsertRows();
    }
    // At -1 rowCount follows the control again, and a ShowMore still queued returns without doing
    // anything.
    if (m_shown >= m_list.GetItemCount())
        m_shown = -1;
}

void CListModel::ShowMore()
{
    if (m_shown < 0)
        return;
    ShowUpTo(m_shown + kShowStep);
    if (m_shown >= 0)
        QTimer::singleShot(0, this, &CListModel::ShowMore);
}

void CListModel::ShowAll()
{
    ShowUpTo(m_list.GetItemCount());
}

void CListModel::SetRoles(const IListRoles* roles)
{
    if (m_roles == roles)
        return;
    m_roles = roles;
    ShowAll();
    if (m_bulkDepth == 0 && m_list.GetItemCount() > 0 && columnCount() > 0)
        emit dataChanged(index(0, 0), index(m_list.GetItemCount() - 1, columnCount() - 1));
}

int CListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : m_shown >= 0 ? m_shown : m_list.GetItemCount();
}

int CListModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : std::min(static_cast<int>(m_list.Columns().size()), CListCtrl::kCells);
}

QVariant CListModel::data(const QModelIndex& idx, int role) const
{
    if (!idx.isValid() || idx.row() >= m_list.GetItemCount() || idx.column() >= CListCtrl::kCells)
        return QVariant();
    if (role == Qt::DisplayRole) {
        // Only the start of a long cell is ever painted; a name's undecodable
        // bytes are shown as escapes while the cell keeps them.
        QString text = FileName::ForDisplay(m_list.GetItemTextStart(idx.row(), idx.column(), kMaxDisplayChars));
        return m_roles ? m_roles->DisplayText(m_list, idx.row(), idx.column(), std::move(text)) : text;
    }
    const auto& columns = m_list.Columns();
    // Answered before m_roles is asked, so roles cannot change the alignment of an existing
    // column.
    if (role == Qt::TextAlignmentRole && idx.column() < static_cast<int>(columns.size()))
        return QVariant::fromValue(AlignmentOf(columns[static_cast<size_t>(idx.column())].format));
    if (m_roles)
        return m_roles->CellData(m_list, idx.row(), idx.column(), role);
    return QVariant();
}

QVariant CListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    const auto& columns = m_list.Columns();
    if (orientation != Qt::Horizontal || section < 0 || section >= static_cast<int>(columns.size()))
        return QVariant();
    const CListCtrl::Column& c = columns[static_cast<size_t>(section)];
    if (role == Qt::DisplayRole) {
        if (m_roles) {
            QString heading = m_roles->HeaderText(m_list, section);
            // Null and empty differ here: an empty heading that is not null is shown as a blank
            // one.
            if (!heading.isNull())
                return heading;
        }
        return c.heading;
    }
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(AlignmentOf(c.format));
    return QVariant();
}

Qt::ItemFlags CListModel::flags(const QModelIndex& idx) const
{
    if (!idx.isValid())
        return Qt::NoItemFlags;
    // Selectable, never editable.
    return Qt::ItemIsSelectable | Qt::ItemIsEnabled;
}
