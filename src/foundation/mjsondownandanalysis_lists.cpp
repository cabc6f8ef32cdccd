// The list and tag pages of the market and exam services, read into the records the module
// browsers lay out as tiles.

#include "mjsondownandanalysis.h"

#include "mdatabasemanager.h"
#include "mservicereply.h"

#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QFontMetrics>
#include <QFutureWatcher>
#include <QJsonArray>
#include <QJsonObject>
#include <QtConcurrent/QtConcurrentRun>

#include <atomic>

namespace {

// The list pages are read with one fixed limit, whatever the browsers pass.
const int kListPageTimeout = 60000;

// One mebibyte, 1048576 bytes: the size used until a caller sets another, and again after a zero
// or negative one.
const qint64 kDefaultBackgroundReadBytes = 1024 * 1024;
// One threshold for every loader in the process; atomic because it may be set on one thread while
// another reads it.
std::atomic<qint64> g_backgroundReadBytes{kDefaultBackgroundReadBytes};

// The exit code of a wait that ended with the worker's result. readPage takes any other code as a
// page given up.
enum WaitResult { Finished = 0 };

} // namespace

// A positive size applies to the pages that have not yet reached the comparison in readPage. With
// 1, every non-empty body goes to the worker; 0 or -5 brings the default back.
void MJsonDownAndAnalysis::setBackgroundReadBytes(qint64 bytes)
{
    g_backgroundReadBytes.store(bytes > 0 ? bytes : kDefaultBackgroundReadBytes);
}

qint64 MJsonDownAndAnalysis::backgroundReadBytes()
{
    return g_backgroundReadBytes.load();
}

// Deletes the items still held here, which are those of a rejected or abandoned page. readPage
// empties the list once the caller has the items, so none is deleted twice.
MJsonDownAndAnalysis::PageRecords::~PageRecords()
{
    qDeleteAll(items);
}

// The new item belongs to the caller. A null key in keys leaves its field empty, which is how each
// page states the members it does not have.
ItemDataObj *MJsonDownAndAnalysis::newItem(const QJsonObject &object, const ItemKeys &keys)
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

// Parses the body and leaves the verdict in records.success, which the builders test before they
// read on and readPage tests before it hands anything over. A builder that never sets success gets
// its page rejected.
QJsonObject MJsonDownAndAnalysis::acceptReply(const QByteArray &body,
                                              MServiceReply::SuccessRule rule,
                                              PageRecords &records)
{
    const QJsonObject reply = MServiceReply::parseObject(body);
    records.success = MServiceReply::isSuccess(reply, rule);
    return reply;
}

// Unwraps each element with nestedObject and skips the ones it refuses, so fewer items than data
// elements may be added.
void MJsonDownAndAnalysis::appendNestedItems(const QJsonArray &data, const ItemKeys &keys,
                                             PageRecords &records)
{
    records.items.reserve(records.items.size() + data.size());
    QJsonObject object;
    for (const QJsonValue &element : data) {
        if (MServiceReply::nestedObject(element, object))
            records.items.append(newItem(object, keys));
    }
}

void MJsonDownAndAnalysis::removeCacheFile(const QString &cachePath)
{
    // Some callers pass their cache folder: only a plain file is removed.
    if (!cachePath.isEmpty() && QFileInfo(cachePath).isFile())
        QFile::remove(cachePath);
}

// True means only that the wait ended normally; the content is not judged, so a caller still has
// to check the type of what was parsed.
bool MJsonDownAndAnalysis::fetchReply(const QString &url, int timeout, QVariant &reply)
{
    QPointer<MJsonDownAndAnalysis> self(this);
    QByteArray body;
    downloadData(url, body, timeout);
    // Reset before the check, so a false return leaves an invalid value and not one from an
    // earlier call.
    reply = QVariant();
    // The page that owns the loader may have closed during the wait: nothing here is ours now.
    if (!self || isTimedOut())
        return false;
    reply = MServiceReply::parse(body);
    return true;
}

