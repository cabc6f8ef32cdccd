#include "downfile.h"

#include "mtimeouts.h"
#include "mtransferfetch.h"
#include "mweburl.h"
#include "urltofilename.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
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
    addDownloadTask(url, redirect, defaultDir(), owner);
}

void DownFile::addDownloadTask(const QString &url, bool redirect, const QString &dir, const QObject *owner)
{
    if (m_stop.load() || url.isEmpty())
        return;
    const QString savePath = savePathIn(dir, url);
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
        q.task.dir = dir;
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

// Streams the body to a temporary file beside the save path and renames it into place only
// when it is whole and not empty, so a file under the save path is always a complete picture.
QNetworkReply::NetworkError DownFile::fetchInto(MTransferFetch &fetch, const DownFileTask &task,
                                                bool *aborted)
{
    *aborted = false;
    // The folder may have gone since the worker was given it (a new installation clears its
    // data folder): made again, so the picture is not lost for want of it.
    QDir().mkpath(QFileInfo(task.savePath).absolutePath());
    QSaveFile file(task.savePath);
    if (!file.open(QIODevice::WriteOnly)) {
        qDebug().noquote() << "DownFile: cannot write" << task.savePath;
        return QNetworkReply::UnknownContentError;
    }
    bool written = true;
    fetch.setDataHandler([&file, &written](QNetworkReply *reply) {
        const QByteArray block = reply->readAll();
        written = file.write(block) == block.size();
        return written;
    });
    const MTransferFetch::Result reply = fetch.get(QNetworkRequest(QUrl(task.downUrl)));
    fetch.setDataHandler(nullptr);
    if (reply.aborted) {
        *aborted = true;
        return QNetworkReply::OperationCanceledError;
    }
    if (!written) {
        qDebug().noquote() << "DownFile: cannot write" << task.savePath;
        return QNetworkReply::UnknownContentError;
    }
    if (!reply.ok())
        return reply.error;
    if (reply.received == 0) {
        qDebug().noquote() << "DownFile: empty reply is no picture";
        return QNetworkReply::UnknownContentError;
    }
    if (!file.commit()) {
        qDebug().noquote() << "DownFile: cannot write" << task.savePath;
        return QNetworkReply::UnknownContentError;
    }
    return QNetworkReply::NoError;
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

        // Picture addresses come from service replies: only web addresses are fetched.
        bool refused = !isWebUrl(task.url);
        if (!refused && task.redirect) {
            // Ask first whether the address has moved for good.
            const MTransferFetch::Result probe = fetch.head(QNetworkRequest(QUrl(task.url)));
            const QString location = QString::fromUtf8(probe.header("Location"));
            const QString moved = probe.status == 301 && !location.isEmpty()
                ? QUrl(task.url).resolved(QUrl(location)).toString() : QString();
            task.downUrl = task.url;
            if (!moved.isEmpty() && !isWebUrl(moved)) {
                qDebug().noquote() << "DownFile: redirect refused, not a web address";
                refused = true;
            } else if (!moved.isEmpty() && !savePathIn(task.dir, moved).isEmpty()) {
                task.downUrl = moved;
                task.savePath = savePathIn(task.dir, moved);
            }
            replaceHead(task);
        }

        if (refused && !shouldAbort(serial)) {
            report(task, QNetworkReply::ProtocolUnknownError);
        } else if (!shouldAbort(serial)) {
            if (QFileInfo::exists(task.savePath)) {
                report(task, QNetworkReply::NoError);
            } else {
                bool aborted = false;
                const QNetworkReply::NetworkError error = fetchInto(fetch, task, &aborted);
                if (!aborted)   // a request given up is not reported
                    report(task, error);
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
