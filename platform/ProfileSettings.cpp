#include "ProfileSettings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>

namespace {

QString Key(const QString& section, const QString& entry)
{
    return section + QLatin1Char('/') + entry;
}

} // namespace

CProfileSettings::CProfileSettings(const QString& organisation, const QString& application)
    : m_settings(std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope,
                                             organisation, application))
{
    // Values such as "PreviewPages" are plain INI text; no other program
    // reads this file, so no codec or fallback search is needed.
    m_settings->setFallbacksEnabled(false);
}

CProfileSettings::~CProfileSettings() = default;

QString CProfileSettings::GetProfileString(const QString& section, const QString& entry,
                                           const QString& def) const
{
    const QVariant v = m_settings->value(Key(section, entry));
    return v.isValid() ? v.toString() : def;
}

bool CProfileSettings::GetProfileBinary(const QString& section, const QString& entry,
                                        QByteArray& value) const
{
    const QVariant v = m_settings->value(Key(section, entry));
    if (v.metaType().id() != QMetaType::QByteArray)
        return false;
    value = v.toByteArray();
    return true;
}

int CProfileSettings::GetProfileInt(const QString& section, const QString& entry, int def) const
{
    const QVariant v = m_settings->value(Key(section, entry));
    if (!v.isValid())
        return def;
    bool ok = false;
    const int n = v.toString().trimmed().toInt(&ok);
    return ok ? n : def;
}

void CProfileSettings::WriteProfileString(const QString& section, const QString& entry,
                                          const QString& value)
{
    m_settings->setValue(Key(section, entry), value);
}

void CProfileSettings::WriteProfileInt(const QString& section, const QString& entry, int value)
{
    m_settings->setValue(Key(section, entry), value);
}

void CProfileSettings::WriteProfileBinary(const QString& section, const QString& entry,
                                          const QByteArray& value)
{
    m_settings->setValue(Key(section, entry), value);
}

void CProfileSettings::RemoveSection(const QString& section)
{
    m_settings->remove(section);
}

void CProfileSettings::Flush()
{
    m_settings->sync();
}

QString CProfileSettings::FileName() const
{
    return m_settings->fileName();
}

bool CProfileSettings::Unregister()
{
    // Nothing is pending here (reading writes nothing), so this object will
    // not write the file back when it goes.
    const QString file = m_settings->fileName();
    const bool removed = !QFileInfo::exists(file) || QFile::remove(file);
    QDir folder = QFileInfo(file).absoluteDir();
    if (folder.exists()
        && folder.isEmpty(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot))
        folder.rmdir(folder.absolutePath());
    return removed;
}