// Downloads the page, lets build turn it into records and moves the items to list, which stays
// untouched on false. Because build may run on a worker thread, it must use only its two
// arguments: no loader members, no fonts, no widgets.
bool MJsonDownAndAnalysis::readPage(const QString &url, int timeout, const QString &cachePath,
                                    PageBuilder build, PageRecords &records,
                                    QList<ItemDataObj *> &list)
{
    // Turns null if the loader is destroyed while events run during a wait. It has to be tested
    // first, since isTimedOut would already read the destroyed object.
    QPointer<MJsonDownAndAnalysis> self(this);
    QByteArray body;
    downloadData(url, body, timeout);
    // The page that owns the loader may have closed during the wait: nothing here is ours now.
    if (!self || isTimedOut())
        return false;
    // With the default threshold a body of 1048575 bytes is built right here and one of 1048576
    // goes to the worker.
    if (body.size() < backgroundReadBytes()) {
        build(body, records);
    } else {
        // A large page is read on a worker while this thread goes on painting; the worker owns
        // what it reads, so a page closed or aborted meanwhile simply lets it go.
        auto shared = std::make_shared<PageRecords>();
        QFutureWatcher<void> watcher;
        QEventLoop loop;
        // Makes this wait reachable from the rest of the loader while it lasts, so it can be ended
        // with a code other than Finished.
        m_loop = &loop;
        // Connected before the future is set, so that even a very quick worker cannot finish
        // unnoticed.
        connect(&watcher, &QFutureWatcher<void>::finished, &loop, [&loop] { loop.exit(Finished); });
        // Everything is captured by value: the worker may outlive this call and must not refer to
        // its stack.
        watcher.setFuture(QtConcurrent::run([shared, body, build] { build(body, *shared); }));
        // Drops this side's hold on the bytes, so a large body is freed as soon as the worker is
        // done with it.
        body.clear();
        const int code = loop.exec();
        // The loader may be gone after the loop, so no member, m_loop included, may be touched
        // before this test.
        if (!self)
            return false;
        // The loop lives on this stack frame; the pointer must not outlast it.
        m_loop = nullptr;
        // The worker may still be writing to shared here, so its records are left alone and the
        // wait counts as timed out.
        if (code != Finished) {
            m_timedOut = true;
            return false;
        }
        records.success = shared->success;
        records.pages = shared->pages;
        records.text = shared->text;
        // Swapping moves the ownership: shared is left with the empty list and deletes nothing
        // when it goes.
        records.items.swap(shared->items);
    }
    if (!records.success) {
        // A rejected reply also costs the page its cache file. Callers that pass an empty path
        // keep theirs.
        if (!cachePath.isEmpty())
            removeCacheFile(cachePath);
        return false;
    }
    list.append(records.items);
    // The caller's list now owns the items; without this, the destructor of records would delete
    // them under it.
    records.items.clear();
    return true;
}

// Returns the page count of the reply, or 0 when the page was rejected, timed out or abandoned.
// The builder captures nothing, which lets it run on either thread.
int MJsonDownAndAnalysis::analysisItemList(const QString &url, const QString &cachePath,
                                           QList<ItemDataObj *> &list, int timeout)
{
    Q_UNUSED(timeout)
    PageRecords page;
    if (!readPage(url, kListPageTimeout, cachePath, [](const QByteArray &body, PageRecords &records) {
            const QJsonObject reply = acceptReply(body, MServiceReply::StatusCode, records);
            if (!records.success)
                return;
            static const ItemKeys keys = {"title", "face_path", "broadcast_url", "detail_link",
                                          "id", "star", "is_has_lower_level"};
            appendNestedItems(MServiceReply::dataList(reply), keys, records);
            records.pages = MServiceReply::pageCount(reply);
        }, page, list))
        return 0;
    return page.pages;
}

// Here the elements of the data list are the entries themselves, not wrapped in a further list,
// and the page count is read straight from "pageCount".
int MJsonDownAndAnalysis::analysisCategoryList(const QString &url, const QString &cachePath,
                                               QList<ItemDataObj *> &list, int timeout)
{
    Q_UNUSED(timeout)
    PageRecords page;
    if (!readPage(url, kListPageTimeout, cachePath, [](const QByteArray &body, PageRecords &records) {
            const QJsonObject reply = acceptReply(body, MServiceReply::StatusCode, records);
            if (!records.success)
                return;
            static const ItemKeys keys = {"cat_name", "icon", nullptr, nullptr, "id", "star",
                                          "is_has_lower_level"};
            for (const QJsonValue &element : MServiceReply::dataList(reply)) {
                const QJsonObject object = element.toObject();
                // An element that is not an object converts to an empty one; it is skipped so that
                // no blank tile appears.
                if (!object.isEmpty())
                    records.items.append(newItem(object, keys));
            }
            records.pages = MServiceReply::number(reply, QLatin1String("pageCount"));
        }, page, list))
        return 0;
    return page.pages;
}

