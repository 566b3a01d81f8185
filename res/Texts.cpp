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

// The list beside a file, a digest from the clipboard, and listed files
// that are not here.
namespace res::text {

QString BesideMatchText(const QString& fileName, const QString& listName)
{
    return QStringLiteral("%1 matches the digest in %2.").arg(fileName, listName);
}

QString BesideMismatchText(const QString& fileName, const QString& listName)
{
    return QStringLiteral("%1 does NOT match the digest in %2.").arg(fileName, listName);
}

QString ClipboardMatchText(const QString& fileName)
{
    return QStringLiteral("The clipboard's digest matches %1.").arg(fileName);
}

QString ClipboardMismatchText(const QString& fileName)
{
    return QStringLiteral("The clipboard's digest does NOT match %1.").arg(fileName);
}

QString ClipboardNoDigestText()
{
    return QStringLiteral("The clipboard holds no digest: copy its hexadecimal digits or a whole checksum line.");
}

QString CompareNoRowText()
{
    return QStringLiteral("Select the file to compare with the clipboard's digest.");
}

QString NotHereText(long long files)
{
    return files == 1 ? QStringLiteral("1 listed file is not here.")
                      : QStringLiteral("%1 listed files are not here.").arg(files);
}

QString SkipNotHereText()
{
    return QStringLiteral("Skip Files That Are Not Here");
}

} // namespace res::text
