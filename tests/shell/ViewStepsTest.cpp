// Millions of rows swapped into a list that a table view shows: the view is
// told of them a step at a time, one step per turn of the event loop, and of
// the rest at once when anything else changes; the program sees every row
// throughout.
#include "ListCtrl.h"
#include "ListModel.h"
#include "ListScope.h"

#include <gtest/gtest.h>

#include <QAbstractItemModelTester>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTableView>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace {

class ViewSteps : public ::testing::Test
{
protected:
    // Rows 0..count-1 named "r<i>", staged in a list of their own.
    static void Stage(CListCtrl& staged, int count)
    {
        BulkUpdate bulk(staged);
        for (int i = 0; i < count; ++i)
            staged.InsertItem(i, QStringLiteral("r%1").arg(i));
    }

    void SetUp() override
    {
        m_list.InsertColumn(0, QStringLiteral("FilePath"), 0, 100);
        m_view.setModel(&m_model);
        m_view.resize(400, 300);
        m_view.show();
    }

    CListCtrl m_list;
    CListModel m_model{m_list};
    QTableView m_view;
};

// Checks every signal the list sends against what it has said before.
class CheckedViewSteps : public ViewSteps
{
protected:
    QAbstractItemModelTester m_tester{&m_model, QAbstractItemModelTester::FailureReportingMode::Warning};
};

// VELMORA_MEASURE_STEPS=N measures N steps' worth of rows and prints the
// longest turn of the event loop.
TEST_F(ViewSteps, ASwapOfMillionsOfRowsReachesTheViewAStepAtATime)
{
    const char* measure = std::getenv("VELMORA_MEASURE_STEPS");
    const int steps = measure ? std::max(2, std::atoi(measure)) : 2;
    const int count = steps * CListModel::kShowStep + 7;
    CListCtrl staged;
    Stage(staged, count);
    m_list.SwapRows(staged);
    EXPECT_EQ(m_list.GetItemCount(), count) << "the program sees every row at once";
    EXPECT_EQ(m_model.rowCount(), CListModel::kShowStep);
    EXPECT_EQ(m_list.GetItemText(count - 1, 0), QStringLiteral("r%1").arg(count - 1));

    int turns = 0;
    QElapsedTimer longest;
    qint64 worst = 0;
    while (m_model.rowCount() < count && turns < 100) {
        longest.start();
        QCoreApplication::processEvents();
        worst = std::max(worst, longest.elapsed());
        ++turns;
    }
    EXPECT_EQ(m_model.rowCount(), count);
    EXPECT_GE(turns, 2) << "told in steps, not at once";
    EXPECT_EQ(m_view.model()->rowCount(), count);
    EXPECT_EQ(m_model.index(count - 1, 0).data().toString(), QStringLiteral("r%1").arg(count - 1));
    if (measure)
        std::printf("%d rows in %d turns, the longest %lld ms\n", count, turns, static_cast<long long>(worst));
}

// A change while the view is still being told of the rows tells it of the
// rest first, so every index it is given is one it knows; so does a second
// swap, and a swap of few rows is told at once.
TEST_F(CheckedViewSteps, AnyChangeWhileSteppingTellsTheViewOfEveryRowFirst)
{
    const int count = CListModel::kShowStep + 3;
    struct Case {
        const char* what;
        void (*change)(CListCtrl& list, int count);
        int rowsAfter;
    } cases[] = {
        {"a cell of the last row", [](CListCtrl& l, int n) { l.SetItemText(n - 1, 0, u"changed"); }, count},
        {"a row inserted at the end", [](CListCtrl& l, int n) { l.InsertItem(n, u"new"); }, count + 1},
        {"the last row deleted", [](CListCtrl& l, int n) { l.DeleteItem(n - 1); }, count - 1},
        {"every row deleted", [](CListCtrl& l, int) { l.DeleteAllItems(); }, 0},
        {"a few rows swapped in", [](CListCtrl& l, int) { CListCtrl few; Stage(few, 5); l.SwapRows(few); }, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CListCtrl staged;
        Stage(staged, count);
        m_list.SwapRows(staged);
        ASSERT_LT(m_model.rowCount(), count);
        c.change(m_list, count);
        EXPECT_EQ(m_model.rowCount(), c.rowsAfter);
        EXPECT_EQ(m_list.GetItemCount(), c.rowsAfter);
        QCoreApplication::processEvents();
        EXPECT_EQ(m_model.rowCount(), c.rowsAfter);
        EXPECT_EQ(m_view.model()->rowCount(), c.rowsAfter);
    }
}

} // namespace
