/*
 * Measures, deletes and trims the folders of the package cache together with their database rows.
 * A trim measures the disk once, then walks three groups of rows from least to most wanted and
 * subtracts each recorded size from that first figure instead of measuring again. Folder and row
 * go together, so disk and table stay in step.
 */
#include "monlinecache.h"

#include "mdatabasemanager.h"
#include "mlog.h"
#include "mpackagefolders.h"
#include "mtpaarchive.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlQuery>

namespace {

constexpr double kBytesPerMB = 1048576.0;

// Hidden and system entries are included, since a folder with one left inside could not be
// removed. Leaving out "." and ".." keeps the recursive callers from running in circles.
QFileInfoList entriesOf(const QString &dirPath)
{
    return QDir(dirPath).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                                       QDir::Name);
}

// The headroom test sets the real threshold of 80 MiB: at 85 only 15 remain, which is under 20, so
// trimming goes on; at exactly 80 it stops.
bool overLimit(double used)
{
    const double headroom = MOnlineCache::kLimitMB - used;
    return used > MOnlineCache::kLimitMB || headroom < MOnlineCache::kHeadroomMB;
}

// Canonical paths resolve links and "..", so a path cannot merely look as if it were inside. The
// added slash keeps "cache2" from passing as part of "cache" and excludes the root itself. A
// missing path has no canonical form and gives false.
bool isBelow(const QString &path, const QString &root)
{
    const QString canonicalRoot = QFileInfo(root).canonicalFilePath();
    const QString canonical = QFileInfo(path).canonicalFilePath();
    return !canonicalRoot.isEmpty() && !canonical.isEmpty()
        && canonical.startsWith(canonicalRoot + QLatin1Char('/'));
}

// The three groups, in the order they give up their rows; oldest opening first.
const char *const kGroups[] = {
    "select url,pathname,size from onlinetpacache  where url not in  (select url from history where url is not "
    "null union select url from favorite where url is not null) order by time",
    "select url,pathname,size from onlinetpacache  where url not  in (select url from favorite where url is not "
    "null) and url in (select url from history where url is not null) order by time",
    "select url,pathname,size from onlinetpacache  where url in (select url from favorite where url is not null) "
    "order by time",
};

} // namespace

double MOnlineCache::getDirSizeMB(const QString &dirPath)
{
    double size = 0;
    for (const QFileInfo &info : entriesOf(dirPath)) {
        if (info.isDir() && !info.isSymLink())
            size += getDirSizeMB(info.filePath());
        else if (!info.isSymLink())
            size += info.size() / kBytesPerMB;
    }
    return size;
}

bool MOnlineCache::deleteDir(const QString &dirPath)
{
    const QFileInfo folder(dirPath);
    if (!folder.exists() || !folder.isDir())
        return false;
    if (folder.isSymLink())
        return QFile::remove(dirPath);
    for (const QFileInfo &info : entriesOf(dirPath)) {
        if (info.isDir() && !info.isSymLink())
            deleteDir(info.filePath());
        else
            QFile::remove(info.filePath());
    }
    const QString absolute = QDir::cleanPath(folder.absoluteFilePath());
    // rmdir removes only an empty folder, so a file that could not be deleted keeps its folder in
    // place.
    if (!QDir().rmdir(absolute))
        return false;
    // Parents left empty go too, but never the working directory or anything above it.
    const QString base = QDir::cleanPath(QDir::currentPath()) + QLatin1Char('/');
    QString parent = QFileInfo(absolute).absolutePath();
    // Climbs until a parent is not empty or lies outside. With "/w" as working directory, removing
    // "/w/a/b" tries "/w/a" next and then stops, as "/w" lacks the trailing slash of the base.
    while (parent.startsWith(base) && QDir().rmdir(parent))
        parent = QFileInfo(parent).absolutePath();
    return true;
}

void MOnlineCache::cleanOnlineCache(MDatabaseManager *db, const QString &cacheRoot, const QString &sparedFolder)
{
    if (!db)
        return;
    // An unpack killed half way left its hidden folder here: it is nobody's package.
    MTpaArchive::removeStaleUnpackFolders(cacheRoot);
    double used = getDirSizeMB(cacheRoot);
    if (!overLimit(used))
        return;
    const QString spared = sparedFolder.isEmpty() ? QString() : QDir::cleanPath(sparedFolder);
    for (const char *sql : kGroups) {
        if (!overLimit(used))
            return;
        bool ok = false;
        QSqlQuery query = db->execSql(QString::fromLatin1(sql), &ok);
        // A group whose query fails is passed over, and the next one may still free space.
        if (!ok)
            continue;
        // Read the whole group first: deleting rows while the statement is open would disturb it.
        struct Row {
            QString pathname;
            double size;
        };
        QList<Row> rows;
        while (query.next())
            rows.append({query.value(1).toString(), query.value(2).toDouble()});
        query.finish();
        for (const Row &row : qAsConst(rows)) {
            // Tested before each row, so no more goes than needed: from 95 with rows of 10 each,
            // two are removed (85, then 75) and the third stays.
            if (!overLimit(used))
                return;
            const QString folder = MPackageFolders::fromStoredForm(row.pathname);
            // The paths are compared as cleaned text, so sparedFolder must come in the form
            // fromStoredForm returns; a relative path does not match an absolute one.
            if (!spared.isEmpty() && QDir::cleanPath(folder) == spared)
                continue;
            // The recorded size is subtracted as it stands, so that column has to hold MiB.
            used -= row.size;
            if (isBelow(folder, cacheRoot))
                deleteDir(folder);
            else if (QFileInfo::exists(folder))
                MLOG_WARN() << "cache row outside the cache root, files kept:" << folder;
            db->deleteRecoderFromOnlineTPAcache(row.pathname);
        }
    }
}
