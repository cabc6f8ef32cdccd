/*
 * Queues pictures for the base worker under their address, with the list position left at 0, and
 * signals those that were written.
 */
#include "downloaddetailpicthread.h"

#include "readingcache.h"

DownloadDetailPicThread::DownloadDetailPicThread(QObject *parent)
    : MDetailDownload(parent)
{
}

DownloadDetailPicThread::~DownloadDetailPicThread()
{
    // Ends the run while fetchTask() and report() still resolve to this class.
    stopDownloads();
    wait();
}

void DownloadDetailPicThread::addTasks(const QStringList &urls)
{
    QList<Task> tasks;
    for (const QString &url : urls)
        tasks.append({url, ReadingCache::picturePath(url), 0});
    enqueue(tasks);
}

bool DownloadDetailPicThread::fetchTask(const Task &task)
{
    return requestUrl(task.url, task.path);
}

bool DownloadDetailPicThread::requestUrl(const QString &url, const QString &path)
{
    return fetchInto(url, path);
}

void DownloadDetailPicThread::report(const Task &task, bool written)
{
    // A failed picture gets no signal, so a receiver must not count on one answer per address.
    if (written)
        emit downloadPicFinished(task.url, task.path);
}
