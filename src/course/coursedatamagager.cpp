/*
 * Sends a course window's requests to the services, waits for each answer in place and turns the
 * JSON into record objects. A public call builds its address, hands it to exchange(), parses the
 * body and lets a read function fill the caller's object or list. Other code can run during the
 * wait and may delete this object, so exchange() reports through alive whether members can still
 * be used. Some calls are also counted between beginGuarded() and finishGuarded(), which lets
 * stop() tell whether one is still unwinding. Most addresses contain the course id, so setAppId()
 * comes first.
 */
#include "coursedatamagager.h"

#include "appsdatamagager.h"
#include "mglobal.h"
#include "mlog.h"
#include "mnetworkhelper.h"
#include "mplatformplugin.h"
#include "mservicereply.h"
#include "mserviceconfig.h"
#include "mweburl.h"

#include <QDateTime>
#include <QDir>
#include <QUrl>

namespace {
// The first object created, noted by the constructor and cleared by its destructor. It is not
// owned here: its parent deletes it. Further objects work normally but are not handed out by
// getInstance().
CourseDataMagager *g_instance = nullptr;

// The demo course the school chooser opens: every pupil may watch it.
const QString kDemoCourseId = QStringLiteral("1637820");

QString enc(const QString &value)
{
    return MNetworkHelper::encodeValue(value);
}

QString uid()
{
    return g_tarvelUid.value();
}

QString openid()
{
    return g_tarvelOpenid.value();
}

// A description link from a listing is sent with the pupil's ids, so it may only go to one of
// the configured services: relative links belong to the market service.
QString trustedDescriptionUrl(const QString &link)
{
    if (link.isEmpty())
        return QString();
    const QUrl url(link);
    // A link that starts with two slashes has no scheme and counts as relative, yet it can name a
    // foreign host. The host and prefix tests keep it from being joined to the market address.
    if (url.isRelative() && url.host().isEmpty() && !link.startsWith(QLatin1String("//")))
        return MServiceConfig::url(MServiceConfig::Market, link);
    // The loop below compares only the beginning of the link, and dot segments could lead back out
    // of the matched folder, so they are refused first.
    if (!isWebUrl(link) || hasDotSegment(link))
        return QString();
    // Only the platform's own services get the pupil's ids: the translation, web search and
    // encyclopedia addresses are public sites of others.
    for (int s = MServiceConfig::Market; s < MServiceConfig::Translation; ++s) {
        // The loop bounds rest on the order of the enum: a service inserted between Market and
        // Translation becomes one that receives the pupil's ids.
        const QString base = MServiceConfig::baseUrl(MServiceConfig::Service(s));
        // The added slash makes the match end at a whole name; otherwise a longer host name that
        // merely begins like the base would pass.
        if (!base.isEmpty() && link.startsWith(base + QLatin1Char('/')))
            return link;
    }
    return QString();
}
} // namespace

CourseDataMagager::CourseDataMagager(const QString &desUrl, int moduleId, bool exam, QObject *parent)
    : QObject(parent)
    , m_desUrl(desUrl)
    , m_moduleId(moduleId)
    , m_exam(exam)
{
    if (!g_instance)
        g_instance = this;
    getLanguageCode(m_language, MPlatformPlugin::getInstance()->getLanguage());
    // The series pages keep their pictures in the same folder on the same shared worker.
    m_pictures = new AppsDataMagager(desUrl, moduleId, exam, this);
    connect(m_pictures, &AppsDataMagager::downFileFinish_signals, this, &CourseDataMagager::downFileFinish_signals);
}

CourseDataMagager::~CourseDataMagager()
{
    if (g_instance == this)
        g_instance = nullptr;
}

// The arguments count only when there is no instance yet. Without an instance and without a parent
// the result is null, so a caller that passes no parent has to check it.
CourseDataMagager *CourseDataMagager::getInstance(const QString &desUrl, int moduleId, bool exam, QObject *parent)
{
    // The result of new is not kept here because the constructor enters itself in g_instance and
    // the parent owns the object.
    if (!g_instance && parent)
        new CourseDataMagager(desUrl, moduleId, exam, parent);
    return g_instance;
}

void CourseDataMagager::setAppId(const QString &id)
{
    m_appId = id;
}

