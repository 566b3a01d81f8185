// Lists written on Windows: a byte-order mark, backslashes for folders and
// names in Windows-1252, each found as rhash -c finds them.
#include "CheckTestSupport.h"
#include "RowState.h"
#include "WindowsNames.h"

using namespace checktest;

namespace {

TEST(WindowsNames, OtherSpellingsOfANameThatIsNotFound)
{
    const struct {
        QByteArray name;
        std::vector<QByteArray> others;
    } cases[] = {
        {"plain.txt", {}},
        {"sub\\file.txt", {"sub/file.txt"}},
        {"a/b\\c", {}},   // a slash says it was written here: the backslash is a name's own
        {"caf\xe9", {"caf\xc3\xa9"}},
        {"\x80\x9f\x81", {"\xe2\x82\xac\xc5\xb8\xc2\x81"}},   // the euro, Y-diaeresis and an undefined byte
        {"d\\caf\xe9", {"d/caf\xe9", "d\\caf\xc3\xa9", "d/caf\xc3\xa9"}},
        {"caf\xc3\xa9", {}},   // valid UTF-8 is taken as it is
    };
    for (const auto& c : cases)
        EXPECT_EQ(windowsnames::OtherSpellings(c.name), c.others) << c.name.toStdString();
}

class WindowsList : public CheckFixture
{
};

TEST_F(WindowsList, ByteOrderMarkBackslashesAndWindows1252NamesAllPass)
{
    QDir(Dir()).mkpath(QStringLiteral("sub"));
    WriteFile(PathOf("a"), kA);
    WriteFile(PathOf("sub/b"), kAbc);
    WriteFile(PathOf(FileName::Decode("caf\xc3\xa9")), kMessageDigest);
    const QByteArray list = "\xef\xbb\xbf" + kDigestA.toLatin1() + "  a\r\n" + kDigestAbc.toLatin1()
                            + " *sub\\b\r\n" + kDigestMessageDigest.toLatin1() + "  caf\xe9\r\n";
    WriteFile(PathOf("MD5SUMS"), list);
    m_ui.AnswerFileDialog(PathOf("MD5SUMS"));
    m_commands.OnOpenListFile();
    ASSERT_EQ(m_list.GetItemCount(), 3);
    // The rows keep the list's bytes as their names; their paths are the files found.
    EXPECT_EQ(FileName::Encode(m_list.GetItemText(0, 1)), QByteArray("caf\xe9"));
    EXPECT_EQ(m_list.GetItemText(0, 0), PathOf(FileName::Decode("caf\xc3\xa9")));
    EXPECT_EQ(m_list.GetItemText(1, 1), QStringLiteral("sub\\b"));
    EXPECT_EQ(m_list.GetItemText(1, 0), PathOf("sub/b"));
    EXPECT_EQ(m_list.GetItemText(2, 3), kDigestA);   // the mark is not part of the digest
    m_commands.OnRunCheck();
    for (int row = 0; row < 3; ++row)
        EXPECT_EQ(rowstate::StateOf(m_list, row), RowState::Passed) << row;
    EXPECT_TRUE(m_ui.boxes.empty());
}

TEST_F(WindowsList, AFileFoundAsListedIsNeverSwappedForAnotherSpelling)
{
    QDir(Dir()).mkpath(QStringLiteral("sub"));
    WriteFile(PathOf("sub\\b"), kA);   // a real name with a backslash
    WriteFile(PathOf("sub/b"), kAbc);
    WriteFile(PathOf("MD5SUMS"), kDigestA.toLatin1() + "  sub\\b\n");
    m_ui.AnswerFileDialog(PathOf("MD5SUMS"));
    m_commands.OnOpenListFile();
    ASSERT_EQ(m_list.GetItemCount(), 1);
    EXPECT_EQ(m_list.GetItemText(0, 0), PathOf("sub\\b"));
    m_commands.OnRunCheck();
    EXPECT_EQ(rowstate::StateOf(m_list, 0), RowState::Passed);
}

} // namespace
