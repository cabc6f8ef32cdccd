#include "mtrustedpath.h"

#include <QDir>
#include <QFileInfo>

#include <unistd.h>

namespace {

// "dir/" names what the link "dir" leads to: without its trailing separators the path names
// the entry itself, so a link is seen as a link.
QFileInfo entryOf(const QString &path)
{
    QString entry = path;
    while (entry.size() > 1 && entry.endsWith(QLatin1Char('/')))
        entry.chop(1);
    return QFileInfo(entry);
}

bool privateToUser(const QFileInfo &info)
{
    return !info.isSymLink() && info.ownerId() == uint(::geteuid())
           && !info.permission(QFile::WriteGroup) && !info.permission(QFile::WriteOther);
}

struct WorkingFolderRecord {
    QString folder;   // canonical path; empty until start-up records one
    bool trusted = true;
};

WorkingFolderRecord &workingFolderRecord()
{
    static WorkingFolderRecord record;
    return record;
}

} // namespace

bool isTrustedFile(const QString &path)
{
    const QFileInfo info = entryOf(path);
    return info.isFile() && privateToUser(info);
}

bool isTrustedFolder(const QString &path)
{
    const QFileInfo info = entryOf(path);
    return info.isDir() && privateToUser(info);
}

void recordWorkingFolder(bool trusted)
{
    WorkingFolderRecord &record = workingFolderRecord();
    record.folder = QDir::current().canonicalPath();
    record.trusted = trusted;
}

bool isTrustedWorkingFolder(const QString &dir)
{
    if (!isTrustedFolder(dir))
        return false;
    const WorkingFolderRecord &record = workingFolderRecord();
    return record.trusted || record.folder.isEmpty()
           || QFileInfo(dir).canonicalFilePath() != record.folder;
}

bool isTrustedFileIn(const QString &dir, const QString &name)
{
    return isTrustedWorkingFolder(dir) && isTrustedFile(QDir(dir).absoluteFilePath(name));
}
