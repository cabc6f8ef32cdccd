#include "downfile.h"

#include "mtimeouts.h"
#include "mtransferfetch.h"
#include "urltofilename.h"

#include <QCoreApplication>
#include <QDebug>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkRequest>
#include <QPointer>
#include <QSaveFile>
#include <QUrl>

namespace {
const int kDownloadTimeoutMs = 25000;
QPointer<DownFile> g_sharedDownFile;

QString savePathIn(const QString &dir, const QString &url)
{
    const QString name = urlToFileName(url);
    return name.isEmpty() ? QString() : dir + QLatin1Char('/') + name;
}
} // namespace

DownFile::DownFile(QObject *parent)
    : MQueuedTransfer(parent)
{
    qRegisterMetaType<QNetworkReply::NetworkError>("QNetworkReply::NetworkError");
}

DownFile::~DownFile()
{
    stopAndWait();
}

DownFile *DownFile::sharedInstance()
{
    if (!g_sharedDownFile) {
        Q_ASSERT(QCoreApplication::instance());
        g_sharedDownFile = new DownFile(QCoreApplication::instance());
    }
    return g_sharedDownFile;
}

void DownFile::setDefaultDir(const QString &dir)
{
    QMutexLocker lock(&m_mutex);
    m_defaultDir = dir;
}

QString DownFile::defaultDir() const
{
    QMutexLocker lock(&m_mutex);
    return m_defaultDir;
}

QString DownFile::getSavePath(const QString &url) const
{
    return savePathIn(defaultDir(), url);
}

void DownFile::addDownloadTask(const QString &url, bool redirect, const QObject *owner)
{
    if (m_stop.load() || url.isEmpty())
        return;
    const QString savePath = getSavePath(url);
    if (savePath.isEmpty())
        return;
    {
        QMutexLocker lock(&m_mutex);
        for (Queued &q : m_tasks) {
            if (q.task.url == url) {
                q.owners.add(owner);
                return;
            }
        }
        if (!redirect && QFileInfo::exists(savePath))
            return;
        Queued q;
        q.task.url = url;
        q.task.downUrl = redirect ? QString() : url;
        q.task.redirect = redirect;
        q.task.dir = m_defaultDir;
        q.task.savePath = savePath;
        q.task.serial = nextSerial();
        q.owners.add(owner);
        m_tasks.append(q);
    }
    kick();
}

bool DownFile::hasPendingLocked() const
{
    return !m_tasks.isEmpty();
}

quint64 DownFile::dropOwnerLocked(const QObject *owner)
{
    quint64 abort = 0;
    for (int i = m_tasks.size() - 1; i >= 0; --i) {
        if (!m_tasks[i].owners.remove(owner))
            continue;
        if (i == 0 && isRunning())
            abort = m_tasks[0].task.serial;   // the run loop takes it off the queue
        else
            m_tasks.removeAt(i);
    }
    return abort;
}

DownFileTask DownFile::headTask() const
{
    QMutexLocker lock(&m_mutex);
    return m_tasks.isEmpty() ? DownFileTask() : m_tasks.first().task;
}

void DownFile::replaceHead(const DownFileTask &task)
{
    QMutexLocker lock(&m_mutex);
    if (!m_tasks.isEmpty() && m_tasks.first().task.serial == task.serial)
        m_tasks.first().task = task;
}

void DownFile::takeHead(quint64 serial)
{
    QMutexLocker lock(&m_mutex);
    if (!m_tasks.isEmpty() && m_tasks.first().task.serial == serial)
        m_tasks.removeFirst();
}

void DownFile::report(const DownFileTask &task, QNetworkReply::NetworkError error)
{
    emit downFileFinish_signals(task.url, task.savePath, error);
    emit downFileFinish_signals(task.url, task.savePath, task.downUrl, error);
    emit downFileFinish_signals(task.url, task.savePath);
}

void DownFile::run()
{
    if (m_stop.load())
        return;
    QNetworkAccessManager manager;
    MTransferFetch fetch(&manager);
    fetch.setTimeout(MTimeouts::effective(kDownloadTimeoutMs));

    while (!m_stop.load()) {
        DownFileTask task = headTask();
        if (task.serial == 0)
            break;
        const quint64 serial = task.serial;
        fetch.setAbortCheck([this, serial] { return shouldAbort(serial); });

        if (task.redirect) {
            // Ask first whether the address has moved for good.
            const MTransferFetch::Result probe = fetch.head(QNetworkRequest(QUrl(task.url)));
            const QString location = QString::fromUtf8(probe.header("Location"));
            const QString moved = probe.status == 301 && !location.isEmpty()
                ? QUrl(task.url).resolved(QUrl(location)).toString() : QString();
            task.downUrl = task.url;
            if (!moved.isEmpty() && !savePathIn(task.dir, moved).isEmpty()) {
                task.downUrl = moved;
                task.savePath = savePathIn(task.dir, moved);
            }
            replaceHead(task);
        }

        if (!shouldAbort(serial)) {
            if (QFileInfo::exists(task.savePath)) {
                report(task, QNetworkReply::NoError);
            } else {
                const MTransferFetch::Result reply = fetch.get(QNetworkRequest(QUrl(task.downUrl)));
                if (!reply.aborted) {
                    QNetworkReply::NetworkError error = reply.error;
                    if (error == QNetworkReply::NoError) {
                        // Written under a temporary name and renamed when whole, so a file
                        // under the save path is always a complete download.
                        QSaveFile file(task.savePath);
                        if (!file.open(QIODevice::WriteOnly) || file.write(reply.body) != reply.body.size()
                            || !file.commit()) {
                            qDebug().noquote() << "DownFile: cannot write" << task.savePath;
                            error = QNetworkReply::UnknownContentError;
                        }
                    }
                    report(task, error);
                }
            }
        }
        if (m_stop.load()) {
            QMutexLocker lock(&m_mutex);
            m_tasks.clear();
            break;
        }
        takeHead(serial);
    }
}
