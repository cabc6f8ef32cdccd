/*
 * Tells whether a package folder carries a native library and starts the package accordingly.
 * startInstalledTpa() asks isLibTpa() first; only on true does it look the library up with
 * getTpaLibPath(), keep the bare file name and pass the platform a path under its own files
 * folder.
 */
#include "tpalibrary.h"

#include "mlog.h"
#include "mplatformplugin.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

bool isLibTpa(const QString &tpaPath)
{
    QFile file(tpaPath + QStringLiteral("/resolution.txt"));
    if (!file.open(QIODevice::ReadOnly))
        return false;
    while (!file.atEnd()) {
        QByteArray raw = file.readLine();
        while (raw.endsWith('\n') || raw.endsWith('\r'))
            raw.chop(1);
        QString line = QString::fromLocal8Bit(raw);
        line.remove(QLatin1Char(' '));
        if (!line.startsWith(QLatin1String("LoadLib")))
            continue;
        bool ok = false;
        // "LoadLib = 1" has become "LoadLib=1" here, so section 1 is "1". A line without "=" gives
        // an empty section, for which ok is false, and the search goes on with the next line.
        if (line.section(QLatin1Char('='), 1, 1).toInt(&ok) == 1 && ok)
            return true;
    }
    return false;
}

QString getTpaLibPath(const QString &tpaPath)
{
    const QString data = tpaPath + QStringLiteral("/Data");
    // Matching is case-sensitive, hence the two patterns; a mixed spelling such as "a.So" is not
    // found.
    QStringList names = QDir(data).entryList({QStringLiteral("*.so"), QStringLiteral("*.SO")},
                                             QDir::Files | QDir::Dirs | QDir::Hidden | QDir::System
                                                 | QDir::NoDotAndDotDot | QDir::CaseSensitive,
                                             QDir::NoSort);
    if (names.isEmpty()) {
        MLOG_DEBUG() << "no so file Can't open tpa";
        return QString();
    }
    // Ordinal order: upper-case letters come before lower-case ones.
    std::sort(names.begin(), names.end());
    return data + QLatin1Char('/') + names.first();
}

void startInstalledTpa(const QString &folder)
{
    MPlatformPlugin *platform = MPlatformPlugin::getInstance();
    const QString deviceId = platform->getDeviceId();
    if (isLibTpa(folder)) {
        const QString library = QFileInfo(getTpaLibPath(folder)).fileName();
        platform->startTpaActivity(deviceId, folder, platform->getFilesDir() + QStringLiteral("/data/tpalibs/") + library, 5);
    } else {
        platform->startTpaActivity(deviceId, folder, 5);
    }
}
