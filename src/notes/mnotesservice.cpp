/*
 * Sends the notes, the item lists and the media files to and from the web service, with calls that
 * block until the network tool returns. A request builds its address, waits for the reply and lets
 * statusOk decide; the read functions then append records to the caller's list, which is neither
 * cleared first nor touched on failure. Writes go out under the user id of the task, reads under
 * the id held by this object. A recording has to go through uploadFile before addNotes, because
 * addNotes sends the address that the upload returned.
 */
#include "mnotesservice.h"

#include "mlog.h"
#include "mnetworkhelper.h"
#include "mnetworktool.h"
#include "mserviceconfig.h"
#include "mservicereply.h"
#include "mtimeouts.h"

#include <QFile>
#include <QTimer>

namespace {

QString enc(const QString &value)
{
    return MNetworkHelper::encodeValue(value);
}

// An empty map counts as a failure before the status is looked at, so a reply that yields no
// fields never passes as accepted.
bool statusOk(const QVariantMap &reply)
{
    return !reply.isEmpty() && MServiceReply::isSuccess(reply, MServiceReply::StatusText);
}

// The service's openid of the item lists: a fixed text the lists ignore.
const QString kListOpenId = QStringLiteral("xxx");

// Fills only the fields that market and cloud lists share. The callers set comeFrom, and where
// needed the owner, because these depend on the list and not on the reply.
NotesAppObj appFromMap(const QVariantMap &m)
{
    NotesAppObj a;
    a.appId = MServiceReply::text(m, QStringLiteral("id"));
    a.title = MServiceReply::text(m, QStringLiteral("title"));
    a.iconUrl = MServiceReply::text(m, QStringLiteral("face_path"));
    a.lastAddDT = MServiceReply::text(m, QStringLiteral("add_time"));
    return a;
}

// The objects of a cloud list: each entry of "data" is a list whose first element is the
// object; empty lists are skipped.
QList<QVariantMap> cloudObjects(const QVariantMap &reply)
{
    QList<QVariantMap> objects;
    for (const QVariant &entry : MServiceReply::dataList(reply)) {
        // toList gives an empty list for an entry that is a plain object, so such an entry is
        // skipped like an empty list.
        const QVariantList inner = entry.toList();
        if (!inner.isEmpty())
            objects.append(inner.first().toMap());
    }
    return objects;
}

} // namespace

MNotesService::MNotesService(TarvelTools::MNetworkTool *tool, const QString &language, const QString &userId)
    : m_tool(tool)
    , m_language(language)
    , m_userId(userId)
{
}

// The copy shares the same network tool, so the tool must outlive it. An id that notesHasServerId
// refuses leaves the present user in place. The change affects reads only, as writes take the id
// from their task.
MNotesService MNotesService::forUser(const QString &userId) const
{
    return MNotesService(m_tool, m_language, notesHasServerId(userId) ? userId : m_userId);
}

// The path words differ from the words kept in records: a market note goes under "app" here but
// has the hostType "market", while "app" as a hostType or comeFrom means the cloud side. Don't use
// one in place of the other.
QString MNotesService::hostSegment(bool isMarket)
{
    return isMarket ? QStringLiteral("app") : QStringLiteral("cloud");
}

// The partial file sits in the same folder as its target, so the closing rename in downloadFile
// does not have to cross file systems.
QString MNotesService::partialPath(const QString &path)
{
    return path + QStringLiteral(".part");
}

QString MNotesService::accountUrl(const QString &path) const
{
    return MServiceConfig::url(MServiceConfig::Account, path);
}

// True only when the service accepted the note. newId may be null and is written only on success.
bool MNotesService::addNotes(const NotesTaskObj &task, QString *newId)
{
    // A note on the item itself has an appId that is empty or "0" and is filed under its parent.
    // With parentId "12", an appId of "0" gives 12.json and an appId of "34" gives 34.json.
    // Changing and deleting address the note by parentId and notesId instead.
    const QString item = task.appId.isEmpty() || task.appId == QLatin1String("0") ? task.parentId : task.appId;
    // All values go into one arg call, which fills the markers in a single pass. With chained
    // calls an encoded value such as "%2F" would itself be read as marker %2 and be overwritten by
    // the next value. The other addresses here depend on the same thing.
    const QString url = accountUrl(QStringLiteral("users/notes/%1/%2/%3.json?uid=%4")
                                       .arg(hostSegment(task.isMarket()), enc(m_language), enc(item), enc(task.userId)));
    QList<QPair<QString, QString>> fields = {{QStringLiteral("description"), task.content},
                                             {QStringLiteral("play_time"), task.length},
                                             {QStringLiteral("type"), task.type}};
    // A note without a stored file is sent without the url field, not with an empty one.
    if (!task.playUrl.isEmpty())
        fields.append({QStringLiteral("url"), task.playUrl});
    fields.append({QStringLiteral("created"), task.addDT});
    const QByteArray body = MNetworkHelper::formBody(fields);
    MLOG_WARN() << "--addNotes--url=" << MNetworkHelper::logSafeUrl(url);
    MLOG_WARN() << "--addNotes--content=" << mlogPrintable(QString::fromUtf8(body));
    const QByteArray reply = m_tool->postDataByBlock(url, body, kRequestTimeoutMs);
    MLOG_WARN() << "---addNotes=" << mlogPrintable(QString::fromUtf8(reply));
    const QVariantMap map = MServiceReply::parseMap(reply);
    if (!statusOk(map))
        return false;
    if (newId)
        *newId = MServiceReply::text(map, QStringLiteral("id"));
    return true;
}

