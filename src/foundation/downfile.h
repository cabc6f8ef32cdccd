#pragma once
// Worker thread that downloads whole files (mostly pictures) one at a time, in queue order,
// into a cache folder, naming each file after its URL, and announces every finished file.
// One process-wide instance (sharedInstance) serves the data services and the content viewer;
// a screen may also own a worker of its own.

#include "mqueuedtransfer.h"

#include <QNetworkReply>
#include <QString>

class MTransferFetch;

struct DownFileTask {
    QString url;         // as queued: the key of the task in every report
    QString downUrl;     // what is fetched: the URL, or the Location found by the probe
    bool redirect = false;
    QString dir;         // the default folder when the task was queued
    QString savePath;
    quint64 serial = 0;
    bool synced = true;  // the file is synced to disk before it takes its name
};

class DownFile : public MQueuedTransfer
{
    Q_OBJECT
public:
    // How a fetched file is put under its name once whole: synced to disk first, or only
    // renamed into place. Unsynced suits a cache whose reader checks every file it reads and
    // asks again for one that is broken (a crash may leave a file renamed but empty): each
    // sync costs a wait on the disk, which a page fetching a thousand portraits feels.
    enum class Write { Synced, Unsynced };

    explicit DownFile(QObject *parent = nullptr);
    ~DownFile() override;

    // The worker shared by the whole process: created on first use (on the GUI thread), it
    // lives until the application object goes. Users never delete it; they queue with
    // themselves as owner and end their own downloads with stop(this).
    static DownFile *sharedInstance();

    void setDefaultDir(const QString &dir);
    QString defaultDir() const;

    // Queues a download unless the worker is stopped, the URL is empty or gives no file name,
    // the URL is already queued (the owner is then added), or, without redirect, its file is
    // already in the default folder.
    void addDownloadTask(const QString &url, bool redirect, const QObject *owner = nullptr);
    // The same into the given folder: a screen with a cache folder of its own queues there
    // instead of changing the default folder that every user of the shared worker has. A URL
    // queued by several owners is synced when one of them asks for it.
    void addDownloadTask(const QString &url, bool redirect, const QString &dir, const QObject *owner,
                         Write write = Write::Synced);

    // The file under which the URL is (or will be) stored in the default folder; empty for a
    // URL that gives no file name.
    QString getSavePath(const QString &url) const;

signals:
    // Emitted in this order for every report; the error is 0 for a stored file (new or
    // already cached), non-zero for a failed download, whose file is then not there.
    void downFileFinish_signals(const QString &url, const QString &saveFile, QNetworkReply::NetworkError error);
    void downFileFinish_signals(const QString &url, const QString &savePath, const QString &downUrl, QNetworkReply::NetworkError error);
    void downFileFinish_signals(const QString &url, const QString &saveFile);

protected:
    void run() override;
    bool hasPendingLocked() const override;
    quint64 dropOwnerLocked(const QObject *owner) override;

private:
    struct Queued {
        DownFileTask task;
        Owners owners;
    };

    DownFileTask headTask() const;
    void replaceHead(const DownFileTask &task);
    void takeHead(quint64 serial);
    bool headSynced(quint64 serial) const;
    void report(const DownFileTask &task, QNetworkReply::NetworkError error);
    QNetworkReply::NetworkError fetchInto(MTransferFetch &fetch, const DownFileTask &task,
                                          bool *aborted);

    QList<Queued> m_tasks;   // the head is the task in work
    QString m_defaultDir;
};