void CourseDataMagager::setDescriptionUrl(const QString &url)
{
    m_desUrl = url;
}

int CourseDataMagager::getCourseId() const
{
    // An empty or non-numeric id gives 0.
    return m_appId.toInt();
}

QString CourseDataMagager::getPictureDir() const
{
    return m_pictures->getPictureDir();
}

QString CourseDataMagager::getLocalPath(const QString &url) const
{
    return m_pictures->getLocalPath(url);
}

bool CourseDataMagager::isFileCached(const QString &url, QString &path) const
{
    return m_pictures->isFileCached(url, path);
}

void CourseDataMagager::addDownTask(const QString &url, bool redirect)
{
    // After stop() new pictures are no longer queued, so a window that is closing does not start
    // work again.
    if (!m_quitRequested)
        m_pictures->addDownTask(url, redirect);
}

void CourseDataMagager::endWaiting()
{
    // Works on a copy, because a wait that ends takes its helper out of m_waiting; the guarded
    // pointers skip helpers deleted in the meantime.
    const QList<QPointer<MNetworkHelper>> waiting = m_waiting;
    for (const QPointer<MNetworkHelper> &helper : waiting)
        if (helper)
            helper->timeout();
}

// Runs one request and returns its body, empty on failure. With endOthers the requests still
// waiting are timed out first, so their callers get an empty reply. If alive comes back false this
// object was deleted during the wait, and the caller has to return without touching a member or
// calling finishGuarded().
QByteArray CourseDataMagager::exchange(Verb verb, const QString &url, const QByteArray &body, int timeoutMs,
                                       bool endOthers, bool &alive)
{
    alive = true;
    if (endOthers)
        endWaiting();
    if (url.isEmpty())
        return QByteArray();
    // Each exchange has a client of its own: a request started during another one's wait
    // never strands the one below it.
    auto *helper = new MNetworkHelper(this);
    m_waiting.append(helper);
    QPointer<CourseDataMagager> self(this);
    QByteArray reply;
    switch (verb) {
    case Get:
        reply = helper->getDataByBlock(url, timeoutMs);
        break;
    case Post:
        reply = helper->postDataByBlock(url, body, timeoutMs);
        break;
    case Delete:
        reply = helper->deleteDataByBlock(url, timeoutMs);
        break;
    }
    // The helper is a child of this object and went with it, so it must not be deleted or asked
    // for its status here.
    if (!self) {
        alive = false;
        return QByteArray();
    }
    m_waiting.removeAll(helper);
    // A reply cut half way, refused or timed out brings no body: as if no reply came at all.
    m_lastStatus = reply.isEmpty() ? 0 : helper->lastStatus();
    delete helper;
    return reply;
}

// Each true has to be matched by one finishGuarded() on every way out, except when the object
// itself is gone; a missed one would keep m_busy above zero and quit_signals would not come.
bool CourseDataMagager::beginGuarded()
{
    if (m_quitRequested)
        return false;
    ++m_busy;
    return true;
}

// Turns a success into false when stop() came during the wait, though the caller's object may
// already be filled. The member is read after quit_signals went out, so a receiver has to put off
// deleting this object, for example with deleteLater().
bool CourseDataMagager::finishGuarded(bool result)
{
    checkExit();
    return result && !m_quitRequested;
}

void CourseDataMagager::checkExit()
{
    if (m_busy > 0)
        --m_busy;
    // With two guarded calls under way at stop(), the first to finish lowers the count to 1 and
    // stays silent; the second reaches 0 and emits.
    if (m_quitRequested && m_busy == 0)
        emit quit_signals();
}

// True means that no guarded call is under way and the owner need not wait; no signal follows from
// here. False means quit_signals will come when the last one has unwound. Calls that skip
// beginGuarded(), such as getNotes(), are not counted and rely on alive alone.
bool CourseDataMagager::stop()
{
    m_quitRequested = true;
    endWaiting();
    m_pictures->stop();   // gives up only this window's pictures
    return m_busy == 0;
}

