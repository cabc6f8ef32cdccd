#pragma once
// The one store download manager of the process: decides whether a package may be taken
// (not installed, not asked for yet, enough coins), runs at most three package downloads and
// one installation at a time, keeps the downloaded and installed ids the store page reads,
// rebuilds the installed store packages at start-up, posts comments and asks for packages to
// be opened. The home screen creates it, parents it and wires it to a package manager.

#include "mappmanager.h"
#include "mdownloaditem.h"

#include <QList>
#include <QMutex>
#include <QObject>
#include <QPointer>
#include <QStringList>

class QTimer;

namespace TarvelTools {
class MNetworkTool;
}

class TPADownloadManager : public QObject
{
    Q_OBJECT
public:
    static constexpr int kMaxDownloads = 3;
    static constexpr int kMaxInstalls = 1;
    static constexpr int kThemeCategory = 727;

    static TPADownloadManager *getInstance();

    explicit TPADownloadManager(QObject *parent = nullptr);
    ~TPADownloadManager() override;

    void setCategoryId(int category) { m_categoryId = category; }
    int categoryId() const { return m_categoryId; }
    void setMode(int mode) { m_mode = mode; }
    int mode() const { return m_mode; }
    QList<MDownloadItem *> getDownloadItems() const { return m_items; }

    // Wires the manager to the package manager that installs and removes its packages, and
    // watches it (below).
    void setPackageManager(MAppManager *manager);
    // Asks this package manager whether a handed-over installation still runs, so one that
    // ends without a report frees the queue at once. The home screen wires the signals itself.
    void watchPackageManager(MAppManager *manager) { m_packageManager = manager; }

    Q_INVOKABLE QStringList getDownloadedList() const { return m_downloadedList; }
    Q_INVOKABLE QStringList getInstalledList() const { return m_installedList; }
    // "<user id>:<session id>".
    Q_INVOKABLE QString getUserInfo() const;

    // For tests and the download list.
    int activeDownloads() const { return m_activeDownloads; }
    int activeInstalls() const { return m_activeInstalls; }
    QList<MDownloadItem *> downloadingQueue() const { return m_downloadingQueue; }
    QList<MDownloadItem *> installingQueue() const { return m_installingQueue; }
    QStringList requestedIds() const { return m_requestedIds; }

    // The category an item installs and uninstalls under.
    int categoryOf(const MDownloadItem *item) const;
    // The comment snippet the store page shows for a posted comment.
    static QString commentSnippet(const QString &text, double star, const QString &userName,
                                  const QString &time);

signals:
    void addNewDownload(MDownloadItem *item);
    void tpaDownloaded(QString filePath, int category, QString userAndAppId);
    void uninstallTPA(QString entry, int category, QString userId);
    // The installed package folder to start, as a path (decoded from the record's form).
    void openTPASignal(QString folder);
    void downloadNumChanged(int count);
    void coinsInsufficient(int balance);
    void postCommentFinished(QString snippet);
    // The installation of this item's archive ended without the package: the item is paused
    // and can be started again from its row.
    void installFailed(MDownloadItem *item);

public slots:
    void initDownloaHistoryList();
    void downloadTPA(int id, double price, const QString &title, const QString &iconUrl);
    void openTPA(int id);
    void postComment(int id, const QString &contents, double star);
    void addDownloadingItem(MDownloadItem *item);
    void removeDownloadingItem(MDownloadItem *item);
    void addInstallingItem(MDownloadItem *item);
    void removeInstallingItem(MDownloadItem *item);
    void onTpaInstalled(const QString &entry, int category);
    void onDeleteItem(MDownloadItem *item);
    void onUninstall(MDownloadItem *item);
    void onTpaUninstalled(const QString &appId);

private:
    struct Handover {
        MDownloadItem *item = nullptr;
        QString filePath;
        int category = 0;
        QString userAndAppId;
    };

    double coinBalance();
    void openStoredFolder(const QString &storedFolder);
    // Takes an item that is in no queue out of the list; with its package not installed, its
    // transfer ends, its files go and its id may be asked for again.
    void dropItem(MDownloadItem *item, bool installed);
    void connectItem(MDownloadItem *item);
    void addHistoryItems(int channel, const QString &iconSuffix, int kind);
    // Under the lock: starts waiting transfers while slots are free.
    void fillDownloadSlotsLocked();
    // Under the lock: takes the item out of the downloading queue, freeing its slot if it ran.
    void takeFromDownloadsLocked(MDownloadItem *item);
    // Under the lock: hands the head of the installing queue over when no install runs.
    bool nextInstallLocked(Handover &handover);
    void handOver(const Handover &handover);
    void checkInstallation();

    static TPADownloadManager *s_instance;

    QMutex m_lock;
    QStringList m_downloadedList;
    QStringList m_requestedIds;
    QStringList m_installedList;
    QList<MDownloadItem *> m_items;
    QList<MDownloadItem *> m_downloadingQueue;
    QList<MDownloadItem *> m_installingQueue;
    int m_activeDownloads = 0;
    int m_activeInstalls = 0;
    int m_categoryId = 0;
    int m_mode = 0;

    TarvelTools::MNetworkTool *m_net;
    QPointer<MAppManager> m_packageManager;
    QTimer *m_installWatch;
    QString m_installPath;   // the archive being installed
    // Deleted from the list while its archive was being installed: it goes once the
    // installation has ended, installed or undone.
    QPointer<MDownloadItem> m_deleteAfterInstall;
    int m_installWaitMs = 0;
};
