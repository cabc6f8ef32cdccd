// The subscription reading pages: channel categories, channels and articles, read from their
// cache files with each entry's picture fetched into the reading cache.

#include "mjsondownandanalysis.h"

#include "mservicereply.h"
#include "urltofilename.h"

#include <QJsonArray>
#include <QJsonObject>

int MJsonDownAndAnalysis::analysisArticleList(const QString &url, const QString &cachePath,
                                              ReadItemDataList &list, int timeout)
{
    Q_UNUSED(url)
    CallScope call(this);
    // The caller's download of the page ended by time-out or abort: nothing to read.
    if (isTimedOut())
        return 0;
    return readArticles(cachePath, list, timeout, false, true);
}

int MJsonDownAndAnalysis::analysisArticleCategoryList(const QString &url, const QString &cachePath,
                                                      ReadItemDataList &list, int timeout)
{
    CallScope call(this);
    QPointer<MJsonDownAndAnalysis> self(this);
    downloadFile(url, cachePath, timeout);
    if (!self || isTimedOut())
        return 0;
    return readArticles(cachePath, list, timeout, true, false);
}

int MJsonDownAndAnalysis::analysisCategoryArticleList(const QString &url, const QString &cachePath,
                                                      ReadItemDataList &list, int timeout)
{
    CallScope call(this);
    QPointer<MJsonDownAndAnalysis> self(this);
    downloadFile(url, cachePath, timeout);
    if (!self || isTimedOut())
        return 0;
    return readArticles(cachePath, list, timeout, true, true);
}

// categories: a page of the channel picker (categories or the channels of one): entries are
// named by "cat_name", an empty page is kept and the first item id is left alone. nested: each
// element of "data" is a one-element list holding the entry.
int MJsonDownAndAnalysis::readArticles(const QString &cachePath, ReadItemDataList &list,
                                       int timeout, bool categories, bool nested)
{
    QPointer<MJsonDownAndAnalysis> self(this);
    const QString folder = pictureFolder(cachePath);
    QByteArray body = readCachedPage(cachePath);
    const QJsonObject reply = MServiceReply::parseObject(body);
    body.clear();
    const QJsonArray data = MServiceReply::dataList(reply);

    auto entryOf = [nested](const QJsonValue &element) {
        if (!nested)
            return element.toObject();
        QJsonObject object;
        MServiceReply::nestedObject(element, object);
        return object;
    };

    if (!categories) {
        // An empty article page is not kept: the next visit asks the service again.
        if (data.isEmpty()) {
            removeCacheFile(cachePath);
            return 0;
        }
        m_firstItemId = MServiceReply::number(entryOf(data.first()), QLatin1String("id"));
    }

    const int before = list.size();
    for (const QJsonValue &element : data) {
        const QJsonObject entry = entryOf(element);
        if (nested && entry.isEmpty())
            continue;
        auto *record = new ReadItemData;
        record->id = MServiceReply::text(entry, QLatin1String("id"));
        if (categories) {
            record->title = MServiceReply::text(entry, QLatin1String("cat_name"));
        } else {
            record->title = MServiceReply::text(entry, QLatin1String("title"));
        }
        if (nested) {
            record->addTime = MServiceReply::text(entry, QLatin1String("addTime"));
            record->excerpt = MServiceReply::text(entry, QLatin1String("excerpt"));
            record->detailLink = MServiceReply::text(entry, QLatin1String("detail_link"));
        }
        const QString pictureUrl = MServiceReply::text(entry, QLatin1String("face_path"));
        record->picture = localPicture(pictureUrl, folder, urlLastFileName(pictureUrl), false,
                                       timeout);
        if (!self) {
            delete record;
            return 0;
        }
        list.append(record);
    }
    const int pages = MServiceReply::pageCount(reply);

    // The call was aborted or its last exchange (a picture) timed out: the page is given up.
    // Only the records of this call are taken back; what the caller held before stays.
    if (isTimedOut()) {
        while (list.size() > before)
            delete list.takeLast();
        return 0;
    }
    return pages;
}