QString CourseDataMagager::descriptionRequestUrl() const
{
    const QString base = trustedDescriptionUrl(m_desUrl);
    if (base.isEmpty())
        return QString();
    // A link that already carries a query keeps it; the pupil's ids are added to it.
    const QChar joiner = base.contains(QLatin1Char('?')) ? QLatin1Char('&') : QLatin1Char('?');
    return base + joiner + QStringLiteral("uid=") + enc(uid()) + QStringLiteral("&openid=") + enc(openid());
}

QString CourseDataMagager::courseListUrl(const QString &catId, const QString &pageSize, const QString &page,
                                         const QString &tagId) const
{
    // All values go into a single arg() call, which replaces the markers in one pass. In a chain
    // of calls an escape such as %2F inside an encoded value would be taken for marker 2.
    const QString path = QStringLiteral("cloud/video/index/%1/%2/page:%3/limit:%4/lan:%5.json?uid=%6&module=%7&openid=%8&tag_id=%9")
        .arg(enc(m_appId), enc(catId), enc(page), enc(pageSize), enc(m_language), enc(uid()),
             QString::number(m_moduleId), enc(openid()), enc(tagId));
    return MServiceConfig::url(MServiceConfig::Market, path);
}

QString CourseDataMagager::notesUrl(const QString &type, qint64 maxServerId) const
{
    QString path = QStringLiteral("users/notes/cloud/%1/%2.json?uid=%3&maxid=%4")
        .arg(enc(m_language), enc(m_appId), enc(uid()), QString::number(maxServerId));
    // Type "-1" sends only is_group, type "1" sends only type, and another value such as "2" sends
    // both.
    if (type != QLatin1String("-1"))
        path += QStringLiteral("&type=") + enc(type);
    if (type != QLatin1String("1"))
        path += QStringLiteral("&is_group=1");
    return MServiceConfig::url(MServiceConfig::Account, path);
}

// Turns seconds since 1970 into a local calendar day. Text that is not a number reads as 0, which
// gives an empty string with positiveOnly and otherwise the day of the epoch, 1970-01-01 in UTC.
QString CourseDataMagager::localDate(const QString &seconds, bool positiveOnly)
{
    if (seconds.isEmpty() || seconds == QLatin1String("null"))
        return QString();
    const qint64 value = seconds.toLongLong();
    if (positiveOnly && value <= 0)
        return QString();
    return QDateTime::fromSecsSinceEpoch(value, Qt::LocalTime).toString(QStringLiteral("yyyy-MM-dd"));
}

void CourseDataMagager::readDescription(const QVariantMap &reply, CourseDesObj &out)
{
    const QVariantList data = MServiceReply::dataList(reply);
    // The record is the first entry of the data list or, when there is no such list, the reply
    // itself.
    const QVariantMap m = data.isEmpty() ? reply : data.first().toMap();
    auto t = [&m](const char *key) { return MServiceReply::text(m, QString::fromLatin1(key)); };
    out.id = t("id");
    out.playTime = t("play_time");
    out.isHasLowerLevel = t("is_has_lower_level");
    out.catId = t("cat_id");
    out.examCatId = t("exam_cat_id");
    out.title = t("title");
    out.catName = t("cat_name");
    out.fileSize = t("file_size");
    out.excerpt = t("excerpt");
    out.facePath = t("face_path");
    out.bannerPath = t("banner_path");
    out.visitCount = t("visit_count");
    out.broadcastUrl = t("broadcast_url");
    out.childUrl = t("child_url");
    out.toStarUrl = t("to_star_url");
    out.aid = t("aid");
    out.comeFrom = t("come_from");
    out.star = t("star");
    out.verify = t("verify");
    // Each entry is expected to be a list of its own whose first map holds the picture link;
    // entries of another shape are passed over.
    for (const QVariant &entry : m.value(QStringLiteral("img_arr")).toList()) {
        if (entry.type() != QVariant::List)
            continue;
        const QVariantList pictures = entry.toList();
        if (!pictures.isEmpty())
            out.imgList.append(MServiceReply::text(pictures.first().toMap(), QStringLiteral("img_i")));
    }
    out.landIds = AppsDesObj::parseLandIds(t("land_ids"));
    out.maxUser = t("max_user");
    out.subscribeCount = t("subscribe_count");
    out.price = t("price");
    out.developerName = t("developername");
    out.uid = t("uid");
    out.beginTime = localDate(t("begin_time"), true);
    out.modTime = localDate(t("mod_time"), true);
    // Unlike the two dates above, an end time of 0 is not blanked but shown as the epoch day.
    out.endTime = localDate(t("end_time"), false);
    // The demo course counts as subscribed whatever the reply says. getAppsDescription() copies
    // this into m_subscribed, so its lessons are not marked as samples either.
    out.subscribe = out.id == kDemoCourseId ? QStringLiteral("true") : t("subscribe");
}

