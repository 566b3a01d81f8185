// The list-view control's row store: rows of four text cells, shown through a Qt table model.
#pragma once

#include <QAbstractTableModel>
#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>
#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

// Item state and column format bits the commands and the view use.
inline constexpr unsigned LVIS_SELECTED = 0x0002;
inline constexpr int LVCFMT_LEFT = 0x0000;
inline constexpr int LVCFMT_RIGHT = 0x0001;
inline constexpr int LVCFMT_CENTER = 0x0002;

class CListCtrl;

// Roles beyond the cells' own texts (icons, colours, tooltips), supplied by
// whoever shows the list: the control knows neither what a row's texts mean
// nor the palette they are shown in.
class IListRoles
{
public:
    virtual ~IListRoles() = default;
    // The value of `role` for one cell of an existing row; an invalid
    // QVariant for none.
    virtual QVariant CellData(const CListCtrl& list, int row, int column, int role) const = 0;
    // The heading column `section` shows now; a null string keeps the one
    // the column was inserted with.
    virtual QString HeaderText(const CListCtrl& list, int section) const
    {
        (void)list;
        (void)section;
        return QString();
    }
};

class CListCtrl : public QAbstractTableModel
{
    Q_OBJECT
public:
    static constexpr int kCells = 4;   // every row carries four cells
    // The display shows at most this many characters of a cell, so a cell of
    // a megabyte repaints as fast as a short one; the cell keeps its whole text.
    static constexpr int kMaxDisplayChars = 4096;

    explicit CListCtrl(QObject* parent = nullptr);
    ~CListCtrl() override;

    // The current number of rows.
    int GetItemCount() const { return static_cast<int>(m_rows.size()); }
    // Inserts a row whose cell 0 is `text` and whose other cells are empty.
    // Index 0 (the top) and the end cost O(1). Returns the new row's index,
    // or -1 for an index outside 0..count.
    int InsertItem(int index, const QString& text) { return InsertItem(index, QStringView(text)); }
    int InsertItem(int index, QStringView text);
    // A new row with everything it keeps, made in one go (a list of a
    // million lines is loaded a row at a time).
    struct NewItem {
        QStringView cells[kCells];     // the cells' texts
        std::uint8_t hexCells = 0;     // as SetItemTextHex: bit c shows cell c from the expected bytes, bit c + 4 upper-case
        std::uint8_t expectedWhat = 0;
        QByteArrayView expected;       // at most 255 bytes
        QByteArrayView digest;         // at most 255 bytes
        std::uint8_t state = 0;        // ItemMarks
        std::uint8_t kind = 0;
        std::uint8_t errorCause = 0;   // ItemError, set when errorSet
        std::int32_t errorCode = 0;
        bool errorSet = false;
    };
    // Returns the new row's index, or -1 for an index outside 0..count or
    // bytes too many.
    int InsertItem(int index, const NewItem& item);
    // Replaces one cell's text; false for a row or column that does not exist.
    bool SetItemText(int row, int column, const QString& text)
    {
        return SetItemText(row, column, QStringView(text));
    }
    bool SetItemText(int row, int column, QStringView text);
    // A copy of one cell's text; empty for an empty cell or a missing row.
    QString GetItemText(int row, int column) const;
    // The state bits of a row that are in `mask` (only LVIS_SELECTED is kept).
    unsigned GetItemState(int row, unsigned mask) const;
    // Sets the state bits in `mask` to those of `state`; false for a missing row.
    bool SetItemState(int row, unsigned state, unsigned mask);
    // Removes one row; the rows below move up. False for a missing row.
    bool DeleteItem(int row);
    // Removes `count` rows from `first` on, announced as one removal; false
    // unless all of them exist.
    bool DeleteItems(int first, int count);
    // Removes every row.
    bool DeleteAllItems();
    // Removes every row for which `doomed(row)` is true (asked once per row,
    // with the indices before any removal), announced as one reset. Returns
    // how many went.
    int DeleteItemsIf(const std::function<bool(int)>& doomed);

    // The bytes of the digest computed for a row, kept beside its cells
    // (a verdict may take the digest's place in the "MD5" cell); at most 255,
    // empty for none. False for a missing row. They go with the row when it
    // is deleted.
    bool SetItemDigest(int row, QByteArrayView bytes);
    QByteArray GetItemDigest(int row) const;

    // A second string of bytes a row may keep beside its cells (at most
    // 255), with a small number saying what it is; empty and 0 for a new
    // row. The control gives them no meaning (the check list keeps what the
    // row's list line expects here). False for a missing row.
    bool SetItemExpected(int row, std::uint8_t what, QByteArrayView bytes);
    std::uint8_t GetItemExpectedWhat(int row) const;
    QByteArray GetItemExpected(int row) const;
    // Cell `column` shows the row's expected bytes as hexadecimal digits
    // (upper-case when `upper`), without keeping any text of its own, until
    // SetItemText gives it text again. False for a missing row or column.
    bool SetItemTextHex(int row, int column, bool upper);

