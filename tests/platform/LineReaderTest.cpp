// The one line reader, under both its rules (the window's CR LF and line
// limit, the command line's LF and no limit), over sources that give their
// bytes a few at a time: lines cut as the bytes say wherever the reads
// split them, a long line held whole, a pipe's first lines handed out again
// after a rewind, and a descriptor's read error.
#include "LineReader.h"

#include <QByteArray>
#include <QList>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <ostream>
#include <string>
#include <unistd.h>

namespace {

// Gives `bytes` at most `step` bytes a read (a pipe's short reads).
class SteppedSource final : public ILineSource
{
public:
    SteppedSource(QByteArray bytes, std::size_t step) : m_bytes(std::move(bytes)), m_step(step) {}
    std::size_t Read(char* into, std::size_t count) override
    {
        const std::size_t n = std::min({count, m_step, static_cast<std::size_t>(m_bytes.size()) - m_at});
        std::copy_n(m_bytes.constData() + m_at, n, into);
        m_at += n;
        ++reads;
        return n;
    }
    std::size_t Taken() const { return m_at; }
    int reads = 0;

private:
    QByteArray m_bytes;
    std::size_t m_step;
    std::size_t m_at = 0;
};

QList<QByteArray> ReadAll(CLineReader& reader)
{
    QList<QByteArray> lines;
    QByteArrayView line;
    while (reader.Next(line))
        lines << line.toByteArray();
    return lines;
}

// The window's rules, with a limit the long lines below stay within.
const CLineReader::Rules kWindow{CLineReader::LineEnd::CrLf, 8 << 20};
const CLineReader::Rules kCommandLine{CLineReader::LineEnd::Lf, 0};

struct Case {
    const char* name;
    QByteArray bytes;
    QList<QByteArray> crLf;   // lines under the window's rules
    QList<QByteArray> lf;     // under the command line's
};

void PrintTo(const Case& c, std::ostream* os)
{
    *os << c.name;
}

const QByteArray kLong(5 * 1024 * 1024 + 7, 'q');   // many reads, the buffer grown and given back

const Case kCases[] = {
    {"Empty", "", {}, {}},
    {"LastLineWithoutEnd", "a\nb", {"a", "b"}, {"a", "b"}},
    {"CrLfAndLf", "a\r\nb\nc\r\n", {"a", "b", "c"}, {"a\r", "b", "c\r"}},
    {"EmptyLines", "\n\r\n\n", {"", "", ""}, {"", "\r", ""}},
    {"LoneCrs", "a\rb\n\rc\r", {"a\rb", "\rc\r"}, {"a\rb", "\rc\r"}},
    {"CrCrLf", "a\r\r\n", {"a\r"}, {"a\r\r"}},
    {"NulAndHighBytes", QByteArray("a\0\xff\n", 4), {QByteArray("a\0\xff", 3)}, {QByteArray("a\0\xff", 3)}},
    {"ByteOrderMarkOnlyAtTheStart", "\xef\xbb\xbfx\n\xef\xbb\xbfy\n", {"x", "\xef\xbb\xbfy"}, {"x", "\xef\xbb\xbfy"}},
    {"ByteOrderMarkAlone", "\xef\xbb\xbf", {""}, {""}},
    {"LongLines", "s\n" + kLong + "\r\n" + kLong + "x", {"s", kLong, kLong + "x"}, {"s", kLong + "\r", kLong + "x"}},
};

class LineReaderCases : public ::testing::TestWithParam<Case> {};

TEST_P(LineReaderCases, CutsTheSameLinesHoweverTheReadsSplitThem)
{
    const Case& c = GetParam();
    for (const std::size_t step : {std::size_t{1}, std::size_t{2}, std::size_t{3}, std::size_t{4096},
                                   std::size_t{1} << 30}) {
        if (step < 4 && c.bytes.size() > 100000)
            continue;   // a byte a read over megabytes proves nothing more
        SCOPED_TRACE(step);
        SteppedSource forWindow(c.bytes, step), forCommandLine(c.bytes, step);
        CLineReader window(forWindow, kWindow), commandLine(forCommandLine, kCommandLine);
        EXPECT_EQ(ReadAll(window), c.crLf);
        EXPECT_EQ(ReadAll(commandLine), c.lf);
        EXPECT_EQ(forCommandLine.Taken(), static_cast<std::size_t>(c.bytes.size()));
    }
}

INSTANTIATE_TEST_SUITE_P(Lines, LineReaderCases, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& row) { return std::string(row.param.name); });

