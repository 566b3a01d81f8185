// Finding the problem rows of a check list: the "Problems Only" filter over the rows, and the next or previous problem.
#pragma once

#include <QAbstractTableModel>

#include <vector>

class CListCtrl;
class CListModel;

// The row of the list below (`forward`) or above `from` that is modified,
// missing or unreadable, wrapping round at the ends; `from` may be -1 (no
// current row: the search starts at the top, or at the bottom going back).
// `from` itself is found only when it is the one problem row. -1 when the
// list has none.
int NextProblemRow(const CListCtrl& list, int from, bool forward);

// A view of the list that shows only its problem rows, in the list's order.
// It holds the indices of those rows, never their cells; the rows, their
// selection flags and everything the commands read stay in the list.
// Which rows it shows is decided when it is made and again at every insert,
// removal or reset of the list; a row whose state changes in place keeps
// its place until then (Refresh), so a run's results do not make rows jump
// away under the pointer.
class CProblemFilter : public QAbstractTableModel
{
    Q_OBJECT
public:
    explicit CProblemFilter(CListModel& model, QObject* parent = nullptr);

    // Decides again which rows are shown.
    void Refresh();
    // While inactive (not shown) it follows none of the list's changes, so
    // removing rows costs nothing here; activating it decides afresh.
    void SetActive(bool active);

    // The list's row shown as row `row`; -1 for none.
    int ListRow(int row) const;
    // Where list row `listRow` is shown; -1 when it is not.
    int ShownRow(int listRow) const;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    void Rebuild();
    void ListDataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight);

    CListModel& m_model;   // what it filters
    CListCtrl& m_list;     // m_model's rows
    std::vector<int> m_rows;   // the list's problem rows, ascending
    bool m_resetting = false;  // a reset opened on the list's news awaits its end
    bool m_active = false;     // shown by a view: follows the list
};
