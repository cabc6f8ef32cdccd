/*
 * Builds the service addresses of one series, runs the blocking requests for them and turns the
 * replies into records. Each request method goes through exchange(), which raises m_busy, and ends
 * in finish(), which lowers it again. stop() sets m_exit and aborts what is waiting; the last
 * finish() then emits quit_signals(). The description has to be loaded before the items, because
 * it supplies the series id that the item records are built with. Pictures take a separate path
 * through the shared worker.
 */
#include "appsdatamagager.h"

#include "downfile.h"
#include "mglobal.h"
#include "mlog.h"
#include "mnetworkhelper.h"
#include "mplatformplugin.h"
#include "mservicereply.h"
#include "mserviceconfig.h"
#include "urltofilename.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QUrl>

namespace {
const int kRequestTimeoutMs = 5000;

QString enc(const QString &value)
{
    return MNetworkHelper::encodeValue(value);
}

bool isWebAddress(const QString &link)
{
    const QUrl url(link);
    const QString scheme = url.scheme().toLower();
    return url.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https"))
        && !url.host().isEmpty();
}
} // namespace

AppsDataMagager::AppsDataMagager(const QString &detailLink, int moduleId, bool exam, QObject *parent)
    : QObject(parent)
    , m_detailLink(detailLink)
    , m_moduleId(moduleId)
    , m_exam(exam)
{
    getLanguageCode(m_language, MPlatformPlugin::getInstance()->getLanguage());
    m_pictureDir = QDir::cleanPath(getDataRootPath() + QStringLiteral("/InfoView")) + QLatin1Char('/');
    QDir().mkpath(m_pictureDir);
    // Connects to the picture worker at once, so finished pictures are heard even before this
    // service queues one itself.
    worker();
}

AppsDataMagager::~AppsDataMagager()
{
    if (m_worker)
        m_worker->stop(this);
}

// The worker is shared with every other screen: it is held only through a guarded pointer,
// and this service only ever ends its own downloads (stop(this)).
DownFile *AppsDataMagager::worker()
{
    DownFile *shared = DownFile::sharedInstance();
    // Connects once per worker instance, so repeated calls cause no duplicate signals. When the
    // followed worker is destroyed the guarded pointer turns null, so a successor differs from it
    // even at the same address.
    if (shared != m_worker) {
        m_worker = shared;
        connect(shared, QOverload<const QString &, const QString &, QNetworkReply::NetworkError>::of(&DownFile::downFileFinish_signals),
                this, [this](const QString &url, const QString &file, QNetworkReply::NetworkError error) {
                    // Only stored pictures are announced; a failed one keeps its placeholder.
                    if (error == QNetworkReply::NoError)
                        emit downFileFinish_signals(url, file);
                });
    }
    return shared;
}

void AppsDataMagager::setAppId(const QString &id)
{
    m_appId = id;
}

QString AppsDataMagager::getLocalPath(const QString &url) const
{
    const QString name = urlToFileName(url);
    return name.isEmpty() ? QString() : QDir::cleanPath(m_pictureDir) + QLatin1Char('/') + name;
}

bool AppsDataMagager::isFileCached(const QString &url, QString &path) const
{
    if (url.isEmpty())
        return false;
    // path is filled in even when the file is missing and the answer is false; only an empty URL
    // leaves it untouched.
    path = getLocalPath(url);
    return !path.isEmpty() && QFileInfo::exists(path);
}

void AppsDataMagager::addDownTask(const QString &url, bool redirect)
{
    if (m_exit)
        return;
    DownFile *shared = worker();
    // The folder is taken when the task is queued, so other users of the worker that set
    // their own folder never move this service's pictures.
    shared->setDefaultDir(QDir::cleanPath(m_pictureDir));
    shared->addDownloadTask(url, redirect, this);
}

QString AppsDataMagager::itemsUrl(const QString &first, const QString &second, const QString &limit,
                                  const QString &page) const
{
    // All nine values go in with a single arg() call. With chained calls, a percent sign followed
    // by digits inside an encoded value could be taken for a place marker. first and second are
    // joined without a separator and form one path segment.
    const QString path = QStringLiteral("cloud/video/index/%1/%2%3/page:%4/limit:%5/lan:%6.json?uid=%7&module=%8&openid=%9")
        .arg(enc(m_appId), enc(first), enc(second), enc(page), enc(limit), enc(m_language),
             enc(g_tarvelUid.value()), QString::number(m_moduleId), enc(g_tarvelOpenid.value()));
    return MServiceConfig::url(MServiceConfig::Market, path);
}