// The window's limit, and how little of a file it reads to refuse one: the
// line's bytes up to the limit and a CR, and one more read at most.
TEST(LineReader, RefusesALineOverTheLimitHavingReadLittleMore)
{
    constexpr std::size_t kLimit = 1000;
    const CLineReader::Rules rules{CLineReader::LineEnd::CrLf, kLimit};
    struct Row {
        const char* name;
        QByteArray bytes;
        int linesBefore;    // lines handed out first
        bool refused;
    };
    const QByteArray limit(kLimit, 'x');
    const Row rows[] = {
        {"AtTheLimitWithCrLf", "a\n" + limit + "\r\nb", 3, false},
        {"AtTheLimitLast", "a\n" + limit, 2, false},
        {"OneOver", "a\n" + limit + "x\n", 1, true},
        {"OneOverLast", limit + "x", 0, true},
        {"AtTheLimitAndALoneCr", limit + "\r", 0, true},
        {"Endless", "a\n" + QByteArray(64 * 1024 * 1024, 'z'), 1, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        SteppedSource source(row.bytes, 4096);
        CLineReader reader(source, rules);
        QByteArrayView line;
        int read = 0;
        try {
            while (reader.Next(line))
                ++read;
            EXPECT_FALSE(row.refused);
            EXPECT_EQ(read, row.linesBefore);
        } catch (const CListLineTooLong& e) {
            EXPECT_TRUE(row.refused);
            EXPECT_EQ(read, row.linesBefore);
            EXPECT_EQ(e.m_nLine, read + 1);
            EXPECT_LE(source.Taken(), 2 + kLimit + 1 + 4096);
        }
    }
}

// What a pipe is judged by is handed out again after the rewind, from the
// line the mark was set before, and reading goes on past it.
TEST(LineReader, RewindHandsTheMarkedLinesOutAgain)
{
    QByteArray bytes = "\xef\xbb\xbf" "first\n";
    for (int i = 0; i < 100000; ++i)
        bytes += "line " + QByteArray::number(i) + "\n";
    bytes += kLong;
    for (const bool fromStart : {true, false}) {
        SCOPED_TRACE(fromStart ? "marked at the start" : "marked after the first line");
        SteppedSource source(bytes, 1000);
        CLineReader reader(source, kCommandLine);
        QByteArrayView line;
        if (!fromStart) {
            ASSERT_TRUE(reader.Next(line));
        }
        reader.Mark();
        QList<QByteArray> judged;
        for (int i = 0; i < 50000 && reader.Next(line); ++i)
            judged << line.toByteArray();
        reader.Rewind();
        const QList<QByteArray> all = ReadAll(reader);
        ASSERT_GE(all.size(), judged.size());
        EXPECT_EQ(all.mid(0, judged.size()), judged);
        EXPECT_EQ(all.front(), fromStart ? QByteArray("first") : QByteArray("line 0"));
        EXPECT_EQ(all.size(), fromStart ? 100002 : 100001);
        EXPECT_EQ(all.back(), kLong);
    }
}

// A source whose input ends while marked: the held lines still come out.
TEST(LineReader, RewindAfterTheEndStillHandsTheLinesOut)
{
    SteppedSource source("a\nb\nc", 1);
    CLineReader reader(source, kCommandLine);
    reader.Mark();
    EXPECT_EQ(ReadAll(reader), (QList<QByteArray>{"a", "b", "c"}));
    reader.Rewind();
    EXPECT_EQ(ReadAll(reader), (QList<QByteArray>{"a", "b", "c"}));
    EXPECT_EQ(reader.LinesRead(), 3);
}

// A descriptor: a pipe read to its end, and a read that fails ends the
// input with its errno.
TEST(LineReader, DescriptorSourceReadsAPipeAndKeepsTheReadError)
{
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    ASSERT_EQ(::write(fds[1], "one\r\ntwo", 8), 8);
    ::close(fds[1]);
    CDescriptorSource pipe(fds[0]);
    CLineReader reader(pipe, kCommandLine);
    EXPECT_EQ(ReadAll(reader), (QList<QByteArray>{"one\r", "two"}));
    EXPECT_EQ(pipe.Error(), 0);
    ::close(fds[0]);

    const int folder = ::open("/", O_RDONLY | O_DIRECTORY);
    ASSERT_GE(folder, 0);
    CDescriptorSource bad(folder);
    CLineReader failing(bad, kCommandLine);
    EXPECT_EQ(ReadAll(failing), QList<QByteArray>{});
    EXPECT_EQ(bad.Error(), EISDIR);
    ::close(folder);
}

} // namespace
