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
    QNetworkRequest request{QUrl(url)};
    askForBodyAsSent(request);
    m_reply = m_manager->get(request);
    // The body is taken block by block as it arrives, and the reply holds at most one block
    // meanwhile: a body past the memory limit ends the call as soon as it passes it (or
    // announces more), with or without a length, compressed or not, never after it has been
    // read whole.
    QNetworkReply *started = m_reply;
    started->setReadBufferSize(kReplyReadBlockBytes);
    QByteArray body;
    bool tooLarge = false;
    const auto giveUp = [&tooLarge, started] {
        tooLarge = true;
        MLOG_WARN() << "reply too large for memory, dropped";
        started->abort();
    };
    const auto take = [&body, &tooLarge, started, giveUp] {
        if (!tooLarge && !takeBoundedBody(started, body))
            giveUp();
    };
    connect(started, &QNetworkReply::readyRead, this, take);
    connect(started, &QNetworkReply::downloadProgress, this, [&tooLarge, giveUp](qint64, qint64 total) {
        if (!tooLarge && MBodyLimit::exceeded(total))
            giveUp();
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

    QNetworkReply *reply = m_reply;
    m_reply = nullptr;
    if (reply) {
        disconnect(reply, nullptr, this, nullptr);
        if (code == Finished && !tooLarge)
            take();   // whatever is left after the last notice
        if (code == Finished && !tooLarge) {
            // An error page or a cut reply is no reply, however much its body looks like one.
            if (!replySucceeded(reply, body.size())) {
                MLOG_WARN() << "no successful reply from" << MNetworkHelper::logSafeUrl(url)
                            << reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
                body.clear();
            }
        } else {
            body.clear();
            reply->abort();
        }
        reply->deleteLater();
    } else {
        body.clear();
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
