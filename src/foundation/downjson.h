#pragma once
// Worker thread that fetches service pages (JSON or any text) one request at a time, in queue
// order, and reports each with the URL it was queued under. One process-wide instance
// (sharedInstance) serves the content viewer and the exam screens; a screen may also own one.
//
// Each report is delivered on the thread that owns the worker: the body is set as the result
// and finish_signals is emitted right after, so a receiver on that thread that calls
// getResult() inside its slot always reads the body of the URL it was given. Receivers on
// other threads use finishBody_signals, which carries the body itself.

#include "mqueuedtransfer.h"

#include <QByteArray>
#include <QNetworkReply>
#include <QString>

class DownJson : public MQueuedTransfer
{
    Q_OBJECT
public:
    explicit DownJson(QObject *parent = nullptr);
    ~DownJson() override;

    // The worker shared by the whole process: created on first use (on the GUI thread), it
    // lives until the application object goes. Users never delete it; they queue with
    // themselves as owner and end their own requests with stop(this).
    static DownJson *sharedInstance();

    // kind 1 = GET, 0 = form POST with an empty body. The same URL and kind already waiting
    // is not queued twice (the owner is added to it).
    void addDownloadTask(const QString &url, int kind, const QObject *owner = nullptr);
    // A form POST with its body (already percent-encoded).
    void addPostTask(const QString &url, const QByteArray &body, const QObject *owner = nullptr);

    // The body of the request being reported (inside a finish_signals slot) or, outside one,
    // of the request reported last.
    QString getResult() const;

signals:
    void finish_signals(const QString &doneUrl, QNetworkReply::NetworkError errCode);
    void finishBody_signals(const QString &doneUrl, QNetworkReply::NetworkError errCode, const QString &body);

protected:
    void run() override;
    bool hasPendingLocked() const override;
    quint64 dropOwnerLocked(const QObject *owner) override;

private:
    struct Request {
        QString url;
        int kind = 1;
        QByteArray body;
        quint64 serial = 0;
        Owners owners;
    };

    void enqueue(const QString &url, int kind, const QByteArray &body, const QObject *owner);
    void deliver(const QString &url, QNetworkReply::NetworkError error, const QString &body);

    QList<Request> m_queue;    // the head is the request in work
    QString m_result;          // guarded by m_mutex
};
