// Opening a checksum list into the check list and saving the check list as one.
#include "Algorithms.h"
#include "FileName.h"
#include "CheckTestSupport.h"
#include "RowState.h"
#include "FileException.h"

#include <QDir>

using namespace checktest;

namespace {

const QString D1 = kDigestA;
const QString D2 = kDigestAbc;

class OpenList : public CheckFixture {};
class SaveList : public CheckFixture {};

// ---- Reading ---------------------------------------------------------------

TEST_F(OpenList, AListOfTodaysFormsSkipsItsCommentsArmourAndBlankLinesAndCountsThem)
{
    const QByteArray sha256(64, 'a'), sha1(40, 'b');
    const QByteArray list = "-----BEGIN PGP SIGNED MESSAGE-----\n"
                            "Hash: SHA256\n"
                            "\n"
                            "# Fedora-Workstation-Live-x86_64-41-1.4.iso: 2398523392 bytes\n"
                            "SHA256 (Fedora.iso) = " + sha256 + "\n"
                            + D1.toLatin1() + "  md5.txt\n"
                            + sha1 + " */abs/olute\n"
                            "-----BEGIN PGP SIGNATURE-----\n"
                            "iQIzBAEBCAAdFiEE\n"
                            "-----END PGP SIGNATURE-----\n";
    LoadList(QStringLiteral("CHECKSUM"), list);
    // The MD5 line keeps its place among the rows; a name from the root is the path.
    EXPECT_EQ(Rows(m_list), (std::vector<Row>{{"/abs/olute", "/abs/olute", "", QString::fromLatin1(sha1)},
                                              {Dir() + "md5.txt", "md5.txt", "", D1},
                                              {Dir() + "Fedora.iso", "Fedora.iso", "", QString::fromLatin1(sha256)}}));
    EXPECT_EQ(rowstate::AlgorithmOf(m_list, 0), Algorithm::SHA1);
    EXPECT_EQ(rowstate::AlgorithmOf(m_list, 1), Algorithm::MD5);
    EXPECT_EQ(rowstate::AlgorithmOf(m_list, 2), Algorithm::SHA256);
    EXPECT_EQ(StateOf(m_doc), (DocState{false, true, 3, 0, 0}));
    EXPECT_EQ(m_doc.m_nSkippedLines, 7);

    // A list of MD5 lines alone keeps every line as a row, as always.
    LoadList(QStringLiteral("MD5SUMS"), "# comment\n" + D1.toLatin1() + "  a\n\n");
    EXPECT_EQ(m_list.GetItemCount(), 3);
    EXPECT_EQ(m_doc.m_nSkippedLines, 0);
}

// Rows expected from a list, with paths relative to the list's folder.
struct OpenCase {
    const char* name;
    QByteArray bytes;
    std::vector<Row> rows;   // path cell without the folder
    bool pending;            // m_bVerifyPending afterwards (it starts clear)
};

// A case shows by its name in test lists and failure messages; its bytes
// may be long or unprintable.
void PrintTo(const OpenCase& c, std::ostream* os)
{
    *os << c.name;
}

class OpenListCases : public OpenList, public ::testing::WithParamInterface<OpenCase> {};

TEST_P(OpenListCases, GivesOneRowPerLineInReverseOrder)
{
    const OpenCase& c = GetParam();
    LoadList(QStringLiteral("MD5SUMS"), c.bytes);
    std::vector<Row> expected = c.rows;
    for (Row& r : expected)
        r.path.prepend(Dir());
    EXPECT_EQ(Rows(m_list), expected);
    EXPECT_EQ(StateOf(m_doc), (DocState{false, c.pending, static_cast<int>(c.rows.size()), 0, 0}));
    EXPECT_TRUE(m_ui.boxes.empty());
}

const QByteArray kD1 = D1.toLatin1();
const QByteArray kD2 = D2.toLatin1();

INSTANTIATE_TEST_SUITE_P(
    Lines, OpenListCases,
    ::testing::Values(
        // Two spaces, space-asterisk, and a one-character line.
        OpenCase{"ThreeLines", kD1 + "  a.txt\n" + kD2 + " *b.bin\nx\n",
                 {{"", "", "", "x"}, {"b.bin", "b.bin", "", D2}, {"a.txt", "a.txt", "", D1}}, true},
        OpenCase{"ThreeLinesCrLf", kD1 + "  a.txt\r\n" + kD2 + " *b.bin\r\nx\r\n",
                 {{"", "", "", "x"}, {"b.bin", "b.bin", "", D2}, {"a.txt", "a.txt", "", D1}}, true},
        OpenCase{"LastLineWithoutEnd", kD1 + "  a.txt\nx",
                 {{"", "", "", "x"}, {"a.txt", "a.txt", "", D1}}, true},
        OpenCase{"ThirtyFourCharacters", kD1 + "  \n", {{"", "", "", D1}}, true},
        OpenCase{"ThirtyThreeCharacters", kD1 + " \n", {{"", "", "", D1}}, true},
        OpenCase{"ThirtyFiveCharacters", kD1 + "  n\n", {{"n", "n", "", D1}}, true},
        OpenCase{"NameWithSubFolder", kD1 + "  a/b.txt\n", {{"a/b.txt", "a/b.txt", "", D1}}, true},
        OpenCase{"NothingIsValidated", QByteArray(32, 'Z') + "::name\n",
                 {{"name", "name", "", QString(32, QLatin1Char('Z'))}}, true},
        OpenCase{"UpperCaseKeptVerbatim", kD1.toUpper() + "  A.TXT\n",
                 {{"A.TXT", "A.TXT", "", D1.toUpper()}}, true},
        OpenCase{"EmptyLinesAreRows", "\n\n", {{"", "", "", ""}, {"", "", "", ""}}, true},
        OpenCase{"EmptyFile", "", {}, false},
        // A name that is valid UTF-8: both cells hold the text Linux shows.
        OpenCase{"Utf8Name", kD1 + "  r\xc3\xa9sum\xc3\xa9.pdf\n",
                 {{QString::fromUtf8("r\xc3\xa9sum\xc3\xa9.pdf"),
                   QString::fromUtf8("r\xc3\xa9sum\xc3\xa9.pdf"), "", D1}}, true},
        // Not UTF-8: the stray byte 0xE9 becomes its reserved character,
        // U+DCE9, in both cells.
        OpenCase{"Latin1Name", kD1 + "  caf\xe9.txt\n",
                 {{QString::fromUtf16(u"caf\xdce9.txt"), QString::fromUtf16(u"caf\xdce9.txt"), "", D1}}, true},
        // Valid UTF-8 and a stray 0xFF in one name.
        OpenCase{"MixedName", kD1 + "  \xc3\xa9t\xc3\xa9\xff.txt\n",
                 {{QString::fromUtf16(u"\u00e9t\u00e9\xdcff.txt"), QString::fromUtf16(u"\u00e9t\u00e9\xdcff.txt"), "", D1}},
                 true},
        // The expected digest is cut by bytes too, and goes through the same
        // codec: the cut splits the last "é", whose first byte stays stray.
        OpenCase{"NonAsciiDigestField", "\xc3\xa9" + QByteArray(29, '0') + "\xc3\xa9 n\n",
                 {{"n", "n", "", QString::fromUtf16(u"\u00e9") + QString(29, QLatin1Char('0')) + QChar(0xdcc3)}},
                 true}),
    [](const ::testing::TestParamInfo<OpenCase>& param) { return std::string(param.param.name); });

TEST_F(OpenList, AsksWithTheOpenFormFlagsAndFilters)
{
    m_ui.CancelFileDialog();
    m_commands.OnOpenListFile();
    ASSERT_EQ(m_ui.dialogs.size(), 1u);
    ExpectFileDialog(m_ui.dialogs[0],
                     {.bOpenFileDialog = true,
                      .defaultExt = QString(),
                      .fileName = QString(),
                      .flags = OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT,
                      .filter = QStringLiteral("Checksum lists|") + ListFilePatterns()
                                + QStringLiteral("|MD5SUMS File (MD5SUM*.*)|MD5SUMS.*|All Files (*.*)|*.*||"),
                      .initialFolder = QString()});
}

TEST_F(OpenList, CancelChangesNothing)
{
    AddRow(m_list, {"/x/kept", "kept", "", ""});
    m_doc.m_nFileCount = 7;
    m_ui.CancelFileDialog();
    m_commands.OnOpenListFile();
    EXPECT_EQ(Rows(m_list), (std::vector<Row>{{"/x/kept", "kept", "", ""}}));
    EXPECT_EQ(StateOf(m_doc), (DocState{false, false, 7, 0, 0}));
    EXPECT_TRUE(m_ui.boxes.empty());
}

TEST_F(OpenList, LfAndCrLfFixturesGiveTheSameRows)
{
    const QString data = QStringLiteral(VELMORA_TEST_DATA "/");
    m_ui.AnswerFileDialog(data + "three-lf.md5");
    m_commands.OnOpenListFile();
    const std::vector<Row> lf = Rows(m_list);
    m_ui.AnswerFileDialog(data + "three-crlf.md5");
    m_commands.OnOpenListFile();
    EXPECT_EQ(Rows(m_list), lf);
    EXPECT_EQ(lf, (std::vector<Row>{{data, "", "", "x"},
                                    {data + "b.bin", "b.bin", "", D2},
                                    {data + "a.txt", "a.txt", "", D1}}));
    EXPECT_EQ(m_doc.m_nFileCount, 3);
    EXPECT_TRUE(m_doc.m_bVerifyPending);
}

TEST_F(OpenList, RemovesEveryRowFirstIncludingRowsAddedByHand)
{
    AddRow(m_list, {"/x/hand", "hand", kDigestA, ""});
    AddRow(m_list, {"/x/other", "other", "", ""});
    LoadList(QStringLiteral("MD5SUMS"), kD2 + "  b\n");
    EXPECT_EQ(Rows(m_list), (std::vector<Row>{{PathOf("b"), "b", "", D2}}));
    EXPECT_EQ(m_doc.m_nFileCount, 1);
}

TEST_F(OpenList, AListWithoutLinesEmptiesTheListAndKeepsThePendingFlag)
{
    AddRow(m_list, {"/x/hand", "hand", "", ""});
    m_doc.m_bVerifyPending = true;
    m_doc.m_nPassedCount = 4;
    m_doc.m_nModifiedCount = 5;
    LoadList(QStringLiteral("empty"), "");
    EXPECT_EQ(m_list.GetItemCount(), 0);
    EXPECT_EQ(StateOf(m_doc), (DocState{false, true, 0, 5, 4}));
}

TEST_F(OpenList, TheFolderComesFromTheChosenPathWhateverTheNameLength)
{
    // Far longer than the 64 characters of the original dialog's name buffer.
    const QString longName = QString(150, QLatin1Char('n')) + QStringLiteral(".md5");
    LoadList(longName, kD1 + "  a.txt\n");
    EXPECT_EQ(Rows(m_list), (std::vector<Row>{{PathOf("a.txt"), "a.txt", "", D1}}));
}

TEST_F(OpenList, TwoLoadsAndTwoRunsSumTheCountersAndCountTheSecondList)
{
    WriteFile(PathOf("a"), kA);
    WriteFile(PathOf("b"), kAbc);
    LoadList(QStringLiteral("one.md5"), kD1 + "  a\n" + kD1 + "  b\n");   // b is modified
    m_commands.OnRunCheck();
    LoadList(QStringLiteral("two.md5"), kD1 + "  a\n" + kD2 + "  b\n" + kD1 + "  a\n");
    m_commands.OnRunCheck();
    EXPECT_EQ(StateOf(m_doc), (DocState{false, false, 3, 1, 4}));
}

// ---- Writing ---------------------------------------------------------------

TEST_F(SaveList, AsksWithTheSaveFormInitialNameFlagsAndFilters)
{
    m_ui.CancelFileDialog();
    m_commands.OnSaveListFile();
    ASSERT_EQ(m_ui.dialogs.size(), 1u);
    ExpectFileDialog(m_ui.dialogs[0],
                     {.bOpenFileDialog = false,
                      .defaultExt = QString(),
                      .fileName = "MD5SUMS",
                      .flags = OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT,
                      .filter = "MD5SUMS Files (MD5SUM*.*)|MD5SUMS.*|AllFiles (*.*)|*.*||",
                      .initialFolder = QString()});
    EXPECT_EQ(QDir(m_tmp.path()).entryList(QDir::Files), QStringList());
}

struct SaveCase {
    const char* name;
    std::vector<Row> rows;   // top first
    QByteArray bytes;
};

// A case shows by its name in test lists and failure messages; its bytes
// may be long or unprintable.
void PrintTo(const SaveCase& c, std::ostream* os)
{
    *os << c.name;
}

class SaveListCases : public SaveList, public ::testing::WithParamInterface<SaveCase> {};

TEST_P(SaveListCases, WritesOneLinePerRowFromTheTop)
{
    const SaveCase& c = GetParam();
    for (auto it = c.rows.rbegin(); it != c.rows.rend(); ++it)
        AddRow(m_list, *it);
    m_doc.m_nFileCount = 9;
    const std::vector<Row> before = Rows(m_list);
    // Over an older, longer file: it is cut to what the rows give.
    WriteFile(PathOf("MD5SUMS"), QByteArray(5000, 'o'));
    SaveTo(PathOf("MD5SUMS"));
    EXPECT_EQ(ReadFile(PathOf("MD5SUMS")), c.bytes);
    EXPECT_EQ(Rows(m_list), before);
    EXPECT_EQ(StateOf(m_doc), (DocState{false, false, 9, 0, 0}));
    EXPECT_TRUE(m_ui.boxes.empty());
}

const QString kPassed = QStringLiteral("File not Modify  ") + kDigestA;

INSTANTIATE_TEST_SUITE_P(
    Rows, SaveListCases,
    ::testing::Values(
        SaveCase{"EmptyListGivesZeroBytes", {}, ""},
        SaveCase{"PendingRowsStartWithTwoSpaces",
                 {{"/p/a", "a", "", D1}, {"/p/b", "sub/b", "", ""}}, "  a\r\n  sub/b\r\n"},
        SaveCase{"DigestsAndVerdictsVerbatim",
                 {{"/p/a", "a", D1, ""}, {"/p/b", "b", kPassed, D1}, {"/p/c", "c", "File Modify", D2}},
                 kD1 + "  a\r\n" + kPassed.toLatin1() + "  b\r\nFile Modify  c\r\n"},
        // Names go out as their bytes: UTF-8 for text, and the byte itself
        // for a character that stands for an undecodable byte. The other
        // rows keep their line ends.
        SaveCase{"NamesAsTheirBytes",
                 {{"/p/1", "one", D1, ""},
                  {"/p/2", QString::fromUtf8("\xd1\x84\xd0\xb0\xd0\xb9\xd0\xbb-\xc3\xa9.txt"), D2, ""},
                  {"/p/3", QString::fromUtf16(u"caf\xdce9 \u00e9\xdcff"), "", ""}},
                 kD1 + "  one\r\n" + kD2 + "  \xd1\x84\xd0\xb0\xd0\xb9\xd0\xbb-\xc3\xa9.txt\r\n"
                     + "  caf\xe9 \xc3\xa9\xff\r\n"}),
    [](const ::testing::TestParamInfo<SaveCase>& param) { return std::string(param.param.name); });

TEST_F(SaveList, CancelWritesNothing)
{
    AddRow(m_list, {"/p/a", "a", D1, ""});
    m_ui.CancelFileDialog();
    m_commands.OnSaveListFile();
    EXPECT_EQ(QDir(m_tmp.path()).entryList(QDir::Files), QStringList());
}

TEST_F(SaveList, ReloadingASavedListGivesTheRowsReversedWithTheirDigestsAsExpected)
{
    WriteFile(PathOf("a.txt"), kA);
    WriteFile(PathOf("b.txt"), kAbc);
    WriteFile(PathOf("sub/c.txt"), kMessageDigest);
    const QByteArray unknown(32, '0');
    LoadList(QStringLiteral("in.md5"),
             unknown + "  a.txt\n" + unknown + "  b.txt\n" + unknown + "  sub/c.txt\n");
    m_doc.m_bVerifyPending = false;   // bare digests, not verdicts
    m_commands.OnRunCheck();
    const std::vector<Row> saved = Rows(m_list);
    ASSERT_EQ(saved[0].md5, kDigestMessageDigest);
    SaveTo(PathOf("MD5SUMS"));
    m_ui.AnswerFileDialog(PathOf("MD5SUMS"));
    m_commands.OnOpenListFile();

    std::vector<Row> expected;
    for (auto it = saved.rbegin(); it != saved.rend(); ++it)
        expected.push_back({it->path, it->name, QString(), it->md5});
    EXPECT_EQ(Rows(m_list), expected);
}

TEST_F(SaveList, OverItsSourceListAsksBeforeLosingItsExpectedDigests)
{
    WriteFile(PathOf("a.txt"), kA);
    WriteFile(PathOf("b.txt"), kAbc);
    const QByteArray list = kD1 + "  a.txt\n" + kD1 + "  b.txt\n";   // b is modified
    LoadList(QStringLiteral("MD5SUMS"), list);
    m_commands.OnRunCheck();
    const QString question = QStringLiteral("Saving here writes this check's results in place of the expected "
                                            "digests that ") + PathOf("MD5SUMS")
                             + QStringLiteral(" holds; 2 expected digests will be lost. Save anyway?");

    // No (also the default): nothing written, the list as it was.
    for (const std::optional<int> answer : {std::optional<int>(IDNO), std::optional<int>()}) {
        m_ui.boxes.clear();
        if (answer)
            m_ui.boxAnswers.push_back(*answer);
        SaveTo(PathOf("MD5SUMS"));
        ASSERT_EQ(m_ui.boxes.size(), 1u);
        EXPECT_EQ(m_ui.boxes[0].text, question);
        EXPECT_EQ(m_ui.boxes[0].type & MB_TYPEMASK, MB_YESNO);
        EXPECT_TRUE(m_ui.boxes[0].type & MB_DEFBUTTON2);
        EXPECT_EQ(ReadFile(PathOf("MD5SUMS")), list);
    }
    // Elsewhere: no question.
    m_ui.boxes.clear();
    SaveTo(PathOf("copy.md5"));
    EXPECT_TRUE(m_ui.boxes.empty());
    // Yes: the results are written, as the save always writes them.
    m_ui.boxAnswers.push_back(IDYES);
    SaveTo(PathOf("MD5SUMS"));
    ASSERT_EQ(m_ui.boxes.size(), 1u);
    EXPECT_EQ(ReadFile(PathOf("MD5SUMS")), ReadFile(PathOf("copy.md5")));
    EXPECT_TRUE(ReadFile(PathOf("MD5SUMS")).startsWith("File Modify  b.txt\r\n"));
}

TEST_F(SaveList, OnlyANameWithALineFeedTakesTheEscapedForm)
{
    // A backslash or a CR alone leaves the name as it stands; a line feed
    // escapes the whole name, its backslashes and CRs too.
    const struct {
        QByteArray name;
        QByteArray line;
    } cases[] = {
        {"back\\slash", "  back\\slash\r\n"},
        {"cr\rhere", "  cr\rhere\r\n"},
        {"new\nline\\x\ry", "\\  new\\nline\\\\x\\ry\r\n"},
    };
    for (const auto& c : cases) {
        m_commands.OnDeleteAll();
        AddRow(m_list, {QStringLiteral("/x/") + FileName::Decode(c.name), FileName::Decode(c.name), "", ""});
        SaveTo(PathOf("escapes.md5"));
        EXPECT_EQ(ReadFile(PathOf("escapes.md5")), c.line) << c.name.toStdString();
    }
}

TEST_F(SaveList, ALoadedListSavesItsNamesByteForByte)
{
    const QByteArray names[] = {"plain.txt", "caf\xe9.txt", "r\xc3\xa9sum\xc3\xa9.pdf",
                                QByteArray("odd\x01\x7f\xff", 6), "\xf0\x9f\x98\x80 smile",
                                "\xd1\x84\xd0\xb0\xd0\xb9\xd0\xbb.txt", "\xc3\xa9t\xc3\xa9\xff.txt",
                                "\xe2\x82 cut", "\xed\xb3\xa9 surrogate form", "a\\b sub/dir",
                                "\xef\xbb\xbf bom", " \xc3"};
    QByteArray list, expected;
    for (const QByteArray& n : names) {
        list += kD1 + "  " + n + "\n";
        // Written as the cell holds it, a backslash included: only a line
        // feed would take the escaped form.
        expected.prepend("  " + n + "\r\n");
    }
    LoadList(QStringLiteral("in.md5"), list);
    SaveTo(PathOf("out.md5"));
    EXPECT_EQ(ReadFile(PathOf("out.md5")), expected);
}

} // namespace
