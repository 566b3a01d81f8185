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
