// The texts the core (check/, cli/) shows a person, in one place, with their format helpers; no Qt Gui.
#pragma once

#include <QByteArray>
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

// Signed lists: what the message bar, the key import and the command line
// say of a list's OpenPGP signature.
// "Good signature from %1 (key %2)." with the key's user id and its
// fingerprint in groups of four.
QString GoodSignatureText(const QString& userId, const QString& fingerprint);
// "BAD signature: %1 was changed after it was signed. Do not trust its digests."
QString BadSignatureText(const QString& listName);
// "Signed by key %1, which is not in your keyring."
QString UnknownKeyText(const QString& key);
// "The signature of %1 could not be checked: %2." (%2 without a period of its own).
QString SignatureNotCheckedText(const QString& listName, const QString& reason);
// The message bar's button that imports the signing key: "Import Key…".
QString ImportKeyText();
// The file dialog's filter of key files.
QString KeyFileFilter();
// The box that asks before an import, one "Key"/"User id" pair per key.
QString ConfirmImportText(const QStringList& fingerprints, const QStringList& userIds);
// The box when a key file holds no key, or the import fails.
QString NoKeyInFileText(const QString& fileName, const QString& reason);
QString ImportFailedText(const QString& fileName, const QString& reason);
// velmora --check --require-signature, after "velmora: LIST: ".
QByteArray BadSignatureLine();
QByteArray NoSignatureLine();
QByteArray UnknownKeyLine(const QString& key);
QByteArray SignatureNotCheckedLine(const QString& reason);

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

// Find New Files: the list's folder against the list, and the list brought up to date.
namespace res::text {

// The "MD5" cell of a file the list does not name: "New File".
QString NewFileText();
// The "MD5" cell of a listed file found under another name: "File Moved to <name>".
QString MovedToText(const QString& newName);
// The message bar after Find New Files: "2 modified, 1 missing or
// unreadable, 3 new, 1 moved, of 120 files".
QString AuditCountsText(long long modified, long long unread, long long added, long long moved, long long files);
// The box before a walk from the root goes past `folders` folders.
QString ManyFoldersText(const QString& folder, long long folders);
// The box before Save Digests As leaves out `files` files that are there
// but have no digest yet (not checked, or unreadable).
QString LeftOutOfSaveText(long long files);
// The box when Find New Files has no list to compare with.
QString NoListToCompareText();

} // namespace res::text
