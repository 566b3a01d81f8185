#include "RecentFileList.h"
#include "FileName.h"
#include "ProfileSettings.h"

CRecentFileList::CRecentFileList(const QString& section, const QString& entryFormat, int nSize)
    : m_strSectionName(section), m_strEntryFormat(entryFormat), m_nSize(nSize < 0 ? 0 : nSize)
{
}

QString CRecentFileList::EntryName(int nIndex) const
{
    QString name = m_strEntryFormat;
    name.replace(QStringLiteral("%d"), QString::number(nIndex + 1));
    return name;
}

void CRecentFileList::Add(const QString& path)
{
    if (path.isEmpty() || m_nSize == 0)
        return;
    // Linux file names differ by letter case, so equal means equal text.
    m_entries.removeAll(path);
    m_removed.removeAll(path);
    m_entries.prepend(path);
    while (m_entries.size() > m_nSize)
        m_entries.removeLast();
}

void CRecentFileList::Remove(int nIndex)
{
    if (nIndex >= 0 && nIndex < m_entries.size())
        m_removed.append(m_entries.takeAt(nIndex));
}

void CRecentFileList::ReadList(const CProfileSettings& settings)
{
    m_entries.clear();
    for (int i = 0; i < m_nSize; ++i) {
        // A path with undecodable bytes was stored as those bytes; any other
        // as its text, as plain UTF-8 paths always were.
        QByteArray bytes;
        const QString path = settings.GetProfileBinary(m_strSectionName, EntryName(i), bytes)
                                 ? FileName::Decode(bytes)
                                 : settings.GetProfileString(m_strSectionName, EntryName(i));
        // Gaps close up: the menu shows the stored files in their order.
        if (!path.isEmpty() && !m_entries.contains(path))
            m_entries.append(path);
    }
    m_base = m_entries;
}

void CRecentFileList::WriteList(CProfileSettings& settings)
{
    settings.RemoveSection(m_strSectionName);
    for (int i = 0; i < m_entries.size(); ++i) {
        const QString& path = m_entries[i];
        // The settings file is UTF-8 text, which has no form for a character
        // standing for an undecodable byte: such a path goes in as bytes.
        if (FileName::SpelledByQt(path))
            settings.WriteProfileString(m_strSectionName, EntryName(i), path);
        else
            settings.WriteProfileBinary(m_strSectionName, EntryName(i), FileName::Encode(path));
    }
    m_base = m_entries;
}

namespace {

// True when entry `index` of `stored` was put there after `base` was read:
// the base lacks it, or it now stands before an entry that stood before it
// in the base. A list changes only by adding at the top and by losing
// entries, so entries nobody opened again keep their order among themselves.
bool StoredSince(const QStringList& stored, qsizetype index, const QStringList& base)
{
    const qsizetype inBase = base.indexOf(stored[index]);
    if (inBase < 0)
        return true;
    for (qsizetype later = index + 1; later < stored.size(); ++later) {
        const qsizetype laterInBase = base.indexOf(stored[later]);
        if (laterInBase >= 0 && laterInBase < inBase)
            return true;
    }
    return false;
}

} // namespace

void CRecentFileList::MergeStored(const CProfileSettings& settings)
{
    CRecentFileList stored(m_strSectionName, m_strEntryFormat, m_nSize);
    stored.ReadList(settings);
    const QStringList& theirs = stored.Entries();
    for (qsizetype i = 0; i < theirs.size() && m_entries.size() < m_nSize; ++i) {
        const QString& path = theirs[i];
        // A path we removed (its file was gone) does not come back.
        if (!m_entries.contains(path) && !m_removed.contains(path) && StoredSince(theirs, i, m_base))
            m_entries.append(path);
    }
}
