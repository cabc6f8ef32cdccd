// The list and tag pages of the market and exam services, read into the records the module
// browsers lay out as tiles.

#include "mjsondownandanalysis.h"

#include "mservicereply.h"

#include <QFile>
#include <QFileInfo>
#include <QFontMetrics>

namespace {

// The list pages are read with one fixed limit, whatever the browsers pass.
const int kListPageTimeout = 60000;

// The object of a page element that is a one-element list holding it; empty for anything else.
bool nestedObject(const QVariant &element, QVariantMap &object)
{
    const QVariantList inner = element.toList();
    if (inner.isEmpty())
        return false;
    object = inner.first().toMap();
    return true;
}

} // namespace

ItemDataObj *MJsonDownAndAnalysis::newItem(const QVariantMap &object, const ItemKeys &keys)
{
    auto field = [&object](const char *key) {
        return key ? MServiceReply::text(object, QLatin1String(key)) : QString();
    };
    auto *item = new ItemDataObj;
    item->title = field(keys.title);
    item->picture = field(keys.picture);
    item->link = field(keys.link);
    item->detailLink = field(keys.detailLink);
    item->id = field(keys.id);
    item->star = field(keys.star);
    item->hasLowerLevel = field(keys.hasLowerLevel);
    return item;
}

void MJsonDownAndAnalysis::removeCacheFile(const QString &cachePath)
{
    // Some callers pass their cache folder: only a plain file is removed.
    if (!cachePath.isEmpty() && QFileInfo(cachePath).isFile())
        QFile::remove(cachePath);
}

bool MJsonDownAndAnalysis::fetchReply(const QString &url, int timeout, QVariant &reply)
{
    QPointer<MJsonDownAndAnalysis> self(this);
    QByteArray body;
    downloadData(url, body, timeout);
    reply = QVariant();
    // The page that owns the loader may have closed during the wait: nothing here is ours now.
    if (!self || isTimedOut())
        return false;
    reply = MServiceReply::parse(body);
    return true;
}

bool MJsonDownAndAnalysis::fetchSuccessfulPage(const QString &url, int timeout,
                                               MServiceReply::SuccessRule rule,
                                               const QString &cachePath, QVariantMap &reply)
{
    QVariant parsed;
    if (!fetchReply(url, timeout, parsed))
        return false;
    reply = parsed.type() == QVariant::Map ? parsed.toMap() : QVariantMap();
    if (MServiceReply::isSuccess(reply, rule))
        return true;
    if (!cachePath.isEmpty())
        removeCacheFile(cachePath);
    return false;
}

int MJsonDownAndAnalysis::analysisItemList(const QString &url, const QString &cachePath,
                                           QList<ItemDataObj *> &list, int timeout)
{
    Q_UNUSED(timeout)
    QVariantMap reply;
    if (!fetchSuccessfulPage(url, kListPageTimeout, MServiceReply::StatusCode, cachePath, reply))
        return 0;
    static const ItemKeys keys = {"title", "face_path", "broadcast_url", "detail_link", "id",
                                  "star", "is_has_lower_level"};
    for (const QVariant &element : MServiceReply::dataList(reply)) {
        QVariantMap object;
        if (nestedObject(element, object))
            list.append(newItem(object, keys));
    }
    return MServiceReply::pageCount(reply);
}

int MJsonDownAndAnalysis::analysisCategoryList(const QString &url, const QString &cachePath,
                                               QList<ItemDataObj *> &list, int timeout)
{
    Q_UNUSED(timeout)
    QVariantMap reply;
    if (!fetchSuccessfulPage(url, kListPageTimeout, MServiceReply::StatusCode, cachePath, reply))
        return 0;
    static const ItemKeys keys = {"cat_name", "icon", nullptr, nullptr, "id", "star",
                                  "is_has_lower_level"};
    for (const QVariant &element : MServiceReply::dataList(reply)) {
        const QVariantMap object = element.toMap();
        if (!object.isEmpty())
            list.append(newItem(object, keys));
    }
    return reply.value(QStringLiteral("pageCount")).toInt();
}

int MJsonDownAndAnalysis::analysisTagList(const QFontMetrics &metrics, const QString &url,
                                          const QString &cachePath, QList<ItemDataObj *> &list,
                                          int timeout)
{
    Q_UNUSED(timeout)
    QVariantMap reply;
    if (!fetchSuccessfulPage(url, kListPageTimeout, MServiceReply::StatusCode, cachePath, reply))
        return 0;
    const int pages = reply.value(QStringLiteral("sumpage")).toInt();
    const QString all = tr("All");
    int widest = metrics.horizontalAdvance(all);
    static const ItemKeys keys = {"tag_name", "icon_path", "broadcast_url", "detail_link", "id",
                                  nullptr, nullptr};
    for (const QVariant &element : MServiceReply::dataList(reply)) {
        ItemDataObj *item = newItem(element.toMap(), keys);
        widest = qMax(widest, metrics.horizontalAdvance(item->title));
        list.append(item);
    }
    auto *closing = new ItemDataObj;
    closing->title = all;
    closing->picture = QString::number(widest);
    closing->id = QStringLiteral("0");
    list.append(closing);
    return pages;
}

int MJsonDownAndAnalysis::analysisClassInfo(const QString &url, QString &classInfo,
                                            const QString &cachePath, QList<ItemDataObj *> &list,
                                            int timeout)
{
    Q_UNUSED(cachePath)
    Q_UNUSED(timeout)
    QVariantMap reply;
    if (!fetchSuccessfulPage(url, kListPageTimeout, MServiceReply::StatusCode, QString(), reply))
        return 0;
    static const ItemKeys keys = {"title", "face_path", "broadcast_url", "detail_link", "id",
                                  nullptr, nullptr};
    for (const QVariant &element : MServiceReply::dataList(reply)) {
        QVariantMap object;
        if (nestedObject(element, object))
            list.append(newItem(object, keys));
    }
    const QVariantMap info = reply.value(QStringLiteral("classinfo")).toMap();
    const QString separator = QStringLiteral("?@?");
    classInfo += MServiceReply::text(info, QStringLiteral("schoolName")) + separator
                 + MServiceReply::text(info, QStringLiteral("schoolId")) + separator
                 + MServiceReply::text(info, QStringLiteral("className")) + separator
                 + MServiceReply::text(info, QStringLiteral("classId"));
    return reply.value(QStringLiteral("sumpage")).toInt();
}

int MJsonDownAndAnalysis::analysisClassItemList(const QString &url, const QString &cachePath,
                                                QList<ItemDataObj *> &list, int timeout)
{
    Q_UNUSED(cachePath)
    Q_UNUSED(timeout)
    QVariantMap reply;
    if (!fetchSuccessfulPage(url, kListPageTimeout, MServiceReply::StatusCode, QString(), reply))
        return 0;
    static const ItemKeys keys = {"title", "face_path", nullptr, "detail_link", "id", nullptr,
                                  nullptr};
    for (const QVariant &element : MServiceReply::dataList(reply)) {
        const QVariantMap object = element.toMap();
        ItemDataObj *item = newItem(object, keys);
        // The subscribed-courses view shows the school and class in the link.
        item->link = MServiceReply::text(object, QStringLiteral("school_name"))
                     + MServiceReply::text(object, QStringLiteral("class_name"));
        list.append(item);
    }
    return 0;
}
