// The typed check row: what a list line expects is read once, as a digest or
// as text that spells none, and a run's verdict comes from that, never from
// the cells; the cells shown are exactly what the one cell function makes of
// the row; a file error is kept typed beside the cells.
#include "ListModel.h"
#include "CheckRow.h"
#include "CheckTestSupport.h"
#include "RowState.h"

#include <cerrno>

namespace {

using namespace checktest;
using checkrow::Expects;

// One list line, the row it makes, and the row's verdict after a run.
struct LineCase {
    const char* name;
    QByteArray line;         // with no line end; "a" is the file named
    Expects expects;
    QString verifyCell;      // what "Verify MD5" shows: the line's own text
    QString md5Cell;         // what "MD5" shows after a run that keeps going
};

const QString kDigestAUpper = kDigestA.toUpper();
const QString kDigestAMixed = QStringLiteral("0CC175b9c0f1b6a831c399e269772661");

const std::vector<LineCase>& LineCases()
{
    static const std::vector<LineCase> cases = {
        {"gnu_lower_case", kDigestA.toLatin1() + "  a", Expects::Digest, kDigestA,
         QStringLiteral("File not Modify  ") + kDigestA},
        {"gnu_upper_case", kDigestAUpper.toLatin1() + "  a", Expects::Digest, kDigestAUpper,
         QStringLiteral("File not Modify  ") + kDigestA},
        {"gnu_both_cases", kDigestAMixed.toLatin1() + " *a", Expects::Digest, kDigestAMixed,
         QStringLiteral("File not Modify  ") + kDigestA},
        {"tagged_sha256", "SHA256 (a) = ca978112ca1bbdcafac231b39a23dc4da786eff8147c4e72b9807785afee48bb",
         Expects::Digest, QStringLiteral("ca978112ca1bbdcafac231b39a23dc4da786eff8147c4e72b9807785afee48bb"),
         QStringLiteral("File not Modify  ca978112ca1bbdcafac231b39a23dc4da786eff8147c4e72b9807785afee48bb")},
        {"gnu_wrong_digest", kDigestAbc.toLatin1() + "  a", Expects::Digest, kDigestAbc,
         QStringLiteral("File Modify")},
        // A plain line is cut by position: 32 characters, two skipped, the name.
        {"plain_line_of_hex", kDigestA.toLatin1() + "--a", Expects::Digest, kDigestA,
         QStringLiteral("File not Modify  ") + kDigestA},
        {"plain_line_of_text", "File not Modify  0cc175b9c0f1b6a--a", Expects::Text,
         QStringLiteral("File not Modify  0cc175b9c0f1b6a"), QStringLiteral("File Modify")},
        {"plain_line_of_a_verdict", QByteArray("File Modify").leftJustified(32) + "--a", Expects::Text,
         QStringLiteral("File Modify").leftJustified(32), QStringLiteral("File Modify")},
    };
    return cases;
}

class TypedRows : public CheckFixture, public ::testing::WithParamInterface<LineCase>
{
};

TEST_P(TypedRows, AreReadOnceAndJudgedFromTheirTypedExpectation)
{
    const LineCase& c = GetParam();
    WriteFile(PathOf("a"), kA);
    LoadList(QStringLiteral("list"), c.line + "\n");
    ASSERT_EQ(m_list.GetItemCount(), 1);
    EXPECT_EQ(m_list.GetItemText(0, checkrow::colVerifyMD5), c.verifyCell);
    EXPECT_EQ(checkrow::ExpectsOf(m_list, 0), c.expects);
    EXPECT_EQ(checkrow::ExpectedOf(m_list, 0).has_value(), c.expects == Expects::Digest);

    // The verdict comes from the typed expectation: text put in the cell
    // afterwards shows, and changes nothing else.
    m_list.SetItemText(0, checkrow::colVerifyMD5, QStringLiteral("shown, not read"));
    EXPECT_EQ(m_list.GetItemText(0, checkrow::colVerifyMD5), QStringLiteral("shown, not read"));
    m_commands.SetKeepGoing(true);
    m_commands.OnRunCheck();
    EXPECT_EQ(m_list.GetItemText(0, checkrow::colMD5), c.md5Cell);
    EXPECT_EQ(checkrow::ExpectsOf(m_list, 0), c.expects);
}

INSTANTIATE_TEST_SUITE_P(Lines, TypedRows, ::testing::ValuesIn(LineCases()),
                         [](const ::testing::TestParamInfo<LineCase>& param) { return std::string(param.param.name); });

class CheckRows : public CheckFixture
{
};

// Every row a load, a run that keeps going, and Add Folder leave shows, cell
// by cell, what the one cell function makes of its typed parts.
TEST_F(CheckRows, ShowExactlyWhatTheCellFunctionMakesOfThem)
{
    WriteFile(PathOf("a"), kA);
    WriteFile(PathOf("b"), kAbc);
    WriteFile(PathOf("sub/c"), kMessageDigest);
    QByteArray list;
    for (const LineCase& c : LineCases())
        list += c.line + "\n";
    list += kDigestA.toLatin1() + "  missing\n" + kDigestAbc.toUpper().toLatin1() + "  b\n";
    LoadList(QStringLiteral("list"), list);
    const auto expectCellsMade = [this](const char* when) {
        for (int row = 0; row < m_list.GetItemCount(); ++row) {
            const checkrow::CheckRow typed = checkrow::Read(m_list, row);
            for (int column = 0; column < CListCtrl::kCells; ++column)
                EXPECT_EQ(checkrow::CellText(typed, column), m_list.GetItemText(row, column))
                    << when << ", row " << row << ", column " << column;
        }
    };
    expectCellsMade("loaded");
    m_commands.SetKeepGoing(true);
    m_commands.OnRunCheck();
    expectCellsMade("run");
    m_ui.AnswerFolderDialog(PathOf("sub"));
    m_commands.OnAddFolder();
    expectCellsMade("folder added");
}

TEST_F(CheckRows, KeepAFileErrorTypedBesideTheCellsUntilADigestReplacesIt)
{
    AddRow(m_list, {"/x/gone", "gone", "", ""});
    rowstate::SetFailure(m_list, 0, CFileException(CFileException::accessDenied, EACCES, "/x/gone"));
    EXPECT_EQ(rowstate::StateOf(m_list, 0), RowState::Unreadable);
    EXPECT_EQ(m_list.GetItemText(0, checkrow::colMD5), QStringLiteral("File Unreadable"));
    EXPECT_TRUE(m_list.GetItemDigest(0).isEmpty());
    const std::optional<CFileException> kept = rowstate::FailureOf(m_list, 0);
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->m_cause, CFileException::accessDenied);
    EXPECT_EQ(kept->m_lOsError, EACCES);
    EXPECT_EQ(kept->m_strFileName, QStringLiteral("/x/gone"));

