// The small replies of the account screens: the school service's area tree, schools, classes
// and join answer, the subjects of a class, the saved city, and the user page's profile and
// fee list with their pictures.

#include "mjsondownandanalysis.h"

#include "mdatabasemanager.h"
#include "mnetworkhelper.h"
#include "mservicereply.h"
#include "mweburl.h"
#include "urltofilename.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>
#include <QUrl>

namespace {

// Closes each field of the user record, the last one included.
const QString kSeparator = QStringLiteral("?@?");

// A number, a text or a map gives an empty list, so a loop over the result simply does nothing.
QVariantList asList(const QVariant &value)
{
    return value.type() == QVariant::List ? value.toList() : QVariantList();
}

// Anything but a map becomes an empty one, so looking up a member then yields the caller's
// default.
QVariantMap asMap(const QVariant &value)
{
    return value.type() == QVariant::Map ? value.toMap() : QVariantMap();
}

// A member's text, or the fallback when the row has no such member at all.
QString textOr(const QJsonObject &row, QLatin1String key, const QString &fallback)
{
    return row.contains(key) ? MServiceReply::text(row, key) : fallback;
}

} // namespace

// Cuts the path at the first "json/" and puts "picture/" there: "/data/json/list.json" gives
// "/data/picture/". Without that part the folder goes beside the file: "/data/a/list.json" gives
// "/data/a/picture/". An empty path gives an empty folder, for which localPicture fetches nothing.
QString MJsonDownAndAnalysis::pictureFolder(const QString &cachePath)
{
    if (cachePath.isEmpty())
        return QString();
    const int json = cachePath.indexOf(QLatin1String("json/"));
    const QString folder = json >= 0 ? cachePath.left(json) + QLatin1String("picture/")
                                     : QFileInfo(cachePath).path() + QLatin1String("/picture/");
    // Also creates missing parent folders, so the downloads that follow have somewhere to write.
    QDir().mkpath(folder);
    return folder;
}

// Gives the local path for a picture, downloading it if needed. The download waits, and the loader
// may be destroyed meanwhile, so callers must test their own guard pointer before they touch a
// member or their output again.
QString MJsonDownAndAnalysis::localPicture(const QString &url, const QString &folder,
                                           const QString &name, bool always, int timeout)
{
    if (folder.isEmpty() || name.isEmpty())
        return QString();
    // Picture addresses come from the service's reply: only web addresses are fetched.
    if (!isWebUrl(url))
        return QString();
    const QString path = folder + name;
    // A file already present is reused without asking the service, unless always is set, as for
    // the avatar.
    if (always || !QFile::exists(path))
        downloadFile(url, path, timeout);
    // The path tells where the picture belongs; the outcome of the download is not part of the
    // answer. Only locals are used after the wait.
    return path;
}

bool MJsonDownAndAnalysis::analysisStatus(const QString &url, int timeout)
{
    QVariant parsed;
    if (!fetchReply(url, timeout, parsed))
        return false;
    // A reply that is no object or lacks "status" counts as 404 and so gives false. The number 200
    // and the text "200" both give true.
    return asMap(parsed).value(QStringLiteral("status"), 404).toInt() == 200;
}

// Gives the place and the region joined by "::", or an empty string if the download brought
// nothing, timed out or outlived the loader.
QString MJsonDownAndAnalysis::analysisRegion(const QString &url, int timeout)
{
    QPointer<MJsonDownAndAnalysis> self(this);
    QByteArray body;
    downloadData(url, body, timeout);
    if (!self || isTimedOut() || body.isEmpty())
        return QString();
    const QVariantMap reply = MServiceReply::parseMap(body);
    QString place = MServiceReply::text(reply, QStringLiteral("county"));
    // A county of "0" means the city is used instead: county "0", city "12" and region "3" give
    // "12::3".
    if (place == QLatin1String("0"))
        place = MServiceReply::text(reply, QStringLiteral("city"));
    return place + QLatin1String("::") + MServiceReply::text(reply, QStringLiteral("region"));
}