// The result says whether the change was accepted; answered says whether any bytes came back.
// False with answered true is a refusal or an error page, false with answered false means that no
// reply arrived. answered may be null, and is set in both cases.
bool MNotesService::modifiedNotes(const NotesTaskObj &task, bool *answered)
{
    const QString url = accountUrl(QStringLiteral("users/notes/%1/%2/%3/%4.json?uid=%5&isUpdate=1")
                                       .arg(hostSegment(task.isMarket()), enc(m_language), enc(task.parentId),
                                            enc(task.notesId), enc(task.userId)));
    // The stored play time goes with the text: a voice or media note keeps its duration.
    const QByteArray body = MNetworkHelper::formBody({{QStringLiteral("description"), task.content},
                                                      {QStringLiteral("play_time"), task.length},
                                                      {QStringLiteral("modified"), task.modifiedDT}});
    MLOG_WARN() << "--modifiedNotes=" << MNetworkHelper::logSafeUrl(url);
    MLOG_WARN() << "--modifiedNotes=dat=" << mlogPrintable(task.content);
    const QByteArray reply = m_tool->postDataByBlock(url, body, kRequestTimeoutMs);
    MLOG_WARN() << "---modifiedNotes=" << mlogPrintable(QString::fromUtf8(reply));
    if (answered)
        *answered = !reply.isEmpty();
    // Only an accepted change counts: an error page would otherwise lose the edit.
    return statusOk(MServiceReply::parseMap(reply));
}

bool MNotesService::deleteNotes(const NotesTaskObj &task, bool *answered)
{
    // The same address as for a change, less isUpdate; the tool's delete call makes it a removal.
    // The result and answered are to be read as in modifiedNotes.
    const QString url = accountUrl(QStringLiteral("users/notes/%1/%2/%3/%4.json?uid=%5")
                                       .arg(hostSegment(task.isMarket()), enc(m_language), enc(task.parentId),
                                            enc(task.notesId), enc(task.userId)));
    const QByteArray reply = m_tool->deleteDataByBlock(url, kRequestTimeoutMs);
    MLOG_WARN() << "---deleteNotes=" << mlogPrintable(QString::fromUtf8(reply));
    if (answered)
        *answered = !reply.isEmpty();
    return statusOk(MServiceReply::parseMap(reply));
}

// Fetches one page of at most kPageSize notes and appends it to out, so the caller has to ask for
// further pages itself.
bool MNotesService::getNotes(const QString &appId, const QString &type, int page, bool isMarket,
                             QList<MyNotesObj> &out)
{
    QString path = QStringLiteral("users/notes/%1/%2/%3/page:%4/limit:%5.json?uid=%6")
                       .arg(hostSegment(isMarket), enc(m_language), enc(appId), QString::number(page),
                            QString::number(kPageSize), enc(m_userId));
    // An empty type or "-1" leaves the filter off, and notes of every type are asked for.
    if (!type.isEmpty() && type != QLatin1String("-1"))
        path += QStringLiteral("&type=") + enc(type);
    const QString url = accountUrl(path);
    MLOG_WARN() << "getNotes:::" << MNetworkHelper::logSafeUrl(url);
    return readNotesList(m_tool->getDataByBlock(url, kRequestTimeoutMs), appId, isMarket, out);
}

