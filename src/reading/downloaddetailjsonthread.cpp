/*
 * Pairs each article address with its cache file and list position for the base queue, and turns
 * each outcome into one of two signals.
 */
#include "downloaddetailjsonthread.h"

#include "readingcache.h"

DownloadDetailJsonThread::DownloadDetailJsonThread(QObject *parent)
    : MDetailDownload(parent)
{
}

DownloadDetailJsonThread::~DownloadDetailJsonThread()
{
    // The run must end here, while report() still resolves to this class.
    stopDownloads();
    wait();
}

void DownloadDetailJsonThread::addTask(const QString &url, int index)
{
    enqueue({{url, ReadingCache::jsonPath(url), index}});
}

void DownloadDetailJsonThread::report(const Task &task, bool written)
{
    if (written)
        emit downloadJsonFinished(task.index, task.path);
    else
        emit downloadJsonFailed(task.index);
}
