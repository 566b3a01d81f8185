// File errors as the program reports them: a cause, the OS error number and the file's name.
#pragma once

#include <QString>
#include <exception>

class CFileException : public std::exception
{
public:
    // The causes, numbered as the messages in FileException.cpp are.
    enum Cause {
        none = 0,
        genericException = 1,
        fileNotFound = 2,
        badPath = 3,
        tooManyOpenFiles = 4,
        accessDenied = 5,
        invalidFile = 6,
        removeCurrentDir = 7,
        directoryFull = 8,
        badSeek = 9,
        hardIO = 10,
        sharingViolation = 11,
        lockViolation = 12,
        diskFull = 13,
        endOfFile = 14,
    };

    CFileException(int cause, int osError, const QString& fileName);

    // Maps an errno value onto a cause; unknown values give genericException.
    static int CauseFromErrno(int err);
    // Builds the exception for a failed system call on `fileName` from errno.
    static CFileException FromErrno(int err, const QString& fileName);

    // The cause's text with the file name in place of "%1", or
    // "an unnamed file" when the name is empty.
    QString GetErrorMessage() const;
    // The raw text of a cause, "%1" still in it; empty for an unknown cause.
    static QString CauseText(int cause);

    const char* what() const noexcept override;

    int m_cause;            // one of Cause
    int m_lOsError;         // errno of the failing call, 0 when none
    bool m_bNotRegular = false;   // refused unread as a device, FIFO or socket (accessDenied, EACCES)
    QString m_strFileName;  // the file concerned, exactly as the caller named it

private:
    QByteArray m_what;      // UTF-8 of GetErrorMessage(), kept alive for what()
};