// Returns 0 in every case; the options are found in list. The time limit is the caller's, unlike
// on the list pages.
int MJsonDownAndAnalysis::analysisOptionList(const QString &url, const QString &cachePath,
                                             QList<ItemDataObj *> &list, int timeout)
{
    Q_UNUSED(cachePath)
    PageRecords page;
    readPage(url, timeout, QString(), [](const QByteArray &body, PageRecords &records) {
        // The reply is a bare array without a status to judge. Success must be set here, or
        // readPage would throw the items away.
        records.success = true;
        // The "checked" member is read into two fields of the item.
        static const ItemKeys keys = {"text", "checked", "state", "checked", "id", nullptr,
                                      nullptr};
        for (const QJsonValue &element : MServiceReply::parseArray(body))
            records.items.append(newItem(element.toObject(), keys));
    }, page, list);
    return 0;
}

// Differs from the other lists in this group: success is judged by the SuccessFlag rule, the
// entries are in "rows", and the cache path is passed on, so a rejected reply removes that file.
int MJsonDownAndAnalysis::analysisSchoolList(const QString &url, const QString &cachePath,
                                             QList<ItemDataObj *> &list, int timeout)
{
    PageRecords page;
    if (!readPage(url, timeout, cachePath, [](const QByteArray &body, PageRecords &records) {
            const QJsonObject reply = acceptReply(body, MServiceReply::SuccessFlag, records);
            if (!records.success)
                return;
            static const ItemKeys keys = {"cname", nullptr, nullptr, "code", "id", nullptr,
                                          nullptr};
            for (const QJsonValue &element : reply.value(QLatin1String("rows")).toArray()) {
                const QJsonObject row = element.toObject();
                // The picture key is null because the field is filled below with three addresses
                // packed into one row.
                ItemDataObj *item = newItem(row, keys);
                // The school card shows the logo, the banner and the background.
                item->picture = MDatabaseManager::packRow({MServiceReply::text(row, QLatin1String("logo")),
                                                           MServiceReply::text(row, QLatin1String("bar_img")),
                                                           MServiceReply::text(row, QLatin1String("background_img"))});
                // A row without a "school" member gets the word "school"; a member that is present
                // but empty does not.
                item->link = textOr(row, QLatin1String("school"), QStringLiteral("school"));
                records.items.append(item);
            }
            records.pages = MServiceReply::number(reply, QLatin1String("sumpage"));
        }, page, list))
        return 0;
    return page.pages;
}

// Like the option list, the reply is a bare array and the return value is 0 in every case.
int MJsonDownAndAnalysis::analysisClassList(const QString &url, const QString &cachePath,
                                            QList<ItemDataObj *> &list, int timeout)
{
    Q_UNUSED(cachePath)
    PageRecords page;
    readPage(url, timeout, QString(), [](const QByteArray &body, PageRecords &records) {
        records.success = true;
        static const ItemKeys keys = {"className", "school_code", nullptr, "grade_level",
                                      "clazzId", nullptr, nullptr};
        for (const QJsonValue &element : MServiceReply::parseArray(body)) {
            const QJsonObject row = element.toObject();
            ItemDataObj *item = newItem(row, keys);
            item->link = textOr(row, QLatin1String("class"), QStringLiteral("class"));
            records.items.append(item);
        }
    }, page, list);
    return 0;
}

// A rejected reply leaves list as it was, and the return value is 0 then too.
int MJsonDownAndAnalysis::analysisLinkList(const QString &url, const QString &cachePath,
                                           QList<ItemDataObj *> &list, int timeout)
{
    Q_UNUSED(cachePath)
    PageRecords page;
    readPage(url, timeout, QString(), [](const QByteArray &body, PageRecords &records) {
        const QJsonObject reply = acceptReply(body, MServiceReply::StatusCode, records);
        if (!records.success)
            return;
        // One address serves as both link and detail link.
        static const ItemKeys keys = {"title", "face_path", "detail_link", "detail_link", "id",
                                      nullptr, nullptr};
        for (const QJsonValue &element : MServiceReply::dataList(reply))
            records.items.append(newItem(element.toObject(), keys));
    }, page, list);
    return 0;
}

