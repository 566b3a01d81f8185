// The recent-file list: a few full paths, most recent first, kept in the settings store.
#pragma once

#include <QString>
#include <QStringList>

class CProfileSettings;

class CRecentFileList
{
public:
    // A list of at most `nSize` entries, stored under `section` as values
    // made from `entryFormat` ("File%d") and the entry number from 1.
    CRecentFileList(const QString& section, const QString& entryFormat, int nSize);

    // Puts `path` at entry 1. An equal entry (compared as the file system
    // compares names, with letter case) is taken out first; otherwise the
    // last entry drops off when the list is full. Empty paths are ignored.
    void Add(const QString& path);
    // Takes out entry `nIndex` (0-based); the later entries move up. The
    // path is remembered as removed until it is added again.
    void Remove(int nIndex);

    int GetSize() const { return m_nSize; }
    // The entries in order, without empty ones.
    const QStringList& Entries() const { return m_entries; }
    // Entry `nIndex`, empty when there is none.
    QString operator[](int nIndex) const { return m_entries.value(nIndex); }

    // Reads the entries; a missing value is an empty entry. What is read is
    // also kept as the base MergeStored compares the store with.
    void ReadList(const CProfileSettings& settings);
    // Replaces the stored section: it is removed, then every entry is written
    // under its number. What is written becomes the base.
    void WriteList(CProfileSettings& settings);
    // A three-way merge against the base (the list as this object last read
    // or wrote it): appends the stored entries that another copy of the
    // program stored since, in their stored order, until the list is full.
    // Such an entry is one the base did not hold, or one that now stands
    // before an entry it followed in the base (that copy opened it again).
    // Entries already in the list (compared as Add compares) or removed from
    // it are left out. Ours stay first. Anything else in the store is what
    // this copy read and has since moved on from, so it stays out: entries
    // pushed off the end or removed do not come back.
    void MergeStored(const CProfileSettings& settings);

    // The value name of entry `nIndex` (0-based): "File1" for 0.
    QString EntryName(int nIndex) const;

private:
    QString m_strSectionName;   // settings section, "Recent File List"
    QString m_strEntryFormat;   // value name format, "File%d"
    int m_nSize;                // the most entries the list keeps
    QStringList m_entries;      // the paths, most recent first, none empty
    QStringList m_removed;      // paths taken out by Remove and not added since
    QStringList m_base;         // the entries as last read from or written to the store
};
