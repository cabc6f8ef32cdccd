#pragma once
// What the store's own pages may reach of the download manager: the object their script
// calls as "TPADownloadManager". It offers only the calls those pages make and relays the
// signals they listen to; the web store page adds it only to pages of the store service.
// Made through create(): what a page gets refuses every member that QObject itself brings
// (deleteLater(), destroyed(), objectName), so a page can neither delete nor rename it.

#include <QObject>
#include <QPointer>
#include <QStringList>

class TPADownloadManager;

class MStorePageObject : public QObject
{
    Q_OBJECT
public:
    static MStorePageObject *create(TPADownloadManager *manager, QObject *parent = nullptr);

    Q_INVOKABLE QStringList getDownloadedList() const;
    Q_INVOKABLE QStringList getInstalledList() const;
    Q_INVOKABLE QString getUserInfo() const;

public slots:
    void downloadTPA(int id, double price, const QString &title, const QString &iconUrl);
    void openTPA(int id);
    void postComment(int id, const QString &contents, double star);

signals:
    void postCommentFinished(QString snippet);
    void coinsInsufficient(int balance);
    void downloadNumChanged(int count);

protected:
    explicit MStorePageObject(TPADownloadManager *manager, QObject *parent = nullptr);

private:
    QPointer<TPADownloadManager> m_manager;
};
