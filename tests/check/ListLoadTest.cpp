// Opening a list on a thread of its own under the progress loop: a completed
// load gives what reading the list on the caller's thread gives, and a stop,
// however early or late, leaves the rows and the document as they were. This
// executable replaces read() (ReadFault.h), so a case can hold the list's
// reading part way for as long as it needs.
#include "CheckTestSupport.h"
#include "CheckRow.h"
#include "FileException.h"
#include "ListFile.h"
#include "ListLoad.h"
#include "ReadFault.h"
#include "RowFixture.h"

#include <memory>

namespace {

using namespace checktest;

// A row's cells and its algorithm mark.
struct MarkedRow {
    Row cells;
    std::uint8_t kind = 0;
    bool operator==(const MarkedRow&) const = default;
};
void PrintTo(const MarkedRow& r, std::ostream* os)
{
    PrintTo(r.cells, os);
    *os << " kind " << int(r.kind);
}

std::vector<MarkedRow> MarkedRows(const CListCtrl& list)
{
    std::vector<MarkedRow> rows;
    for (const Row& r : Rows(list))
        rows.push_back({r, list.GetItemMarks(static_cast<int>(rows.size())).kind});
    return rows;
}

// What reading the list gives on this thread, without a progress loop.
struct Direct {
    std::vector<MarkedRow> rows;
    ListCounts counts;
};
Direct ReadDirectly(const QString& path)
{
    CListFileReader reader(path);
    CListCtrl rows;
    ListCounts counts;
    std::atomic<bool> stop{false};
    ListReadProgress progress;
    EXPECT_TRUE(ReadListRows(reader, path, rows, counts, stop, progress));
    return {MarkedRows(rows), counts};
}

// `n` md5sum lines of 46 bytes: far more than one read of the file brings in.
QByteArray Md5Lines(int n)
{
    QByteArray list;
    for (int i = 0; i < n; ++i)
        list += kDigestA.toLatin1() + "  file-" + QByteArray::number(i).rightJustified(6, '0') + "\n";
    return list;
}

class ListLoad : public CheckFixture
{
protected:
    void SetUp() override
    {
        CheckFixture::SetUp();
        ASSERT_TRUE(readfault::Installed());
        QObject::connect(&m_model, &QAbstractItemModel::modelAboutToBeReset, [this] { ++m_resets; });
        QObject::connect(&m_model, &QAbstractItemModel::rowsInserted, [this] { ++m_resets; });
    }
    void TearDown() override
    {
        readfault::Disarm();
        CheckFixture::TearDown();
    }