void CourseDataMagager::readLessons(const QVariantMap &reply, const QString &page, bool subscribed,
                                    QList<CourseItemObj> &out)
{
    bool first = true;
    for (const QVariant &entry : MServiceReply::dataList(reply)) {
        if (entry.type() != QVariant::List)
            continue;
        const QVariantList inner = entry.toList();
        if (inner.isEmpty())
            continue;
        CourseItemObj item = CourseItemObj::fromLessonMap(inner.first().toMap());
        // Only the first usable lesson of page 1 can get state 3, and only without a subscription.
        // If that lesson is no playable sample, later ones are not tried.
        if (first && !subscribed && page == QLatin1String("1") && item.isPlayableSample())
            item.state = 3;
        first = false;
        out.append(item);
    }
}

// Plans arrive as plain maps, not wrapped in lists like the lessons; an entry that is no map
// converts to an empty one and is dropped.
void CourseDataMagager::readPlans(const QVariantMap &reply, QList<CourseItemObj> &out)
{
    for (const QVariant &entry : MServiceReply::dataList(reply)) {
        const QVariantMap plan = entry.toMap();
        if (!plan.isEmpty())
            out.append(CourseItemObj::fromPlanMap(plan));
    }
}

void CourseDataMagager::readTags(const QVariantMap &reply, bool classTags, QList<CourseTagObj> &out)
{
    for (const QVariant &entry : MServiceReply::dataList(reply))
        out.append(classTags ? CourseTagObj::fromClassTagMap(entry.toMap())
                             : CourseTagObj::fromHomeworkTagMap(entry.toMap()));
    // The entry for all tags goes in last, after those of the service, so even an empty tag list
    // gives one choice.
    CourseTagObj all;
    all.id = QStringLiteral("0");
    all.tagName = tr("All");
    out.append(all);
}

void CourseDataMagager::readNotes(const QVariantMap &reply, const QString &courseId, QList<CourseNoteObj> &out)
{
    int at = 0;
    for (const QVariant &entry : MServiceReply::dataList(reply)) {
        // The course and the local fields are set here whatever the reply holds: "-1" as local id
        // and no icon path.
        CourseNoteObj note = CourseNoteObj::fromMap(entry.toMap());
        note.courseId = courseId;
        note.localId = QStringLiteral("-1");
        note.iconPath.clear();
        // Puts the notes in front of what the list already has and keeps their order: a and b
        // added to a list with x give a, b, x.
        out.insert(at++, note);
    }
}

// Also records whether the pupil is subscribed, which getCourseList() uses to mark a sample
// lesson; for a right marking the description has to be loaded before the lessons.
bool CourseDataMagager::getAppsDescription(CourseDesObj &out)
{
    if (!beginGuarded())
        return false;
    const QString url = descriptionRequestUrl();
    MLOG_WARN() << "getAppsDescription::" << MNetworkHelper::logSafeUrl(url);
    if (url.isEmpty()) {
        MLOG_WARN() << "refused description link" << MNetworkHelper::logSafeUrl(m_desUrl);
        return finishGuarded(false);
    }
    bool alive = true;
    const QByteArray body = exchange(Get, url, QByteArray(), 15000, true, alive);
    if (!alive)
        return false;
    const QVariantMap reply = MServiceReply::parseMap(body);
    if (reply.isEmpty())
        return finishGuarded(false);
    readDescription(reply, out);
    m_subscribed = out.subscribe == QLatin1String("true");
    return finishGuarded(true);
}

