// Finding the problem rows over the model: the next or previous one with
// wrap-round, and the filter that shows only them.
#include "ListModel.h"
#include "CheckTestSupport.h"
#include "ProblemRows.h"
#include "RowState.h"

#include <QElapsedTimer>

using namespace checktest;

namespace {

// A list whose rows have the states spelled by `states`, top row first:
// p pending, d digested, o passed, m modified, x missing, u unreadable.
void Fill(CListCtrl& list, const char* states)
{
    list.DeleteAllItems();
    const std::string s(states);
    for (auto it = s.rbegin(); it != s.rend(); ++it) {
        list.InsertItem(0, QStringLiteral("/f"));
        const RowState state = *it == 'd' ? RowState::Digested : *it == 'o' ? RowState::Passed
                             : *it == 'm' ? RowState::Modified : *it == 'x' ? RowState::Missing
                             : *it == 'u' ? RowState::Unreadable : RowState::Pending;
        list.SetItemMarks(0, CListCtrl::ItemMarks{static_cast<std::uint8_t>(state), 0});
    }
    for (int row = 0; row < list.GetItemCount(); ++row)
        list.SetItemText(row, 1, QString::number(row));
}

TEST(NextProblemRow, FindsTheNextOrPreviousProblemAndWrapsRound)
{
    struct Case {
        const char* states;
        int from;
        bool forward;
        int expected;
    };
    const Case cases[] = {
        {"pmdxou", -1, true, 1},    // no current row: from the top
        {"pmdxou", -1, false, 5},   // ... or from the bottom going back
        {"pmdxou", 1, true, 3},     // passed and digested rows are no problems
        {"pmdxou", 3, true, 5},
        {"pmdxou", 5, true, 1},     // wraps to the top
        {"pmdxou", 1, false, 5},    // wraps to the bottom
        {"pmdxou", 0, false, 5},
        {"dmd", 1, true, 1},        // the only problem is found again
        {"dodp", 2, true, -1},      // none at all
        {"", -1, true, -1},
    };
    CListCtrl list;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.states) + " from " + std::to_string(c.from));
        Fill(list, c.states);
        EXPECT_EQ(NextProblemRow(list, c.from, c.forward), c.expected);
    }
}

TEST(ProblemFilter, ShowsOnlyProblemRowsInOrderAndFollowsInsertsAndRemovals)
{
    CListCtrl list;
    list.InsertColumn(0, "a", LVCFMT_LEFT, 10);
    list.InsertColumn(1, "b", LVCFMT_LEFT, 10);
    Fill(list, "pmdxou");
    CListModel model(list);
    CProblemFilter filter(model);
    // Inactive, it shows nothing and follows nothing.
    EXPECT_EQ(filter.rowCount(), 0);
    filter.SetActive(true);
    ASSERT_EQ(filter.rowCount(), 3);
    EXPECT_EQ(filter.ListRow(0), 1);
    EXPECT_EQ(filter.ListRow(2), 5);
    EXPECT_EQ(filter.ListRow(3), -1);
    EXPECT_EQ(filter.ShownRow(3), 1);
    EXPECT_EQ(filter.ShownRow(2), -1);
    EXPECT_EQ(filter.data(filter.index(1, 1), Qt::DisplayRole).toString(), QStringLiteral("3"));
    EXPECT_EQ(filter.columnCount(), 2);

    // A row turning into a problem in place keeps the shown rows until a refresh.
    int changed = 0;
    QObject::connect(&filter, &QAbstractItemModel::dataChanged, [&changed] { ++changed; });
    list.SetItemMarks(2, CListCtrl::ItemMarks{static_cast<std::uint8_t>(RowState::Modified), 0});
    list.SetItemText(3, 1, QStringLiteral("three"));
    EXPECT_EQ(filter.rowCount(), 3);
    EXPECT_GE(changed, 1);
    EXPECT_EQ(filter.data(filter.index(1, 1), Qt::DisplayRole).toString(), QStringLiteral("three"));
    filter.Refresh();
    EXPECT_EQ(filter.rowCount(), 4);

    // Rows in and out: decided again.
    list.DeleteItem(1);
    EXPECT_EQ(filter.rowCount(), 3);
    EXPECT_EQ(filter.ListRow(0), 1);
    list.InsertItem(0, QStringLiteral("/new"));
    list.SetItemMarks(0, CListCtrl::ItemMarks{static_cast<std::uint8_t>(RowState::Missing), 0});
    filter.Refresh();
    EXPECT_EQ(filter.rowCount(), 4);
    EXPECT_EQ(filter.ListRow(0), 0);

    filter.SetActive(false);
    EXPECT_EQ(filter.rowCount(), 0);
}

TEST(ProblemFilter, AMillionRowsAreFilteredAndSearchedQuickly)
{
    CListCtrl list;
    list.InsertColumn(0, "a", LVCFMT_LEFT, 10);
    list.BeginBulkUpdate();
    for (int i = 0; i < 1000000; ++i) {
        list.InsertItem(list.GetItemCount(), QStringLiteral("/data/file"));
        if (i % 1000 == 999)
            list.SetItemMarks(i, CListCtrl::ItemMarks{static_cast<std::uint8_t>(RowState::Modified), 0});
    }
    list.EndBulkUpdate();
    CListModel model(list);
    CProblemFilter filter(model);
    QElapsedTimer clock;
    clock.start();
    filter.SetActive(true);
    const qint64 filterMs = clock.elapsed();
    EXPECT_EQ(filter.rowCount(), 1000);
    clock.restart();
    // The worst case for F8: from the last problem round to the first.
    EXPECT_EQ(NextProblemRow(list, 999999, true), 999);
    const qint64 nextMs = clock.elapsed();
#ifdef NDEBUG
    // The goals, in an optimised build only (sanitizer builds are many times slower).
    EXPECT_LT(filterMs, 300);
    EXPECT_LT(nextMs, 50);
#else
    (void)filterMs;
    (void)nextMs;
#endif
}

} // namespace
