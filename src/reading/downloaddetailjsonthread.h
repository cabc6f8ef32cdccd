#pragma once
// Fetches the pages of single articles of the channel reader into the reading cache, one
// after the other, and reports each with the list position it was asked for.

#include "mdetaildownload.h"

class DownloadDetailJsonThread : public MDetailDownload
{
    Q_OBJECT
public:
    explicit DownloadDetailJsonThread(QObject *parent = nullptr);
    ~DownloadDetailJsonThread() override;

    // Queues the article at list position index (twice when asked twice) and starts the run.
    void addTask(const QString &url, int index);

signals:
    // The article at list position index is in the cache file path.
    void downloadJsonFinished(int index, QString path);
    // The article at list position index could not be fetched; no file was written.
    void downloadJsonFailed(int index);

protected:
    void report(const Task &task, bool written) override;
};
