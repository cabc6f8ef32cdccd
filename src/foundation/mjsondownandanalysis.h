#pragma once
// The blocking loader with which pages fetch one service page at a time, into memory or into
// a cache file, while the GUI keeps painting. A page usually keeps one loader for its life and
// aborts it (timeout()) when it closes. The page readers that parse what it fetched build on
// it; replies are read with MServiceReply.

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QString>

class QEventLoop;
class QNetworkAccessManager;
class QNetworkReply;
class QTimer;

class MJsonDownAndAnalysis : public QObject
{
    Q_OBJECT
public:
    explicit MJsonDownAndAnalysis(QObject *parent = nullptr);
    ~MJsonDownAndAnalysis() override;

    // GET the URL and hand back the whole body (whatever the HTTP status). False on time-out
    // or abort, with data emptied. A time-out of 0 or less waits without limit.
    bool downloadData(const QString &url, QByteArray &data, int timeout);
    // GET the URL into savePath. True when the reply finished: a complete reply with a status
    // below 400 replaces the file, any other leaves no file. False on time-out or abort (the
    // file stays as it was) and when the file cannot be written.
    bool downloadFile(const QString &url, const QString &savePath, int timeout);

    // True when the last exchange ended by time-out or abort; cleared when the next starts.
    bool isTimedOut() const { return m_timedOut; }

    // Written by the article-list reader.
    int firstItemId() const { return m_firstItemId; }

    // Page readers add their operations below, grouped by the pages they read.

public slots:
    // Ends the wait of the call in progress as a time-out.
    void timeout();

signals:
    void downloadFinished(int code);   // 0: reply taken, -1: target file failed
    void downloadErro(QString message);
    void downloadProgress(qint64 received, qint64 total);
    void downloadFinish();             // a blocking call returns, whatever its result

protected:
    int m_firstItemId = 0;

private slots:
    void slotReplyFinished(QNetworkReply *reply);

private:
    bool exchange(const QString &url, bool toMemory, const QString &savePath, int timeout,
                  QByteArray *data);
    void dropTimer();

    QNetworkAccessManager *m_manager;
    QPointer<QNetworkReply> m_reply;
    QString m_savePath;
    QPointer<QEventLoop> m_loop;
    bool m_timedOut = false;
    bool m_toMemory = false;
    QPointer<QTimer> m_timer;
};
