// DigestFile on real files: the known answers of the padding and read
// boundaries, files of every awkward size, and the files it must refuse.
#include "File.h"
#include "FileException.h"
#include "MD5Checksum.h"
#include "TestFiles.h"

#include <openssl/evp.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <future>
#include <random>

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

QString OpenSslDigest(const QByteArray& bytes)
{
    unsigned char out[EVP_MAX_MD_SIZE];
    unsigned len = 0;
    EXPECT_EQ(EVP_Digest(bytes.constData(), size_t(bytes.size()), out, &len, EVP_md5(), nullptr), 1);
    return QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(out), int(len)).toHex());
}

class DigestFileTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }

    QString Path(const QString& name) const { return m_dir.filePath(name); }

    QString Make(const QString& name, const QByteArray& bytes)
    {
        const QString path = Path(name);
        testfiles::Write(path, bytes);
        return path;
    }

    QTemporaryDir m_dir;
};

// Files of the byte 0x61 ('a'), sized to hit the padding and the 1024-byte
// read boundaries.
TEST_F(DigestFileTest, KnownAnswersForFilesOfTheLetterA)
{
    const struct {
        int size;
        const char* digest;
    } rows[] = {
        {0, "d41d8cd98f00b204e9800998ecf8427e"},
        {3, "900150983cd24fb0d6963f7d28e17f72"},
        {55, "ef1772b6dff9a122358552954ad0df65"},
        {56, "3b0c8ac703f828b04c6c197006d17218"},
        {63, "b06521f39153d618550606be297466d5"},
        {64, "014842d480b571495a4a0363793f7367"},
        {1024, "c9a34cfc85d982698c6ac89f76071abd"},
        {1025, "ae187e1febee2a150b64849c32d566ca"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.size);
        // The three-byte row is the text "abc", as in the standard's suite.
        const QByteArray bytes = row.size == 3 ? QByteArray("abc") : QByteArray(row.size, 'a');
        const QString path = Make(QStringLiteral("a%1").arg(row.size), bytes);
        EXPECT_EQ(CMD5Checksum::DigestFile(path), QLatin1String(row.digest));
        EXPECT_FALSE(testfiles::IsOpen(path));
    }
}

// Random contents of sizes around every boundary the reading path has: the
// 64-byte block, the 1024-byte request and the file buffer behind it.
TEST_F(DigestFileTest, AgreesWithOpenSslAcrossReadBoundaries)
{
    const int buf = int(CFile::kBufferSize);
    std::mt19937 rng(7);
    for (const int size : {1, 64, 1023, 1024, 1025, 2048, 4097, buf - 1, buf, buf + 1,
                           2 * buf + 1000, int(rng() % 3000000)}) {
        SCOPED_TRACE(size);
        QByteArray bytes(size, '\0');
        for (char& c : bytes)
            c = char(rng());
        const QString path = Make(QStringLiteral("r%1").arg(size), bytes);
        const QString text = CMD5Checksum::DigestFile(path);
        EXPECT_EQ(text, OpenSslDigest(bytes));
        EXPECT_EQ(CMD5Checksum::DigestFile(path), text) << "a second call gives the same text";
    }
}

// Linux paths have no 260-character limit, and names are UTF-8 on disk.
TEST_F(DigestFileTest, LongPathsAndNonAsciiNamesAreDigested)
{
    QString folder = m_dir.path();
    for (int i = 0; i < 8; ++i)
        folder += QLatin1Char('/') + QString(40, QChar(u'd')) + QString::number(i);
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString longPath = folder + QStringLiteral("/abc.txt");
    ASSERT_GT(longPath.size(), 300);
    testfiles::Write(longPath, "abc");
    EXPECT_EQ(CMD5Checksum::DigestFile(longPath), QLatin1String("900150983cd24fb0d6963f7d28e17f72"));

    const QString name = Make(QStringLiteral("Prüfsumme 校验 %1.md5"), "abc");
    EXPECT_EQ(CMD5Checksum::DigestFile(name), QLatin1String("900150983cd24fb0d6963f7d28e17f72"));
}

// DigestStream starts where the file stands and leaves it open.
TEST_F(DigestFileTest, DigestStreamReadsFromTheCurrentPositionAndKeepsTheFileOpen)
{
    const QString path = Make(QStringLiteral("xabc"), "xyzabc");
    CFile file(path);
    char skip[3];
    ASSERT_EQ(file.Read(skip, 3), 3u);
    EXPECT_EQ(CMD5Checksum::DigestStream(file), QLatin1String("900150983cd24fb0d6963f7d28e17f72"));
    EXPECT_TRUE(testfiles::IsOpen(path));
    EXPECT_EQ(file.Read(skip, 3), 0u) << "still open, at its end";
}

