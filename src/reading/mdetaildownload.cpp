/*
 * Works off a queue shared between the GUI thread and the worker under m_mutex. enqueue() appends
 * and kicks the run; run() copies the head, fetches it without holding the lock and then reports,
 * so tasks can be added during a request.
 */
#include "mdetaildownload.h"

#include "mlog.h"
#include "mnetworkhelper.h"
#include "mtimeouts.h"
#include "mtransferfetch.h"
#include "mweburl.h"

#include <QDir>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkRequest>
#include <QSaveFile>

MDetailDownload::MDetailDownload(QObject *parent)
    : MQueuedTransfer(parent)
{
}

MDetailDownload::~MDetailDownload()
{
    stopAndWait();
}

void MDetailDownload::stopDownloads()
{
    QMutexLocker lock(&m_mutex);
    // Emptying and stopping under one lock keeps enqueue() from slipping a task in between.
    m_queue.clear();
    stop();
}

int MDetailDownload::queuedCount() const
{
    QMutexLocker lock(&m_mutex);
    return m_queue.size();
}

void MDetailDownload::enqueue(const QList<Task> &tasks)
{
    {
        QMutexLocker lock(&m_mutex);
        // Lifts an earlier stop, which would end run() before its first task.
        resetStop();
        m_queue.append(tasks);
    }
    kick();
}

bool MDetailDownload::fetchTask(const Task &task)
{
    return fetchInto(task.url, task.path);
}

void MDetailDownload::run()
{
    // Created here because a network manager belongs to the thread that makes it.
    m_manager = new QNetworkAccessManager;
    for (;;) {
        Task task;
        {
            QMutexLocker lock(&m_mutex);
            if (m_queue.isEmpty() || isStopped())
                break;
            // The head stays queued during its fetch, so queuedCount() includes it.
            task = m_queue.first();
        }
        const bool written = fetchTask(task);
        {
            QMutexLocker lock(&m_mutex);
            // The queue can be empty here when stopDownloads() cleared it during the fetch.
            if (!m_queue.isEmpty())
                m_queue.removeFirst();
        }
        if (isStopped())
            break;
        report(task, written);
    }
    {
        QMutexLocker lock(&m_mutex);
        if (isStopped())
            m_queue.clear();
    }
    delete m_manager;
    m_manager = nullptr;
}

int MDetailDownload::waitLimitMs()
{
    return MTimeouts::effective(50000);
}

bool MDetailDownload::isFetchable(const QString &url)
{
    return isWebUrl(url);
}

bool MDetailDownload::fetchInto(const QString &url, const QString &path)
{
    if (!m_manager || path.isEmpty() || !isFetchable(url))
        return false;
    QDir().mkpath(QFileInfo(path).path());
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        MLOG_WARN() << "cannot write" << path;
        return false;
    }
    MTransferFetch fetch(m_manager);
    fetch.setTimeout(waitLimitMs());
    // Lets stopDownloads() end a request that is already waiting.
    fetch.setAbortCheck([this] { return m_stop.load(); });
    fetch.setDataHandler([&file](QNetworkReply *reply) {
        return file.write(reply->readAll()) >= 0;
    });
    // A reply without a body fails too, even with status 200, as received is then 0.
    const MTransferFetch::Result result = fetch.get(QNetworkRequest(QUrl(url)));
    // Only a whole reply of a 2xx status is kept; anything else leaves the cache as it was.
    const bool whole = result.ok() && result.status >= 200 && result.status < 300
                       && result.received > 0;
    if (!whole) {
        file.cancelWriting();
        MLOG_WARN() << "detail download failed" << MNetworkHelper::logSafeUrl(url)
                    << "status" << result.status << "error" << result.error;
        return false;
    }
    return file.commit();
}
