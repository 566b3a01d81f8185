/*
 * Finds problem rows in a check list, either by stepping from one to the next or by presenting
 * them as a table of their own. The table model keeps an ascending vector of list row numbers and
 * passes requests for cells, flags and headers on to the list's model after translating the row.
 * While active, it turns the list's structural signals into a full reset with a rebuild in the
 * middle, and passes changes within cells on as changes of the shown rows.
 */
#include "ProblemRows.h"

#include "ListCtrl.h"
#include "ListModel.h"
#include "RowState.h"

#include <algorithm>

int NextProblemRow(const CListCtrl& list, int from, bool forward)
{
    const int count = list.GetItemCount();
    if (count == 0)
        return -1;
    // In a list of 5 rows, -1 going forward becomes 4, whose first step wraps to row 0; going back
    // it becomes 0, whose first step wraps to row 4.
    if (from < 0 || from >= count)
        from = forward ? count - 1 : 0;   // so the first step lands on the top, or the bottom
    int row = from;
    // Exactly `count` steps visit each row once and reach `from` last.
    for (int step = 0; step < count; ++step) {
        row = forward ? (row + 1 == count ? 0 : row + 1) : (row == 0 ? count - 1 : row - 1);
        if (rowstate::IsProblem(rowstate::StateOf(list, row)))
            return row;
    }
    return -1;
}

CProblemFilter::CProblemFilter(CListModel& model, QObject* parent)
    : QAbstractTableModel(parent)
    , m_model(model)
    , m_list(model.List())
{
    // Any change of which rows exist is a reset here: the shown rows are
    // decided again, in one pass.
    const auto begin = [this] {
        // The flag lets only the first of several nested notices open a reset, so beginResetModel
        // and endResetModel stay paired.
        if (m_active && !m_resetting) {
            m_resetting = true;
            beginResetModel();
        }
    };
    const auto end = [this] {
        // Tests the flag rather than m_active, so a reset that was opened is closed, and a notice
        // that opened none does nothing.
        if (m_resetting) {
            // The rows must be decided before endResetModel, since views read the model again on
            // that signal. The flag is cleared first too, so a slot that changes the list in
            // answer can open a new reset.
            Rebuild();
            m_resetting = false;
            endResetModel();
        }
    };
    connect(&m_model, &QAbstractItemModel::rowsAboutToBeInserted, this, begin);
    connect(&m_model, &QAbstractItemModel::rowsInserted, this, end);
    connect(&m_model, &QAbstractItemModel::rowsAboutToBeRemoved, this, begin);
    connect(&m_model, &QAbstractItemModel::rowsRemoved, this, end);
    connect(&m_model, &QAbstractItemModel::modelAboutToBeReset, this, begin);
    connect(&m_model, &QAbstractItemModel::modelReset, this, end);
    connect(&m_model, &QAbstractItemModel::layoutAboutToBeChanged, this, begin);
    connect(&m_model, &QAbstractItemModel::layoutChanged, this, end);
    connect(&m_model, &QAbstractItemModel::columnsAboutToBeInserted, this, begin);
    connect(&m_model, &QAbstractItemModel::columnsInserted, this, end);
    connect(&m_model, &QAbstractItemModel::dataChanged, this, &CProblemFilter::ListDataChanged);
    connect(&m_model, &QAbstractItemModel::headerDataChanged, this, &QAbstractItemModel::headerDataChanged);
}

void CProblemFilter::Rebuild()
{
    m_rows.clear();
    const int count = m_list.GetItemCount();
    for (int row = 0; row < count; ++row)
        if (rowstate::IsProblem(rowstate::StateOf(m_list, row)))
            m_rows.push_back(row);
}

void CProblemFilter::SetActive(bool active)
{
    if (active == m_active)
        return;
    beginResetModel();
    m_active = active;
    if (active)
        Rebuild();
    else
        m_rows.clear();
    endResetModel();
}

void CProblemFilter::Refresh()
{
    beginResetModel();
    Rebuild();
    endResetModel();
}

void CProblemFilter::ListDataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight)
{
    if (!m_active || m_resetting || !topLeft.isValid() || !bottomRight.isValid())
        return;
    // The binary searches rely on m_rows being ascending. With m_rows {2, 5, 9} and list rows 3 to
    // 9 changed, `first` is at position 1 and `last` at 3, so shown rows 1 to 2 are announced; a
    // change to rows 3 to 4 gives equal iterators and no signal.
    const auto first = std::lower_bound(m_rows.begin(), m_rows.end(), topLeft.row());
    const auto last = std::upper_bound(m_rows.begin(), m_rows.end(), bottomRight.row());
    if (first == last)
        return;
    emit dataChanged(index(static_cast<int>(first - m_rows.begin()), topLeft.column()),
                     index(static_cast<int>(last - m_rows.begin()) - 1, bottomRight.column()));
}

int CProblemFilter::ListRow(int row) const
{
    return row >= 0 && row < static_cast<int>(m_rows.size()) ? m_rows[static_cast<std::size_t>(row)] : -1;
}

int CProblemFilter::ShownRow(int listRow) const
{
    // With m_rows {2, 5, 9}, list row 5 gives 1, while 4 stops at the entry 5, which differs, and
    // gives -1.
    const auto it = std::lower_bound(m_rows.begin(), m_rows.end(), listRow);
    return it != m_rows.end() && *it == listRow ? static_cast<int>(it - m_rows.begin()) : -1;
}

int CProblemFilter::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
}

int CProblemFilter::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : m_model.columnCount();
}

QVariant CProblemFilter::data(const QModelIndex& idx, int role) const
{
    const int row = idx.isValid() ? ListRow(idx.row()) : -1;
    if (row < 0)
        return QVariant();
    return m_model.data(m_model.index(row, idx.column()), role);
}

QVariant CProblemFilter::headerData(int section, Qt::Orientation orientation, int role) const
{
    // A vertical section is a shown row and has to be translated to its list row; columns are the
    // same in both models.
    if (orientation == Qt::Vertical) {
        const int row = ListRow(section);
        return row < 0 ? QVariant() : m_model.headerData(row, orientation, role);
    }
    return m_model.headerData(section, orientation, role);
}

Qt::ItemFlags CProblemFilter::flags(const QModelIndex& idx) const
{
    const int row = idx.isValid() ? ListRow(idx.row()) : -1;
    return row < 0 ? Qt::NoItemFlags : m_model.flags(m_model.index(row, idx.column()));
}