QString AppsDataMagager::commentsUrl(const QString &page, const QString &anchorId, bool older) const
{
    const QString pattern = m_exam ? QStringLiteral("plan/comment/%1/%2/%3.json?")
                                   : QStringLiteral("cloud/video/comment/%1/%2/%3.json?");
    // For app id 7, page 1 and anchor 55 on the market service, older gives
    // "cloud/video/comment/7/1/10.json?e=55", otherwise "cloud/video/comment/7/1/20.json?s=55".
    const QString path = pattern.arg(enc(m_appId), enc(page), older ? QStringLiteral("10") : QStringLiteral("20"))
        + (older ? QLatin1Char('e') : QLatin1Char('s')) + QLatin1Char('=') + enc(anchorId);
    return MServiceConfig::url(m_exam ? MServiceConfig::Exam : MServiceConfig::Market, path);
}

QString AppsDataMagager::submitUrl() const
{
    const QString pattern = m_exam ? QStringLiteral("plan/comment/%1.json") : QStringLiteral("cloud/video/comment/%1.json");
    return MServiceConfig::url(m_exam ? MServiceConfig::Exam : MServiceConfig::Market, pattern.arg(enc(m_appId)));
}

QByteArray AppsDataMagager::submitBody(const QString &uid, const QString &content, const QString &star, qint64 seconds)
{
    // The service expects the body to start with "&".
    return '&' + MNetworkHelper::formBody({{QStringLiteral("uid"), uid},
                                           {QStringLiteral("content"), content},
                                           {QStringLiteral("star"), star},
                                           {QStringLiteral("dc"), QString::number(seconds)}});
}

void AppsDataMagager::abortWaiting()
{
    // Works on a copy, so the member list may change while the helpers are being timed out.
    const QList<QPointer<MNetworkHelper>> waiting = m_waiting;
    for (const QPointer<MNetworkHelper> &helper : waiting)
        if (helper)
            helper->timeout();
}

QByteArray AppsDataMagager::exchange(Verb verb, const QString &url, const QByteArray &body, bool abortOthers,
                                     bool &alive, int *httpStatus)
{
    alive = true;
    if (abortOthers)
        abortWaiting();
    // Raised here but lowered only in checkExit(), through finish(). A caller that gets alive back
    // as true must therefore call finish() exactly once on every way out, or m_busy never returns
    // to 0 and quit_signals() is never sent.
    ++m_busy;
    // Every exchange has its own client, so a request started during another one's wait
    // never disturbs the one below it on the stack.
    auto *helper = new MNetworkHelper(this);
    m_waiting.append(helper);
    // This object can be destroyed while the request waits. The guard lives on the stack, so it
    // can still be asked afterwards; the helper, being a child, has then gone as well and must not
    // be deleted again.
    QPointer<AppsDataMagager> self(this);
    const QByteArray reply = verb == Post ? helper->postDataByBlock(url, body, kRequestTimeoutMs)
                                          : helper->getDataByBlock(url, kRequestTimeoutMs);
    if (!self) {
        alive = false;
        return QByteArray();
    }
    m_waiting.removeAll(helper);
    if (httpStatus)
        *httpStatus = helper->lastStatus();
    delete helper;
    return reply;
}

bool AppsDataMagager::finish(bool result)
{
    checkExit();
    // A reply that comes in after stop() counts as a failure, even though the caller's output may
    // already hold its records.
    return result && !m_exit;
}

void AppsDataMagager::checkExit()
{
    if (m_busy > 0)
        --m_busy;
    // With two nested requests m_busy is 2 when stop() is called. The inner one's finish() brings
    // it to 1 and stays silent; the outer one's brings it to 0 and sends the signal.
    if (m_exit && m_busy == 0)
        emit quit_signals();
}

