/*
 * Puts cache paths and shop addresses together as text; the disk is touched only by createFolders,
 * which makes the folders, and isCachedPicture, which inspects a path. An address becomes a file
 * through jsonPath, and loadList compares that path with its remembered list files to tell whether
 * the address was loaded before. The folder functions end in "/", so a file name can be appended
 * directly.
 */
#include "readingcache.h"

#include "mglobal.h"
#include "mnetworkhelper.h"
#include "mserviceconfig.h"
#include "urltofilename.h"

#include <QDir>
#include <QFileInfo>

namespace ReadingCache {

QString rootFolder()
{
    return getDataRootPath() + QStringLiteral("cloudReader/");
}

QString jsonFolder()
{
    return rootFolder() + QStringLiteral("json/");
}

QString pictureFolder()
{
    return rootFolder() + QStringLiteral("picture/");
}

bool createFolders()
{
    // An existing folder counts as success, so repeated calls do no harm; when the first folder
    // fails, the second is not tried.
    return QDir().mkpath(jsonFolder()) && QDir().mkpath(pictureFolder());
}

QString jsonPath(const QString &url)
{
    const QString name = urlToCacheFileName(url);
    // Returning an empty string instead of the bare folder lets a caller such as loadList test
    // isEmpty() and skip the download.
    return name.isEmpty() ? QString() : jsonFolder() + name;
}

QString picturePath(const QString &url)
{
    const QString name = urlLastFileName(url);
    return name.isEmpty() ? QString() : pictureFolder() + name;
}

// One pass of arg() over all values, so a "%" that encoding put into one never meets the next.
QString channelProductUrl(const QString &channelId, int limit, const QString &since)
{
    return MServiceConfig::url(
        MServiceConfig::ReadingShop,
        QStringLiteral("shop/v1/channelProduct/index/cid:%1/limit:%2/since:%3/tpa:1.json")
            .arg(MNetworkHelper::encodeValue(channelId), QString::number(limit),
                 MNetworkHelper::encodeValue(since)));
}

QString channelProductPagedUrl(const QString &channelId, int limit, const QString &since,
                               int newestId, int batch)
{
    // For channel 7, limit 5, since 0, newest id 120 and batch 2 the piece reads
    // "cid:7/limit:5/since:0/max:120/page:2".
    return MServiceConfig::url(
        MServiceConfig::ReadingShop,
        QStringLiteral("shop/v1/channelProduct/index/cid:%1/limit:%2/since:%3/max:%4/page:%5/tpa:1.json")
            .arg(MNetworkHelper::encodeValue(channelId), QString::number(limit),
                 MNetworkHelper::encodeValue(since), QString::number(newestId),
                 QString::number(batch)));
}

QString categoryListUrl()
{
    return MServiceConfig::url(MServiceConfig::ReadingShop,
                               QStringLiteral("shop/v1/channelCategory/index/9313/tpa:1.json"));
}

QString channelListUrl(const QString &categoryId)
{
    return MServiceConfig::url(MServiceConfig::ReadingShop,
                               QStringLiteral("shop/v1/channelCategory/index/%1/1.json")
                                   .arg(MNetworkHelper::encodeValue(categoryId)));
}

bool isCachedPicture(const QString &path)
{
    if (path.isEmpty())
        return false;
    const QFileInfo info(path);
    // The parent folder is resolved, not the file, so a path that leaves the picture folder
    // through ".." or a linked folder is compared by where it really ends.
    const QString folder = QFileInfo(info.absolutePath()).canonicalFilePath();
    const QString pictures = QFileInfo(pictureFolder()).canonicalFilePath();
    // A missing folder resolves to an empty string, so without the first test two missing folders
    // would count as equal. A file in a subfolder fails the comparison, and a link is refused even
    // when it points to a file.
    return !folder.isEmpty() && folder == pictures && info.isFile() && !info.isSymLink();
}

} // namespace ReadingCache
