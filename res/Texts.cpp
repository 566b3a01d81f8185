/*
 * Builds the user-visible texts as ready strings: Qt translations looked up by their English
 * source text, and coreutils' and libc's own messages fetched through gettext. QString results
 * stay Unicode, while QByteArray results are already in the locale's encoding or carry raw path
 * bytes. The verdict cells are the exception: they are made and kept in English, and ShownCell
 * turns them into the user's language on display. The installed translators and a generation
 * counter are the only shared state; changing them affects later calls, not strings already
 * returned. CliLocale sets the locale that the gettext texts depend on, so it belongs before them.
 */
#include "Texts.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include <cinttypes>
#include <climits>
#include <clocale>
#include <cstdio>
#include <libintl.h>
#include <memory>
#include <vector>

namespace res::text {

namespace {

// The one context of the core's texts: translators see them together.
constexpr char kContext[] = "Texts";

// The source must be marked elsewhere with QT_TRANSLATE_NOOP, because Qt's extraction tool cannot
// see a literal through a variable. An unmarked text would still be looked up but would not reach
// the translators.
QString Tr(const char* source)
{
    return QCoreApplication::translate(kContext, source);
}

// Returns a reference, so that Install and RemoveTranslations can raise the counter in place.
int& Generation()
{
    static int generation = 0;
    return generation;
}

// Only `many` is the lookup key, so only it needs the QT_TRANSLATE_N_NOOP mark at the call; `one`
// serves the untranslated English.
QString Plural(const char* one, const char* many, std::int64_t n)
{
    return PluralText(kContext, one, many, n);
}

// The path bytes where `format` says %1 (and `second` where it says %2),
// the rest in the locale's encoding, as the terminal shows it.
QByteArray FillBytes(const QString& format, const QByteArray& first, const QByteArray& second = {})
{
    // Collected as bytes rather than as a QString, so a file name that is not valid in the
    // locale's encoding comes out exactly as it went in.
    QByteArray out;
    qsizetype at = 0;
    while (at < format.size()) {
        const qsizetype mark = format.indexOf(QLatin1Char('%'), at);
        // No further mark, or a % as the very last character: the rest is plain text and ends the
        // loop. The second test also keeps the read at mark + 1 inside the string.
        if (mark < 0 || mark + 1 >= format.size()) {
            out += format.mid(at).toLocal8Bit();
            break;
        }
        const QChar digit = format.at(mark + 1);
        // For "invalid number of threads: '%1'" the mark is at 28: the 28 characters before it are
        // encoded here, `first` is added, and the scan goes on at 30 with the closing quote. A
        // mark other than %1 and %2 is copied as it stands.
        out += format.mid(at, mark - at).toLocal8Bit();
        if (digit == QLatin1Char('1'))
            out += first;
        else if (digit == QLatin1Char('2'))
            out += second;
        else
            out += format.mid(mark, 2).toLocal8Bit();
        // The scan moves on in `format` only, so inserted bytes are not searched again: a path
        // that contains %2 keeps it.
        at = mark + 2;
    }
    return out;
}

// "1 file could not be read:" and the like, each reason, and what is left out.
QString ListedFailures(QString heading, std::int64_t count, const QStringList& reasons)
{
    // The single newline added after the heading, together with the one before each reason, leaves
    // an empty line between heading and reasons.
    QString text = std::move(heading);
    text += QLatin1Char('\n');
    for (const QString& reason : reasons)
        text += QLatin1Char('\n') + reason;
    // `count` may be larger than the number of reasons handed in. With a count of 12 and 10
    // reasons the last line says "... and 2 more."; with equal numbers there is no such line.
    const auto listed = static_cast<std::int64_t>(reasons.size());
    if (count > listed)
        text += QLatin1Char('\n') + Plural("... and %n more.", QT_TRANSLATE_N_NOOP("Texts", "... and %n more."),
                                           count - listed);
    return text;
}

// Owns the translators now installed; a null pointer means that one is not in use. Qt keeps only a
// plain pointer to an installed translator, so these objects must live as long as they are
// installed.
struct Translators {
    std::unique_ptr<QTranslator> velmora;
    std::unique_ptr<QTranslator> qt;
};

// Built on first use and kept until the program ends.
Translators& Installed()
{
    static Translators translators;
    return translators;
}

// Replaces whatever was installed before. The result tells only whether Velmora's own translation
// was loaded; a failure to load Qt's leaves it unchanged.
bool Install(const QLocale& locale, Translations which)
{
    // Must come first: assigning a new translator to a field that still holds one would delete the
    // old one only after the new one had been installed beside it.
    RemoveTranslations();
    Translators& t = Installed();
    bool found = false;
    auto velmora = std::make_unique<QTranslator>();
    // QTranslator tries the locale's names from the most specific to the more general, such as
    // velmora_de_DE and then velmora_de. If none loads, the local pointer deletes the unused
    // object and the English source texts remain.
    if (velmora->load(locale, QStringLiteral("velmora"), QStringLiteral("_"), TranslationsFolder())) {
        // Moving the unique_ptr afterwards changes the owner but not the object's address, so the
        // pointer Qt has been given stays valid.
        QCoreApplication::installTranslator(velmora.get());
        t.velmora = std::move(velmora);
        found = true;
    }
    auto qt = std::make_unique<QTranslator>();
    // `which` is tested first, so Qt's catalogue is not even looked for when only Velmora's is
    // wanted.
    if (which == Translations::VelmoraAndQt
        && qt->load(locale, QStringLiteral("qtbase"), QStringLiteral("_"),
                    QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        QCoreApplication::installTranslator(qt.get());
        t.qt = std::move(qt);
    }
    // Raised again after the one in RemoveTranslations, so a value read between removal and
    // installation is out of date too. One Install therefore adds 2, and only a difference has a
    // meaning, not its size.
    ++Generation();
    return found;
}

// coreutils' text `msgid` in the C locale's language.
QByteArray Coreutils(const char* msgid)
{
    // dgettext gives back `msgid` itself when there is no translation, so the spelling must match
    // the catalogue's exactly. The bytes are copied, so the result does not depend on gettext's
    // storage.
    return QByteArray(dgettext("coreutils", msgid));
}

// printf of a catalogue's format, as coreutils' error() formats it.
template <typename... Args>
QByteArray Format(const char* format, Args... args)
{
    // The first pass writes nothing and only measures. The arguments must fit the conversions in
    // `format` in number and type, since a format that comes from a catalogue is not checked by
    // the compiler.
    const int size = std::snprintf(nullptr, 0, format, args...);
    // A negative size is a formatting error and zero an empty text; both give an empty result.
    if (size <= 0)
        return QByteArray();
    // One more byte for the terminating NUL, which snprintf writes but does not count in `size`;
    // the returned array leaves it out.
    std::vector<char> buffer(static_cast<std::size_t>(size) + 1);
    std::snprintf(buffer.data(), buffer.size(), format, args...);
    return QByteArray(buffer.data(), size);
}

// coreutils' select_plural: the count gettext chooses a plural form by.
unsigned long SelectPlural(std::int64_t n)
{
    // Where unsigned long has 64 bits the count passes through unchanged. With 32 bits, 5000000001
    // becomes 1 + 1000000 = 1000001: the last six digits, on which plural rules depend, are kept,
    // and the added million stops it from being taken for a plain 1.
    const auto u = static_cast<std::uintmax_t>(n);
    return u <= ULONG_MAX ? static_cast<unsigned long>(u) : static_cast<unsigned long>(u % 1000000 + 1000000);
}

// Both formats must hold exactly one PRIuMAX conversion, since the count is passed as uintmax_t.
// The reduced number from SelectPlural only picks the form; the full count is what gets printed.
QByteArray Warning(const char* one, const char* many, std::int64_t n)
{
    return Format(dngettext("coreutils", one, many, SelectPlural(n)), static_cast<std::uintmax_t>(n));
}

} // namespace

// ---- Translations ---------------------------------------------------------

QString PluralText(const char* context, const char* one, const char* many, std::int64_t n)
{
    // Qt takes the count as an int, so larger values are held at the int range instead of wrapping
    // to a wrong or negative number.
    const int count = n > INT_MAX ? INT_MAX : n < INT_MIN ? INT_MIN : static_cast<int>(n);
    // The plural text is the key, and the translator picks the form that suits the count.
    const QString translated = QCoreApplication::translate(context, many, nullptr, count);
    // Untranslated, Qt gives `many` with the count in place of %n.
    QString untranslated = QString::fromUtf8(many);
    // Rebuilds what Qt returns without a translation, with the same clamped count. Using `n` here
    // would make a huge untranslated count look like a translated text.
    untranslated.replace(QLatin1String("%n"), QString::number(count));
    if (translated != untranslated)
        return translated;
    // Qt has no singular for an untranslated source, so English is chosen here: 1 gives `one`, and
    // 0 or 2 gives `many`. The full `n` is filled in, so 3000000000 is shown as such and not as
    // 2147483647.
    QString english = QString::fromUtf8(n == 1 ? one : many);
    english.replace(QLatin1String("%n"), QString::number(n));
    return english;
}

// Lets a holder of finished texts see that they are out of date: keep this number with them and
// build them again when it differs.
int TranslationGeneration()
{
    return Generation();
}

bool InstallTranslations(Translations which)
{
    return Install(QLocale::system(), which);
}

// Takes the given locale in place of the system's, and loads Qt's own texts along with Velmora's.
bool InstallTranslations(const QString& localeName)
{
    return Install(QLocale(localeName), Translations::VelmoraAndQt);
}

// May be called with nothing installed; the counter goes up even then. Install relies on it for a
// clean start.
void RemoveTranslations()
{
    ++Generation();
    Translators& t = Installed();
    // Each translator is taken out of the application before it is deleted below, so Qt does not
    // look up a text in an object that is gone.
    if (t.velmora)
        QCoreApplication::removeTranslator(t.velmora.get());
    if (t.qt)
        QCoreApplication::removeTranslator(t.qt.get());
    t.velmora.reset();
    t.qt.reset();
}

// The leading colon names a folder in the Qt resources built into the program, so no file on disk
// is needed.
QString TranslationsFolder()
{
    return QStringLiteral(":/velmora/translations");
}

// ---- Verdicts of the "MD5" cell -------------------------------------------

namespace {
// The two spaces at the end part the verdict from the digest that PassedCell appends, and
// ShownCell finds the cell by this whole prefix. Changing these constants means that cells written
// with the earlier wording are no longer recognised.
const char* const kPassed = QT_TRANSLATE_NOOP("Texts", "File not Modify  ");
const char* const kModified = QT_TRANSLATE_NOOP("Texts", "File Modify");
const char* const kMissing = QT_TRANSLATE_NOOP("Texts", "File Missing");
const char* const kUnreadable = QT_TRANSLATE_NOOP("Texts", "File Unreadable");
const char* const kNotHere = QT_TRANSLATE_NOOP("Texts", "File Not Here");
const char* const kNewFile = QT_TRANSLATE_NOOP("Texts", "New File");
// Written "File Moved to " and the new name; shown with the name in its place.
const char* const kMovedTo = QT_TRANSLATE_NOOP("Texts", "File Moved to %1");
} // namespace

// The digest abc gives "File not Modify  abc". It is not translated, so that ShownCell can take
// the cell apart again.
QString PassedCell(const QString& digest)
{
    return QLatin1String(kPassed) + digest;
}

QString ModifiedCell()
{
    return QLatin1String(kModified);
}

QString MissingCell()
{
    return QLatin1String(kMissing);
}

QString UnreadableCell()
{
    return QLatin1String(kUnreadable);
}

QString NotHereCell()
{
    return QLatin1String(kNotHere);
}

// Translates a stored English cell for display. The result is for the eye only: a translated cell
// passed in again, or any other unknown text, comes back unchanged.
QString ShownCell(const QString& cell)
{
    // These verdicts carry nothing after them, so the whole cell must match; a longer text that
    // merely begins like one is not translated.
    for (const char* verdict : {kModified, kMissing, kUnreadable, kNotHere, kNewFile})
        if (cell == QLatin1String(verdict))
            return Tr(verdict);
    // Without its %1 the constant is the 14-character prefix "File Moved to ", and what follows is
    // the name. The name goes through arg() rather than to the end, so a translation may place it
    // anywhere in the sentence.
    if (const QLatin1String moved = QLatin1String(kMovedTo).chopped(2); cell.startsWith(moved))
        return Tr(kMovedTo).arg(cell.mid(moved.size()));
    // Skips the 17 characters of the English prefix and puts the digest after the translated one.
    // The translation therefore has to bring its own spaces at the end.
    if (cell.startsWith(QLatin1String(kPassed)))
        return Tr(kPassed) + cell.mid(qsizetype(qstrlen(kPassed)));
    return cell;
}

// ---- Boxes and notes of the check-list commands ---------------------------

QString NotAListText(const QString& path, std::int64_t line)
{
    // Both values go into one arg() call, which fills them in a single pass. With two chained
    // calls a path containing %2 would receive the line number.
    return QCoreApplication::translate("Texts", "%1 is not a checksum list: line %2 is longer than 1 MiB.")
        .arg(path, QString::number(line));
}

QString ChangedWhileReadText(const QString& path)
{
    return QCoreApplication::translate("Texts", "%1 changed while it was being read.").arg(path);
}

QString CantOpenText(const QString& fileName)
{
    return QCoreApplication::translate("Texts", "%1Can't Open File Please Check it").arg(fileName);
}

// `count` is the full number of failures, while `reasons` may hold only some of them;
// ListedFailures states the difference.
QString UnreadFilesText(std::int64_t count, const QStringList& reasons)
{
    return ListedFailures(Plural("1 file could not be read:",
                                 QT_TRANSLATE_N_NOOP("Texts", "%n files could not be read:"), count),
                          count, reasons);
}

QString UnreadFoldersText(std::int64_t count, const QStringList& reasons)
{
    return ListedFailures(Plural("1 folder could not be read:",
                                 QT_TRANSLATE_N_NOOP("Texts", "%n folders could not be read:"), count),
                          count, reasons);
}

// The count is filled in first and the path last, so a %n in the path's name is left alone.
QString SaveOverSourceListText(const QString& listPath, std::int64_t lost)
{
    return Plural("Saving here writes this check's results in place of the expected digests that %1 holds; "
                  "1 expected digests will be lost. Save anyway?",
                  QT_TRANSLATE_N_NOOP("Texts", "Saving here writes this check's results in place of the expected "
                                               "digests that %1 holds; %n expected digests will be lost. Save anyway?"),
                  lost)
        .arg(listPath);
}

// Each entry is a label and its patterns, both closed by a bar, and one more bar ends the whole
// filter. The patterns stay outside the translated labels, so a translation cannot change which
// files are shown.
QString OpenListFilter(const QString& listPatterns)
{
    // The lists of every algorithm first, so that the dialog shows a
    // SHA256SUMS or a B3SUMS at once; then MD5 lists, then anything.
    return Tr(QT_TRANSLATE_NOOP("Texts", "Checksum lists")) + QLatin1Char('|') + listPatterns + QLatin1Char('|')
           + Tr(QT_TRANSLATE_NOOP("Texts", "MD5SUMS File (MD5SUM*.*)")) + QStringLiteral("|MD5SUMS.*|")
           + Tr(QT_TRANSLATE_NOOP("Texts", "All Files (*.*)")) + QStringLiteral("|*.*||");
}

// Same layout as OpenListFilter. The labels differ slightly in wording and are therefore separate
// entries for the translators.
QString SaveListFilter()
{
    return Tr(QT_TRANSLATE_NOOP("Texts", "MD5SUMS Files (MD5SUM*.*)")) + QStringLiteral("|MD5SUMS.*|")
           + Tr(QT_TRANSLATE_NOOP("Texts", "AllFiles (*.*)")) + QStringLiteral("|*.*||");
}

QString AlgorithmFoundText(const QString& algorithm)
{
    return QCoreApplication::translate("Texts", "These digests are %1, found from the first file.").arg(algorithm);
}

QString NotAChecksumListText(const QString& listName)
{
    return QCoreApplication::translate("Texts", "No line of %1 is a checksum line.").arg(listName);
}

QString SignatureNotListText(const QString& signatureName, const QString& listName)
{
    return QCoreApplication::translate("Texts", "%1 is a signature; open the list it signs: %2")
        .arg(signatureName, listName);
}

QString OpenSignedListText()
{
    return QCoreApplication::translate("Texts", "Open the Signed List");
}

// ---- A row's tooltip ------------------------------------------------------

QString ExpectedDigestTip(const QString& algorithm, const QString& expected)
{
    // An empty expected digest is shown as "(none)", so the tooltip does not end after the colon.
    return QCoreApplication::translate("Texts", "Expected %1: %2")
        .arg(algorithm, expected.isEmpty() ? QCoreApplication::translate("Texts", "(none)") : expected);
}

QString ComputedDigestTip(const QString& algorithm, const QString& computed)
{
    return QCoreApplication::translate("Texts", "Computed %1: %2").arg(algorithm, computed);
}

QString ReasonTip(const QString& reason)
{
    return QCoreApplication::translate("Texts", "Reason: %1").arg(reason);
}

// ---- Framework texts (platform) -------------------------------------------

QString FileErrorText(int cause)
{
    // `cause` is the index into this table, so the order is part of the contract and a new text
    // may only go at the end. Cause 2, for example, gives "%1 was not found."
    static const char* const kCauseTexts[] = {
        QT_TRANSLATE_NOOP("Texts", "No error occurred."),
        QT_TRANSLATE_NOOP("Texts", "An unknown error occurred while accessing %1."),
        QT_TRANSLATE_NOOP("Texts", "%1 was not found."),
        QT_TRANSLATE_NOOP("Texts", "%1 contains an invalid path."),
        QT_TRANSLATE_NOOP("Texts", "%1 could not be opened because there are too many open files."),
        QT_TRANSLATE_NOOP("Texts", "Access to %1 was denied."),
        QT_TRANSLATE_NOOP("Texts", "An invalid file handle was associated with %1."),
        QT_TRANSLATE_NOOP("Texts", "%1 could not be removed because it is the current directory."),
        QT_TRANSLATE_NOOP("Texts", "%1 could not be created because the directory is full."),
        QT_TRANSLATE_NOOP("Texts", "Seek failed on %1"),
        QT_TRANSLATE_NOOP("Texts", "A hardware I/O error was reported while accessing %1."),
        QT_TRANSLATE_NOOP("Texts", "A sharing violation occurred while accessing %1."),
        QT_TRANSLATE_NOOP("Texts", "A locking violation occurred while accessing %1."),
        QT_TRANSLATE_NOOP("Texts", "Disk full while accessing %1."),
        QT_TRANSLATE_NOOP("Texts", "An attempt was made to access %1 past its end."),
    };
    // With 15 texts the valid causes are 0 to 14; anything else gives a null string, which the
    // caller can tell from a message.
    if (cause < 0 || cause >= static_cast<int>(std::size(kCauseTexts)))
        return QString();
    // The %1 is returned unfilled: the caller puts in the file's name, or UnnamedFileText when
    // there is none.
    return Tr(kCauseTexts[cause]);
}

QString UnnamedFileText()
{
    return QCoreApplication::translate("Texts", "an unnamed file");
}

QString OutOfMemoryText()
{
    return QCoreApplication::translate("Texts", "Out of memory.");
}

QString InternalFailureText()
{
    return QCoreApplication::translate("Texts", "Internal application error.");
}

QString CommandFailedText()
{
    return QCoreApplication::translate("Texts", "Command failed.");
}

QString UnregisterDoneText()
{
    return QCoreApplication::translate(
        "Texts", "System registry entries have been removed and the INI file (if any) was deleted.");
}

QString UnregisterFailedText()
{
    return QCoreApplication::translate("Texts", "The settings file could not be removed.");
}

QString FailedToCreateDocText()
{
    return QCoreApplication::translate("Texts", "Failed to create empty document.");
}

QString SettingsNotSavedText(const QString& path, const QString& reason)
{
    return QCoreApplication::translate("Texts", "The settings could not be saved to %1: %2.").arg(path, reason);
}

QString UnknownErrorText()
{
    return QCoreApplication::translate("Texts", "unknown error");
}

// A complete line for the terminal, with the program's name in front and a newline at the end. The
// path is passed as bytes and reaches the output unconverted.
QByteArray SettingsLeftAloneLine(const QByteArray& path)
{
    return "velmora: "
           + FillBytes(QCoreApplication::translate("Texts", "%1 is not a regular file or folder; the settings are "
                                                             "left alone (defaults are used and nothing is saved)"),
                       path)
           + '\n';
}

// Only the reason is converted to the locale's encoding; the path already consists of the file
// system's bytes.
QByteArray SettingsNotSavedLine(const QByteArray& path, const QString& reason)
{
    return "velmora: "
           + FillBytes(QCoreApplication::translate("Texts", "the settings could not be saved to %1: %2"), path,
                       reason.toLocal8Bit())
           + '\n';
}

// ---- The command line: Velmora's own texts --------------------------------

namespace {

// The --digest paragraph of the help, naming every algorithm of the
// registry, wrapped at 79 columns under a six-space indent.
QString AlgorithmHelp(const QStringList& algorithms)
{
    // The translated sentence is cut into words, because its length differs between languages and
    // the line breaks must be found anew.
    QStringList words = QCoreApplication::translate("Texts",
                                                    "print each FILE's digest (standard input when none or -) as "
                                                    "md5sum, sha256sum ... print it, or in their --tag form; NAME "
                                                    "is one of")
                            .split(QLatin1Char(' '));
    // An entry may be a name followed by a note with spaces, so it is split as well and can wrap
    // in its middle.
    for (const QString& algorithm : algorithms)
        words << algorithm.split(QLatin1Char(' '));
    // Relies on each entry ending in its own comma, as the texts of DefaultAlgorithmNote and
    // AlgorithmLengthsNote do. The list must not be empty, or the cut would fall on the sentence's
    // last word.
    words.last().chop(1);   // no comma after the last name
    const QString indent = QStringLiteral("      ");
    QString text, line = indent;
    for (const QString& word : words) {
        // The 1 is the space before the word: a line of 70 takes a word of 8 to reach 79, but one
        // of 9 would make 80 and wraps. The first test keeps an overlong word from leaving an
        // empty line before it; such a word simply stands alone and sticks out.
        if (line.size() > indent.size() && line.size() + 1 + word.size() > 79) {
            text += line + QLatin1Char('\n');
            line = indent;
        }
        if (line.size() > indent.size())
            line += QLatin1Char(' ');
        line += word;
    }
    // The loop stores a line only when the next one begins, so the last line is added here.
    return text + line + QLatin1Char('\n');
}

QByteArray Local(const QString& text)
{
    return text.toLocal8Bit();
}

} // namespace

// Its closing comma belongs to the list in AlgorithmHelp, which removes the one after the last
// entry; translations must keep it.
QString DefaultAlgorithmNote()
{
    return QCoreApplication::translate("Texts", "(the default),");
}

QString AlgorithmLengthsNote(std::size_t fewestBits, std::size_t mostBits)
{
    return QCoreApplication::translate("Texts", "(N bits, %1 to %2 in steps of 8),")
        .arg(QString::number(fewestBits), QString::number(mostBits));
}

// Two translated blocks enclose the wrapped algorithm paragraph. The first ends with a newline and
// so does AlgorithmHelp, so each part starts in column one. Each block is a single lookup key:
// changing one character, even a space, detaches its existing translations until they are updated.
QString HelpText(const QStringList& algorithms)
{
    return QCoreApplication::translate(
               "Texts",
               "Usage: velmora [switches] [FILE]\n"
               "\n"
               "Computes MD5 digests of files and checks files against MD5SUMS lists.\n"
               "The first argument that is not a switch is opened (later ones are ignored).\n"
               "Switches begin with -, or with / when the word is a known switch\n"
               "(so /home/me/file is a file). After --, every argument is a file name\n"
               "(velmora -- -p opens a file named -p).\n"
               "\n"
               "  -p FILE, -pt FILE           open FILE without a window (it joins the recent files) and end\n"
               "  -Register, -Regserver       end at once; nothing to register\n"
               "  -Unregister, -Unregserver   delete the settings file, confirm (not with -Embedding), end\n"
               "  -Embedding, -Automation     no effect\n"
               "  -dde                        no effect: starts as without a switch\n"
               "  --list LIST                 start with the checksum list LIST loaded as by File > Open MD5 "
               "MD5SUM* File\n"
               "                              (the same boxes on failure; the window then starts empty)\n"
               "  --help                      print this usage line and table and end (no window, no settings)\n"
               "  --version                   print velmora 1.1.0.1 and end (no window, no settings)\n"
               "\n"
               "Command-line modes (no window, no display, no settings; output as coreutils writes it):\n"
               "  velmora --check [OPTION]... [LIST]...\n"
               "      check files against each LIST (standard input when none or -), as md5sum -c,\n"
               "      sha1sum -c ... b2sum -c do for a list of one algorithm, and cksum -c for a list\n"
               "      that mixes algorithms; names are looked up from the current folder\n"
               "        --quiet            print no OK lines\n"
               "        --status           print nothing; the exit status tells\n"
               "        --strict           fail a list with improperly formatted lines\n"
               "        -w, --warn         warn about each improperly formatted line\n"
               "        --ignore-missing   pass over listed files that do not exist\n"
               "        --new-files        then print NAME: NEW for each file under the list's folder\n"
               "                           that the list does not name\n"
               "        --require-signature  read the files only when each LIST's OpenPGP signature\n"
               "                           (LIST.gpg, LIST.asc, LIST.sig, or clear-signed) is good\n"
               "        --threads N        read with N workers (0: one per CPU)\n"
               "  velmora --digest [--algorithm NAME] [--tag] [--threads N] [FILE]...\n")
           + AlgorithmHelp(algorithms)
           + QCoreApplication::translate(
               "Texts",
               "  Exit status of both: 0 when all went well, 1 otherwise.\n"
               "\n"
               "Exit status: 0 when the program ran and ended normally or a switch did its job;\n"
               "1 when start-up ended on a failure: FILE could not be opened (with or without\n"
               "-p/-pt), or -Unregister could not remove the settings.\n");
}

// Comes without the program's name and without a newline, unlike SettingsLeftAloneLine; the caller
// has to add what it needs.
QByteArray BothModesText()
{
    return Local(QCoreApplication::translate("Texts", "--check and --digest cannot be used together"));
}

QByteArray InvalidThreadsText(const QByteArray& value)
{
    return FillBytes(QCoreApplication::translate("Texts", "invalid number of threads: '%1'"), value);
}

// The value must stay raw bytes while the numbers are ordinary text. The arg() call therefore puts
// "%1" back in its own place and fills only %2 and %3, giving for example "--threads %1 is more
// than 16 per CPU; using 128", and FillBytes then inserts the value. All three must go into one
// call, or the restored mark would be filled again.
QByteArray TooManyThreadsText(const QByteArray& value, unsigned perCpu, unsigned used)
{
    return FillBytes(QCoreApplication::translate("Texts", "--threads %1 is more than %2 per CPU; using %3")
                         .arg(QStringLiteral("%1"), QString::number(perCpu), QString::number(used)),
                     value);
}

QByteArray UnknownOptionText(const QByteArray& option, const QByteArray& mode)
{
    return FillBytes(QCoreApplication::translate("Texts", "unrecognized option '%1' for %2"), option, mode);
}

QByteArray InvalidAlgorithmText(const QByteArray& value, const QByteArray& choices)
{
    return FillBytes(QCoreApplication::translate("Texts", "invalid algorithm '%1' (one of %2)"), value, choices);
}

QByteArray OutOfMemoryLine()
{
    return Local(QCoreApplication::translate("Texts", "out of memory"));
}

QByteArray UnexpectedErrorLine()
{
    return Local(QCoreApplication::translate("Texts", "unexpected error"));
}

// ---- The command line: coreutils' texts -----------------------------------

void CliLocale()
{
    // A program starts in the "C" locale, where gettext returns the English msgid. Call this
    // before asking for coreutils' or libc's texts, and before other threads start, since
    // setlocale changes the whole process.
    std::setlocale(LC_ALL, "");
}

// Taken from coreutils' catalogue rather than Velmora's, so the word is the one the user's own
// checksum tools print in that language.
QByteArray OkWord()
{
    return Coreutils("OK");
}

QByteArray FailedWord()
{
    return Coreutils("FAILED");
}

QByteArray FailedOpenOrReadWord()
{
    return Coreutils("FAILED open or read");
}

QByteArray StandardInputName()
{
    return Coreutils("standard input");
}

// The list's name is inserted as given, so any quoting has to be done before. The cast makes the
// line number the type that PRIuMAX expects, whatever the platform.
QByteArray ImproperlyFormattedLine(const QByteArray& quotedList, std::int64_t line, const QByteArray& type)
{
    return Format(dgettext("coreutils", "%s: %" PRIuMAX ": improperly formatted %s checksum line"),
                  quotedList.constData(), static_cast<std::uintmax_t>(line), type.constData());
}

QByteArray NoProperlyFormattedLines(const QByteArray& quotedList)
{
    return Format(dgettext("coreutils", "%s: no properly formatted checksum lines found"), quotedList.constData());
}

QByteArray NoFileVerified(const QByteArray& quotedList)
{
    return Format(dgettext("coreutils", "%s: no file was verified"), quotedList.constData());
}

QByteArray ReadErrorLine(const QByteArray& quotedList)
{
    return Format(dgettext("coreutils", "%s: read error"), quotedList.constData());
}

QByteArray MisformattedWarning(std::int64_t n)
{
    return Warning("WARNING: %" PRIuMAX " line is improperly formatted",
                   "WARNING: %" PRIuMAX " lines are improperly formatted", n);
}

QByteArray UnreadableWarning(std::int64_t n)
{
    return Warning("WARNING: %" PRIuMAX " listed file could not be read",
                   "WARNING: %" PRIuMAX " listed files could not be read", n);
}

QByteArray MismatchedWarning(std::int64_t n)
{
    return Warning("WARNING: %" PRIuMAX " computed checksum did NOT match",
                   "WARNING: %" PRIuMAX " computed checksums did NOT match", n);
}

QByteArray WriteErrorWord()
{
    return Coreutils("write error");
}

// The newline is part of coreutils' msgid and must stay in the key for the lookup to succeed. It
// is then removed, if the translation has one, so the line comes back without an ending like its
// neighbours.
QByteArray TryHelpLine(const char* program)
{
    QByteArray line = Format(dgettext("coreutils", "Try '%s --help' for more information.\n"), program);
    if (line.endsWith('\n'))
        line.chop(1);
    return line;
}

// Gives the message that libc's getopt prints, from libc's own catalogue, in its separate wordings
// for long and short options.
QByteArray MissingValueLine(const char* program, const QByteArray& option)
{
    QByteArray line;
    // The msgid has two %s for the dashes and the name, so "--threads" is passed as "--" and
    // "threads". The temporary from mid(2) lives until Format returns; its pointer must not be
    // kept beyond this statement.
    if (option.startsWith("--"))
        line = Format(dgettext("libc", "%s: option '%s%s' requires an argument\n"), program, "--",
                      option.mid(2).constData());
    else
        line = Format(dgettext("libc", "%s: option requires an argument -- '%c'\n"), program,
                      option.size() > 1 ? option.at(1) : '?');
    if (line.endsWith('\n'))
        line.chop(1);
    return line;
}

// Already begins with the program's name, so the caller must not put it in front again.
QString NoDisplayText(const QString& reason)
{
    return QCoreApplication::translate("Texts", "velmora: cannot open a display (%1); --check and --digest work without one").arg(reason);
}

// The bytes are decoded first because arg() works on Unicode text; the finished sentence is then
// encoded again as a whole.
QByteArray NoWindowProgramLine(const QByteArray& path, const QByteArray& reason)
{
    return Local(QCoreApplication::translate("Texts", "cannot start the window program %1: %2")
                     .arg(QString::fromLocal8Bit(path), QString::fromLocal8Bit(reason)));
}

QString DisplayNotSetText()
{
    return QCoreApplication::translate("Texts", "DISPLAY is not set");
}

QString NoXServerText(const QString& display)
{
    return QCoreApplication::translate("Texts", "no X server answers at %1").arg(display);
}

QString WaylandDisplayNotSetText()
{
    return QCoreApplication::translate("Texts", "WAYLAND_DISPLAY is not set");
}

QString NoWaylandCompositorText(const QString& display)
{
    return QCoreApplication::translate("Texts", "no Wayland compositor answers at %1").arg(display);
}

QString NoDisplayVariablesText()
{
    return QCoreApplication::translate("Texts", "DISPLAY and WAYLAND_DISPLAY are not set");
}

QString NoWaylandPluginText()
{
    return QCoreApplication::translate("Texts", "Qt's Wayland plugin is not installed (package qt6-wayland)");
}

// Chained arg() calls are harmless here, as a formatted number cannot contain a further mark.
QString ProgressTallyText(std::int64_t passed, std::int64_t modified)
{
    return QCoreApplication::translate("Texts", "Passed: %1    Modified: %2").arg(passed).arg(modified);
}

QString CheckListAccessibleName()
{
    return QCoreApplication::translate("Texts", "Check list");
}

QString CheckListAccessibleDescription()
{
    return QCoreApplication::translate("Texts", "The files, their digests and whether each still matches its list");
}

QString MessageBarAccessibleName()
{
    return QCoreApplication::translate("Texts", "Message");
}

QString MessageBarCloseAccessibleName()
{
    return QCoreApplication::translate("Texts", "Close message");
}

QString ProgressBarAccessibleName()
{
    return QCoreApplication::translate("Texts", "Progress");
}

QString StopAccessibleDescription()
{
    return QCoreApplication::translate("Texts", "Stops the run; the rows not reached stay unchecked");
}

// Signed lists.

namespace {

// A reason as a sentence's end: GPGME's texts carry no period, a file
// error's does.
QString WithoutPeriod(QString reason)
{
    // Removes every period at the end, so the sentence around it can set its own: "Access denied."
    // becomes "Access denied". An empty reason stays empty and ends the loop at once.
    while (reason.endsWith(QLatin1Char('.')))
        reason.chop(1);
    return reason;
}

} // namespace

// The user id is free text chosen by the key's owner. Filling both values in one arg() call keeps
// a %2 inside it from being replaced by the fingerprint.
QString GoodSignatureText(const QString& userId, const QString& fingerprint)
{
    return QCoreApplication::translate("Texts", "Good signature from %1 (key %2).").arg(userId, fingerprint);
}

QString BadSignatureText(const QString& listName)
{
    return QCoreApplication::translate("Texts", "BAD signature: %1 was changed after it was signed. Do not trust its digests.")
        .arg(listName);
}

QString UnknownKeyText(const QString& key)
{
    return QCoreApplication::translate("Texts", "Signed by key %1, which is not in your keyring.").arg(key);
}

// The sentence brings its own period, so the reason's is removed first to avoid two.
QString SignatureNotCheckedText(const QString& listName, const QString& reason)
{
    return QCoreApplication::translate("Texts", "The signature of %1 could not be checked: %2.").arg(listName, WithoutPeriod(reason));
}

QString ImportKeyText()
{
    return QCoreApplication::translate("Texts", "Import Key…");
}

// Follows the same label-and-pattern layout as OpenListFilter, with semicolons between the
// patterns of one entry. The patterns appear both in the label and in the working part, so a new
// extension has to be added to both.
QString KeyFileFilter()
{
    return QCoreApplication::translate("Texts", "OpenPGP keys (*.asc *.gpg *.key *.pgp)")
           + QStringLiteral("|*.asc;*.gpg;*.key;*.pgp|") + QCoreApplication::translate("Texts", "All files")
           + QStringLiteral("|*||");
}

// The two lists belong together by index: userIds[i] describes fingerprints[i]. The fingerprints
// decide how many keys are listed.
QString ConfirmImportText(const QStringList& fingerprints, const QStringList& userIds)
{
    // Neither wording contains %n; PluralText still works, as an untranslated text compares equal
    // and the number of keys then picks the English one.
    QString text = PluralText("Texts", "Import this key into your keyring?",
                              QT_TRANSLATE_N_NOOP("Texts", "Import these keys into your keyring?"), fingerprints.size());
    for (qsizetype i = 0; i < fingerprints.size(); ++i) {
        text += QStringLiteral("\n\n") + QCoreApplication::translate("Texts", "Key: %1").arg(fingerprints[i]);
        // The index is tested before the user id is read, so a shorter list is allowed. With two
        // fingerprints and one user id, the second key shows "(none)", just as an empty id does.
        text += QLatin1Char('\n')
                + QCoreApplication::translate("Texts", "User id: %1")
                      .arg(i < userIds.size() && !userIds[i].isEmpty() ? userIds[i]
                                                                      : QCoreApplication::translate("Texts", "(none)"));
    }
    return text;
}

QString NoKeyInFileText(const QString& fileName, const QString& reason)
{
    return QCoreApplication::translate("Texts", "%1 holds no OpenPGP key: %2.").arg(fileName, WithoutPeriod(reason));
}

QString ImportFailedText(const QString& fileName, const QString& reason)
{
    return QCoreApplication::translate("Texts", "The key in %1 could not be imported: %2.").arg(fileName, WithoutPeriod(reason));
}

QByteArray BadSignatureLine()
{
    return QCoreApplication::translate("Texts", "BAD signature").toLocal8Bit();
}

QByteArray NoSignatureLine()
{
    return QCoreApplication::translate("Texts", "no signature").toLocal8Bit();
}

QByteArray UnknownKeyLine(const QString& key)
{
    return QCoreApplication::translate("Texts", "signed by key %1, which is not in the keyring").arg(key).toLocal8Bit();
}

// A terminal line without a closing period, so the reason's own is dropped to match
// BadSignatureLine and NoSignatureLine.
QByteArray SignatureNotCheckedLine(const QString& reason)
{
    return QCoreApplication::translate("Texts", "the signature could not be checked: %1")
        .arg(WithoutPeriod(reason))
        .toLocal8Bit();
}

} // namespace res::text

// The list beside a file, a digest from the clipboard, and listed files
// that are not here.
namespace res::text {

QString BesideMatchText(const QString& fileName, const QString& listName)
{
    return QCoreApplication::translate("Texts", "%1 matches the digest in %2.").arg(fileName, listName);
}

QString BesideMismatchText(const QString& fileName, const QString& listName)
{
    return QCoreApplication::translate("Texts", "%1 does NOT match the digest in %2.").arg(fileName, listName);
}

QString ClipboardMatchText(const QString& fileName)
{
    return QCoreApplication::translate("Texts", "The clipboard's digest matches %1.").arg(fileName);
}

QString ClipboardMismatchText(const QString& fileName)
{
    return QCoreApplication::translate("Texts", "The clipboard's digest does NOT match %1.").arg(fileName);
}

QString ClipboardNoDigestText()
{
    return QCoreApplication::translate("Texts", "The clipboard holds no digest: copy its hexadecimal digits or a whole checksum line.");
}

QString CompareNoRowText()
{
    return QCoreApplication::translate("Texts", "Select the file to compare with the clipboard's digest.");
}

// The singular is used only for untranslated English; a translation gets all its forms, including
// that for 1, under the plural text.
QString NotHereText(long long files)
{
    return PluralText("Texts", "1 listed file is not here.",
                      QT_TRANSLATE_N_NOOP("Texts", "%n listed files are not here."), files);
}

QString SkipNotHereText()
{
    return QCoreApplication::translate("Texts", "Skip Files That Are Not Here");
}

// Lists read by the command line.
QString NotRegularFileReason()
{
    return QCoreApplication::translate("Texts", "not a regular file (devices and FIFOs are not read)");
}

} // namespace res::text

// Find New Files.
namespace res::text {

// The cells stay English, as every verdict cell does (saves and copies
// write them); the view shows them translated (ShownCell).
QString NewFileText()
{
    // Must be exactly the constant that ShownCell compares with, or the cell would be shown in
    // English.
    return QLatin1String(kNewFile);
}

// Drops the %1 and appends the name, which is the reverse of what ShownCell does: a.txt gives
// "File Moved to a.txt". Appending also leaves any % in the name as it is.
QString MovedToText(const QString& newName)
{
    return QLatin1String(kMovedTo).chopped(2) + newName;
}

// Each arg() fills the lowest mark still present, so the order of the calls has to follow the
// numbering %1 to %5, not the order in which a translation places them.
QString AuditCountsText(long long modified, long long unread, long long added, long long moved, long long files)
{
    return QCoreApplication::translate("Texts", "%1 modified, %2 missing or unreadable, %3 new, %4 moved, of %5 files")
        .arg(modified)
        .arg(unread)
        .arg(added)
        .arg(moved)
        .arg(files);
}

// `folders` is shown as a bound that has been passed ("more than"), not as the exact number found.
QString ManyFoldersText(const QString& folder, long long folders)
{
    return QCoreApplication::translate("Texts", "The list names files across the whole system: %1 has more than %2 "
                                                "folders to look through for new files. Go on?")
        .arg(folder)
        .arg(folders);
}

QString LeftOutOfSaveText(long long files)
{
    return QCoreApplication::translate("Texts", "%1 of the files have no digest yet (not checked, or unreadable) "
                                                "and will be left out of the list. Save anyway?")
        .arg(files);
}

QString NoListToCompareText()
{
    return QCoreApplication::translate("Texts",
                                       "Find New Files compares a list's folder with the list: open a checksum list first.");
}

} // namespace res::text
