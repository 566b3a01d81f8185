// CFile: 1024-byte requests served from a large buffer, the end of the file,
// and a closed file.
#include "File.h"
#include "FileException.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <vector>

namespace {

class CFileTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }

    QString Make(qsizetype size)
    {
        m_bytes = QByteArray(size, '\0');
        for (qsizetype i = 0; i < size; ++i)
            m_bytes[i] = char((i * 131) ^ (i >> 9));
        const QString path = m_dir.filePath(QStringLiteral("f%1").arg(size));
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        EXPECT_EQ(f.write(m_bytes), size);
        return path;
    }

    QTemporaryDir m_dir;
    QByteArray m_bytes;
};

// Requests of any size read the file in order, whole, however they fall
// across the internal buffer; only the end gives 0, and it keeps giving 0.
TEST_F(CFileTest, ReadsTheWholeFileInOrder)
{
    const qsizetype buf = qsizetype(CFile::kBufferSize);
    for (const qsizetype size : {qsizetype(0), qsizetype(1), qsizetype(1024), buf, buf + 1, 3 * buf + 5})
        for (const uint32_t request : {1u, 1000u, 1024u, uint32_t(CFile::kDirectRead), uint32_t(buf) + 7u}) {
            SCOPED_TRACE(testing::Message() << "size " << size << ", request " << request);
            CFile file(Make(size));
            QByteArray got;
            std::vector<char> chunk(request);
            while (const uint32_t n = file.Read(chunk.data(), request)) {
                ASSERT_LE(n, request);
                got.append(chunk.data(), n);
                if (got.size() < size) {
                    ASSERT_EQ(n, request) << "only the last piece is short";
                }
            }
            EXPECT_EQ(got, m_bytes);
            EXPECT_EQ(file.Read(chunk.data(), request), 0u);
        }
}

// The size at open only spares the read that would find the end: bytes
// appended after the open are still read, through the buffer or straight
// into the caller's memory alike.
TEST_F(CFileTest, BytesAppendedAfterTheOpenAreReadToo)
{
    for (const uint32_t request : {1024u, uint32_t(CFile::kDirectRead)}) {
        SCOPED_TRACE(testing::Message() << "request " << request);
        const QString path = Make(5000);
        CFile file(path);
        QFile more(path);
        ASSERT_TRUE(more.open(QIODevice::Append));
        ASSERT_EQ(more.write("tail"), 4);
        more.close();
        QByteArray got;
        std::vector<char> chunk(request);
        while (const uint32_t n = file.Read(chunk.data(), request))
            got.append(chunk.data(), n);
        EXPECT_EQ(got, m_bytes + "tail");
    }
}

TEST_F(CFileTest, ReadAfterCloseThrowsAndCloseTwiceIsHarmless)
{
    const QString path = Make(10);
    CFile file(path);
    file.Close();
    file.Close();
    char c;
    try {
        file.Read(&c, 1);
        FAIL() << "read from a closed file";
    } catch (const CFileException& e) {
        EXPECT_EQ(e.m_cause, CFileException::invalidFile);
        EXPECT_EQ(e.m_strFileName, path);
    }
}

TEST_F(CFileTest, OpenFailureCarriesThePathAsGiven)
{
    const QString path = m_dir.path() + QStringLiteral("/./missing");
    try {
        CFile file(path);
        FAIL() << "opened a missing file";
    } catch (const CFileException& e) {
        EXPECT_EQ(e.m_cause, CFileException::fileNotFound);
        EXPECT_EQ(e.m_lOsError, ENOENT);
        EXPECT_EQ(e.m_strFileName, path);
    }
    try {
        CFile file(QString::fromUtf8("a\0b", 3));
        FAIL() << "opened a name with a NUL in it";
    } catch (const CFileException& e) {
        EXPECT_EQ(e.m_cause, CFileException::badPath);
    }
}

} // namespace