bool CourseDataMagager::getCourseList(const QString &catId, const QString &pageSize, const QString &page,
                                      const QString &tagId, QList<CourseItemObj> &out)
{
    if (!beginGuarded())
        return false;
    const QString url = courseListUrl(catId, pageSize, page, tagId);
    MLOG_WARN() << "----url=========" << MNetworkHelper::logSafeUrl(url);
    bool alive = true;
    // The false leaves other requests running, so loading lessons does not cut off a description
    // still under way.
    const QByteArray body = exchange(Get, url, QByteArray(), 15000, false, alive);
    if (!alive)
        return false;
    const QVariantMap reply = MServiceReply::parseMap(body);
    if (reply.isEmpty())
        return finishGuarded(false);
    readLessons(reply, page, m_subscribed, out);
    return finishGuarded(true);
}

// Not counted as guarded, so it also runs after stop() and does not delay quit_signals.
bool CourseDataMagager::getHomeWorkLs(const QString &courseId, const QString &pageSize, const QString &page,
                                      const QString &tagId, QList<CourseItemObj> &out)
{
    const QString url = MServiceConfig::url(MServiceConfig::Exam,
        QStringLiteral("plan/learnplanbycloudid/%1/%2/%3/page:%4/limit:%5/%6.json")
            .arg(enc(courseId), enc(m_language), enc(uid()), enc(page), enc(pageSize), enc(tagId)));
    MLOG_WARN() << "getHomeWorkLs==" << MNetworkHelper::logSafeUrl(url);
    bool alive = true;
    const QVariantMap reply = MServiceReply::parseMap(exchange(Get, url, QByteArray(), 15000, true, alive));
    if (!alive || reply.isEmpty())
        return false;
    readPlans(reply, out);
    return true;
}

bool CourseDataMagager::getCourseTags(QList<CourseTagObj> &out)
{
    const QString url = MServiceConfig::url(MServiceConfig::Market,
        QStringLiteral("cloud/video/classtags/%1/page:1/limit:20.json?lan=%2&uid=%3&openid=%4")
            .arg(enc(m_appId), enc(m_language), enc(uid()), enc(openid())));
    MLOG_WARN() << "===========getCourseTags====" << MNetworkHelper::logSafeUrl(url);
    bool alive = true;
    const QVariantMap reply = MServiceReply::parseMap(exchange(Get, url, QByteArray(), 15000, true, alive));
    if (!alive || reply.isEmpty())
        return false;
    readTags(reply, true, out);
    return true;
}

bool CourseDataMagager::getHomeWorkTags(QList<CourseTagObj> &out)
{
    const QString url = MServiceConfig::url(MServiceConfig::Exam,
        QStringLiteral("plan/homeworktag/%1/limit:20/page:1.json?lang=%2&openid=%3")
            .arg(enc(m_appId), enc(m_language), enc(openid())));
    bool alive = true;
    const QVariantMap reply = MServiceReply::parseMap(exchange(Get, url, QByteArray(), 15000, true, alive));
    if (!alive || reply.isEmpty())
        return false;
    readTags(reply, false, out);
    return true;
}

// Fetches comments on one side of an anchor id, 10 older ones with loadMore and 20 newer ones
// without. An empty courseId stands for the course set with setAppId().
bool CourseDataMagager::getAppsComment(QList<CommentObj> &out, const QString &courseId, const QString &page,
                                       const QString &anchorId, bool loadMore)
{
    if (!beginGuarded())
        return false;
    const QString pattern = m_exam ? QStringLiteral("plan/comment/%1/%2/%3.json?")
                                   : QStringLiteral("cloud/video/comment/%1/%2/%3.json?");
    // For course 12, page 2 and anchor 40, loading more ends in 12/2/10.json?e=40; a refresh of
    // page 1 with anchor 55 ends in 12/1/20.json?s=55.
    const QString path = pattern.arg(enc(courseId.isEmpty() ? m_appId : courseId), enc(page),
                                     loadMore ? QStringLiteral("10") : QStringLiteral("20"))
        + (loadMore ? QLatin1Char('e') : QLatin1Char('s')) + QLatin1Char('=') + enc(anchorId);
    const QString url = MServiceConfig::url(m_exam ? MServiceConfig::Exam : MServiceConfig::Market, path);
    MLOG_WARN() << "getAppsComment=" << MNetworkHelper::logSafeUrl(url);
    bool alive = true;
    const QByteArray body = exchange(Get, url, QByteArray(), 15000, true, alive);
    if (!alive)
        return false;
    const QVariantMap reply = MServiceReply::parseMap(body);
    if (reply.isEmpty())
        return finishGuarded(false);
    for (const QVariant &entry : MServiceReply::dataList(reply))
        out.append(CommentObj::fromMap(entry.toMap()));
    return finishGuarded(true);
}

