// The checksum-list reader and writer: line ends, bytes kept as they are,
// lines of any length, and a save that never leaves a half-written file.
#include "CheckTestSupport.h"
#include "FileException.h"
#include "FileName.h"
#include "ListFile.h"

#include <QDir>
#include <QFile>

using namespace checktest;

namespace {

QList<QByteArray> ReadAll(const QString& path)
{
    CListFileReader reader(path);
    QList<QByteArray> lines;
    QByteArray line;
    while (reader.ReadString(line))
        lines << line;
    return lines;
}

class ListFiles : public CheckFixture {};

struct ReadCase {
    const char* name;
    QByteArray bytes;
    QList<QByteArray> lines;
};

// A case shows by its name in test lists and failure messages; its bytes
// may be long or unprintable.
void PrintTo(const ReadCase& c, std::ostream* os)
{
    *os << c.name;
}

class ListFileReader : public CheckFixture, public ::testing::WithParamInterface<ReadCase> {};

TEST_P(ListFileReader, CutsLinesAsTheListFormatSays)
{
    const ReadCase& c = GetParam();
    WriteFile(PathOf("list"), c.bytes);
    EXPECT_EQ(ReadAll(PathOf("list")), c.lines);
}

const QByteArray kBig(300000, 'q');   // longer than the reader's chunk

INSTANTIATE_TEST_SUITE_P(
    Lines, ListFileReader,
    ::testing::Values(
        ReadCase{"Empty", "", {}},
        ReadCase{"OneLineWithoutEnd", "abc", {"abc"}},
        ReadCase{"OneLineWithLf", "abc\n", {"abc"}},
        ReadCase{"OneLineWithCrLf", "abc\r\n", {"abc"}},
        ReadCase{"EmptyLinesAreLines", "\n\r\n\n", {"", "", ""}},
        ReadCase{"LoneCrStaysInTheLine", "a\rb\n\rc\r", {"a\rb", "\rc\r"}},
        ReadCase{"CrCrLfKeepsOneCr", "a\r\r\n", {"a\r"}},
        ReadCase{"BytesAreKept", QByteArray("\xe9\xff\x80\x01", 4) + "\n",
                 {QByteArray("\xe9\xff\x80\x01", 4)}},
        ReadCase{"Utf8IsKept", "\xc3\xa9\n", {"\xc3\xa9"}},
        ReadCase{"NulIsAByte", QByteArray("a\0b\n", 4), {QByteArray("a\0b", 3)}},
        // A mark at the very start is a Windows editor's, no part of the
        // first line; anywhere else it is a name's own bytes.
        ReadCase{"LeadingByteOrderMarkIsDropped", "\xef\xbb\xbfx\n\xef\xbb\xbfy\n", {"x", "\xef\xbb\xbfy"}},
        ReadCase{"LongLines", kBig + "\r\n" + kBig + "x", {kBig, kBig + "x"}}),
    [](const ::testing::TestParamInfo<ReadCase>& param) { return std::string(param.param.name); });

TEST_F(ListFiles, ReaderJoinsALineEndSplitAcrossTheReadChunks)
{
    // CR as the last byte of one chunk and LF as the first of the next, at
    // every offset around the chunk sizes the reader might use.
    for (int size : {65535, 65536, 65537, 262143, 262144, 262145}) {
        SCOPED_TRACE(size);
        QByteArray first(size - 1, 'a');
        first += '\r';
        const QByteArray bytes = first + "\nnext\r\n";
        WriteFile(PathOf("split"), bytes);
        const QList<QByteArray> lines = ReadAll(PathOf("split"));
        ASSERT_EQ(lines.size(), 2);
        EXPECT_EQ(lines[0], QByteArray(size - 1, 'a'));
        EXPECT_EQ(lines[1], "next");
    }
}

// The line-length limit: a line may hold up to kMaxLineBytes bytes without
// its line end, whatever the line end, and wherever it stands in the file.
struct LimitCase {
    const char* name;
    QByteArray bytes;
    int lines;          // lines read when the file passes
    int64_t tooLong;    // else the number of the line over the limit
};

TEST_F(ListFiles, ReaderTakesLinesUpToOneMebibyteAndRefusesLonger)
{
    const int m = static_cast<int>(CListFileReader::kMaxLineBytes);
    ASSERT_EQ(m, 1048576);
    const QByteArray limit(m, 'x');
    const QByteArray over(m + 1, 'x');
    const LimitCase cases[] = {
        {"limit, LF", "ab\n" + limit + "\nc", 3, 0},
        {"limit, CR LF", limit + "\r\n", 1, 0},
        {"limit, last line without end", "a\n" + limit, 2, 0},
        // The CR as the last byte of a 256 KiB read, its LF in the next.
        {"limit, CR LF split between reads", QByteArray(262142, 'a') + "\n" + limit + "\r\nb\r\n", 3, 0},
        {"one over, LF", "a\nb\n" + over + "\nc\n", 0, 3},
        {"one over, CR LF", over + "\r\n", 0, 1},
        {"one over, last line without end", "a\n" + over, 0, 2},
        {"limit and a CR that ends no line", limit + "\r", 0, 1},
        {"limit, CR, CR LF", limit + "\r\r\n", 0, 1},
        {"two MiB of NUL bytes", QByteArray(2 * m, '\0'), 0, 1},
    };
    for (const LimitCase& c : cases) {
        SCOPED_TRACE(c.name);
        WriteFile(PathOf("list"), c.bytes);
        CListFileReader reader(PathOf("list"));
        QByteArray line;
        int read = 0;
        try {
            while (reader.ReadString(line)) {
                ++read;
                EXPECT_LE(line.size(), m);
            }
            EXPECT_EQ(c.tooLong, 0) << "no line refused";
            EXPECT_EQ(read, c.lines);
        } catch (const CListLineTooLong& e) {
            EXPECT_EQ(e.m_nLine, c.tooLong);
            EXPECT_EQ(read, c.tooLong - 1);
        }
    }
}

TEST_F(ListFiles, ReaderStopsAtTheSizeTheListHadWhenOpened)
{
    // Another program still appending, past a chunk's worth, ends nothing.
    WriteFile(PathOf("growing"), "one\ntwo\n");
    CListFileReader reader(PathOf("growing"));
    QFile more(PathOf("growing"));
    ASSERT_TRUE(more.open(QIODevice::Append));
    more.write("three\n" + QByteArray(3 << 20, 'x') + "\n");
    more.close();
    QByteArray line;
    QList<QByteArray> lines;
    while (reader.ReadString(line))
        lines << line;
    EXPECT_EQ(lines, (QList<QByteArray>{"one", "two"}));
}

TEST_F(ListFiles, ReaderRefusesAMissingFileAndAFolder)
{
    try {
        CListFileReader reader(PathOf("missing"));
        FAIL() << "no exception";
    } catch (const CFileException& e) {
        EXPECT_EQ(e.m_cause, CFileException::fileNotFound);
        EXPECT_EQ(e.m_strFileName, PathOf("missing"));
    }
    EXPECT_THROW(CListFileReader reader(m_tmp.path()), CFileException);
}

TEST_F(ListFiles, WriterWritesTextAsUtf8AndReservedCharactersAsTheirBytes)
{
    {
        CListFileWriter writer(PathOf("out"));
        writer.WriteString(QString(QChar(0xe9)) + QChar(0xff) + QChar(0));   // U+00E9 U+00FF NUL
        writer.WriteString(u"|");
        writer.WriteString(QString::fromUtf8("\xd1\x84\xf0\x9f\x98\x80"));   // U+0444, an emoji
        writer.WriteString(u"|caf\xdce9|\xd800|\r\n");   // byte 0xE9; a lone high surrogate
        writer.Commit();
    }
    EXPECT_EQ(ReadFile(PathOf("out")),
              QByteArray("\xc3\xa9\xc3\xbf\0|\xd1\x84\xf0\x9f\x98\x80|caf\xe9|\xef\xbf\xbd|\r\n", 24));
}

TEST_F(ListFiles, WriterReplacesAFileWhoseNameIsNotUtf8)
{
    // Qt cannot spell this path; the bytes of it are written to all the same.
    const QByteArray dirBytes = QFile::encodeName(m_tmp.path());
    const QByteArray target = dirBytes + "/caf\xe9.md5";
    WriteFile(FileName::Decode(target), "old\n");
    {
        CListFileWriter writer(FileName::Decode(target));
        writer.WriteString(u"unsaved");
        EXPECT_EQ(RawEntries(dirBytes).size(), 1);   // the new file has no name yet
    }
    EXPECT_EQ(ReadFile(FileName::Decode(target)), "old\n");
    {
        CListFileWriter writer(FileName::Decode(target));
        writer.WriteString(u"new\r\n");
        writer.Commit();
    }
    EXPECT_EQ(ReadFile(FileName::Decode(target)), "new\r\n");
    EXPECT_EQ(RawEntries(dirBytes), QList<QByteArray>{"caf\xe9.md5"});
}

TEST_F(ListFiles, WriterReplacesTheFileOnlyOnCommit)
{
    WriteFile(PathOf("list"), "old contents\n");
    {
        CListFileWriter writer(PathOf("list"));
        writer.WriteString(QString(3 << 20, QLatin1Char('n')));   // more than one flush
        // No commit: the old file stays.
    }
    EXPECT_EQ(ReadFile(PathOf("list")), "old contents\n");
    EXPECT_EQ(QDir(m_tmp.path()).entryList(QDir::Files), QStringList{"list"});
    {
        CListFileWriter writer(PathOf("list"));
        writer.WriteString(u"new\r\n");
        writer.Commit();
    }
    EXPECT_EQ(ReadFile(PathOf("list")), "new\r\n");
    EXPECT_EQ(QDir(m_tmp.path()).entryList(QDir::Files), QStringList{"list"});
}

TEST_F(ListFiles, WriterThatCannotCreateNamesTheFile)
{
    const QString path = PathOf("no such folder/MD5SUMS");
    try {
        CListFileWriter writer(path);
        FAIL() << "no exception";
    } catch (const CFileException& e) {
        EXPECT_EQ(e.m_strFileName, path);
        EXPECT_TRUE(e.GetErrorMessage().contains(path)) << e.GetErrorMessage().toStdString();
    }
}

} // namespace
