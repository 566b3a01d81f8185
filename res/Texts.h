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

// Standard error's line when a window was asked for and no display can be
// opened; `reason` says why ("DISPLAY and WAYLAND_DISPLAY are not set").
QString NoDisplayText(const QString& reason);

// What a screen reader says of the window's parts (their accessible names
// and descriptions); the toolbar buttons take their tooltips and prompts.
QString CheckListAccessibleName();          // "Check list"
QString CheckListAccessibleDescription();
QString MessageBarAccessibleName();         // "Message"
QString MessageBarCloseAccessibleName();    // "Close message"
QString ProgressBarAccessibleName();        // "Progress"
QString StopAccessibleDescription();

} // namespace res::text

// The list beside a file, a digest from the clipboard, and listed files
// that are not here.
namespace res::text {

// The message bar and the row's tooltip after a file was compared with the
// list beside it: "%1 matches the digest in %2." or "%1 does NOT match the
// digest in %2.", the file's and the list's names.
QString BesideMatchText(const QString& fileName, const QString& listName);
QString BesideMismatchText(const QString& fileName, const QString& listName);
// After Compare With Clipboard: "The clipboard's digest matches %1." or
// "The clipboard's digest does NOT match %1.", the file's name.
QString ClipboardMatchText(const QString& fileName);
QString ClipboardMismatchText(const QString& fileName);
// Compare With Clipboard with nothing to compare.
QString ClipboardNoDigestText();
QString CompareNoRowText();
// The end of a run's message when listed files were skipped: "1 listed file
// is not here." or "%n listed files are not here.".
QString NotHereText(long long files);
// The message bar's button, and the menu item, that skip such files.
QString SkipNotHereText();

} // namespace res::text
