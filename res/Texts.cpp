#include "Texts.h"

namespace res::text {

QString AlgorithmFoundText(const QString& algorithm)
{
    return QStringLiteral("These digests are %1, found from the first file.").arg(algorithm);
}

QString NotAChecksumListText(const QString& listName)
{
    return QStringLiteral("No line of %1 is a checksum line.").arg(listName);
}

QString SignatureNotListText(const QString& signatureName, const QString& listName)
{
    return QStringLiteral("%1 is a signature; open the list it signs: %2").arg(signatureName, listName);
}

QString OpenSignedListText()
{
    return QStringLiteral("Open the Signed List");
}

// Find New Files.
QString NewFileText()
{
    return QStringLiteral("New File");
}

QString MovedToText(const QString& newName)
{
    return QStringLiteral("File Moved to %1").arg(newName);
}

QString AuditCountsText(long long modified, long long unread, long long added, long long moved, long long files)
{
    return QStringLiteral("%1 modified, %2 missing or unreadable, %3 new, %4 moved, of %5 files")
        .arg(modified)
        .arg(unread)
        .arg(added)
        .arg(moved)
        .arg(files);
}

QString ManyFoldersText(const QString& folder, long long folders)
{
    return QStringLiteral("The list names files across the whole system: %1 has more than %2 folders to look "
                          "through for new files. Go on?")
        .arg(folder)
        .arg(folders);
}

QString LeftOutOfSaveText(long long files)
{
    return QStringLiteral("%1 of the files have no digest yet (not checked, or unreadable) and will be left out "
                          "of the list. Save anyway?")
        .arg(files);
}

QString NoListToCompareText()
{
    return QStringLiteral("Find New Files compares a list's folder with the list: open a checksum list first.");
}

} // namespace res::text
