/*
 * Works through a queue of requests on a worker thread. enqueue() adds a request or joins an equal
 * one; run() performs the head and posts its outcome to deliver() on the owner's thread, which
 * stores the body and emits the signals. m_mutex guards the queue and the result. The head stays
 * queued while it is in work, so an equal request can still join it and dropOwnerLocked() can ask
 * for its abort.
 */
#include "downjson.h"

#include "mnetworkhelper.h"
#include "mtimeouts.h"
#include "mtransferfetch.h"

#include <QCoreApplication>
#include <QDebug>
#include <QElapsedTimer>
#include <QNetworkAccessManager>
#include <QNetworkRequest>
#include <QPointer>
#include <QUrl>

namespace {
const int kRequestTimeoutMs = 35000;
QPointer<DownJson> g_sharedDownJson;
} // namespace

DownJson::DownJson(QObject *parent)
    : MQueuedTransfer(parent)
{
    // Lets the error code travel in queued signals to receivers on other threads.
    qRegisterMetaType<QNetworkReply::NetworkError>("QNetworkReply::NetworkError");
}

DownJson::~DownJson()
{
    // Has to happen in this destructor: run() uses m_queue, which is already gone when the base
    // destructor runs.
    stopAndWait();
}

DownJson *DownJson::sharedInstance()
{
    // The QPointer turns null when the application object deletes the worker, so this test never
    // sees a dangling pointer.
    if (!g_sharedDownJson) {
        Q_ASSERT(QCoreApplication::instance());
        g_sharedDownJson = new DownJson(QCoreApplication::instance());
    }
    return g_sharedDownJson;
}

void DownJson::addDownloadTask(const QString &url, int kind, const QObject *owner)
{
    enqueue(url, kind == 0 ? 0 : 1, QByteArray(), owner);
}

void DownJson::addPostTask(const QString &url, const QByteArray &body, const QObject *owner)
{
    enqueue(url, 0, body, owner);
}

void DownJson::enqueue(const QString &url, int kind, const QByteArray &body, const QObject *owner)
{
    if (m_stop.load())
        return;
    qDebug().noquote() << "--addDownloadTask=" + MNetworkHelper::logSafeUrl(url);
    {
        QMutexLocker lock(&m_mutex);
        bool queued = false;
        for (Request &r : m_queue) {
            if (r.url == url && r.kind == kind && r.body == body) {
                r.owners.add(owner);
                queued = true;
                break;
            }
        }
        if (!queued) {
            Request r;
            r.url = url;
            r.kind = kind;
            r.body = body;
            r.serial = nextSerial();
            r.owners.add(owner);
            m_queue.append(r);
        }
    }
    kick();
}

QString DownJson::getResult() const
{
    QMutexLocker lock(&m_mutex);
    return m_result;
}

bool DownJson::hasPendingLocked() const
{
    return !m_queue.isEmpty();
}

quint64 DownJson::dropOwnerLocked(const QObject *owner)
{
    quint64 abort = 0;
    // Goes backwards so that removing an entry does not shift those still to be visited. The head
    // of a running worker is left in place and named by its serial for the caller to abort; run()
    // takes it off itself. 0 means there is nothing to abort.
    for (int i = m_queue.size() - 1; i >= 0; --i) {
        if (!m_queue[i].owners.remove(owner))
            continue;
        if (i == 0 && isRunning())
            abort = m_queue[0].serial;
        else
            m_queue.removeAt(i);
    }
    return abort;
}

// Runs on the thread that owns the worker.
void DownJson::deliver(const QString &url, QNetworkReply::NetworkError error, const QString &body)
{
    if (m_stop.load())
        return;   // replies are ignored while stopped
    {
        QMutexLocker lock(&m_mutex);
        m_result = body;
    }
    // Emitted after the lock is released, because a slot that calls getResult() takes the same
    // mutex.
    emit finish_signals(url, error);
    emit finishBody_signals(url, error, body);
}

void DownJson::run()
{
    if (m_stop.load())
        return;
    QNetworkAccessManager manager;
    MTransferFetch fetch(&manager);
    fetch.setTimeout(MTimeouts::effective(kRequestTimeoutMs));

    while (!m_stop.load()) {
        Request r;
        {
            QMutexLocker lock(&m_mutex);
            if (m_queue.isEmpty())
                break;
            r = m_queue.first();
        }
        const quint64 serial = r.serial;
        fetch.setAbortCheck([this, serial] { return shouldAbort(serial); });
        QElapsedTimer clock;
        clock.start();

        QNetworkRequest request{QUrl(r.url)};
        MTransferFetch::Result reply;
        if (r.kind == 0) {
            request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArray("application/x-www-form-urlencoded"));
            request.setHeader(QNetworkRequest::ContentLengthHeader, r.body.size());
            reply = fetch.post(request, r.body);
        } else {
            reply = fetch.get(request);
        }

        // A stop leaves the request queued and unreported; a request nobody waits for any
        // more is dropped without a report.
        if (m_stop.load())
            break;
        if (!reply.aborted) {
            const QString body = reply.timedOut ? QString() : QString::fromUtf8(reply.body);
            const QNetworkReply::NetworkError error = reply.error;
            const QString url = r.url;
            // The values are captured by copy, since r is gone by the time the call runs. Qt drops
            // calls still queued when this object is destroyed.
            QMetaObject::invokeMethod(this, [this, url, error, body] { deliver(url, error, body); },
                                      Qt::QueuedConnection);
        }
        {
            QMutexLocker lock(&m_mutex);
            // The queue was unlocked during the transfer, so the head is compared by serial;
            // removing it blindly could lose a request that was never sent.
            if (!m_queue.isEmpty() && m_queue.first().serial == serial)
                m_queue.removeFirst();
        }
        qDebug().noquote() << "elapsed===" << clock.elapsed();
    }
}