// Adds the tags and then a closing "All" entry, which is there even if an accepted page has no
// tags, but not after a failure.
int MJsonDownAndAnalysis::analysisTagList(const QFontMetrics &metrics, const QString &url,
                                          const QString &cachePath, QList<ItemDataObj *> &list,
                                          int timeout)
{
    Q_UNUSED(timeout)
    PageRecords page;
    // The list may already hold entries; only those added by this call are measured.
    const int before = list.size();
    if (!readPage(url, kListPageTimeout, cachePath, [](const QByteArray &body, PageRecords &records) {
            const QJsonObject reply = acceptReply(body, MServiceReply::StatusCode, records);
            if (!records.success)
                return;
            records.pages = MServiceReply::number(reply, QLatin1String("sumpage"));
            static const ItemKeys keys = {"tag_name", "icon_path", "broadcast_url",
                                          "detail_link", "id", nullptr, nullptr};
            for (const QJsonValue &element : MServiceReply::dataList(reply))
                records.items.append(newItem(element.toObject(), keys));
        }, page, list))
        return 0;
    // Widths are measured here: fonts belong to the GUI thread.
    const QString all = tr("All");
    // Starts from the closing entry's own text, so that it fits too: with 20 pixels for it and
    // tags of 35 and 60, the result is 60.
    int widest = metrics.horizontalAdvance(all);
    for (int i = before; i < list.size(); ++i)
        widest = qMax(widest, metrics.horizontalAdvance(list.at(i)->title));
    auto *closing = new ItemDataObj;
    closing->title = all;
    // The closing entry has no picture, so the field carries the widest text in pixels as a
    // decimal string.
    closing->picture = QString::number(widest);
    closing->id = QStringLiteral("0");
    list.append(closing);
    return page.pages;
}

int MJsonDownAndAnalysis::analysisClassInfo(const QString &url, QString &classInfo,
                                            const QString &cachePath, QList<ItemDataObj *> &list,
                                            int timeout)
{
    Q_UNUSED(cachePath)
    Q_UNUSED(timeout)
    PageRecords page;
    if (!readPage(url, kListPageTimeout, QString(), [](const QByteArray &body, PageRecords &records) {
            const QJsonObject reply = acceptReply(body, MServiceReply::StatusCode, records);
            if (!records.success)
                return;
            static const ItemKeys keys = {"title", "face_path", "broadcast_url", "detail_link",
                                          "id", "star", nullptr};
            appendNestedItems(MServiceReply::dataList(reply), keys, records);
            const QJsonObject info = reply.value(QLatin1String("classinfo")).toObject();
            // The class fields travel in records.text, since the builder may be on a worker and
            // cannot write to the caller's string.
            records.text = MDatabaseManager::packRow({MServiceReply::text(info, QLatin1String("schoolName")),
                                                      MServiceReply::text(info, QLatin1String("schoolId")),
                                                      MServiceReply::text(info, QLatin1String("className")),
                                                      MServiceReply::text(info, QLatin1String("classId"))});
            records.pages = MServiceReply::number(reply, QLatin1String("sumpage"));
        }, page, list))
        return 0;
    // Appended, not assigned: what the caller already had in classInfo stays in front, and a
    // failed page adds nothing.
    classInfo += page.text;
    return page.pages;
}

// Returns 0 whether or not the page was read; a caller can tell only from what was added to list.
int MJsonDownAndAnalysis::analysisClassItemList(const QString &url, const QString &cachePath,
                                                QList<ItemDataObj *> &list, int timeout)
{
    Q_UNUSED(cachePath)
    Q_UNUSED(timeout)
    PageRecords page;
    readPage(url, kListPageTimeout, QString(), [](const QByteArray &body, PageRecords &records) {
        const QJsonObject reply = acceptReply(body, MServiceReply::StatusCode, records);
        if (!records.success)
            return;
        static const ItemKeys keys = {"title", "face_path", nullptr, "detail_link", "id", "star",
                                      nullptr};
        for (const QJsonValue &element : MServiceReply::dataList(reply)) {
            const QJsonObject object = element.toObject();
            ItemDataObj *item = newItem(object, keys);
            // The subscribed-courses view shows the school and class in the link.
            item->link = MServiceReply::text(object, QLatin1String("school_name"))
                         + MServiceReply::text(object, QLatin1String("class_name"));
            records.items.append(item);
        }
    }, page, list);
    return 0;
}