// Judges the exchange that has just ended, since it reads m_lastStatus; no other exchange may come
// between the two.
bool CourseDataMagager::posted(const QByteArray &body) const
{
    // An error page from the platform is no confirmation, nor is a refusal inside a 200 reply:
    // the comment did not arrive.
    return !body.isEmpty() && m_lastStatus < 400
        && MServiceReply::isSuccess(MServiceReply::parseMap(body), MServiceReply::StatusText);
}

bool CourseDataMagager::submitComment(const QString &content, const QString &star)
{
    if (!beginGuarded())
        return false;
    const QString pattern = m_exam ? QStringLiteral("plan/comment/%1.json") : QStringLiteral("cloud/video/comment/%1.json");
    const QString url = MServiceConfig::url(m_exam ? MServiceConfig::Exam : MServiceConfig::Market, pattern.arg(enc(m_appId)));
    const QByteArray form = AppsDataMagager::submitBody(uid(), content, star, QDateTime::currentSecsSinceEpoch());
    bool alive = true;
    const QByteArray body = exchange(Post, url, form, 15000, true, alive);
    if (!alive)
        return false;
    return finishGuarded(posted(body));
}

// Goes to the market service in exam mode too, unlike submitComment(), because it addresses a
// single item by its own id. It is not guarded.
bool CourseDataMagager::submitItemComment(const QString &itemId, const QString &content, const QString &star)
{
    const QString url = MServiceConfig::url(MServiceConfig::Market,
                                            QStringLiteral("cloud/video/comment/%1.json").arg(enc(itemId)));
    const QByteArray form = AppsDataMagager::submitBody(uid(), content, star, QDateTime::currentSecsSinceEpoch());
    bool alive = true;
    const QByteArray body = exchange(Post, url, form, 14000, true, alive);
    return alive && posted(body);
}

bool CourseDataMagager::getBalance(BalanceObj &out)
{
    const QString url = MServiceConfig::url(MServiceConfig::Market,
        QStringLiteral("pay/account/balance/%1/%2.json").arg(enc(uid()), enc(m_language)));
    // Emptied first, so that after a false result a message means the service refused with words,
    // and an empty one can mean that no usable reply came.
    m_lastMessage.clear();
    bool alive = true;
    const QVariantMap reply = MServiceReply::parseMap(exchange(Get, url, QByteArray(), 14000, false, alive));
    if (!alive || reply.isEmpty() || m_lastStatus >= 400)
        return false;
    // A balance carries no status of its own; one that comes with a failing status is a
    // refusal all the same, and its words are kept for the pupil.
    const QString statusText = MServiceReply::text(reply, QStringLiteral("statusText"));
    const QString status = MServiceReply::text(reply, QStringLiteral("status"));
    // Missing fields do not count against the reply: with neither present the balance is accepted,
    // while "OK" together with status "500" is a refusal.
    if ((!statusText.isEmpty() && statusText != QLatin1String("OK"))
        || (!status.isEmpty() && status != QLatin1String("200"))) {
        m_lastMessage = MServiceReply::text(reply, QStringLiteral("message")).trimmed();
        return false;
    }
    out = BalanceObj::fromMap(reply);
    return true;
}

// The message is filled from any reply that could be read, also a refusal, so the pupil can be
// told why. Without a reply it keeps the caller's text.
bool CourseDataMagager::subscribeClass(const QString &months, QString &message)
{
    const QString url = MServiceConfig::url(MServiceConfig::Market,
        QStringLiteral("cloud/video/subscribeclass.json?lan=%1").arg(enc(m_language)));
    const QByteArray form = '&' + MNetworkHelper::formBody({{QStringLiteral("uid"), uid()},
                                                            {QStringLiteral("openid"), openid()},
                                                            {QStringLiteral("month"), months},
                                                            {QStringLiteral("id"), m_appId}});
    bool alive = true;
    const QVariantMap reply = MServiceReply::parseMap(exchange(Post, url, form, 14000, true, alive));
    if (!alive || reply.isEmpty())
        return false;
    message = MServiceReply::text(reply, QStringLiteral("message"));
    return MServiceReply::isSuccess(reply, MServiceReply::StatusText);
}