// An accepted reply without notes returns true and adds nothing, which lets a caller tell an empty
// page from a failed request.
bool MNotesService::readNotesList(const QByteArray &body, const QString &requestedId, bool isMarket,
                                  QList<MyNotesObj> &out)
{
    const QVariantMap reply = MServiceReply::parseMap(body);
    if (!statusOk(reply))
        return false;
    for (const QVariant &entry : MServiceReply::dataList(reply)) {
        const QVariantMap m = entry.toMap();
        MyNotesObj n;
        n.notesId = MServiceReply::text(m, QStringLiteral("id"));
        // The service's own id goes into notesId. This id is the same "-1" for each note read
        // here, so it cannot tell two of them apart.
        n.id = QStringLiteral("-1");
        n.appId = MServiceReply::text(m, QStringLiteral("app_id"));
        n.parentId = MServiceReply::text(m, QStringLiteral("product_id"));
        n.userId = MServiceReply::text(m, QStringLiteral("uid"));
        n.type = MServiceReply::text(m, QStringLiteral("n_type"));
        n.title = MServiceReply::text(m, QStringLiteral("title"));
        n.content = MServiceReply::text(m, QStringLiteral("description"));
        n.length = MServiceReply::text(m, QStringLiteral("play_time"));
        n.playUrl = MServiceReply::text(m, QStringLiteral("url"));
        n.iconUrl = MServiceReply::text(m, QStringLiteral("thumb_img"));
        n.addDT = MServiceReply::text(m, QStringLiteral("created"));
        n.modifiedDT = MServiceReply::text(m, QStringLiteral("modified"));
        n.hostType = isMarket ? QStringLiteral("market") : QStringLiteral("app");
        // The service names a note on the item itself and a note on one of its inner items
        // in more than one way; bring both to (parent = requested item, appId = inner item).
        if (n.parentId != requestedId) {
            // With "7" requested, a reply of product 34 and app 0 becomes parent 7, appId 34. This
            // test has to come first: if both are "0", the parent still becomes 7, whereas the
            // other branch would make it "0".
            if (n.appId == QLatin1String("0")) {
                n.appId = n.parentId;
                n.parentId = requestedId;
            } else if (n.parentId.isEmpty() || n.parentId == QLatin1String("0")) {
                // With "7" requested, a reply of product 0 and app 7 becomes parent 7 with an
                // empty appId, a note on the item itself. A pair in which both ids are set and the
                // product differs from the request is kept as it came.
                n.parentId = n.appId;
                n.appId = QString();
            }
        }
        out.append(n);
    }
    return true;
}

// Listing and searching share the request and differ in the log word and the reader. A search also
// passes no owner on, so its records come back without one.
bool MNotesService::listRequest(const QString &path, bool isMarket, bool search, QList<NotesAppObj> &out)
{
    const QString url = MServiceConfig::url(MServiceConfig::Market, path);
    if (search)
        MLOG_WARN() << "****searchApp==" << MNetworkHelper::logSafeUrl(url);
    else
        MLOG_WARN() << "****getNotesApps==" << MNetworkHelper::logSafeUrl(url);
    const QByteArray body = m_tool->getDataByBlock(url, kRequestTimeoutMs);
    if (search)
        return readSearch(body, isMarket, out);
    return isMarket ? readMarketApps(body, m_userId, out) : readCloudClasses(body, m_userId, out);
}

// Market and cloud lists have different paths but take the same query, which is why
// searchAppByName can simply add the name at the end.
static QString listPath(bool isMarket, const QString &uid, const QString &lan, const QString &page,
                        const QString &count)
{
    const QString base = isMarket ? QStringLiteral("api/application/hasnotesapp.json")
                                  : QStringLiteral("cloud/video/hasnotesclass.json");
    return base + QStringLiteral("?uid=%1&lan=%2&openid=%3&page=%4&limit=%5")
                      .arg(enc(uid), enc(lan), enc(kListOpenId), enc(page), enc(count));
}

bool MNotesService::getNotesApps(const QString &page, const QString &count, QList<NotesAppObj> &out)
{
    // The two flags are isMarket and search, in that order.
    return listRequest(listPath(true, m_userId, m_language, page, count), true, false, out);
}

bool MNotesService::getNotesClasses(const QString &page, const QString &count, QList<NotesAppObj> &out)
{
    return listRequest(listPath(false, m_userId, m_language, page, count), false, false, out);
}

// Asks for the first page only, so a search brings at most kPageSize matches.
bool MNotesService::searchAppByName(const QString &name, bool isMarket, QList<NotesAppObj> &out)
{
    const QString path = listPath(isMarket, m_userId, m_language, QStringLiteral("1"), QString::number(kPageSize))
        + QStringLiteral("&name=") + enc(name);
    return listRequest(path, isMarket, true, out);
}

bool MNotesService::readMarketApps(const QByteArray &body, const QString &owner, QList<NotesAppObj> &out)
{
    const QVariantMap reply = MServiceReply::parseMap(body);
    if (!statusOk(reply))
        return false;
    for (const QVariant &entry : MServiceReply::dataList(reply)) {
        NotesAppObj a = appFromMap(entry.toMap());
        a.comeFrom = QStringLiteral("market");
        a.rowOrOwner = owner;
        out.append(a);
    }
    return true;
}

