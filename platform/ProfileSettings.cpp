#include "ProfileSettings.h"
#include "Texts.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QString Key(const QString& section, const QString& entry)
{
    return section + QLatin1Char('/') + entry;
}

bool IsRegularOrFolder(const QString& path, QString* irregular)
{
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return true;   // missing (or unreadable): nothing there to hang on
    if (S_ISREG(st.st_mode) || S_ISDIR(st.st_mode))
        return true;
    *irregular = path;
    return false;
}

} // namespace

QString CProfileSettings::FindIrregularPathEntry(const QString& fileName)
{
    // By name, before anything opens it: opening a FIFO for reading waits
    // for a writer.
    QString irregular;
    const QString absolute = QFileInfo(fileName).absoluteFilePath();
    for (qsizetype slash = absolute.indexOf(QLatin1Char('/'), 1); slash > 0;
         slash = absolute.indexOf(QLatin1Char('/'), slash + 1)) {
        if (!IsRegularOrFolder(absolute.left(slash), &irregular))
            return irregular;
    }
    IsRegularOrFolder(absolute, &irregular);
    return irregular;
}

CProfileSettings::CProfileSettings(const QString& organisation, const QString& application)
    : m_strFileName(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
                    + QLatin1Char('/') + organisation + QLatin1Char('/') + application
                    + QStringLiteral(".conf"))
{
    // The file is named here rather than left to QSettings, so that the path
    // checked is the path used. On Linux the native format is this INI file.
    if (!StillUsable())
        return;
    m_settings = std::make_unique<QSettings>(m_strFileName, QSettings::IniFormat);
    // Values such as "PreviewPages" are plain INI text; no other program
    // reads this file, so no codec or fallback search is needed.
    m_settings->setFallbacksEnabled(false);
}

bool CProfileSettings::StillUsable()
{
    const QString irregular = FindIrregularPathEntry(m_strFileName);
    if (irregular.isEmpty())
        return true;
    // Said once: callers ask only while the store is in use, and it is
    // dropped with the complaint.
    const QByteArray line = res::text::SettingsLeftAloneLine(QFile::encodeName(irregular));
    std::fputs(line.constData(), stderr);
    m_settings.reset();
    return false;
}

CProfileSettings::~CProfileSettings() = default;

QString CProfileSettings::GetProfileString(const QString& section, const QString& entry,
                                           const QString& def) const
{
    const QVariant v = m_settings ? m_settings->value(Key(section, entry)) : QVariant();
    return v.isValid() ? v.toString() : def;
}

bool CProfileSettings::GetProfileBinary(const QString& section, const QString& entry,
                                        QByteArray& value) const
{
    const QVariant v = m_settings ? m_settings->value(Key(section, entry)) : QVariant();
    if (v.metaType().id() != QMetaType::QByteArray)
        return false;
    value = v.toByteArray();
    return true;
}

int CProfileSettings::GetProfileInt(const QString& section, const QString& entry, int def) const
{
    const QVariant v = m_settings ? m_settings->value(Key(section, entry)) : QVariant();
    if (!v.isValid())
        return def;
    bool ok = false;
    const int n = v.toString().trimmed().toInt(&ok);
    return ok ? n : def;
}

void CProfileSettings::WriteProfileString(const QString& section, const QString& entry,
                                          const QString& value)
{
    if (m_settings)
        m_settings->setValue(Key(section, entry), value);
}

void CProfileSettings::WriteProfileInt(const QString& section, const QString& entry, int value)
{
    if (m_settings)
        m_settings->setValue(Key(section, entry), value);
}

void CProfileSettings::WriteProfileBinary(const QString& section, const QString& entry,
                                          const QByteArray& value)
{
    if (m_settings)
        m_settings->setValue(Key(section, entry), value);
}

void CProfileSettings::RemoveSection(const QString& section)
{
    if (m_settings)
        m_settings->remove(section);
}

void CProfileSettings::Flush()
{
    // The file is read again before it is written; it may have been
    // replaced by something we must not open since start-up.
    if (!m_settings || !StillUsable())
        return;
    m_settings->sync();
    // QSettings keeps its error: a file it could not read is never written
    // over, and one it could not write stays as it was.
    if (m_settings->status() != QSettings::NoError && m_strNotSaved.isEmpty())
        SayNotSaved();
}

namespace {

// Why the INI file at `path` cannot be read or replaced, as QSettings needs
// to: it reads the file, then writes a new one beside it and renames it.
QString WhyNotWritable(const QString& path)
{
    const QByteArray native = QFile::encodeName(path);
    int err = 0;
    struct stat st {};
    if (::stat(native.constData(), &st) == 0) {
        if (S_ISDIR(st.st_mode)) {
            err = EISDIR;
        } else {
            for (const int mode : {O_RDONLY, O_WRONLY}) {
                const int fd = ::open(native.constData(), mode | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
                if (fd < 0) {
                    err = errno;
                    break;
                }
                ::close(fd);
            }
        }
    }
    if (err == 0 && ::access(QFile::encodeName(QFileInfo(path).absolutePath()).constData(), W_OK) != 0)
        err = errno;
    return err != 0 ? QString::fromLocal8Bit(std::strerror(err)) : res::text::UnknownErrorText();
}

} // namespace

void CProfileSettings::SayNotSaved()
{
    m_strNotSaved = WhyNotWritable(m_strFileName);
    const QByteArray line = res::text::SettingsNotSavedLine(QFile::encodeName(m_strFileName), m_strNotSaved);
    std::fputs(line.constData(), stderr);
}

bool CProfileSettings::Unregister()
{
    if (!m_settings || !StillUsable())
        return false;
    // Nothing is pending here (reading writes nothing), so this object will
    // not write the file back when it goes; nor will it once it is dropped.
    m_settings.reset();
    const QString& file = m_strFileName;
    const bool removed = !QFileInfo::exists(file) || QFile::remove(file);
    QDir folder = QFileInfo(file).absoluteDir();
    if (folder.exists()
        && folder.isEmpty(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot))
        folder.rmdir(folder.absolutePath());
    return removed;
}
