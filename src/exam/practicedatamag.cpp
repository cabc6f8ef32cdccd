#include "practicedatamag.h"

#include "appsdatamagager.h"
#include "downfile.h"
#include "mglobal.h"
#include "mlog.h"
#include "mnetworkhelper.h"
#include "mplatformplugin.h"
#include "mservicereply.h"
#include "mserviceconfig.h"
#include "mweburl.h"
#include "urltofilename.h"

#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTimer>
#include <QUrl>

namespace {
const int kRequestTimeoutMs = 15000;
const int kAccountTimeoutMs = 14000;

QString enc(const QString &value)
{
    return MNetworkHelper::encodeValue(value);
}

QString uid()
{
    return g_tarvelUid.value();
}
} // namespace

PracticeDataMag::PracticeDataMag(int modelId, QObject *parent)
    : QObject(parent)
    , m_modelId(modelId)
{
    getLanguageCode(m_language, MPlatformPlugin::getInstance()->getLanguage());
    m_pictureDir = QDir::cleanPath(getDataRootPath() + QStringLiteral("/InfoView")) + QLatin1Char('/');
    QDir().mkpath(m_pictureDir);
    m_pictureWorker = DownFile::sharedInstance();
    connect(m_pictureWorker.data(), QOverload<const QString &, const QString &>::of(&DownFile::downFileFinish_signals),
            this, &PracticeDataMag::downPictureDone_signals);
}

PracticeDataMag::~PracticeDataMag()
{
    if (m_pictureWorker)
        m_pictureWorker->stop(this);
}

bool PracticeDataMag::isSubscribed() const
{
    return m_subscribed.contains(QLatin1String("true"));
}

void PracticeDataMag::addDownPicture(const QString &url, bool redirect)
{
    MLOG_DEBUG() << "addDownPicture:::::" << MNetworkHelper::logSafeUrl(url);
    if (m_picturesStopped)
        return;
    if (!m_pictureWorker || pictureFileIn(m_pictureDir, url).isEmpty()) {
        // No file can be named after this address, so nothing is fetched: its end is told all
        // the same (after this call returns), so a question waiting for it does not wait for ever.
        QTimer::singleShot(0, this, [this, url] { emit downPictureDone_signals(url, QString()); });
        return;
    }
    // The worker's folder is one value for every screen that uses it; it is taken when a task
    // is queued, so it is set right before this service's task.
    m_pictureWorker->setDefaultDir(QDir::cleanPath(m_pictureDir));
    m_pictureWorker->addDownloadTask(url, redirect, this);
}

QString PracticeDataMag::pictureFileIn(const QString &folder, const QString &url)
{
    const QString name = urlToFileName(url);
    return name.isEmpty() ? QString() : QDir::cleanPath(folder) + QLatin1Char('/') + name;
}

bool PracticeDataMag::pictureFile(const QString &url, QString &path) const
{
    path = pictureFileIn(m_pictureDir, url);
    return !path.isEmpty() && QFileInfo(path).isFile();
}

void PracticeDataMag::endWaiting(bool ownLinesToo)
{
    const QList<Waiting> waiting = m_waiting;
    for (const Waiting &w : waiting)
        if (w.helper && (ownLinesToo || w.channel == Shared))
            w.helper->timeout();
}

void PracticeDataMag::stopRequest()
{
    endWaiting(false);
}

void PracticeDataMag::stop()
{
    endWaiting(true);
    m_picturesStopped = true;
    if (m_pictureWorker)
        m_pictureWorker->stop(this);
}

QByteArray PracticeDataMag::exchange(Verb verb, const QString &url, const QByteArray &body, int timeoutMs,
                                     Channel channel, bool &alive)
{
    alive = true;
    if (url.isEmpty())
        return QByteArray();
    // Each exchange has a client of its own, so a request started while another waits (its
    // wait runs a nested event loop) is never refused and never strands the one below it.
    auto *helper = new MNetworkHelper(this);
    m_waiting.append({helper, channel});
    QPointer<PracticeDataMag> self(this);
    const QByteArray reply = verb == Get ? helper->getDataByBlock(url, timeoutMs)
                                         : helper->postDataByBlock(url, body, timeoutMs);
    if (!self) {
        alive = false;
        return QByteArray();
    }
    for (int i = m_waiting.size() - 1; i >= 0; --i)
        if (m_waiting.at(i).helper == helper || !m_waiting.at(i).helper)
            m_waiting.removeAt(i);
    delete helper;
    return reply;
}

QString PracticeDataMag::examUrl(const QString &path) const
{
    return MServiceConfig::url(MServiceConfig::Exam, path);
}

QVariantMap PracticeDataMag::statusReply(const QByteArray &body, bool needOk)
{
    const QVariantMap reply = MServiceReply::parseMap(body);
    if (needOk && !MServiceReply::isSuccess(reply, MServiceReply::StatusText))
        return QVariantMap();
    return reply;
}

