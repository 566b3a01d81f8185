#include "ListCtrl.h"

CListCtrl::CListCtrl(QObject* parent)
    : QAbstractTableModel(parent)
{
}

int CListCtrl::InsertItem(int index, const QString& text)
{
    if (index < 0 || index > GetItemCount())
        return -1;
    const bool notify = m_bulkDepth == 0;
    if (notify)
        beginInsertRows(QModelIndex(), index, index);
    Row row;
    row.cells[0] = text;
    if (index == 0)
        m_rows.push_front(std::move(row));
    else if (index == GetItemCount())
        m_rows.push_back(std::move(row));
    else
        m_rows.insert(m_rows.begin() + index, std::move(row));
    if (notify)
        endInsertRows();
    return index;
}

bool CListCtrl::SetItemText(int row, int column, const QString& text)
{
    if (!validRow(row) || column < 0 || column >= kCells)
        return false;
    m_rows[static_cast<size_t>(row)].cells[static_cast<size_t>(column)] = text;
    if (m_bulkDepth == 0 && column < columnCount()) {
        const QModelIndex at = index(row, column);
        emit dataChanged(at, at, {Qt::DisplayRole});
    }
    return true;
}

QString CListCtrl::GetItemText(int row, int column) const
{
    if (!validRow(row) || column < 0 || column >= kCells)
        return QString();
    return m_rows[static_cast<size_t>(row)].cells[static_cast<size_t>(column)];
}

unsigned CListCtrl::GetItemState(int row, unsigned mask) const
{
    if (!validRow(row))
        return 0;
    return (m_rows[static_cast<size_t>(row)].selected ? LVIS_SELECTED : 0u) & mask;
}

bool CListCtrl::SetItemState(int row, unsigned state, unsigned mask)
{
    if (!validRow(row))
        return false;
    if (mask & LVIS_SELECTED)
        m_rows[static_cast<size_t>(row)].selected = (state & LVIS_SELECTED) != 0;
    return true;
}

bool CListCtrl::DeleteItem(int row)
{
    if (!validRow(row))
        return false;
    const bool notify = m_bulkDepth == 0;
    if (notify)
        beginRemoveRows(QModelIndex(), row, row);
    m_rows.erase(m_rows.begin() + row);
    if (notify)
        endRemoveRows();
    return true;
}

bool CListCtrl::DeleteAllItems()
{
    if (m_bulkDepth == 0)
        beginResetModel();
    // Swap, so the memory of a large list is given back at once.
    std::deque<Row>().swap(m_rows);
    if (m_bulkDepth == 0)
        endResetModel();
    return true;
}

int CListCtrl::InsertColumn(int index, const QString& heading, int format, int width)
{
    const int at = (index < 0 || index > static_cast<int>(m_columns.size()))
                       ? static_cast<int>(m_columns.size()) : index;
    beginInsertColumns(QModelIndex(), at, at);
    m_columns.insert(m_columns.begin() + at, Column{heading, format, width});
    endInsertColumns();
    return at;
}

void CListCtrl::BeginBulkUpdate()
{
    if (m_bulkDepth++ == 0)
        beginResetModel();
}

void CListCtrl::EndBulkUpdate()
{
    if (m_bulkDepth > 0 && --m_bulkDepth == 0)
        endResetModel();
}

int CListCtrl::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : GetItemCount();
}

int CListCtrl::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : std::min(static_cast<int>(m_columns.size()), kCells);
}

QVariant CListCtrl::data(const QModelIndex& idx, int role) const
{
    if (!idx.isValid() || !validRow(idx.row()) || idx.column() >= kCells)
        return QVariant();
    if (role == Qt::DisplayRole)
        return m_rows[static_cast<size_t>(idx.row())].cells[static_cast<size_t>(idx.column())];
    if (role == Qt::TextAlignmentRole && idx.column() < static_cast<int>(m_columns.size())) {
        const int fmt = m_columns[static_cast<size_t>(idx.column())].format;
        const Qt::Alignment h = fmt == LVCFMT_RIGHT ? Qt::AlignRight
                              : fmt == LVCFMT_CENTER ? Qt::AlignHCenter : Qt::AlignLeft;
        return QVariant::fromValue(h | Qt::AlignVCenter);
    }
    return QVariant();
}

QVariant CListCtrl::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0
        || section >= static_cast<int>(m_columns.size()))
        return QVariant();
    const Column& c = m_columns[static_cast<size_t>(section)];
    if (role == Qt::DisplayRole)
        return c.heading;
    if (role == Qt::TextAlignmentRole) {
        const Qt::Alignment h = c.format == LVCFMT_RIGHT ? Qt::AlignRight
                              : c.format == LVCFMT_CENTER ? Qt::AlignHCenter : Qt::AlignLeft;
        return QVariant::fromValue(h | Qt::AlignVCenter);
    }
    return QVariant();
}

Qt::ItemFlags CListCtrl::flags(const QModelIndex& idx) const
{
    if (!idx.isValid())
        return Qt::NoItemFlags;
    // Selectable, never editable.
    return Qt::ItemIsSelectable | Qt::ItemIsEnabled;
}
