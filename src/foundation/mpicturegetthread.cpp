/*
 * Works off a queue of picture tasks on one thread, in the order they were added. addTask()
 * appends under the mutex and starts the thread if it is idle; run() takes the tasks from the
 * front and ends when none are left or a stop is asked for. The stop flag is atomic because a
 * download polls it while other threads set it.
 */
#include "mpicturegetthread.h"

#include "mpicturecache.h"

#include <QFileInfo>
#include <QNetworkAccessManager>

MPictureGetThread::MPictureGetThread(QObject *parent)
    : QThread(parent)
{
    connect(this, &QThread::finished, this, &MPictureGetThread::restartIfPending);
}

MPictureGetThread::~MPictureGetThread()
{
    // The thread must have ended before the QThread object and the queue it uses are destroyed.
    stop();
    wait();
}

void MPictureGetThread::addTask(const QString &task)
{
    {
        QMutexLocker lock(&m_mutex);
        m_tasks.append(task);
    }
    if (!isRunning()) {
        m_stop.store(false);
        start(QThread::InheritPriority);
    }
}

void MPictureGetThread::stop()
{
    m_stop.store(true);
    emit timeoutSignal();
}

// A task added while the run was ending is not left waiting for the next one.
void MPictureGetThread::restartIfPending()
{
    bool pending;
    {
        QMutexLocker lock(&m_mutex);
        pending = !m_tasks.isEmpty();
    }
    // addTask() may have started the thread again before this slot runs.
    if (pending && !m_stop.load() && !isRunning())
        start(QThread::InheritPriority);
}

void MPictureGetThread::run()
{
    // Created inside run() so that it belongs to the worker thread, where its requests are made.
    QNetworkAccessManager manager;
    auto stopped = [this] { return m_stop.load(); };
    auto deliver = [this](const QString &url, const QByteArray &bytes) { emit getAPicture(url, bytes); };
    while (!m_stop.load()) {
        QString task;
        {
            QMutexLocker lock(&m_mutex);
            if (m_tasks.isEmpty())
                break;
            task = m_tasks.first();
        }
        const bool cached = QFileInfo::exists(MPictureCache::localPath(task));
        if (cached) {
            QMutexLocker lock(&m_mutex);
            m_tasks.removeFirst();
        }
        MPictureCache::serveTask(task, &manager, stopped, deliver);
        // A task to download stays at the front meanwhile; addTask() only appends, so the first
        // entry is still this one.
        if (!cached && !m_stop.load()) {
            QMutexLocker lock(&m_mutex);
            m_tasks.removeFirst();
        }
    }
    if (m_stop.load()) {
        QMutexLocker lock(&m_mutex);
        m_tasks.clear();
    }
}
