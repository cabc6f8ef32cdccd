#pragma once
// Common ground of the channel reader's two detail workers (article pages and article
// pictures): a queue worked off one request at a time on the worker's own thread, each reply
// written to a temporary file that replaces the cache file only when the whole reply arrived
// with a 2xx status. A request waits at most 50 s; stopDownloads() empties the queue and
// gives up the request in work at the next polling step, without a report. The page owns the
// workers.

#include "mqueuedtransfer.h"

#include <QList>
#include <QString>

class QNetworkAccessManager;

class MDetailDownload : public MQueuedTransfer
{
    Q_OBJECT
public:
    explicit MDetailDownload(QObject *parent = nullptr);
    ~MDetailDownload() override;

    // Forgets every queued request and ends the run; a later request starts again.
    void stopDownloads();
    int queuedCount() const;
    // The longest wait for one reply, in ms (50000 unless tests cap it).
    static int waitLimitMs();
    // Articles and pictures come only from http(s) addresses with a host.
    static bool isFetchable(const QString &url);

protected:
    struct Task {
        QString url;
        QString path;   // the file it goes to; empty when the address names none
        int index = 0;  // the list position of an article
    };
    // GUI thread: queues the tasks and starts the run.
    void enqueue(const QList<Task> &tasks);
    // Worker thread: fetches one task into its file; true when the file was written whole.
    virtual bool fetchTask(const Task &task);
    // Worker thread: tells the page how a task ended (not called for a stopped one).
    virtual void report(const Task &task, bool written) = 0;
    // GETs url into path; true when the file was written whole.
    bool fetchInto(const QString &url, const QString &path);
    void run() override;

private:
    bool hasPendingLocked() const override { return !m_queue.isEmpty(); }
    quint64 dropOwnerLocked(const QObject *) override { return 0; }

    QList<Task> m_queue;   // the head is the one in work
    QNetworkAccessManager *m_manager = nullptr;
};
