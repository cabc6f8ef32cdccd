#pragma once
// Deletes cached files off the GUI thread. Pages that trim their caches emit
// removeCachePath(QStringList); the home screen, which owns the one instance, connects that
// to startDeleteFiles. Only files inside the data root (or the root given) are deleted.

#include <QMutex>
#include <QString>
#include <QStringList>
#include <QThread>

class MDeleteFileThread : public QThread
{
    Q_OBJECT
public:
    // root: the folder outside which nothing is deleted; empty means the data root.
    explicit MDeleteFileThread(QObject *parent = nullptr, const QString &root = QString());
    // Deletes what is still pending before it returns, so no handed-over file is left behind.
    ~MDeleteFileThread() override;

public slots:
    void startDeleteFiles(const QStringList &paths);

protected:
    void run() override;

private:
    void restartIfPending();
    bool isInsideRoot(const QString &path) const;

    QStringList m_pending;
    QMutex m_lock;
    QString m_root;    // canonical, ending in "/"
};
