// The texts the core (platform's core side, check/, cli/) shows a person, in one place, with their format helpers; no Qt Gui.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstdint>

namespace res::text {

// ---- Translations ---------------------------------------------------------
// Every text below goes through Qt's translation (context "Texts"); with no
// translator installed it is the English text as it always was.

// Installs Velmora's translation for the user's language (QLocale::system(),
// which follows LANGUAGE, LC_ALL, LC_MESSAGES and LANG) and Qt's own
// (qtbase_*.qm, for the buttons of standard dialogs) into the running
// QCoreApplication. Velmora's .qm files are built into the program; Qt's
// come from Qt's translations folder. Safe to call more than once; false
// when no Velmora translation matched (English, or a language not shipped).
// The command line needs Velmora's translation alone.
enum class Translations { VelmoraAndQt, VelmoraOnly };
bool InstallTranslations(Translations which = Translations::VelmoraAndQt);
// The same for a named locale ("de_DE"): tests switch languages with it.
bool InstallTranslations(const QString& localeName);
// Takes every installed translation away again.
void RemoveTranslations();
// Where Velmora's .qm files are: a Qt resource folder.
QString TranslationsFolder();
// Goes up each time translations are installed or removed, so that tables
// built from translated texts know to build themselves again.
int TranslationGeneration();
// A count's text in `context`: a translation gives as many forms as its
// language has (Qt's %n forms of `many`, which lupdate finds where it is
// marked QT_TRANSLATE_N_NOOP); English keeps its own two, `one` for 1.
QString PluralText(const char* context, const char* one, const char* many, std::int64_t n);

// ---- Verdicts of the "MD5" cell -------------------------------------------
// The cells hold these in English: they are list data (Save writes the cell
// as it stands, Copy copies it). The window shows the translated forms.
QString PassedCell(const QString& digest);   // "File not Modify  " and the digest
QString ModifiedCell();                      // "File Modify"
QString MissingCell();                       // "File Missing"
QString UnreadableCell();                    // "File Unreadable"
QString NotHereCell();                       // "File Not Here"
// A verdict cell's text as the window shows it, in the user's language; any
// other text as it is.
QString ShownCell(const QString& cell);

// ---- Boxes and notes of the check-list commands ---------------------------
QString NotAListText(const QString& path, std::int64_t line);
QString ChangedWhileReadText(const QString& path);
QString CantOpenText(const QString& fileName);   // the file name, then "Can't Open File Please Check it"
// "1 file could not be read:" or "N files could not be read:", then each
// reason, then "... and N more." for those not listed.
QString UnreadFilesText(std::int64_t count, const QStringList& reasons);
QString UnreadFoldersText(std::int64_t count, const QStringList& reasons);
QString SaveOverSourceListText(const QString& listPath, std::int64_t lost);
// The dialogs' filters, in the framework's "name|patterns|...||" form; the
// patterns are the registry's.
QString OpenListFilter(const QString& listPatterns);
QString SaveListFilter();

// The message bar after a run whose list's algorithm was found from its
// first file: "These digests are BLAKE3, found from the first file."
QString AlgorithmFoundText(const QString& algorithm);
// The message bar after loading a file none of whose lines is a checksum line.
QString NotAChecksumListText(const QString& listName);
// The same for an OpenPGP signature chosen as a list, naming the list it signs.
QString SignatureNotListText(const QString& signatureName, const QString& listName);
// The message bar's button that opens the list a signature signs.
QString OpenSignedListText();

// ---- A row's tooltip ------------------------------------------------------
QString ExpectedDigestTip(const QString& algorithm, const QString& expected);   // empty: "(none)"
QString ComputedDigestTip(const QString& algorithm, const QString& computed);
QString ReasonTip(const QString& reason);

// ---- Framework texts (platform) -------------------------------------------
// The file exception's text for `cause` (0..14), "%1" standing for the file;
// empty for another cause.
QString FileErrorText(int cause);
QString UnnamedFileText();          // "an unnamed file"
QString OutOfMemoryText();          // "Out of memory."
QString InternalFailureText();      // "Internal application error."
QString CommandFailedText();        // "Command failed."
QString UnregisterDoneText();
QString UnregisterFailedText();
QString FailedToCreateDocText();
QString SettingsNotSavedText(const QString& path, const QString& reason);
QString UnknownErrorText();         // "unknown error"
// Lines on standard error (with "velmora: " and the line end), the path as its bytes.
QByteArray SettingsLeftAloneLine(const QByteArray& path);
QByteArray SettingsNotSavedLine(const QByteArray& path, const QString& reason);

// ---- The command line: Velmora's own texts --------------------------------
// The usage text of --help; `algorithms` are the registry's names as the
// paragraph on --digest lists them, each with its notes and comma
// ("md5 (the default),", "sha1,"), wrapped there at 79 columns.
QString HelpText(const QStringList& algorithms);
QString DefaultAlgorithmNote();                                   // "(the default),"
QString AlgorithmLengthsNote(std::size_t fewestBits, std::size_t mostBits);   // "(N bits, 8 to 504 in steps of 8),"
QByteArray BothModesText();                                // "--check and --digest cannot be used together"
QByteArray InvalidThreadsText(const QByteArray& value);
QByteArray TooManyThreadsText(const QByteArray& value, unsigned perCpu, unsigned used);
QByteArray UnknownOptionText(const QByteArray& option, const QByteArray& mode);   // mode: "--check"
QByteArray InvalidAlgorithmText(const QByteArray& value, const QByteArray& choices);
QByteArray OutOfMemoryLine();                              // "out of memory"
QByteArray UnexpectedErrorLine();                          // "unexpected error"

// ---- The command line: coreutils' texts -----------------------------------
// What coreutils' checkers print, from coreutils' own message catalogue
// (gettext domain "coreutils") in the language of the C locale the program
// runs under, so that velmora --check prints what md5sum -c prints there.
// CliLocale() sets that locale from the environment (setlocale(LC_ALL, ""));
// without it every text is English.
void CliLocale();
QByteArray OkWord();                         // "OK"
QByteArray FailedWord();                     // "FAILED"
QByteArray FailedOpenOrReadWord();           // "FAILED open or read"
QByteArray StandardInputName();              // "standard input"
QByteArray ImproperlyFormattedLine(const QByteArray& quotedList, std::int64_t line, const QByteArray& type);
QByteArray NoProperlyFormattedLines(const QByteArray& quotedList);
QByteArray NoFileVerified(const QByteArray& quotedList);
QByteArray ReadErrorLine(const QByteArray& quotedList);
QByteArray MisformattedWarning(std::int64_t n);
QByteArray UnreadableWarning(std::int64_t n);
QByteArray MismatchedWarning(std::int64_t n);
QByteArray WriteErrorWord();                 // "write error"
// "Try 'velmora --help' for more information." (without its line end).
QByteArray TryHelpLine(const char* program);
// getopt's complaint of an option given last without its value, after the program's name.
QByteArray MissingValueLine(const char* program, const QByteArray& option);

// Standard error's line when a window was asked for and no display can be
// opened; `reason` says why ("DISPLAY and WAYLAND_DISPLAY are not set").
QString NoDisplayText(const QString& reason);
// What the velmora binary says when the window program it hands over to
// cannot be started: its path and the system's reason.
QByteArray NoWindowProgramLine(const QByteArray& path, const QByteArray& reason);
// The reasons it gives.
QString DisplayNotSetText();                              // "DISPLAY is not set"
QString NoXServerText(const QString& display);            // "no X server answers at %1"
QString WaylandDisplayNotSetText();                       // "WAYLAND_DISPLAY is not set"
QString NoWaylandCompositorText(const QString& display);  // "no Wayland compositor answers at %1"
QString NoDisplayVariablesText();                         // "DISPLAY and WAYLAND_DISPLAY are not set"
QString NoWaylandPluginText();                            // Qt's Wayland plugin is missing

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

// Lists read by the command line.
// Why a device, FIFO or socket named in a list was not read, after its name
// on standard error.
QString NotRegularFileReason();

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
