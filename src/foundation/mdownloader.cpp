#include "mdownloader.h"

#include "mbodylimit.h"
#include "mlog.h"
#include "mnetworkhelper.h"
#include "mreplycheck.h"
#include "mtimeouts.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <QUrl>

namespace {
enum WaitResult { Finished = 0, Failed = -1, Destroyed = -2 };
}

MDownloader::MDownloader(QObject *parent)
    : QObject(parent)
{
}

MDownloader::~MDownloader()
{
    if (m_loop)
        m_loop->exit(Destroyed);
}

QByteArray MDownloader::get(const QString &url, int timeout)
{
    // Replies of an earlier manager reach nobody any more.
    if (m_manager) {
        disconnect(m_manager, nullptr, this, nullptr);
        m_manager->deleteLater();
    }
    m_manager = new QNetworkAccessManager(this);
    connect(m_manager, &QNetworkAccessManager::finished, this, &MDownloader::slotReplyFinished);
    m_reply = m_manager->get(QNetworkRequest(QUrl(url)));
    // A body past the memory limit ends the call as a failure.
    bool tooLarge = false;
    QNetworkReply *started = m_reply;
    connect(started, &QNetworkReply::downloadProgress, this, [&tooLarge, started](qint64 received, qint64 total) {
        if (!tooLarge && MBodyLimit::exceeded(qMax(received, total))) {
            tooLarge = true;
            MLOG_WARN() << "reply too large for memory, dropped";
            started->abort();
        }
    });

    QEventLoop loop;
    m_loop = &loop;
    // The timer belongs to this call alone, so it cannot cut a later one short.
    QTimer timer;
    timer.setSingleShot(true);
    connect(&timer, &QTimer::timeout, &loop, [&loop] { loop.exit(Failed); });
    const int limit = MTimeouts::effective(timeout);
    if (limit > 0)
        timer.start(limit);

    QPointer<MDownloader> self(this);
    const int code = loop.exec();
    if (!self)
        return QByteArray();
    m_loop = nullptr;
    disconnect(started, &QNetworkReply::downloadProgress, this, nullptr);

    QByteArray body;
    QNetworkReply *reply = m_reply;
    m_reply = nullptr;
    if (reply) {
        if (code == Finished && !tooLarge) {
            body = reply->readAll();
            // An error page or a cut reply is no reply, however much its body looks like one.
            if (!replySucceeded(reply, body.size())) {
                MLOG_WARN() << "no successful reply from" << MNetworkHelper::logSafeUrl(url)
                            << reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
                body.clear();
            }
        } else {
            reply->abort();
        }
        reply->deleteLater();
    }
    return body;
}

void MDownloader::timeout()
{
    if (m_loop)
        m_loop->exit(Failed);
}

void MDownloader::slotReplyFinished(QNetworkReply *reply)
{
    if (reply != m_reply)
        return;
    if (m_loop)
        m_loop->exit(Finished);
}