    const Digest digest = *Digest::FromHex(Algorithm::MD5, kDigestA);
    rowstate::SetResult(m_list, 0, RowState::Digested, digest);
    EXPECT_FALSE(rowstate::FailureOf(m_list, 0));
    EXPECT_FALSE(m_list.GetItemError(0).set);
    EXPECT_EQ(rowstate::ComputedDigestOf(m_list, 0), digest);
    EXPECT_EQ(m_list.GetItemText(0, checkrow::colMD5), kDigestA);
}

// The control keeps the expected bytes and the digest side by side, and a
// cell shown from the expected bytes in either case, whatever else changes.
TEST(ExpectedBytes, SurviveTheOtherCellsAndTheDigestChangingAndGiveWayToText)
{
    CListCtrl list;
    for (int c = 0; c < CListCtrl::kCells; ++c)
        list.InsertColumn(c, QString::number(c), LVCFMT_LEFT, 100);
    list.InsertItem(0, QStringLiteral("/p/a"));
    const QByteArray expected = QByteArray::fromHex("00ff10ab");
    ASSERT_TRUE(list.SetItemExpected(0, 1, expected));
    ASSERT_TRUE(list.SetItemTextHex(0, 3, true));
    EXPECT_EQ(list.GetItemText(0, 3), QStringLiteral("00FF10AB"));
    list.SetItemText(0, 1, QString::fromUtf16(u"n\u00e4me \u20ac"));   // a wide cell before it
    list.SetItemDigest(0, QByteArray(16, 'd'));
    list.SetItemText(0, 2, QStringLiteral("done"));
    EXPECT_EQ(list.GetItemText(0, 3), QStringLiteral("00FF10AB"));
    EXPECT_EQ(list.GetItemExpected(0), expected);
    EXPECT_EQ(list.GetItemExpectedWhat(0), 1);
    EXPECT_EQ(list.GetItemDigest(0), QByteArray(16, 'd'));
    {
        const CListModel model(list);
        EXPECT_EQ(model.data(model.index(0, 3), Qt::DisplayRole).toString(), QStringLiteral("00FF10AB"));
    }
    ASSERT_TRUE(list.SetItemTextHex(0, 3, false));
    EXPECT_EQ(list.GetItemText(0, 3), QStringLiteral("00ff10ab"));

    list.SetItemText(0, 3, QStringLiteral("typed over"));
    EXPECT_EQ(list.GetItemText(0, 3), QStringLiteral("typed over"));
    EXPECT_EQ(list.GetItemExpected(0), expected);
    list.SetItemDigest(0, QByteArray());
    EXPECT_EQ(list.GetItemExpected(0), expected);
    EXPECT_EQ(list.GetItemText(0, 1), QString::fromUtf16(u"n\u00e4me \u20ac"));
    EXPECT_FALSE(list.SetItemExpected(1, 1, expected));
    EXPECT_FALSE(list.SetItemTextHex(0, 4, false));
}

} // namespace
