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

QString NoDisplayText(const QString& reason)
{
    return QStringLiteral("velmora: cannot open a display (%1); --check and --digest work without one").arg(reason);
}

// The check list's boxes.

QString NotAListText(const QString& path, std::int64_t line)
{
    return path + QStringLiteral(" is not a checksum list: line ") + QString::number(line)
           + QStringLiteral(" is longer than 1 MiB.");
}

QString ChangedWhileReadText(const QString& path)
{
    return path + QStringLiteral(" changed while it was being read.");
}

QString CantOpenText(const QString& fileName)
{
    return fileName + QStringLiteral("Can't Open File Please Check it");
}

namespace {

// `head`, a blank line, the reasons one a line, and "... and M more." for
// those of `count` not named.
QString WithReasons(QString head, std::int64_t count, const QStringList& first)
{
    head += QLatin1Char('\n');
    for (const QString& reason : first)
        head += QLatin1Char('\n') + reason;
    if (count > first.size())
        head += QStringLiteral("\n... and ") + QString::number(count - first.size()) + QStringLiteral(" more.");
    return head;
}

} // namespace

QString UnreadFilesText(std::int64_t count, const QStringList& first)
{
    return WithReasons(count == 1 ? QStringLiteral("1 file could not be read:")
                                  : QString::number(count) + QStringLiteral(" files could not be read:"),
                       count, first);
}

QString UnreadFoldersText(std::int64_t count, const QStringList& first)
{
    return WithReasons(count == 1 ? QStringLiteral("1 folder could not be read:")
                                  : QString::number(count) + QStringLiteral(" folders could not be read:"),
                       count, first);
}

QString ProgressTallyText(std::int64_t passed, std::int64_t modified)
{
    return QStringLiteral("Passed: %1    Modified: %2").arg(passed).arg(modified);
}

QString CheckListAccessibleName()
{
    return QStringLiteral("Check list");
}

QString CheckListAccessibleDescription()
{
    return QStringLiteral("The files, their digests and whether each still matches its list");
}

QString MessageBarAccessibleName()
{
    return QStringLiteral("Message");
}

QString MessageBarCloseAccessibleName()
{
    return QStringLiteral("Close message");
}

QString ProgressBarAccessibleName()
{
    return QStringLiteral("Progress");
}

QString StopAccessibleDescription()
{
    return QStringLiteral("Stops the run; the rows not reached stay unchecked");
}

} // namespace res::text
