// The Qt item model over a list control: what views are told, and when.
#pragma once

#include "ListCtrl.h"

#include <QAbstractTableModel>

class CListModel;

// Roles beyond the cells' own texts (icons, colours, tooltips), supplied by
// whoever shows the list: the model knows neither what a row's texts mean
// nor the palette they are shown in.
class IListRoles
{
public:
    virtual ~IListRoles() = default;
    // The value of `role` for one cell of an existing row; an invalid
    // QVariant for none.
    virtual QVariant CellData(const CListCtrl& list, int row, int column, int role) const = 0;
    // The text a cell shows, given the text it holds (decoded for display):
    // the cell's own by default.
    virtual QString DisplayText(const CListCtrl& list, int row, int column, QString text) const
    {
        (void)list;
        (void)row;
        (void)column;
        return text;
    }
    // The heading column `section` shows now; a null string keeps the one
    // the column was inserted with.
    virtual QString HeaderText(const CListCtrl& list, int section) const
    {
        (void)list;
        (void)section;
        return QString();
    }
};

// Shows a CListCtrl to Qt's views. It owns the batching: the inserts of a
// bulk update are one reset, a batch of cell changes is one change of the
// rows it touched, and rows swapped in by the million reach the views a
// step at a time. It observes the control from construction to destruction.
class CListModel : public QAbstractTableModel, private IListObserver
{
    Q_OBJECT
public:
    // The display shows at most this many characters of a cell, so a cell of
    // a megabyte repaints as fast as a short one; the cell keeps its whole text.
    static constexpr int kMaxDisplayChars = 4096;
    // A view keeps an entry per row, and taking in millions of rows at once
    // would hold the window's thread for most of a second: past kShowStep
    // rows swapped in, views are told of them kShowStep at a time, one step
    // per turn of the event loop (the window repaints in between). Every
    // other change, and ShowAll, tells them of the rest at once first.
    static constexpr int kShowStep = 1 << 20;

    explicit CListModel(CListCtrl& list, QObject* parent = nullptr);
    ~CListModel() override;

    CListCtrl& List() { return m_list; }
    const CListCtrl& List() const { return m_list; }

    // The roles beyond texts and alignment; nullptr for none. Not owned.
    void SetRoles(const IListRoles* roles);
    // Tells the views of every row not yet shown to them.
    void ShowAll();

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    // IListObserver
    void RowsInserting(int first, int last) override;
    void RowsInserted() override;
    void RowsRemoving(int first, int last) override;
    void RowsRemoved() override;
    void RowsResetting() override;
    void RowsReset(bool swappedIn) override;
    void RowChanged(int row) override;
    void KindsChanged() override;
    void ColumnInserting(int at) override;
    void ColumnInserted() override;
    void BulkUpdate(bool begins) override;
    void CellChanges(bool begin) override;

    // Tells the views of the rows up to `to` (at most all) while they are
    // being told of them a step at a time.
    void ShowUpTo(int to);
    // Tells them of kShowStep more rows, and comes back at the next turn of
    // the event loop while there are more.
    void ShowMore();
    void AnnounceHeaders();

    CListCtrl& m_list;
    const IListRoles* m_roles = nullptr;   // not owned
    int m_bulkDepth = 0;                   // >0 while a bulk update is open
    int m_cellChangesDepth = 0;            // >0 while cell changes are gathered
    int m_changedFirst = -1;               // rows touched while gathering, -1 for none
    int m_changedLast = -1;
    bool m_headersPending = false;         // kinds changed during a bulk update
    int m_shown = -1;                      // rows the views know of, -1 when all
};
