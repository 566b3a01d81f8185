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

// Lists read by the command line.
QString NotRegularFileReason()
{
    return QStringLiteral("not a regular file (devices and FIFOs are not read)");
}

} // namespace res::text
