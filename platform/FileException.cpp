/*
 * Turns an errno value into a cause and a cause into a message naming the file. The constructor
 * builds that message once and keeps it as UTF-8, so what() has nothing left to do that could
 * throw.
 */
#include "FileException.h"

#include "Texts.h"

#include <cerrno>

// GetErrorMessage() runs while the object is still being built: m_what must stay declared after
// m_cause and m_strFileName, which it reads.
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
    // EAGAIN lands here too, so CFile::Open picks sharingViolation itself before it calls
    // FromErrno.
    default: return genericException;
    }
}

CFileException CFileException::FromErrno(int err, const QString& fileName)
{
    return CFileException(CauseFromErrno(err), err, fileName);
}

QString CFileException::CauseText(int cause)
{
    return res::text::FileErrorText(cause);
}

QString CFileException::GetErrorMessage() const
{
    QString text = CauseText(m_cause);
    if (text.isEmpty())
        text = CauseText(genericException);
    // Replace by hand: QString::arg would also expand "%1" inside the name.
    const QString name = m_strFileName.isEmpty() ? res::text::UnnamedFileText() : m_strFileName;
    // Only the first "%1" is replaced; a text without one stays as it is.
    const qsizetype at = text.indexOf(QLatin1String("%1"));
    if (at >= 0)
        text.replace(at, 2, name);
    return text;
}

const char* CFileException::what() const noexcept
{
    return m_what.constData();
}
