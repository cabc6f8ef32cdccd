#include "tpalibrary.h"

#include "mlog.h"

#include <QDirIterator>
#include <QFile>

bool isLibTpa(const QString &tpaPath)
{
    QFile file(tpaPath + QStringLiteral("/resolution.txt"));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return false;
    while (!file.atEnd()) {
        QString line = QString::fromUtf8(file.readLine()).trimmed();
        line.remove(QLatin1Char(' '));
        if (line == QLatin1String("LoadLib=1"))
            return true;
    }
    return false;
}

QString getTpaLibPath(const QString &tpaPath)
{
    QDirIterator it(tpaPath + QStringLiteral("/Data"), {QStringLiteral("*.so"), QStringLiteral("*.SO")},
                    QDir::Files, QDirIterator::Subdirectories);
    if (it.hasNext())
        return it.next();
    MLOG_DEBUG() << "no library in" << tpaPath;
    return QString();
}