bool PracticeDataMag::commitComment(const QString &content, int star)
{
    stopRequest();
    const QString url = examUrl(QStringLiteral("plan/comment/%1.json").arg(m_appId));
    const QByteArray form = AppsDataMagager::submitBody(uid(), content, QString::number(star),
                                                        QDateTime::currentSecsSinceEpoch());
    bool alive = true;
    const QByteArray reply = exchange(Post, url, form, kRequestTimeoutMs, Shared, alive);
    // The helper hands over only a whole 2xx reply; a refusal inside it is no post either.
    return alive && !reply.isEmpty() && AppsDataMagager::commentAccepted(200, reply);
}

bool PracticeDataMag::initQS(const QString &cid, const QString &examKey)
{
    generateQuestions(examUrl(QStringLiteral("plan/planquestiongen/%1/%2/%3/%4.json")
                                  .arg(enc(cid), enc(m_language), enc(uid()), enc(examKey))));
    return false;
}

bool PracticeDataMag::initHomeworkQS(const QString &examKey, const QString &homeworkKey)
{
    generateQuestions(examUrl(QStringLiteral("plan/planquestiongen/%1/%2/%3/%4/%5.json")
                                  .arg(QStringLiteral("0"), enc(m_language), enc(uid()), enc(examKey),
                                       enc(homeworkKey))));
    return false;
}

void PracticeDataMag::generateQuestions(const QString &url)
{
    // Does not end a waiting request: the exam window asks for generation right after the
    // plan key.
    QElapsedTimer clock;
    clock.start();
    bool alive = true;
    const QByteArray reply = exchange(Post, url, QByteArray(), kRequestTimeoutMs, Shared, alive);
    MLOG_DEBUG() << "initQS=====" << clock.elapsed() << MNetworkHelper::logSafeUrl(url) << "  ---end==="
                 << mlogPrintable(QString::fromUtf8(reply.left(200)));
}

QString PracticeDataMag::answerUrl(const QString &number, const QString &examKey)
{
    return MServiceConfig::url(MServiceConfig::Exam, QStringLiteral("answer/%1/%2.json").arg(enc(number), enc(examKey)));
}

QByteArray PracticeDataMag::answerForm(const QString &answer)
{
    return MNetworkHelper::formBody({{QStringLiteral("useranswer"), answer}});
}

bool PracticeDataMag::answerTaken(const QByteArray &reply)
{
    // An error page, or a refusal inside a 200, is an answer the service did not take.
    return !statusReply(reply, true).isEmpty();
}

bool PracticeDataMag::commitAnswer(const QString &answer, const QString &number, const QString &examKey)
{
    stopRequest();
    const QString url = answerUrl(number, examKey);
    const QByteArray form = answerForm(answer);
    MLOG_DEBUG() << "*********commitAnswer=" << MNetworkHelper::logSafeUrl(url) << "  content=" << form.size() << "bytes";
    bool alive = true;
    // On a line of its own: the next question's fetch does not end an answer on its way, which
    // would then be sent again although the service may have taken it.
    const QByteArray reply = exchange(Post, url, form, kAnswerTimeoutMs, OwnLine, alive);
    MLOG_DEBUG() << "commitAnswer::" << mlogPrintable(QString::fromUtf8(reply.left(200)));
    return alive && answerTaken(reply);
}

bool PracticeDataMag::changedWrongRecord(const QString &questionId)
{
    stopRequest();
    const QString url = examUrl(QStringLiteral("amend/%1/%2.json").arg(enc(uid()), enc(questionId)));
    bool alive = true;
    const QByteArray reply = exchange(Get, url, QByteArray(), kRequestTimeoutMs, Shared, alive);
    MLOG_DEBUG() << "changedWrongRecord::" << mlogPrintable(QString::fromUtf8(reply.left(200)));
    return false;
}

QVariantMap PracticeDataMag::purchaseReply(const QByteArray &body, bool needOk)
{
    m_lastMessage.clear();
    const QVariantMap reply = MServiceReply::parseMap(body);
    if (reply.isEmpty()) {
        m_lastFailure = Unreached;
        return reply;
    }
    bool refused = false;
    if (needOk) {
        refused = !MServiceReply::isSuccess(reply, MServiceReply::StatusText);
    } else {
        // A balance carries no status of its own; one that comes with a failing status is
        // a refusal all the same.
        const QString statusText = MServiceReply::text(reply, QStringLiteral("statusText"));
        const QString status = MServiceReply::text(reply, QStringLiteral("status"));
        refused = (!statusText.isEmpty() && statusText != QLatin1String("OK"))
            || (!status.isEmpty() && status != QLatin1String("200"));
    }
    if (!refused) {
        m_lastFailure = NoFailure;
        return reply;
    }
    m_lastFailure = Refused;
    m_lastMessage = MServiceReply::text(reply, QStringLiteral("message")).trimmed();
    return QVariantMap();
}

