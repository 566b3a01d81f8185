// The profile store that stands in for the registry: QSettings of one organisation and application.
#pragma once

#include <QByteArray>
#include <QString>
#include <memory>

class QSettings;

class CProfileSettings
{
public:
    // The native store of `organisation` / `application`; on Linux the INI
    // file $XDG_CONFIG_HOME/<organisation>/<application>.conf. When that file,
    // or a folder on its path, is neither a regular file nor a folder (a
    // FIFO, socket or device, which reading could hang on), the store is left
    // alone: every read gives its default, nothing is written, and one line
    // on standard error says so.
    CProfileSettings(const QString& organisation, const QString& application);
    ~CProfileSettings();
    CProfileSettings(const CProfileSettings&) = delete;
    CProfileSettings& operator=(const CProfileSettings&) = delete;

    // A stored text; `def` when the value is missing.
    QString GetProfileString(const QString& section, const QString& entry,
                             const QString& def = QString()) const;
    // A stored integer; `def` when the value is missing or is no number.
    // Integers come back from the file as text, so they are parsed here.
    int GetProfileInt(const QString& section, const QString& entry, int def = 0) const;

    // A stored byte string: true and `value` set only when the value was
    // written by WriteProfileBinary.
    bool GetProfileBinary(const QString& section, const QString& entry, QByteArray& value) const;

    // Writes are kept in memory until Flush() or destruction; failures are ignored.
    void WriteProfileString(const QString& section, const QString& entry, const QString& value);
    void WriteProfileInt(const QString& section, const QString& entry, int value);
    // Bytes, stored so that they come back as bytes (in the INI file as
    // "@ByteArray(...)", which no stored text can be mistaken for).
    void WriteProfileBinary(const QString& section, const QString& entry, const QByteArray& value);
    // Removes a section with every value in it.
    void RemoveSection(const QString& section);
    // Writes pending changes to the file now, and reads back what other
    // processes stored since (QSettings merges our changes into the file).
    // When the file cannot be read or written (a folder in its place, a
    // read-only file or folder, an unreadable file), one line on standard
    // error says so, the first time only, and NotSavedReason() tells why.
    void Flush();
    // Empty while every write has gone through (or none was tried); else why
    // the settings could not be saved, as the C library words it ("Is a
    // directory"), or "unknown error".
    QString NotSavedReason() const { return m_strNotSaved; }

    // Deletes the store: the file, and the organisation's folder when that is
    // left empty. True when nothing of the store remains afterwards; false
    // when the file could not be removed or the store was left alone.
    bool Unregister();

    // The file behind the store.
    QString FileName() const { return m_strFileName; }
    // False when the store is left alone (see the constructor).
    bool IsUsable() const { return m_settings != nullptr; }

    // The first of `fileName` and the folders on its path that exists and is
    // neither a regular file nor a folder (links followed); empty when there
    // is none.
    static QString FindIrregularPathEntry(const QString& fileName);

private:
    // False, after dropping the store, when its path has become irregular.
    bool StillUsable();

    // Records and says once that the settings could not be saved.
    void SayNotSaved();

    QString m_strFileName;                  // the INI file
    QString m_strNotSaved;                  // why a write failed; empty while none has
    std::unique_ptr<QSettings> m_settings;  // null when the store is left alone
};