    int m_resets = 0;   // resets and inserts a view attached to the list heard of
};

// Lists of the shapes a load meets, loaded through the command: the rows
// and the document's counts are those of reading the list directly, and the
// progress saw every line and byte.
TEST_F(ListLoad, ACompletedLoadGivesWhatReadingTheListDirectlyGives)
{
    QByteArray modern = "-----BEGIN PGP SIGNED MESSAGE-----\n\n";
    for (int i = 0; i < 3000; ++i) {
        modern += "# a comment\n\n";
        modern += QByteArray(64, 'a') + "  sha-" + QByteArray::number(i) + "\n";
        modern += "SHA1 (tag-" + QByteArray::number(i) + ") = " + QByteArray(40, 'b') + "\n";
    }
    modern += "\\" + kDigestA.toLatin1() + "  back\\\\slash\r\n";
    const QByteArray odd = kDigestA.toLatin1() + "  a b\r\n"
                           + kDigestAbc.toLatin1() + " */abs/\xE9t\xE9\r\n"
                           + "short line\n"
                           + kDigestEmpty.toLatin1() + "  no line end";
    struct Case {
        const char* name;
        QByteArray bytes;
        std::int64_t lines, rows, skipped, digests;
    };
    const Case cases[] = {
        {"md5sum lines", Md5Lines(20000), 20000, 20000, 0, 20000},
        {"blank lines", QByteArray(300000, '\n'), 300000, 300000, 0, 0},
        {"today's forms, comments, blank lines and an escape", modern, 3 + 4 * 3000, 1 + 2 * 3000, 2 + 2 * 3000,
         1 + 2 * 3000},
        {"CR LF, a name from the root, not UTF-8, a plain line", odd, 4, 4, 0, 4},
        {"empty", QByteArray(), 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = PathOf(QStringLiteral("MD5SUMS"));
        WriteFile(path, c.bytes);
        const Direct want = ReadDirectly(path);

        ASSERT_TRUE(m_commands.LoadListFile(path));
        EXPECT_EQ(MarkedRows(m_list), want.rows);
        EXPECT_EQ(m_list.GetItemCount(), c.rows);
        EXPECT_EQ(m_doc.m_nFileCount, c.rows);
        EXPECT_EQ(m_doc.m_nSkippedLines, c.skipped);
        EXPECT_EQ(m_doc.m_nSkippedLines, want.counts.skippedLines);
        EXPECT_EQ(m_doc.m_nListDigests, c.digests);
        EXPECT_EQ(m_doc.m_nListDigests, want.counts.digests);
        EXPECT_EQ(m_doc.m_strListPath, path);
        EXPECT_TRUE(m_ui.boxes.empty());
        ASSERT_FALSE(m_ui.loadRuns.empty());
        EXPECT_EQ(m_ui.loadRuns.back().linesRead, c.lines);
        EXPECT_EQ(m_ui.loadRuns.back().bytesDone, static_cast<std::uint64_t>(c.bytes.size()));
        EXPECT_EQ(m_ui.loadRuns.back().bytesTotal, static_cast<std::uint64_t>(c.bytes.size()));
        EXPECT_EQ(m_ui.loadRuns.back().currentFile, path);
        EXPECT_TRUE(m_ui.progressRuns.empty());   // a load is no run
        EXPECT_FALSE(m_commands.IsBusy());
    }
}

// A stop before the first line, and one part way while the reading waits on
// the file: no box, no change a view hears of, and the rows (with their
// selection, verdicts and kept digests) and the document as they were. The
// same list then loads whole.
TEST_F(ListLoad, AStopLeavesTheRowsAndTheDocumentAsTheyWere)
{
    const QString path = PathOf(QStringLiteral("MD5SUMS"));
    const QByteArray bytes = Md5Lines(100000);
    WriteFile(path, bytes);
    struct Case {
        const char* name;
        int readsBeforeHold;        // reads of the list that go through before it is held
        std::int64_t stopAfterLines;
    };
    const Case cases[] = {
        {"before the first line", 0, 0},
        {"part way", 2, 4096},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // An earlier list, its first row checked and selected, the second
        // one added by hand.
        LoadList(QStringLiteral("OLD.md5"), kDigestA.toLatin1() + "  a\n" + kDigestAbc.toLatin1() + "  abc\n# x\n");
        m_list.SetItemText(1, checkrow::colMD5, checkrow::PassedText(kDigestA));
        MarkRowFromCells(m_list, 1, kDigestA);
        m_list.SetItemState(1, LVIS_SELECTED, LVIS_SELECTED);
        AddRow(m_list, {"/x/hand", "hand", kDigestAbc, ""});
        MarkRowFromCells(m_list, 0);
        m_doc.m_nFileCount = 3;
        m_doc.m_nPassedCount = 1;
        const std::vector<MarkedRow> rowsBefore = MarkedRows(m_list);
        const DocState docBefore = StateOf(m_doc);
        const std::int64_t skippedBefore = m_doc.m_nSkippedLines, digestsBefore = m_doc.m_nListDigests;
        const QString pathBefore = m_doc.m_strListPath;
        m_resets = 0;
        m_ui.loadRuns.clear();
        m_ui.stopsRequested = 0;

        // The held reads go once the stop is asked, so the stop surely comes
        // while the reading waits.
        ASSERT_TRUE(readfault::Hold(QFile::encodeName(path).constData(), c.readsBeforeHold));
        m_ui.stopLoadAfterLines = c.stopAfterLines;
        m_ui.onPump = [this](const ProgressInfo&) {
            if (m_ui.stopsRequested > 0)
                readfault::Release();
        };
        EXPECT_FALSE(m_commands.LoadListFile(path));
        readfault::Disarm();
        m_ui.onPump = nullptr;
        m_ui.stopLoadAfterLines.reset();

        EXPECT_EQ(m_ui.stopsRequested, 1);
        ASSERT_EQ(m_ui.loadRuns.size(), 1u);
        EXPECT_GE(m_ui.loadRuns[0].linesRead, c.stopAfterLines);
        EXPECT_LT(m_ui.loadRuns[0].linesRead, 100000);
        EXPECT_LT(m_ui.loadRuns[0].bytesDone, static_cast<std::uint64_t>(bytes.size()));
        EXPECT_EQ(MarkedRows(m_list), rowsBefore);
        EXPECT_EQ(m_list.GetItemState(2, LVIS_SELECTED), LVIS_SELECTED);
        EXPECT_EQ(KeptDigestText(m_list, 2), kDigestA);
        EXPECT_EQ(StateOf(m_doc), docBefore);
        EXPECT_EQ(m_doc.m_nSkippedLines, skippedBefore);
        EXPECT_EQ(m_doc.m_nListDigests, digestsBefore);
        EXPECT_EQ(m_doc.m_strListPath, pathBefore);
        EXPECT_EQ(m_resets, 0);
        EXPECT_TRUE(m_ui.boxes.empty());
        EXPECT_FALSE(m_commands.IsBusy());

        // Not stopped, the same list loads whole.
        ASSERT_TRUE(m_commands.LoadListFile(path));
        EXPECT_EQ(MarkedRows(m_list), ReadDirectly(path).rows);
        EXPECT_EQ(m_doc.m_nFileCount, 100000);
        EXPECT_EQ(m_doc.m_strListPath, path);
    }
}

// The task itself: a stop asked once the reading has ended, before the end
// was taken, still leaves nothing to take; a load dropped while reading
// stops its thread.
TEST_F(ListLoad, AStopAfterTheLastLineStillTakesNothingAndADroppedLoadStopsItsThread)
{
    const QString path = PathOf(QStringLiteral("MD5SUMS"));
    WriteFile(path, Md5Lines(1000));
    {
        CListLoad load(std::make_unique<CListFileReader>(path), path);
        load.WaitForWork(std::chrono::seconds(30));   // the reading has ended
        EXPECT_EQ(load.Progress().linesRead, 1000);
        load.RequestStop();
        EXPECT_FALSE(load.Pump());
        EXPECT_EQ(load.Outcome(), CListLoad::End::stopped);
    }
    {
        CListLoad load(std::make_unique<CListFileReader>(path), path);
        EXPECT_TRUE(load.Pump() || load.Outcome() == CListLoad::End::completed);
        while (load.Pump())
            load.WaitForWork(std::chrono::milliseconds(100));
        EXPECT_EQ(load.Outcome(), CListLoad::End::completed);
        EXPECT_EQ(load.Rows().GetItemCount(), 1000);
    }
    WriteFile(path, Md5Lines(200000));
    CListLoad dropped(std::make_unique<CListFileReader>(path), path);
    // Its destructor stops the reading and waits for it, here and under the sanitizers.
}

// The read fails on the reading thread: the error leaves the command as it
// did before there was a thread, and nothing changes.
TEST_F(ListLoad, AReadErrorOnTheReadingThreadLeavesTheCommandAndChangesNothing)
{
    LoadList(QStringLiteral("OLD.md5"), kDigestA.toLatin1() + "  a\n");
    const std::vector<MarkedRow> before = MarkedRows(m_list);
    const QString path = PathOf(QStringLiteral("MD5SUMS"));
    WriteFile(path, Md5Lines(50000));
    m_resets = 0;
    ASSERT_TRUE(readfault::Arm(QFile::encodeName(path).constData(), 3, -1, EIO));
    try {
        m_commands.LoadListFile(path);
        ADD_FAILURE() << "no exception";
    } catch (const CFileException& e) {
        EXPECT_EQ(e.m_cause, CFileException::hardIO);
        EXPECT_EQ(e.m_strFileName, path);
    }
    readfault::Disarm();
    EXPECT_EQ(MarkedRows(m_list), before);
    EXPECT_EQ(m_doc.m_strListPath, PathOf(QStringLiteral("OLD.md5")));
    EXPECT_EQ(m_resets, 0);
    EXPECT_TRUE(m_ui.boxes.empty());
    EXPECT_FALSE(m_commands.IsBusy());
}

// The list changes while it loads: one that shrinks is refused with a box
// and the rows stay as they were; one that grows is read up to its size when
// it was opened.
TEST_F(ListLoad, AListThatShrinksIsRefusedAndOneThatGrowsIsReadToItsSizeAtOpen)
{
    const QString path = PathOf(QStringLiteral("MD5SUMS"));
    const QByteArray bytes = Md5Lines(50000);
    struct Case {
        const char* name;
        int readsBeforeHold;   // reads of the list that go through before it changes
        qint64 newSize;        // -1: lines are added instead
    };
    const Case cases[] = {
        {"cut to half part way", 2, bytes.size() / 2},
        {"cut mid-line near its end", 2, bytes.size() - 10},
        {"emptied before the first read", 0, 0},
        {"grown part way", 2, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LoadList(QStringLiteral("OLD.md5"), kDigestA.toLatin1() + "  a\n");
        const std::vector<MarkedRow> before = MarkedRows(m_list);
        const DocState docBefore = StateOf(m_doc);
        WriteFile(path, bytes);
        m_ui.boxes.clear();
        ASSERT_TRUE(readfault::Hold(QFile::encodeName(path).constData(), c.readsBeforeHold));
        bool changed = false;
        m_ui.onPump = [&](const ProgressInfo&) {
            if (changed || !readfault::Waiting())
                return;
            QFile file(path);
            if (c.newSize < 0)
                ASSERT_TRUE(file.open(QIODevice::Append) && file.write(Md5Lines(10)) > 0);
            else
                ASSERT_TRUE(file.resize(c.newSize));
            changed = true;
            readfault::Release();
        };
        const bool loaded = m_commands.LoadListFile(path);
        readfault::Disarm();
        m_ui.onPump = nullptr;
        EXPECT_TRUE(changed);
        if (c.newSize < 0) {
            EXPECT_TRUE(loaded);
            EXPECT_EQ(m_doc.m_nFileCount, 50000);
            EXPECT_TRUE(m_ui.boxes.empty());
            continue;
        }
        EXPECT_FALSE(loaded);
        ASSERT_EQ(m_ui.boxes.size(), 1u);
        EXPECT_EQ(m_ui.boxes[0].text, path + QStringLiteral(" changed while it was being read."));
        EXPECT_EQ(MarkedRows(m_list), before);
        EXPECT_EQ(StateOf(m_doc), docBefore);
        EXPECT_EQ(m_doc.m_strListPath, PathOf(QStringLiteral("OLD.md5")));
        EXPECT_FALSE(m_commands.IsBusy());
    }
}

} // namespace