bool AppsDataMagager::getAppsDescription(AppsDesObj &out)
{
    if (m_exit)
        return false;
    // Refused before exchange() has raised m_busy, so this way out must not go through finish().
    if (!isWebAddress(m_detailLink)) {
        MLOG_WARN() << "refused detail link" << MNetworkHelper::logSafeUrl(m_detailLink);
        return false;
    }
    bool alive = true;
    const QByteArray body = exchange(Get, m_detailLink, QByteArray(), false, alive);
    if (!alive)
        return false;
    const QVariantMap reply = MServiceReply::parseMap(body);
    if (reply.isEmpty())
        return finish(false);
    const QVariantList data = reply.value(QStringLiteral("data")).toList();
    // The description is the first entry of "data"; without such a list the reply itself is taken
    // as the description.
    const QVariantMap object = data.isEmpty() ? reply : data.first().toMap();
    out.fill(object);
    // Kept for getAppsList(), which hands it to every item record it makes.
    m_seriesAid = out.aid;
    return finish(true);
}

bool AppsDataMagager::getAppsList(const QString &first, const QString &second, const QString &limit,
                                  const QString &page, QList<AppLinkObj> &out)
{
    if (m_exit)
        return false;
    bool alive = true;
    const QByteArray body = exchange(Get, itemsUrl(first, second, limit, page), QByteArray(), false, alive);
    if (!alive)
        return false;
    const QVariantMap reply = MServiceReply::parseMap(body);
    if (reply.isEmpty())
        return finish(false);
    // Each usable entry is itself a list, of which only the first element is read; other kinds of
    // entry and empty lists are skipped. Records are appended, so what out held before stays.
    for (const QVariant &entry : MServiceReply::dataList(reply)) {
        if (entry.type() != QVariant::List)
            continue;
        const QVariantList inner = entry.toList();
        if (!inner.isEmpty())
            out.append(AppLinkObj::fromMap(inner.first().toMap(), m_seriesAid));
    }
    return finish(true);
}

bool AppsDataMagager::getAppsComment(QList<CommentObj> &out, const QString &page, const QString &anchorId, bool older)
{
    if (m_exit)
        return false;
    bool alive = true;
    // Comment requests pass true to abort the requests still waiting; the description and the item
    // list leave them running.
    const QByteArray body = exchange(Get, commentsUrl(page, anchorId, older), QByteArray(), true, alive);
    if (!alive)
        return false;
    const QVariantMap reply = MServiceReply::parseMap(body);
    if (reply.isEmpty())
        return finish(false);
    for (const QVariant &entry : MServiceReply::dataList(reply))
        out.append(CommentObj::fromMap(entry.toMap()));
    return finish(true);
}

bool AppsDataMagager::submitComment(const QString &content, const QString &star)
{
    if (m_exit)
        return false;
    const QByteArray form = submitBody(g_tarvelUid.value(), content, star, QDateTime::currentSecsSinceEpoch());
    bool alive = true;
    int status = 0;
    const QByteArray body = exchange(Post, submitUrl(), form, true, alive, &status);
    if (!alive)
        return false;
    return finish(commentAccepted(status, body));
}

bool AppsDataMagager::commentAccepted(int httpStatus, const QByteArray &body)
{
    // An error page, a refusal inside a 200 or a reply that says nothing is no confirmation.
    if (httpStatus < 200 || httpStatus > 299)
        return false;
    const QVariantMap reply = MServiceReply::parseMap(body);
    const QString status = QStringLiteral("status");
    const QString statusText = QStringLiteral("statusText");
    // An unreadable reply that parses to an empty map has neither member and ends here.
    if (!reply.contains(status) && !reply.contains(statusText))
        return false;
    if (reply.contains(status) && !MServiceReply::isSuccess(reply, MServiceReply::StatusCode))
        return false;
    // A missing "statusText" is no objection, since "status" has passed by then. When both are
    // given both must agree, so a good "status" with a bad "statusText" is refused.
    return !reply.contains(statusText) || MServiceReply::isSuccess(reply, MServiceReply::StatusText);
}

bool AppsDataMagager::stop()
{
    m_exit = true;
    abortWaiting();
    // The picture worker is shared: only this service's pictures are given up.
    if (m_worker)
        m_worker->stop(this);
    // Aborted requests are still further down the call stack and can lower m_busy only after this
    // function has returned, so the count still includes them here.
    return m_busy == 0;
}
