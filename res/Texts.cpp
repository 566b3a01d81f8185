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

// The check list's boxes.

QString NotAListText(const QString& path, std::int64_t line)
{
    return path + QStringLiteral(" is not a checksum list: line ") + QString::number(line)
           + QStringLiteral(" is longer than 1 MiB.");
}

QString ChangedWhileReadText(const QString& path)
{
    return path + QStringLiteral(" changed while it was being read.");
}

QString CantOpenText(const QString& fileName)
{
    return fileName + QStringLiteral("Can't Open File Please Check it");
}

namespace {

// `head`, a blank line, the reasons one a line, and "... and M more." for
// those of `count` not named.
QString WithReasons(QString head, std::int64_t count, const QStringList& first)
{
    head += QLatin1Char('\n');
    for (const QString& reason : first)
        head += QLatin1Char('\n') + reason;
    if (count > first.size())
        head += QStringLiteral("\n... and ") + QString::number(count - first.size()) + QStringLiteral(" more.");
    return head;
}

} // namespace

QString UnreadFilesText(std::int64_t count, const QStringList& first)
{
    return WithReasons(count == 1 ? QStringLiteral("1 file could not be read:")
                                  : QString::number(count) + QStringLiteral(" files could not be read:"),
                       count, first);
}

QString UnreadFoldersText(std::int64_t count, const QStringList& first)
{
    return WithReasons(count == 1 ? QStringLiteral("1 folder could not be read:")
                                  : QString::number(count) + QStringLiteral(" folders could not be read:"),
                       count, first);
}

QString ProgressTallyText(std::int64_t passed, std::int64_t modified)
{
    return QStringLiteral("Passed: %1    Modified: %2").arg(passed).arg(modified);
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

// Signed lists.

namespace {

// A reason as a sentence's end: GPGME's texts carry no period, a file
// error's does.
QString WithoutPeriod(QString reason)
{
    while (reason.endsWith(QLatin1Char('.')))
        reason.chop(1);
    return reason;
}

} // namespace

QString GoodSignatureText(const QString& userId, const QString& fingerprint)
{
    return QStringLiteral("Good signature from %1 (key %2).").arg(userId, fingerprint);
}

QString BadSignatureText(const QString& listName)
{
    return QStringLiteral("BAD signature: %1 was changed after it was signed. Do not trust its digests.")
        .arg(listName);
}

QString UnknownKeyText(const QString& key)
{
    return QStringLiteral("Signed by key %1, which is not in your keyring.").arg(key);
}

QString SignatureNotCheckedText(const QString& listName, const QString& reason)
{
    return QStringLiteral("The signature of %1 could not be checked: %2.").arg(listName, WithoutPeriod(reason));
}

QString ImportKeyText()
{
    return QStringLiteral("Import Key\u2026");
}

QString KeyFileFilter()
{
    return QStringLiteral("OpenPGP keys (*.asc *.gpg *.key *.pgp)|*.asc;*.gpg;*.key;*.pgp|All files|*||");
}

QString ConfirmImportText(const QStringList& fingerprints, const QStringList& userIds)
{
    QString text = fingerprints.size() == 1 ? QStringLiteral("Import this key into your keyring?")
                                            : QStringLiteral("Import these keys into your keyring?");
    for (qsizetype i = 0; i < fingerprints.size(); ++i) {
        text += QStringLiteral("\n\nKey: ") + fingerprints[i];
        text += QStringLiteral("\nUser id: ") + (i < userIds.size() && !userIds[i].isEmpty() ? userIds[i]
                                                                                          : QStringLiteral("(none)"));
    }
    return text;
}

QString NoKeyInFileText(const QString& fileName, const QString& reason)
{
    return QStringLiteral("%1 holds no OpenPGP key: %2.").arg(fileName, WithoutPeriod(reason));
}

QString ImportFailedText(const QString& fileName, const QString& reason)
{
    return QStringLiteral("The key in %1 could not be imported: %2.").arg(fileName, WithoutPeriod(reason));
}

QByteArray BadSignatureLine()
{
    return "BAD signature";
}

QByteArray NoSignatureLine()
{
    return "no signature";
}

QByteArray UnknownKeyLine(const QString& key)
{
    return "signed by key " + key.toUtf8() + ", which is not in the keyring";
}

QByteArray SignatureNotCheckedLine(const QString& reason)
{
    return "the signature could not be checked: " + WithoutPeriod(reason).toUtf8();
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

// Find New Files.
namespace res::text {

QString NewFileText()
{
    return QStringLiteral("New File");
}

QString MovedToText(const QString& newName)
{
    return QStringLiteral("File Moved to %1").arg(newName);
}

QString AuditCountsText(long long modified, long long unread, long long added, long long moved, long long files)
{
    return QStringLiteral("%1 modified, %2 missing or unreadable, %3 new, %4 moved, of %5 files")
        .arg(modified)
        .arg(unread)
        .arg(added)
        .arg(moved)
        .arg(files);
}

QString ManyFoldersText(const QString& folder, long long folders)
{
    return QStringLiteral("The list names files across the whole system: %1 has more than %2 folders to look "
                          "through for new files. Go on?")
        .arg(folder)
        .arg(folders);
}

QString LeftOutOfSaveText(long long files)
{
    return QStringLiteral("%1 of the files have no digest yet (not checked, or unreadable) and will be left out "
                          "of the list. Save anyway?")
        .arg(files);
}

QString NoListToCompareText()
{
    return QStringLiteral("Find New Files compares a list's folder with the list: open a checksum list first.");
}

} // namespace res::text
