#pragma once
// The smallest blocking GET of the client: one request, a local event loop and an optional
// time-out for that one call. The advertisement list is fetched with it.

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QString>

class QEventLoop;
class QNetworkAccessManager;
class QNetworkReply;

class MDownloader : public QObject
{
    Q_OBJECT
public:
    explicit MDownloader(QObject *parent = nullptr);
    ~MDownloader() override;

    // The whole body of a successful reply (complete, HTTP status 2xx); empty for an error
    // page, a cut reply, a network failure, a time-out or an abort. A time-out of 0 or less
    // waits without limit. A call's time-out never ends a later call.
    QByteArray get(const QString &url, int timeout);

public slots:
    // Ends the wait of the call in progress with an empty result.
    void timeout();

private slots:
    void slotReplyFinished(QNetworkReply *reply);

private:
    QNetworkAccessManager *m_manager = nullptr;
    QPointer<QNetworkReply> m_reply;
    QPointer<QEventLoop> m_loop;
};
