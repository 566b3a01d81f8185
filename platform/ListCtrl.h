// The list-view control's row store: rows of four text cells and what each row keeps beside them; views see it through CListModel.
#pragma once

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

// Told of every change to a control's rows and columns, before and after
// it, in the order they happen. The control gathers nothing: whoever
// listens (the Qt model over it, CListModel) decides when views hear of it.
class IListObserver
{
public:
    virtual ~IListObserver() = default;
    virtual void RowsInserting(int first, int last) = 0;
    virtual void RowsInserted() = 0;
    virtual void RowsRemoving(int first, int last) = 0;
    virtual void RowsRemoved() = 0;
    // Any row may go, come or change (all deleted, some deleted, or rows
    // swapped in from another control: `swappedIn`).
    virtual void RowsResetting() = 0;
    virtual void RowsReset(bool swappedIn) = 0;
    // One row's cells, marks, digest or error changed.
    virtual void RowChanged(int row) = 0;
    // The set of kinds the rows have changed (headers may name the kind).
    virtual void KindsChanged() = 0;
    virtual void ColumnInserting(int at) = 0;
    virtual void ColumnInserted() = 0;
    // The callers' brackets round many changes: a bulk update (a list
    // loading) and a batch of cell changes (a run's results).
    virtual void BulkUpdate(bool begins) = 0;
    virtual void CellChanges(bool begin) = 0;
};

class CListCtrl
{
public:
    static constexpr int kCells = 4;   // every row carries four cells

    CListCtrl();
    ~CListCtrl();
    CListCtrl(const CListCtrl&) = delete;
    CListCtrl& operator=(const CListCtrl&) = delete;

    // Who is told of changes (one at most; nullptr for none). Not owned.
    void SetObserver(IListObserver* observer) { m_observer = observer; }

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
    // The first `maxChars` characters of it (what a display paints).
    QString GetItemTextStart(int row, int column, int maxChars) const;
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
    // staged in a list of their own replace these at once.
    void SwapRows(CListCtrl& other);

    // Columns as the view inserts them: heading, alignment and width in pixels.
    struct Column {
        QString heading;
        int format = LVCFMT_LEFT;
        int width = 0;
    };
    // Inserts a column at `index` (the end when beyond it); returns its index.
    int InsertColumn(int index, const QString& heading, int format, int width);
    const std::vector<Column>& Columns() const { return m_columns; }

    // Brackets round many inserts (loading a list) and round a batch of
    // cell changes (a run's results), passed on to the observer, which
    // announces them at once (CListModel).
    void BeginBulkUpdate();
    void EndBulkUpdate();
    void BeginCellChanges();
    void EndCellChanges();

private:
    // A row is one block from m_pool holding its four cells and its selection
    // flag (layout in ListCtrl.cpp): a million rows cost one small block
    // each, with no per-cell allocation.
    using Row = std::byte*;
    class RowPool;

    bool validRow(int row) const { return row >= 0 && row < GetItemCount(); }
    // Tells the observer that a row changed.
    void rowChanged(int row);
    // Gives every row's block back to the pool.
    void ReleaseAllRows();
    // Counts one row more (+1) or less (-1) of `kind`.
    void CountKind(std::uint8_t kind, int delta);
    // Tells the observer the kinds present changed, once they have.
    void AnnounceKinds();

    std::deque<Row> m_rows;            // index 0 is the top row
    std::unique_ptr<RowPool> m_pool;   // owns the rows' blocks
    std::vector<Column> m_columns;     // what the header shows
    IListObserver* m_observer = nullptr;   // not owned
    std::array<int, 256> m_kindCount{};   // rows of each kind
    int m_distinctKinds = 0;              // kinds with at least one row
    bool m_kindsChanged = false;          // the kinds present changed since the last announcement
};
