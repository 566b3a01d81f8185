/*
 * Turns a cause or an errno value into a throwable error whose message names the file. FromErrno
 * picks the cause through CauseFromErrno, and the constructor builds the message from the cause's
 * template and the name, keeping it as UTF-8. what() hands out that stored text, so a later change
 * to the public fields does not reach it, while GetErrorMessage builds its text from the fields on
 * each call.
 */
#include "FileException.h"

#include <array>
#include <cerrno>

namespace {

constexpr std::array<const char*, 15> kCauseTexts = {
    "No error occurred.",
    "An unknown error occurred while accessing %1.",
    "%1 was not found.",
    "%1 contains an invalid path.",
    "%1 could not be opened because there are too many open files.",
    "Access to %1 was denied.",
    "An invalid file handle was associated with %1.",
    "%1 could not be removed because it is the current directory.",
    "%1 could not be created because the directory is full.",
    "Seek failed on %1",
    "A hardware I/O error was reported while accessing %1.",
    "A sharing violation occurred while accessing %1.",
    "A locking violation occurred while accessing %1.",
    "Disk full while accessing %1.",
    "An attempt was made to access %1 past its end.",
};

} // namespace

// Initialising m_what calls a member function that reads m_cause and m_strFileName. That works
// because members are initialised in declaration order and m_what is declared last.
CFileException::CFileException(int cause, int osError, const QString& fileName)
    : m_cause(cause), m_lOsError(osError), m_strFileName(fileName),
      m_what(GetErrorMessage().toUtf8())
{
}

int CFileException::CauseFromErrno(int err)
{
    switch (err) {
    case 0: return none;
    case ENOENT:
    case ENOTDIR: return fileNotFound;
    case EACCES:
    case EPERM:
    case EROFS:   // a read-only file system refuses as a read-only file does
    case EISDIR: return accessDenied;
    case EMFILE:
    case ENFILE: return tooManyOpenFiles;
    case ENOSPC:
    case EDQUOT: return diskFull;
    case EIO: return hardIO;
    case ENAMETOOLONG:
    case ELOOP: return badPath;
    case EBADF: return invalidFile;
    case ESPIPE: return badSeek;
    case ETXTBSY: return sharingViolation;
    default: return genericException;
    }
}

CFileException CFileException::FromErrno(int err, const QString& fileName)
{
    return CFileException(CauseFromErrno(err), err, fileName);
}

QString CFileException::CauseText(int cause)
{
    if (cause < 0 || cause >= static_cast<int>(kCauseTexts.size()))
        return QString();
    return QString::fromLatin1(kCauseTexts[static_cast<size_t>(cause)]);
}

QString CFileException::GetErrorMessage() const
{
    // A number outside the table yields empty text, so a cause of 99 reads as the generic message.
    QString text = CauseText(m_cause);
    if (text.isEmpty())
        text = CauseText(genericException);
    // Replace by hand: QString::arg would also expand "%1" inside the name.
    const QString name = m_strFileName.isEmpty() ? QStringLiteral("an unnamed file") : m_strFileName;
    // The text for none has no placeholder; the index is then -1 and the text stays as it is.
    const qsizetype at = text.indexOf(QLatin1String("%1"));
    if (at >= 0)
        text.replace(at, 2, name);
    return text;
}

const char* CFileException::what() const noexcept
{
    return m_what.constData();
}
