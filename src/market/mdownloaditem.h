#pragma once
// One package of the web store's download list: what its row shows, the resumable transfer
// of its archive into the download folder, its icon, and the row's actions turned into signals
// for the store download manager, which creates, queues and deletes every item.

#include <QObject>
#include <QPointer>
#include <QString>

namespace TarvelTools {
class MNetworkTool;
}

class MDownloadItem : public QObject
{
    Q_OBJECT
public:
    enum State { Waiting = 0, Downloading = 1, Paused = 2, Installing = 3, Installed = 4 };

    explicit MDownloadItem(QObject *parent = nullptr);

    // "<working directory>/tpadownload", created when missing.
    static QString downloadFolder();
    // The file an icon address is kept in, or empty when its last part names no file.
    static QString iconFilePath(const QString &iconUrl);
    // Where this item's archive is downloaded to ("<download folder>/<appId>.tpa").
    QString archivePath() const;

    QString title;
    QString iconUrl;
    QString appId;
    QString filePath;
    QString entry;
    int kind = 0;
    int state = Waiting;
    double price = 0;
    double totalBytes = 0;
    double pausedBytes = 0;

    TarvelTools::MNetworkTool *tool() const { return m_tool; }
    // The address of the last transfer started (for the log and tests).
    QString lastUrl() const { return m_lastUrl; }

signals:
    void signalStartDownload();
    void downloadFinished(MDownloadItem *item);
    void updateProgerss(qint64 received, qint64 total);
    void getIconFinished();
    void gotoDownload(MDownloadItem *item);
    void stopDownload(MDownloadItem *item);
    void installed();
    void openTPA(QString folder);   // the folder as the record keeps it (stored form)
    void deleteItem(MDownloadItem *item);
    void uninstall(MDownloadItem *item);
    void uninstalled();
    // The state changed without a user action (a failed transfer or installation).
    void stateChanged();
    // The item left the download list: its row goes.
    void removedFromList();

public slots:
    void onStartDownload();
    void onDownloadFinished();
    void startDownload();
    void onStopDownload();
    void onInstalled();
    void getIcon();
    void onDownloadPaused(qint64 bytesInFile);
    void onOpenTPA();
    void onDelete();
    void onUninstall();
    void onUninstalled();
    // The installation of the archive ended without the package: paused, to be started again.
    void markInstallFailed();
    // Called by the manager once the item is out of its lists. leaveList() only takes the row
    // away and deletes the item later; discard() also ends the transfer and then removes the
    // archive (partial or whole) and, when removeIcon, the icon from the download folder.
    void leaveList();
    void discard(bool removeIcon);

private:
    void onProgress(qint64 received, qint64 total);
    void removeFilesAndGo();

    TarvelTools::MNetworkTool *m_tool = nullptr;
    QString m_lastUrl;
    bool m_discarded = false;
    bool m_discardIcon = false;
};
