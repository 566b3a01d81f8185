// Finding the problems in a checked list of 1,000,000 rows: Problems Only
// (turning the filter on and off) and F8 (the next problem row from the row
// farthest before one, wrapping round), for a few shares of problem rows.
//
// model   CProblemFilter and NextProblemRow over the list control, headless.
// window  the same through CvelmoraView offscreen (the main window shown,
//         1,000,000 rows in it), the pending events and a repaint included:
//         SetProblemsOnly, and OnNextProblem which selects and scrolls.
//         Built where the windows are.
//
//   bench_problem_rows [--rows N] [--repeat R] [--part model|window|all]
//
// Goals: Problems Only at most 0.3 s, F8 at most 50 ms; each figure is the
// median and the slowest of R runs, the slowest printed with its share of
// that budget.

#include "BenchClock.h"
#include "CheckRow.h"
#include "ListCtrl.h"
#include "ListModel.h"
#include "ProblemRows.h"
#include "RowState.h"

#include <QString>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#ifdef VELMORA_BENCH_WINDOW
#include "MainFrm.h"
#include "ScriptedUiServices.h"
#include "velmoraDoc.h"
#include "velmoraView.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QWindow>
#endif

namespace {

constexpr double kFilterGoal = 0.3;
constexpr double kNextGoal = 0.050;

// Which rows of the list are problems.
struct Share {
    const char* what;
    int every;    // every n-th row is a problem; 0: only the row in the middle; -1: none
};

const Share kShares[] = {
    {"no problem row", -1},
    {"one problem row, in the middle", 0},
    {"1 in 1,000 rows a problem", 1000},
    {"1 in 100 rows a problem", 100},
    {"every row a problem", 1},
};

bool IsProblemRow(const Share& share, int row, int rows)
{
    if (share.every < 0)
        return false;
    if (share.every == 0)
        return row == rows / 2;
    return row % share.every == share.every / 2;
}

// The problems cycle through the three kinds; the rest passed, as after a run.
RowState StateOf(const Share& share, int row, int rows)
{
    static const RowState kProblems[] = {RowState::Modified, RowState::Missing, RowState::Unreadable};
    return IsProblemRow(share, row, rows) ? kProblems[row % 3] : RowState::Passed;
}

// Fills `list` with `rows` rows as a verification run leaves them.
void Fill(CListCtrl& list, const Share& share, int rows)
{
    list.DeleteAllItems();
    list.BeginBulkUpdate();
    const QString root = QStringLiteral("/srv/archive/");
    const QString digest = QStringLiteral("0123456789abcdef0123456789abcdef");
    for (int row = 0; row < rows; ++row) {
        const QString name = QStringLiteral("photos/%1/IMG_%2.jpg").arg(row % 1000, 3, 10, QLatin1Char('0')).arg(row, 7, 10, QLatin1Char('0'));
        list.InsertItem(row, root + name);
        list.SetItemText(row, checkrow::colFileName, name);
        list.SetItemText(row, checkrow::colVerifyMD5, digest);
        const RowState state = StateOf(share, row, rows);
        list.SetItemText(row, checkrow::colMD5, state == RowState::Passed ? QStringLiteral("File not Modify  ") + digest
                                                                            : QStringLiteral("File Modify"));
        list.SetItemMarks(row, CListCtrl::ItemMarks{static_cast<std::uint8_t>(state),
                                                    static_cast<std::uint8_t>(Algorithm::MD5)});
    }
    list.EndBulkUpdate();
}

// The row F8 takes longest from: the one after which the next problem row,
// wrapping round, lies farthest away (row 0 when there is none: a full scan).
int WorstStart(const Share& share, int rows)
{
    std::vector<int> problems;
    for (int row = 0; row < rows; ++row)
        if (IsProblemRow(share, row, rows))
            problems.push_back(row);
    if (problems.empty())
        return 0;
    int start = problems.back();
    int longest = problems.front() + rows - problems.back();
    for (size_t i = 0; i + 1 < problems.size(); ++i)
        if (problems[i + 1] - problems[i] > longest) {
            longest = problems[i + 1] - problems[i];
            start = problems[i];
        }
    return start;
}

int ProblemCount(const Share& share, int rows)
{
    int count = 0;
    for (int row = 0; row < rows; ++row)
        count += IsProblemRow(share, row, rows);
    return count;
}

// The median and the slowest of the runs; the goal holds for the slowest,
// since the first time (nothing warm, no storage reused) counts as well.
void PrintFigure(const char* what, const std::vector<double>& runs, double goal)
{
    const double slowest = *std::max_element(runs.begin(), runs.end());
    std::printf("    %-32s median %8.2f ms, slowest %8.2f ms  (%5.1f%% of %.0f ms)%s\n", what, bench::Median(runs) * 1e3,
                slowest * 1e3, 100 * slowest / goal, goal * 1e3, slowest <= goal ? "" : "  MISSED");
}

bool RunModel(int rows, int repeat)
{
    std::printf("model: CProblemFilter and NextProblemRow over %d rows, median and slowest of %d\n", rows, repeat);
    bool ok = true;
    for (const Share& share : kShares) {
        CListCtrl list;
        Fill(list, share, rows);
        const int problems = ProblemCount(share, rows);
        const int start = WorstStart(share, rows);
        std::vector<double> on, off, next;
        for (int r = 0; r < repeat; ++r) {
            CListModel model(list);
            CProblemFilter filter(model);
            on.push_back(bench::Measure([&] { filter.SetActive(true); }).wall);
            if (filter.rowCount() != problems) {
                std::fprintf(stderr, "bench_problem_rows: the filter shows %d rows of %d\n", filter.rowCount(),
                             problems);
                ok = false;
            }
            off.push_back(bench::Measure([&] { filter.SetActive(false); }).wall);
            int found = -2;
            next.push_back(bench::Measure([&] { found = NextProblemRow(list, start, true); }).wall);
            if ((problems == 0) != (found < 0))
                ok = false;
        }
        std::printf("  %s (%d problem rows)\n", share.what, problems);
        PrintFigure("Problems Only on", on, kFilterGoal);
        PrintFigure("Problems Only off", off, kFilterGoal);
        PrintFigure("F8 from the farthest row", next, kNextGoal);
    }
    std::fflush(stdout);
    return ok;
}

#ifdef VELMORA_BENCH_WINDOW
// Lets the window handle what the command left pending and paint it now.
void Settle(QWidget& window)
{
    QCoreApplication::processEvents();
    window.repaint();
    QCoreApplication::processEvents();
}

bool RunWindow(int rows, int repeat)
{
    std::printf("window: CvelmoraView offscreen over %d rows, pending events and a repaint included, median and slowest of %d\n",
                rows, repeat);
    bool ok = true;
    for (const Share& share : kShares) {
        CvelmoraDoc doc;
        ScriptedUiServices ui;
        CMainFrame frame(doc, ui);
        doc.OnNewDocument();
        CvelmoraView& view = *frame.GetActiveView();
        view.OnInitialUpdate();
        frame.resize(1000, 700);
        frame.show();
        QElapsedTimer shown;
        shown.start();
        while (!(frame.windowHandle() && frame.windowHandle()->isExposed()) && shown.elapsed() < 5000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        Fill(view.GetListCtrl(), share, rows);
        Settle(frame);
        const int problems = ProblemCount(share, rows);
        const int start = WorstStart(share, rows);
        std::vector<double> on, off, nextFull, nextFiltered;
        for (int r = 0; r < repeat; ++r) {
            // F8 in the full view, from the row farthest before a problem.
            view.setCurrentIndex(view.model()->index(start, 0));
            Settle(frame);
            nextFull.push_back(bench::Measure([&] {
                view.OnNextProblem(true);
                Settle(frame);
            }).wall);
            on.push_back(bench::Measure([&] {
                view.SetProblemsOnly(true);
                Settle(frame);
            }).wall);
            if (view.model()->rowCount() != problems)
                ok = false;
            // F8 in the filtered view, from its last row round to its first.
            if (problems > 0) {
                view.setCurrentIndex(view.model()->index(problems - 1, 0));
                Settle(frame);
            }
            nextFiltered.push_back(bench::Measure([&] {
                view.OnNextProblem(true);
                Settle(frame);
            }).wall);
            off.push_back(bench::Measure([&] {
                view.SetProblemsOnly(false);
                Settle(frame);
            }).wall);
            if (view.model()->rowCount() != rows)
                ok = false;
        }
        std::printf("  %s (%d problem rows)\n", share.what, problems);
        PrintFigure("Problems Only on", on, kFilterGoal);
        PrintFigure("Problems Only off", off, kFilterGoal);
        PrintFigure("F8 from the farthest row", nextFull, kNextGoal);
        PrintFigure("F8 in Problems Only, wrapping", nextFiltered, kNextGoal);
        view.GetListCtrl().DeleteAllItems();
    }
    if (!ok)
        std::fprintf(stderr, "bench_problem_rows: the view did not show the rows expected\n");
    std::fflush(stdout);
    return ok;
}
#endif

} // namespace

int main(int argc, char** argv)
{
    int rows = 1000000;
    int repeat = 5;
    std::string part = "all";
    for (int i = 1; i < argc; ++i) {
        const bool hasValue = i + 1 < argc;
        if (std::strcmp(argv[i], "--rows") == 0 && hasValue)
            rows = std::max(1, std::atoi(argv[++i]));
        else if (std::strcmp(argv[i], "--repeat") == 0 && hasValue)
            repeat = std::max(1, std::atoi(argv[++i]));
        else if (std::strcmp(argv[i], "--part") == 0 && hasValue)
            part = argv[++i];
        else {
            std::fprintf(stderr, "usage: bench_problem_rows [--rows N] [--repeat R] [--part model|window|all]\n");
            return 2;
        }
    }
    bool ok = true;
    if (part == "model" || part == "all")
        ok = RunModel(rows, repeat) && ok;
#ifdef VELMORA_BENCH_WINDOW
    if (part == "window" || part == "all") {
        if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        // The offscreen platform's warnings (no window manager) would drown the figures.
        qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& text) {
            if (type != QtDebugMsg && type != QtInfoMsg && type != QtWarningMsg)
                std::fprintf(stderr, "%s\n", qPrintable(text));
        });
        QApplication app(argc, argv);
        QApplication::setApplicationName(QStringLiteral("velmora"));
        ok = RunWindow(rows, repeat) && ok;
    }
#else
    if (part == "window")
        std::printf("window: not built (no windows in this build)\n");
#endif
    return ok ? 0 : 1;
}