// Entries go into list one by one as their pictures arrive, so if the loader is destroyed halfway,
// the caller keeps those already added. A picture that times out does not end the loop.
void MJsonDownAndAnalysis::analysisUserItems(const QString &url, const QString &cachePath,
                                             QList<ItemDataObj *> &list, int timeout)
{
    QPointer<MJsonDownAndAnalysis> self(this);
    CallScope call(this);
    const QString folder = pictureFolder(cachePath);
    // The page is read back from the cache file rather than fetched a second time.
    const bool saved = downloadFile(url, cachePath, timeout);
    // The guard comes first, as isTimedOut needs a living loader; a page that was not saved must
    // not be read back from an older file.
    if (!self || !saved || isTimedOut())
        return;
    const QVariantMap reply = MServiceReply::parseMap(readCachedPage(cachePath));
    // Every list member of the page holds entries, visited in the order of the members' names.
    for (auto it = reply.constBegin(); it != reply.constEnd(); ++it) {
        // Members that are not lists, such as a status number, come out of asList empty and are
        // passed over.
        for (const QVariant &element : asList(it.value())) {
            const QVariantMap entry = element.toMap();
            auto *item = new ItemDataObj;
            item->id = MServiceReply::text(entry, QStringLiteral("id"));
            item->title = MServiceReply::text(entry, QStringLiteral("title"));
            // Entries without a "title" are named by "cname"; the picture below falls back from
            // "icon_path" to "face_path" in the same way.
            if (item->title.isEmpty())
                item->title = MServiceReply::text(entry, QStringLiteral("cname"));
            item->link = MServiceReply::text(entry, QStringLiteral("priname"));
            QString pictureUrl = MServiceReply::text(entry, QStringLiteral("icon_path"));
            if (pictureUrl.isEmpty())
                pictureUrl = MServiceReply::text(entry, QStringLiteral("face_path"));
            item->picture = localPicture(pictureUrl, folder, urlLastFileName(pictureUrl), false,
                                         timeout);
            if (!self) {
                // Not yet in list, so nobody else would delete it.
                delete item;
                return;
            }
            list.append(item);
        }
    }
}

QStringList MJsonDownAndAnalysis::userInfoFields(const QString &userInfo)
{
    return MDatabaseManager::splitRow(userInfo);
}

// Builds a record of 14 fields: the twelve members, the local role picture and the local avatar.
// It is collected in a local string and added to userInfo only at the end, so an early return
// leaves the caller's text unchanged.
void MJsonDownAndAnalysis::analysisUserInfo(const QString &url, const QString &cachePath,
                                            QString &userInfo, int timeout)
{
    QPointer<MJsonDownAndAnalysis> self(this);
    CallScope call(this);
    const QString folder = pictureFolder(cachePath);
    const bool saved = downloadFile(url, cachePath, timeout);
    if (!self || !saved || isTimedOut())
        return;
    const QVariantMap reply = MServiceReply::parseMap(readCachedPage(cachePath));

    // The fields carry no names in the record, only positions: reordering or inserting a member
    // shifts everything behind it for whoever reads the record.
    static const char *const members[] = {"userId", "logName", "zhName", "firstname", "lastname",
                                          "email", "endTime", "createTime", "vip", "role",
                                          "money", "integral"};
    QString info;
    // A missing member still gets its separator, so the later fields keep their positions.
    for (const char *member : members)
        info += MDatabaseManager::escapeRecordField(MServiceReply::text(reply, QLatin1String(member))) + kSeparator;

    const QString roleUrl = MServiceReply::text(reply, QStringLiteral("role_img"));
    info += MDatabaseManager::escapeRecordField(localPicture(roleUrl, folder, urlToCacheFileName(roleUrl), false, timeout))
            + kSeparator;
    // Fetching the role picture may have waited; this test must precede the read of m_callAborted.
    if (!self)
        return;

    // The avatar address may be moved permanently; the picture is fetched afresh every time.
    QString avatarUrl = MServiceReply::text(reply, QStringLiteral("u_face"));
    if (!avatarUrl.isEmpty() && !m_callAborted) {   // after an abort no request goes out
        MNetworkHelper helper;
        // Lets the rest of the loader reach the running request. The helper is on this stack
        // frame, so the pointer is cleared as soon as the request returns.
        m_helper = &helper;
        QString location;
        const int status = helper.headByBlock(avatarUrl, location, timeout);
        if (!self)
            return;
        m_helper = nullptr;
        // Only a 301 with a target changes the address, and only one step is followed; after a 302
        // the original stays. The new address still has to pass the web address check in
        // localPicture.
        if (status == 301 && !location.isEmpty())
            avatarUrl = location;
    }
    // The file name is made from the address after the move, and true has the picture downloaded
    // even over an existing file.
    info += MDatabaseManager::escapeRecordField(localPicture(avatarUrl, folder, urlToCacheFileName(avatarUrl), true, timeout))
            + kSeparator;
    // userInfo belongs to the caller, which may have closed along with the loader, so it is not
    // written to after that.
    if (!self)
        return;
    userInfo += info;
}
