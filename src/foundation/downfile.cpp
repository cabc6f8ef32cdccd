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
#include <QTemporaryFile>
#include <QUrl>

#include <unistd.h>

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

void DownFile::addDownloadTask(const QString &url, bool redirect, const QString &dir, const QObject *owner,
                               Write write)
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
                if (write == Write::Synced)
                    q.task.synced = true;   // read by the worker under the same lock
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
        q.task.synced = write == Write::Synced;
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

namespace {
// Where a body is written until it is whole. Synced: a QSaveFile, synced to disk on commit.
// Unsynced: a temporary file beside the save path (a short name, so the longest file names
// still fit), renamed into place without a sync. Either way nothing takes the save path
// before the whole body is there, and a body given up removes its temporary file.
class PartFile
{
public:
    PartFile(const QString &savePath, bool synced)
        : m_savePath(savePath), m_synced(synced), m_save(savePath),
          m_temp(QFileInfo(savePath).absolutePath() + QStringLiteral("/.part-XXXXXX"))
    {
    }
    bool open() { return m_synced ? m_save.open(QIODevice::WriteOnly) : m_temp.open(); }
    bool write(const QByteArray &block)
    {
        QFileDevice &file = m_synced ? static_cast<QFileDevice &>(m_save) : m_temp;
        return file.write(block) == block.size();
    }
    bool commit(bool synced)
    {
        if (m_synced)
            return m_save.commit();
        if (synced && !m_temp.flush())
            return false;
        if (synced)
            ::fdatasync(m_temp.handle());   // an owner asked for a synced file meanwhile
        if (m_temp.rename(m_savePath)) {
            m_temp.setAutoRemove(false);   // it is the stored file now
            return true;
        }
        // A name already taken is a file another worker stored meanwhile from the same URL;
        // the temporary file goes with this object.
        return QFileInfo::exists(m_savePath);
    }

private:
    const QString m_savePath;
    const bool m_synced;
    QSaveFile m_save;
    QTemporaryFile m_temp;
};
} // namespace

bool DownFile::headSynced(quint64 serial) const
{
    QMutexLocker lock(&m_mutex);
    return !m_tasks.isEmpty() && m_tasks.first().task.serial == serial && m_tasks.first().task.synced;
}

// Streams the body to a temporary file and puts it under the save path only when it is whole
// and not empty, so a file under the save path is always a complete body.
QNetworkReply::NetworkError DownFile::fetchInto(MTransferFetch &fetch, const DownFileTask &task,
                                                bool *aborted)
{
    *aborted = false;
    // The folder may have gone since the worker was given it (a new installation clears its
    // data folder): made again, so the picture is not lost for want of it.
    QDir().mkpath(QFileInfo(task.savePath).absolutePath());
    PartFile file(task.savePath, task.synced);
    if (!file.open()) {
        qDebug().noquote() << "DownFile: cannot write" << task.savePath;
        return QNetworkReply::UnknownContentError;
    }
    bool written = true;
    fetch.setDataHandler([&file, &written](QNetworkReply *reply) {
        written = file.write(reply->readAll());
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
    if (!file.commit(headSynced(task.serial))) {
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
