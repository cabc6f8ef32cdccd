#pragma once
// Unpacks one downloaded package archive on a worker thread and, unless the application id is
// "0" (unpack only, for the online package cache), records the package for the signed-in
// user: its shelf row, its translated titles and the install notice; the archive is deleted
// once recorded. Created by the package manager or the online package opener, which own it
// and delete it after finished().

#include <QMutex>
#include <QString>
#include <QStringList>
#include <QThread>

class InstallThread : public QThread
{
    Q_OBJECT
public:
    // userId is the user id argument: the user id, ":" and the application id.
    InstallThread(const QString &archivePath, int category, const QString &userId,
                  QObject *parent = nullptr);
    ~InstallThread() override;

    // Stores what to unpack and where, then starts the thread.
    void setParams(const QStringList &profileFiles, const QString &archivePath, const QString &rootDir);

    // Read after finished(): the installed package folder (empty on failure) and the outcome.
    QString installedPath() const;
    bool succeeded() const;

    QString userIdArgument() const { return m_userIdArgument; }
    QString appId() const { return m_appId; }
    QString sourceArchive() const { return m_sourceArchive; }

    // The application id of a user id argument: the text after its last ":".
    static QString appIdOf(const QString &userIdArgument);

signals:
    // The install notice: the package's entry string, "::" and the application id, and the
    // category. Sent once the package's shelf row exists.
    void tpaInstall(QString str, int categoryNum);

protected:
    void run() override;

private:
    mutable QMutex m_mutex;
    QStringList m_profileFiles;
    QString m_archivePath;
    QString m_rootDir;
    QString m_packageFolder;
    bool m_succeeded = false;

    const QString m_sourceArchive;
    const QString m_category;
    const QString m_appId;
    const QString m_userIdArgument;
};