// Unlike market entries, each object here comes wrapped in a list of its own, which cloudObjects
// removes first.
bool MNotesService::readCloudClasses(const QByteArray &body, const QString &owner, QList<NotesAppObj> &out)
{
    const QVariantMap reply = MServiceReply::parseMap(body);
    if (!statusOk(reply))
        return false;
    for (const QVariantMap &m : cloudObjects(reply)) {
        NotesAppObj a = appFromMap(m);
        a.catId = MServiceReply::text(m, QStringLiteral("cat_id"));
        a.playUrl = MServiceReply::text(m, QStringLiteral("broadcast_url"));
        a.star = MServiceReply::text(m, QStringLiteral("star"));
        a.aId = MServiceReply::text(m, QStringLiteral("aid"));
        a.isVip = MServiceReply::text(m, QStringLiteral("is_vip"));
        a.comeFrom = QStringLiteral("app");
        a.rowOrOwner = owner;
        out.append(a);
    }
    return true;
}

// Fills only the shared fields and comeFrom. For cloud classes the category, play address, star
// and VIP fields that readCloudClasses reads stay unset.
bool MNotesService::readSearch(const QByteArray &body, bool isMarket, QList<NotesAppObj> &out)
{
    const QVariantMap reply = MServiceReply::parseMap(body);
    if (!statusOk(reply))
        return false;
    QList<QVariantMap> objects;
    // Market objects stand directly in the data list, cloud objects one list deeper; after this
    // step both are handled alike.
    if (isMarket) {
        for (const QVariant &entry : MServiceReply::dataList(reply))
            objects.append(entry.toMap());
    } else {
        objects = cloudObjects(reply);
    }
    for (const QVariantMap &m : objects) {
        NotesAppObj a = appFromMap(m);
        a.comeFrom = isMarket ? QStringLiteral("market") : QStringLiteral("app");
        out.append(a);
    }
    return true;
}

// url and md5 may be null and are written only on success. A missing md5 does not fail the upload,
// a missing address does.
bool MNotesService::uploadFile(const NotesTaskObj &task, QString *url, QString *md5)
{
    const QString address = MServiceConfig::url(MServiceConfig::QuestionsAnswers,
                                                QStringLiteral("online/uploadfile.json?uid=%1").arg(enc(task.userId)));
    // The tool's upload has no limit of its own: a stalled upload would hold up every later
    // note, so it ends like a download that takes too long.
    QTimer limit;
    limit.setSingleShot(true);
    TarvelTools::MNetworkTool *tool = m_tool;
    // The timer can fire only while this thread runs an event loop, so the limit relies on upload
    // waiting in one. The lambda holds the tool and not this object, and the connection ends with
    // the timer when the function returns.
    QObject::connect(&limit, &QTimer::timeout, tool, [tool] { tool->timeout(); });
    limit.start(MTimeouts::effective(kTransferTimeoutMs));
    const QByteArray body = m_tool->upload(address, QString(), task.path, QString(), QString());
    limit.stop();
    MLOG_WARN() << "---uploadFile=" << mlogPrintable(QString::fromUtf8(body));
    const QVariantMap reply = MServiceReply::parseMap(body);
    if (!statusOk(reply))
        return false;
    const QVariantMap data = MServiceReply::dataMap(reply);
    // Trimming makes an address of nothing but blanks count as missing.
    const QString where = MServiceReply::text(data, QStringLiteral("url")).trimmed();
    // Without the address of the stored file the note would reach other devices without sound.
    if (where.isEmpty())
        return false;
    if (url)
        *url = where;
    if (md5)
        *md5 = MServiceReply::text(data, QStringLiteral("md5"));
    return true;
}

// Downloads into the partial file and moves it to path only when the transfer has succeeded, so a
// failed transfer leaves a file already at path as it was. The partial file is removed on each
// failure after the download has begun.
bool MNotesService::downloadFile(const QString &url, const QString &path)
{
    if (url.isEmpty() || path.isEmpty())
        return false;
    const QString part = partialPath(path);
    if (!m_tool->saveToFileByBlack(url, part, kTransferTimeoutMs)) {
        QFile::remove(part);
        return false;
    }
    // QFile::rename does not overwrite an existing file, so the old one has to go first.
    QFile::remove(path);
    // The pupil's own media stays theirs.
    QFile::setPermissions(part, QFile::ReadOwner | QFile::WriteOwner);
    if (QFile::rename(part, path))
        return true;
    QFile::remove(part);
    return false;
}
