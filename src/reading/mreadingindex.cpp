/*
 * Stores and returns the reading cache's records through short-lived QSettings objects in INI
 * format, each built on the stack so that its destructor writes out what a setter changed. A
 * missing key reads as an empty string or an empty list, and no getter reports an error.
 */
#include "mreadingindex.h"

#include <QSettings>

MReadingIndex::MReadingIndex(const QString &userFolder)
    : m_path(userFolder + QStringLiteral("cloudReader.ini"))
{
}

QString MReadingIndex::since(const QString &channelId) const
{
    QSettings ini(m_path, QSettings::IniFormat);
    const QString value = ini.value(QStringLiteral("since") + channelId).toString();
    return value.isEmpty() ? QStringLiteral("0") : value;
}

void MReadingIndex::setSince(const QString &channelId, int id)
{
    QSettings ini(m_path, QSettings::IniFormat);
    // Stored as a number but read back by since() as text: 57 comes back as "57".
    ini.setValue(QStringLiteral("since") + channelId, id);
}

QStringList MReadingIndex::cachedLists(const QString &channelId) const
{
    QSettings ini(m_path, QSettings::IniFormat);
    return ini.value(QStringLiteral("readCache") + channelId).toStringList();
}

void MReadingIndex::setCachedLists(const QString &channelId, const QStringList &paths)
{
    QSettings ini(m_path, QSettings::IniFormat);
    ini.setValue(QStringLiteral("readCache") + channelId, paths);
}

QStringList MReadingIndex::pictures(const QString &listPath) const
{
    QSettings ini(m_path, QSettings::IniFormat);
    return ini.value(listPath).toStringList();
}

void MReadingIndex::setPictures(const QString &listPath, const QStringList &pictures)
{
    QSettings ini(m_path, QSettings::IniFormat);
    ini.setValue(listPath, pictures);
}
