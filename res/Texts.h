// The texts the core (check/, cli/) shows a person, in one place, with their format helpers; no Qt Gui.
#pragma once

#include <QString>
#include <QStringList>

#include <cstdint>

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

// Standard error's line when a window was asked for and no display can be
// opened; `reason` says why ("DISPLAY and WAYLAND_DISPLAY are not set").
QString NoDisplayText(const QString& reason);

// The check list's boxes (open, run, Add Folder).
// A file with an over-long line: "<path> is not a checksum list: line N is
// longer than 1 MiB."
QString NotAListText(const QString& path, std::int64_t line);
// A list that shrank while it loaded: "<path> changed while it was being read."
QString ChangedWhileReadText(const QString& path);
// A file a run could not open: its name, then at once "Can't Open File Please Check it".
QString CantOpenText(const QString& fileName);
// The end of a run that kept going past files it could not read: how many,
// then `first`'s reasons one a line, then how many more there were.
QString UnreadFilesText(std::int64_t count, const QStringList& first);
// After Add Folder, when folders could not be read: the same for folders.
QString UnreadFoldersText(std::int64_t count, const QStringList& first);

// The progress window's line of a digest run's verdicts so far:
// "Passed: 3    Modified: 1".
QString ProgressTallyText(std::int64_t passed, std::int64_t modified);

// What a screen reader says of the window's parts (their accessible names
// and descriptions); the toolbar buttons take their tooltips and prompts.
QString CheckListAccessibleName();          // "Check list"
QString CheckListAccessibleDescription();
QString MessageBarAccessibleName();         // "Message"
QString MessageBarCloseAccessibleName();    // "Close message"
QString ProgressBarAccessibleName();        // "Progress"
QString StopAccessibleDescription();

} // namespace res::text