struct Refusal {
    const char* what;
    int cause;
    const char* message;   // "%1" stands for the path
};

void ExpectRefused(const QString& path, const Refusal& r)
{
    SCOPED_TRACE(r.what);
    const auto before = testfiles::OpenDescriptors();
    try {
        const QString text = CMD5Checksum::DigestFile(path);
        ADD_FAILURE() << "digested: " << text.toStdString();
    } catch (const CFileException& e) {
        EXPECT_EQ(e.m_cause, r.cause);
        EXPECT_EQ(e.m_strFileName, path);
        QString expected = QString::fromUtf8(r.message);
        expected.replace(QLatin1String("%1"), path);
        EXPECT_EQ(e.GetErrorMessage(), expected);
    }
    EXPECT_EQ(testfiles::OpenDescriptors(), before) << "no descriptor left behind";
}

TEST_F(DigestFileTest, FilesThatCannotBeOpenedThrowWithTheirCauseAndName)
{
    const QString file = Make(QStringLiteral("plain"), "abc");
    const QString tooLong = Path(QString(300, QChar(u'n')));
    ExpectRefused(Path(QStringLiteral("missing")),
                  {"missing file", CFileException::fileNotFound, "%1 was not found."});
    ExpectRefused(file + QStringLiteral("/below"),
                  {"below a file", CFileException::fileNotFound, "%1 was not found."});
    ExpectRefused(m_dir.path(),
                  {"folder", CFileException::accessDenied, "Access to %1 was denied."});
    ExpectRefused(QStringLiteral("/dev/null"),
                  {"device", CFileException::accessDenied, "Access to %1 was denied."});
    ExpectRefused(tooLong,
                  {"name too long", CFileException::badPath, "%1 contains an invalid path."});
    ExpectRefused(QString(),
                  {"empty name", CFileException::fileNotFound, "an unnamed file was not found."});
}

// A FIFO that nobody writes to would block a plain open or read forever.
TEST_F(DigestFileTest, FifoIsRefusedAtOnce)
{
    const QString fifo = Path(QStringLiteral("fifo"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    auto result = std::async(std::launch::async, [&] {
        try {
            CMD5Checksum::DigestFile(fifo);
            return -1;
        } catch (const CFileException& e) {
            return e.m_cause;
        }
    });
    if (result.wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
        // Unblock the reader so the test can end, then fail.
        const int w = ::open(QFile::encodeName(fifo).constData(), O_WRONLY | O_NONBLOCK);
        if (w >= 0)
            ::close(w);
        FAIL() << "DigestFile blocked on a FIFO";
    }
    EXPECT_EQ(result.get(), CFileException::accessDenied);
}

TEST_F(DigestFileTest, SocketIsRefused)
{
    const QString path = Path(QStringLiteral("sock"));
    const int s = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(s, 0);
    sockaddr_un addr {};
    addr.sun_family = AF_UNIX;
    const QByteArray native = QFile::encodeName(path);
    ASSERT_LT(size_t(native.size()), sizeof addr.sun_path);
    std::memcpy(addr.sun_path, native.constData(), size_t(native.size()));
    ASSERT_EQ(::bind(s, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    EXPECT_THROW(CMD5Checksum::DigestFile(path), CFileException);
    ::close(s);
}

// Other writers are refused: a file that another descriptor holds open for
// writing is not digested, as on a system with sharing modes.
TEST_F(DigestFileTest, FileOpenForWritingIsASharingViolation)
{
    const QString path = Make(QStringLiteral("busy.iso"), "abc");
    {
        // The refusal rests on file leases; some file systems have none.
        const int r = ::open(QFile::encodeName(path).constData(), O_RDONLY);
        ASSERT_GE(r, 0);
        const bool leases = ::fcntl(r, F_SETLEASE, F_RDLCK) == 0;
        ::close(r);
        if (!leases)
            GTEST_SKIP() << "no file leases here: " << std::strerror(errno);
    }
    const int w = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_APPEND);
    ASSERT_GE(w, 0);
    ExpectRefused(path, {"open for writing", CFileException::sharingViolation,
                         "A sharing violation occurred while accessing %1."});
    ::close(w);
    EXPECT_EQ(CMD5Checksum::DigestFile(path), QLatin1String("900150983cd24fb0d6963f7d28e17f72"));
}

} // namespace
