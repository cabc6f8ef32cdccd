/*
 * Each check reads owner and permission bits anew through QFileInfo, and the private check adds
 * the group bit to the trusted one.
 */
#include "mtrustedpath.h"

#include <QFileInfo>

#include <unistd.h>

namespace {

bool ownedByUser(const QFileInfo &info)
{
    return info.ownerId() == uint(::geteuid());
}

} // namespace

bool isWritableByOthers(const QString &path)
{
    return QFileInfo(path).permission(QFile::WriteOther);
}

bool isTrustedFile(const QString &path)
{
    const QFileInfo info(path);
    // The link test is needed because isFile(), ownerId() and permission() follow a link and
    // describe its target.
    return !info.isSymLink() && info.isFile() && ownedByUser(info)
           && !info.permission(QFile::WriteOther);
}

bool isTrustedFolder(const QString &path)
{
    const QFileInfo info(path);
    return !info.isSymLink() && info.isDir() && ownedByUser(info)
           && !info.permission(QFile::WriteOther);
}

bool isPrivateFolder(const QString &path)
{
    return isTrustedFolder(path) && !QFileInfo(path).permission(QFile::WriteGroup);
}
