// The texts the core (check/, cli/) shows a person, in one place, with their format helpers; no Qt Gui.
#pragma once

#include <QString>

namespace res::text {

// The message bar after a run whose list's algorithm was found from its
// first file: "These digests are BLAKE3, found from the first file."
QString AlgorithmFoundText(const QString& algorithm);
// The message bar after loading a file none of whose lines is a checksum line.
QString NotAChecksumListText(const QString& listName);
// The same for an OpenPGP signature chosen as a list, naming the list it signs.
QString SignatureNotListText(const QString& signatureName, const QString& listName);
// The message bar's button that opens the list a signature signs.
QString OpenSignedListText();

// Lists read by the command line.
// Why a device, FIFO or socket named in a list was not read, after its name
// on standard error.
QString NotRegularFileReason();

} // namespace res::text