// The list is filled only when the reply reports success. New notes land in front of those the
// caller already holds, so pages collected in one list need care with their order.
bool CourseDataMagager::getNotes(const QString &type, qint64 maxServerId, QList<CourseNoteObj> &out)
{
    const QString url = notesUrl(type, maxServerId);
    MLOG_WARN() << "getNotes:::" << MNetworkHelper::logSafeUrl(url);
    bool alive = true;
    const QVariantMap reply = MServiceReply::parseMap(exchange(Get, url, QByteArray(), 15000, true, alive));
    if (!alive || !MServiceReply::isSuccess(reply, MServiceReply::StatusText))
        return false;
    readNotes(reply, m_appId, out);
    return true;
}

// Returns the id the service gave the note, which modifiedNotes() and deleteNotes() need later as
// serverId. An empty string means that it was not saved or that the reply held no id.
QString CourseDataMagager::saveNotes(const CourseNoteObj &note)
{
    const QString url = MServiceConfig::url(MServiceConfig::Account,
        QStringLiteral("users/notes/cloud/%1/%2.json?uid=%3").arg(enc(m_language), enc(m_appId), enc(uid())));
    // Here play_time carries the length of the text in UTF-16 units, not a time: the note "abc"
    // sends 3.
    const QByteArray form = MNetworkHelper::formBody({{QStringLiteral("description"), note.text},
                                                      {QStringLiteral("play_time"), QString::number(note.text.size())},
                                                      {QStringLiteral("type"), QStringLiteral("1")},
                                                      {QStringLiteral("created"), note.created}});
    bool alive = true;
    const QByteArray body = exchange(Post, url, form, 15000, true, alive);
    if (!alive)
        return QString();
    // Logs at most the first 512 bytes, so a long error page does not flood the log.
    MLOG_WARN() << "saveNotes::" << QString::fromUtf8(body.left(512));
    const QVariantMap reply = MServiceReply::parseMap(body);
    return MServiceReply::isSuccess(reply, MServiceReply::StatusText) ? MServiceReply::text(reply, QStringLiteral("id"))
                                                                      : QString();
}

// The note is found by its serverId, so it has to have been saved before. The local id plays no
// part, and the type is not sent again.
bool CourseDataMagager::modifiedNotes(const CourseNoteObj &note)
{
    const QString url = MServiceConfig::url(MServiceConfig::Account,
        QStringLiteral("users/notes/cloud/%1/%2/%3.json?uid=%4&isUpdate=1")
            .arg(enc(m_language), enc(m_appId), enc(note.serverId), enc(uid())));
    const QByteArray form = MNetworkHelper::formBody({{QStringLiteral("description"), note.text},
                                                      {QStringLiteral("play_time"), QString::number(note.text.size())},
                                                      {QStringLiteral("created"), note.created}});
    bool alive = true;
    const QByteArray body = exchange(Post, url, form, 15000, true, alive);
    if (!alive)
        return false;
    MLOG_WARN() << "modifiedNotes::" << QString::fromUtf8(body.left(512));
    return MServiceReply::isSuccess(MServiceReply::parseMap(body), MServiceReply::StatusText);
}

// True only when the service confirms the deletion; after a timeout the note may or may not still
// exist there, so the caller should not take false as proof that it does.
bool CourseDataMagager::deleteNotes(const QString &serverId)
{
    const QString url = MServiceConfig::url(MServiceConfig::Account,
        QStringLiteral("users/notes/cloud/%1/%2/%3.json?uid=%4").arg(enc(m_language), enc(m_appId), enc(serverId), enc(uid())));
    bool alive = true;
    const QByteArray body = exchange(Delete, url, QByteArray(), 15000, true, alive);
    if (!alive)
        return false;
    MLOG_WARN() << "deleteNotes::" << QString::fromUtf8(body.left(512));
    return MServiceReply::isSuccess(MServiceReply::parseMap(body), MServiceReply::StatusText);
}
