// CFileException: the cause of an OS error and the message built from it.
#include "FileException.h"

#include <gtest/gtest.h>

#include <cerrno>

namespace {

// Follows a file error from errno number to cause, from cause to message, and through a throw and
// a copy. FromErrno has to agree with CauseFromErrno while keeping the raw number and the file
// name in the exception. GetErrorMessage and what() are then checked to give the same text, one as
// a QString and the other as UTF-8 bytes, with the file name put in whole.
TEST(CFileException, CauseOfEachErrno)
{
    // Several numbers share one cause, as ENOENT and ENOTDIR both give fileNotFound. Numbers
    // without a cause of their own, including the made-up 12345, fall back to genericException.
    const struct {
        int err;
        int cause;
    } rows[] = {
        {ENOENT, CFileException::fileNotFound},
        {ENOTDIR, CFileException::fileNotFound},
        {EACCES, CFileException::accessDenied},
        {EPERM, CFileException::accessDenied},
        {EISDIR, CFileException::accessDenied},
        {EROFS, CFileException::accessDenied},
        {EMFILE, CFileException::tooManyOpenFiles},
        {ENFILE, CFileException::tooManyOpenFiles},
        {ENOSPC, CFileException::diskFull},
        {EIO, CFileException::hardIO},
        {ENAMETOOLONG, CFileException::badPath},
        {ELOOP, CFileException::badPath},
        {EINVAL, CFileException::genericException},
        {EXDEV, CFileException::genericException},
        {ENXIO, CFileException::genericException},
        {12345, CFileException::genericException},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.err);
        EXPECT_EQ(CFileException::CauseFromErrno(row.err), row.cause);
        const CFileException e = CFileException::FromErrno(row.err, QStringLiteral("/f"));
        EXPECT_EQ(e.m_cause, row.cause);
        // The raw number is kept because the cause alone cannot tell EACCES from EPERM: both
        // become accessDenied.
        EXPECT_EQ(e.m_lOsError, row.err);
        EXPECT_EQ(e.m_strFileName, QStringLiteral("/f"));
    }
}

// Every cause's text, with the name in place of "%1".
TEST(CFileException, MessageOfEachCauseNamesTheFile)
{
    // The index is the cause's numeric value, so the order here must follow the enumerators. With
    // fifteen texts the loop fits only while endOfFile is 14; a new cause needs its text at the
    // matching place. The first text has no room for a name, so the one passed in does not appear.
    const char* texts[] = {
        "No error occurred.",
        "An unknown error occurred while accessing /d/f.",
        "/d/f was not found.",
        "/d/f contains an invalid path.",
        "/d/f could not be opened because there are too many open files.",
        "Access to /d/f was denied.",
        "An invalid file handle was associated with /d/f.",
        "/d/f could not be removed because it is the current directory.",
        "/d/f could not be created because the directory is full.",
        "Seek failed on /d/f",
        "A hardware I/O error was reported while accessing /d/f.",
        "A sharing violation occurred while accessing /d/f.",
        "A locking violation occurred while accessing /d/f.",
        "Disk full while accessing /d/f.",
        "An attempt was made to access /d/f past its end.",
    };
    for (int cause = 0; cause <= CFileException::endOfFile; ++cause) {
        SCOPED_TRACE(cause);
        const CFileException e(cause, 0, QStringLiteral("/d/f"));
        EXPECT_EQ(e.GetErrorMessage(), QString::fromUtf8(texts[cause]));
        EXPECT_STREQ(e.what(), texts[cause]);
    }
}

TEST(CFileException, NamesThatNeedCare)
{
    const struct {
        const char* what;
        QString name;
        // Null means the expected text is built from the name in the loop, which spares writing
        // out the 601-character path.
        const char* message;
    } rows[] = {
        {"empty name", QString(), "an unnamed file was not found."},
        // The name is put in once; a "%1" inside it is left as it is.
        {"name with %1", QStringLiteral("/tmp/%1 and %2"), "/tmp/%1 and %2 was not found."},
        {"long name", QStringLiteral("/") + QString(600, QChar(u'x')), nullptr},
        {"non-ASCII name", QStringLiteral("/home/jürgen/校验.md5"),
         "/home/jürgen/校验.md5 was not found."},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        const CFileException e(CFileException::fileNotFound, ENOENT, row.name);
        // For the long name this is 601 characters plus " was not found.", well past the 511 at
        // which the command route's box cuts a message. The exception itself keeps it all.
        const QString expected = row.message ? QString::fromUtf8(row.message)
                                             : row.name + QStringLiteral(" was not found.");
        EXPECT_EQ(e.GetErrorMessage(), expected) << "the name is never cut";
        // what() has to be read as UTF-8, or the non-ASCII name would not compare equal.
        EXPECT_EQ(QString::fromUtf8(e.what()), expected);
        EXPECT_EQ(e.m_strFileName, row.name);
    }
}

// It travels by value: a copy says the same.
TEST(CFileException, CopiesCarryEverything)
{
    // It starts with another cause, number and name, so the values checked below can only have
    // come from the assignment.
    CFileException copy(CFileException::none, 0, QString());
    try {
        throw CFileException(CFileException::accessDenied, EACCES, QStringLiteral("/x"));
    } catch (const CFileException& e) {
        copy = e;
    }
    EXPECT_EQ(copy.m_cause, CFileException::accessDenied);
    EXPECT_EQ(copy.m_lOsError, EACCES);
    // The thrown object is gone once the catch block ends, so the copy must hold its own text for
    // what() to point to.
    EXPECT_STREQ(copy.what(), "Access to /x was denied.");
}

} // namespace
