#include "mvolumeinfo.h"

#include <QCryptographicHash>
#include <QFile>
#include <QtEndian>

QString MVolumeInfo::volumeSerialNumber()
{
    const QString primary = QStringLiteral("/etc/machine-id");
    if (QFile::exists(primary))
        return volumeSerialNumber(primary);
    return volumeSerialNumber(QStringLiteral("/var/lib/dbus/machine-id"));
}

QString MVolumeInfo::volumeSerialNumber(const QString &machineIdFile)
{
    QFile f(machineIdFile);
    if (!f.open(QIODevice::ReadOnly))
        return QString();
    const QByteArray id = f.readLine(256).trimmed();
    if (id.isEmpty())
        return QString();
    // The machine id itself is private to the machine; only a digest of it leaves the program.
    const QByteArray digest = QCryptographicHash::hash("tarvel-volume:" + id, QCryptographicHash::Sha256);
    const quint32 serial = qFromBigEndian<quint32>(reinterpret_cast<const uchar *>(digest.constData()));
    return QString::number(serial);
}
