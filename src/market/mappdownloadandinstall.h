#pragma once
// Keeps the signed-in pupil's gift list up to date and downloads gift packages in the
// background. A plain start refreshes the list (newGiftArrived); startDownloadSlot() starts a
// pass that downloads every listed package, resuming an interrupted one, and hands each file
// on (tpaDownloaded / apkDownloaded). The pending download is kept in "<working dir>/urlfile"
// so that the next refresh lists an interrupted item first.

#include <QMutex>
#include <QStringList>
#include <QThread>

class MAppDownloadAndInstall : public QThread
{
    Q_OBJECT
public:
    explicit MAppDownloadAndInstall(QObject *parent = nullptr);
    ~MAppDownloadAndInstall() override;

    QStringList taskList() const;
    QStringList giftList() const;
    // "<working directory>/urlfile".
    static QString pendingFile();
    // The last "/" piece of a download path without \ / : * ? " < > |; empty when that leaves
    // no usable name.
    static QString fileNameOf(const QString &downloadPath);

public slots:
    void startDownloadSlot();
    void updataProgressSlot(qint64 done, qint64 total);

signals:
    void newGiftArrived(QStringList gifts);
    void appDownloadProgress(QString item, qint64 done, qint64 total);
    void tpaDownloaded(QString path, int category, QString userKey);
    void apkDownloaded(QString path, int category, QString userKey);

protected:
    void run() override;

private:
    void refresh();
    void downloadAll();
    QString currentItem() const;

    mutable QMutex m_mutex;
    QString m_currentItem;
    QStringList m_taskList;
    QStringList m_giftList;
    bool m_downloadMode = false;
};
