#include "mjsondownandanalysis.h"

#include "mlog.h"
#include "mnetworkhelper.h"
#include "mtimeouts.h"

#include <QEventLoop>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSaveFile>
#include <QTimer>

namespace {
enum WaitResult { Finished = 0, Failed = -1, Destroyed = -2 };
}

MJsonDownAndAnalysis::MJsonDownAndAnalysis(QObject *parent)
    : QObject(parent)
    , m_manager(new QNetworkAccessManager(this))
{
    m_manager->setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
    connect(m_manager, &QNetworkAccessManager::finished, this, &MJsonDownAndAnalysis::slotReplyFinished);
}

MJsonDownAndAnalysis::~MJsonDownAndAnalysis()
{
    if (m_loop)
        m_loop->exit(Destroyed);
    disconnect(m_manager, nullptr, this, nullptr);
    delete m_manager;
}

bool MJsonDownAndAnalysis::downloadData(const QString &url, QByteArray &data, int timeout)
{
    return exchange(url, true, QString(), timeout, &data);
}

bool MJsonDownAndAnalysis::downloadFile(const QString &url, const QString &savePath, int timeout)
{
    return exchange(url, false, savePath, timeout, nullptr);
}

bool MJsonDownAndAnalysis::exchange(const QString &url, bool toMemory, const QString &savePath,
                                    int timeout, QByteArray *data)
{
    m_timedOut = false;
    m_toMemory = toMemory;
    m_savePath = savePath;
    QNetworkRequest request{QUrl(url)};
    m_reply = m_manager->get(request);
    connect(m_reply, &QNetworkReply::downloadProgress, this, &MJsonDownAndAnalysis::downloadProgress);
    dropTimer();

    QEventLoop loop;
    m_loop = &loop;
    const int limit = MTimeouts::effective(timeout);
    if (limit > 0) {
        auto *timer = new QTimer(this);
        timer->setSingleShot(true);
        connect(timer, &QTimer::timeout, this, &MJsonDownAndAnalysis::timeout);
        m_timer = timer;
        timer->start(limit);
    }
    QPointer<MJsonDownAndAnalysis> self(this);
    const int code = loop.exec();
    if (!self)
        return false;
    m_loop = nullptr;
    dropTimer();

    if (data) {
        *data = code == Finished && m_reply ? m_reply->readAll() : QByteArray();
    }
    if (m_reply) {
        m_reply->deleteLater();
        m_reply = nullptr;
    }
    if (code == Finished) {
        m_timedOut = false;
    } else {
        MLOG_WARN() << "no reply from" << MNetworkHelper::logSafeUrl(url);
    }
    emit downloadFinish();
    return code == Finished;
}

void MJsonDownAndAnalysis::slotReplyFinished(QNetworkReply *reply)
{
    if (reply != m_reply) {   // its call has already ended
        reply->deleteLater();
        return;
    }
    disconnect(reply, &QNetworkReply::downloadProgress, this, &MJsonDownAndAnalysis::downloadProgress);
    m_timedOut = false;
    dropTimer();

    int code = Finished;
    if (m_toMemory) {
        m_toMemory = false;
    } else {
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        const bool complete = reply->error() == QNetworkReply::NoError && status < 400;
        if (complete) {
            QSaveFile file(m_savePath);
            if (file.open(QIODevice::WriteOnly) && file.write(reply->readAll()) >= 0 && file.commit()) {
                code = Finished;
            } else {
                MLOG_WARN() << "cannot write" << m_savePath;
                code = Failed;
            }
        } else {
            // An error page or a cut reply must not be taken for a complete page later.
            QFile::remove(m_savePath);
        }
    }
    if (m_loop) {
        QEventLoop *loop = m_loop;
        m_loop = nullptr;
        loop->exit(code);
    }
    emit downloadFinished(code == Finished ? 0 : -1);
}

void MJsonDownAndAnalysis::timeout()
{
    dropTimer();
    m_timedOut = true;
    if (m_helper)
        m_helper->timeout();
    if (m_reply) {
        QNetworkReply *reply = m_reply;
        m_reply = nullptr;   // a late finish is discarded
        disconnect(reply, nullptr, this, nullptr);
        if (m_loop)
            reply->abort();
        reply->deleteLater();
    }
    if (m_loop) {
        QEventLoop *loop = m_loop;
        m_loop = nullptr;
        loop->exit(Failed);
    }
}

void MJsonDownAndAnalysis::dropTimer()
{
    if (!m_timer)
        return;
    m_timer->stop();
    disconnect(m_timer, nullptr, this, nullptr);
    m_timer->deleteLater();
    m_timer = nullptr;
}