bool PracticeDataMag::subscribeExam(const QString &priceId, QString &message)
{
    stopRequest();
    const QString url = examUrl(QStringLiteral("plan/subscribeexam/%1/%2/1/%3.json?openid=%4")
                                    .arg(enc(uid()), enc(m_language), enc(priceId), enc(g_tarvelOpenid.value())));
    bool alive = true;
    // The purchase itself: nothing the pupil does meanwhile ends its wait, so its outcome is
    // the service's.
    const QByteArray body = exchange(Get, url, QByteArray(), kAccountTimeoutMs, OwnLine, alive);
    if (!alive)
        return false;
    // The address holds the open-id that authorises the purchase: only its path is logged.
    MLOG_DEBUG() << "url===" << MNetworkHelper::logSafeUrl(url) << "  jd=" << mlogPrintable(QString::fromUtf8(body.left(200)));
    const QVariantMap reply = statusReply(body, false);
    if (reply.isEmpty()) {
        m_lastFailure = Unreached;
        m_lastMessage.clear();
        return false;
    }
    message = MServiceReply::text(reply, QStringLiteral("message"));
    const bool ok = MServiceReply::isSuccess(reply, MServiceReply::StatusText);
    m_lastFailure = ok ? NoFailure : Refused;
    m_lastMessage = ok ? QString() : message.trimmed();
    return ok;
}

bool PracticeDataMag::getBalance(BalanceObj &balance)
{
    // An exchange of its own: the purchase flow asks for the balance while a plan request
    // may still wait, and neither ends the other.
    const QString url = MServiceConfig::url(MServiceConfig::Market,
        QStringLiteral("pay/account/balance/%1/%2.json").arg(enc(uid()), enc(m_language)));
    bool alive = true;
    const QByteArray body = exchange(Get, url, QByteArray(), kAccountTimeoutMs, OwnLine, alive);
    if (!alive)
        return false;
    const QVariantMap reply = purchaseReply(body, false);
    if (reply.isEmpty())
        return false;
    balance = BalanceObj::fromMap(reply);
    return true;
}

bool PracticeDataMag::getPlanKey(PlanObj &plan)
{
    stopRequest();
    const QString url = examUrl(QStringLiteral("plan/planexam/%1/%2/20/%3.json").arg(enc(plan.id), enc(m_language), enc(uid())));
    MLOG_DEBUG() << "getPlanKey:::" << MNetworkHelper::logSafeUrl(url);
    bool alive = true;
    const QVariantMap reply = statusReply(exchange(Get, url, QByteArray(), kRequestTimeoutMs, Shared, alive), true);
    if (!alive || reply.isEmpty())
        return false;
    plan.takeExamKey(MServiceReply::dataMap(reply));
    return true;
}

bool PracticeDataMag::getPrice(const QString &url, PriceObj &price)
{
    stopRequest();
    MLOG_DEBUG() << "getPrice==" << MNetworkHelper::logSafeUrl(url) << "    appId==" << m_appId;
    bool alive = true;
    const QByteArray body = exchange(Get, url, QByteArray(), kRequestTimeoutMs, OwnLine, alive);
    if (!alive)
        return false;
    const QVariantMap reply = purchaseReply(body, true);
    if (reply.isEmpty())
        return false;
    price = PriceObj::fromMap(MServiceReply::dataMap(reply));
    return true;
}

bool PracticeDataMag::getPlanList(const QString &packageUrl, QList<PlanObj> &plans)
{
    stopRequest();
    // The request carries the pupil's id: it may only go to the exam service.
    QString url;
    const QString base = MServiceConfig::baseUrl(MServiceConfig::Exam);
    if (!base.isEmpty() && isWebUrl(packageUrl) && !hasDotSegment(packageUrl)
        && packageUrl.startsWith(base + QLatin1Char('/')))
        url = packageUrl + QStringLiteral("?uid=") + enc(uid());
    else
        MLOG_WARN() << "refused plan package link" << MNetworkHelper::logSafeUrl(packageUrl);
    MLOG_DEBUG() << "getPlanList====" << MNetworkHelper::logSafeUrl(url);
    bool alive = true;
    const QVariantMap reply = statusReply(exchange(Get, url, QByteArray(), kRequestTimeoutMs, Shared, alive), true);
    if (!alive || reply.isEmpty())
        return false;
    m_subscribed = MServiceReply::text(reply, QStringLiteral("issubsc"));
    for (const QVariant &entry : MServiceReply::dataList(reply)) {
        const QVariantMap map = entry.toMap();
        if (!map.isEmpty())
            plans.append(PlanObj::fromListMap(map));
    }
    return true;
}

bool PracticeDataMag::getAppsComment(QList<CommentObj> &comments, int page, const QString &commentId, bool older)
{
    stopRequest();
    const QString url = examUrl(QStringLiteral("plan/comment/%1/%2/%3.json?").arg(m_appId).arg(page)
                                    .arg(older ? QStringLiteral("10") : QStringLiteral("20"))
                                + (older ? QStringLiteral("e=") : QStringLiteral("s=")) + enc(commentId));
    MLOG_DEBUG() << "getAppsComment::" << MNetworkHelper::logSafeUrl(url);
    bool alive = true;
    const QVariantMap reply = statusReply(exchange(Get, url, QByteArray(), kRequestTimeoutMs, Shared, alive), false);
    if (!alive || reply.isEmpty())
        return false;
    for (const QVariant &entry : MServiceReply::dataList(reply))
        comments.append(CommentObj::fromMap(entry.toMap()));
    return true;
}
