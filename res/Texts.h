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

// Find New Files: the list's folder against the list.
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