    // A file error a row keeps beside its cells: unset for a new row.
    struct ItemError {
        bool set = false;
        std::uint8_t cause = 0;    // the error's cause, as its owner numbers causes
        std::int32_t code = 0;     // the system's error number, 0 for none
    };
    ItemError GetItemError(int row) const;
    // False for a missing row.
    bool SetItemError(int row, ItemError error);

    // Two small numbers every row carries beside its cells, both 0 for a new
    // row. The control gives them no meaning; whoever fills the list does
    // (the check list keeps a row's state and its digest's algorithm here).
    struct ItemMarks {
        std::uint8_t state = 0;
        std::uint8_t kind = 0;
    };
    ItemMarks GetItemMarks(int row) const;
    // False for a missing row. A change of the set of kinds present is
    // announced as a change of the headers (they may name the kind).
    bool SetItemMarks(int row, ItemMarks marks);
    // The kind every row has, when there are rows and all share one.
    std::optional<std::uint8_t> SingleKind() const;

    // Exchanges all rows with `other`'s, announced as one reset each: rows
    // staged in a list of their own replace these at once. An attached view
    // keeps an entry per row, and taking in millions of rows at once would
    // hold the window's thread for most of a second: past kShowStep rows it
    // is told of them kShowStep at a time, one step per turn of the event
    // loop (the window repaints in between). Every other change, and
    // ShowAll, tells it of the rest at once first. GetItemCount and every
    // member but rowCount see all rows throughout.
    void SwapRows(CListCtrl& other);
    static constexpr int kShowStep = 1 << 20;
    // Tells an attached view of every row not yet shown to it.
    void ShowAll();

    // The roles beyond texts and alignment; nullptr for none. Not owned.
    void SetRoles(const IListRoles* roles);

    // Columns as the view inserts them: heading, alignment and width in pixels.
    struct Column {
        QString heading;
        int format = LVCFMT_LEFT;
        int width = 0;
    };
    // Inserts a column at `index` (the end when beyond it); returns its index.
    int InsertColumn(int index, const QString& heading, int format, int width);
    const std::vector<Column>& Columns() const { return m_columns; }

    // Many inserts in a row (loading a list) announce one model reset instead
    // of one insert each, so an attached view does not relayout per row.
    void BeginBulkUpdate();
    void EndBulkUpdate();
    // Cell changes made between these two (a batch of a run's results) are
    // announced as one change of the rows they touched, without the reset a
    // bulk update costs (the view keeps its selection and scroll position).
    void BeginCellChanges();
    void EndCellChanges();

    // QAbstractTableModel
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    // A row is one block from m_pool holding its four cells and its selection
    // flag (layout in ListCtrl.cpp): a million rows cost one small block
    // each, with no per-cell allocation.
    using Row = std::byte*;
    class RowPool;

    bool validRow(int row) const { return row >= 0 && row < GetItemCount(); }
    // Tells an attached view that a row's cells changed; verdict marks and
    // colours may cover the whole row.
    void rowChanged(int row);
    // Gives every row's block back to the pool.
    void ReleaseAllRows();
    // Counts one row more (+1) or less (-1) of `kind`.
    void CountKind(std::uint8_t kind, int delta);
    // Tells an attached view the headers changed, once the kinds present changed.
    void AnnounceKinds();
    // Tells an attached view of the rows up to `to` (at most all) while it
    // is being told of them a step at a time.
    void ShowUpTo(int to);
    // Tells an attached view of kShowStep more rows, and comes back at the
    // next turn of the event loop while there are more.
    void ShowMore();

    std::deque<Row> m_rows;            // index 0 is the top row
    std::unique_ptr<RowPool> m_pool;   // owns the rows' blocks
    std::vector<Column> m_columns;     // what the header shows
    int m_bulkDepth = 0;               // >0 while a bulk update is open
    const IListRoles* m_roles = nullptr;   // icons, colours, tooltips; not owned
    int m_cellChangesDepth = 0;        // >0 while cell changes are gathered
    int m_changedFirst = -1;           // rows touched while gathering, -1 for none
    int m_changedLast = -1;
    std::array<int, 256> m_kindCount{};   // rows of each kind
    int m_distinctKinds = 0;              // kinds with at least one row
    bool m_kindsChanged = false;          // the kinds present changed since the last announcement
    int m_shown = -1;                     // rows an attached view knows of, -1 when all
};
