/*
 * Reads and writes ini files under one process-wide lock, translating the caller's group and key
 * names to the spelling already stored. Each access first resolves its names to a stored path,
 * then hands that path to QSettings. The first change marks the handle as written, and a marked
 * handle syncs and restricts the file when it is destroyed.
 */
#include "msettingsaccess.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRecursiveMutex>
#include <QSettings>

namespace {

QRecursiveMutex &settingsLock()
{
    static QRecursiveMutex mutex;
    return mutex;
}

const QFile::Permissions kOwnerOnly = QFile::ReadOwner | QFile::WriteOwner;

// Creates a missing file empty and owner-only before anything is written into it, so that the
// values never sit in a file that others can read.
void createOwnerOnly(const QString &path)
{
    if (QFileInfo::exists(path))
        return;
    // Opening the file does not create missing folders, so they are made first.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (file.open(QIODevice::WriteOnly)) {
        file.setPermissions(kOwnerOnly);
        file.close();
    }
}

QString matchIn(const QStringList &names, const QString &wanted)
{
    // An exact match wins, so two entries that differ only in case can both still be reached;
    // otherwise the first match in the list is taken.
    if (names.contains(wanted))
        return wanted;
    for (const QString &name : names) {
        if (name.compare(wanted, Qt::CaseInsensitive) == 0)
            return name;
    }
    return QString();
}

} // namespace

MSettingsAccess::MSettingsAccess()
    : MSettingsAccess(settingsFilePath())
{
}

// m_lock is declared before m_settings, so the lock is taken before the file is opened and
// released only after QSettings is gone. Keep that member order.
MSettingsAccess::MSettingsAccess(const QString &filePath)
    : m_lock(&settingsLock())
    , m_settings(new QSettings(filePath, QSettings::IniFormat))
    , m_path(filePath)
{
}

MSettingsAccess::~MSettingsAccess()
{
    // A handle that only read leaves the file and its permissions untouched.
    if (m_written)
        sync();
}

QString MSettingsAccess::settingsFilePath()
{
    return QDir::currentPath() + QStringLiteral("/revururude.ini");
}

QString MSettingsAccess::filePath() const { return m_path; }

void MSettingsAccess::makeOwnerOnly(const QString &filePath)
{
    if (QFileInfo::exists(filePath))
        QFile::setPermissions(filePath, kOwnerOnly);
}

QStringList MSettingsAccess::childGroups() const { return m_settings->childGroups(); }

QString MSettingsAccess::findGroup(const QString &group) const
{
    return matchIn(m_settings->childGroups(), group);
}

QString MSettingsAccess::findKey(const QString &storedGroup, const QString &key) const
{
    if (!storedGroup.isEmpty())
        m_settings->beginGroup(storedGroup);
    const QString found = matchIn(m_settings->childKeys(), key);
    // Must balance beginGroup(), or later paths on this handle would be looked up inside the
    // group.
    if (!storedGroup.isEmpty())
        m_settings->endGroup();
    return found;
}

// The key path as stored when it exists, otherwise (for writing) the spelling given, placed
// under the stored spelling of the group when the group exists.
QString MSettingsAccess::fullKey(const QString &group, const QString &key, bool forWriting) const
{
    QString storedGroup;
    if (!group.isEmpty()) {
        storedGroup = findGroup(group);
        if (storedGroup.isEmpty())
            return forWriting ? group + QLatin1Char('/') + key : QString();
    }
    QString storedKey = findKey(storedGroup, key);
    if (storedKey.isEmpty()) {
        if (!forWriting)
            return QString();
        storedKey = key;
    }
    // With "Navigate/alltime" stored, "NAVIGATE" and "AllTime" give "Navigate/alltime". Writing a
    // new key "Limit" to "NAVIGATE" gives "Navigate/Limit".
    return storedGroup.isEmpty() ? storedKey : storedGroup + QLatin1Char('/') + storedKey;
}

QVariant MSettingsAccess::value(const QString &group, const QString &key,
                                const QVariant &defaultValue) const
{
    const QString path = fullKey(group, key, false);
    if (path.isEmpty())
        return defaultValue;
    return m_settings->value(path, defaultValue);
}

bool MSettingsAccess::contains(const QString &group, const QString &key) const
{
    return !fullKey(group, key, false).isEmpty();
}

void MSettingsAccess::setValue(const QString &group, const QString &key, const QVariant &value)
{
    // Done once per handle, before QSettings holds any value that it could write out.
    if (!m_written) {
        createOwnerOnly(m_path);
        m_written = true;
    }
    m_settings->setValue(fullKey(group, key, true), value);
}

void MSettingsAccess::remove(const QString &group, const QString &key)
{
    const QString path = fullKey(group, key, false);
    // QSettings::remove() with an empty key would delete all entries, so an unknown key must stop
    // here.
    if (path.isEmpty())
        return;
    m_written = true;
    m_settings->remove(path);
}

bool MSettingsAccess::sync()
{
    m_settings->sync();
    // Also covers a file that existed before, which createOwnerOnly() leaves as it is.
    makeOwnerOnly(m_path);
    return m_settings->status() == QSettings::NoError;
}
