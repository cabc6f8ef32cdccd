#pragma once
// Asks the translation service for one text and reads its XML answer. Owned by the pop-up;
// a reply that arrives after the pop-up closed dies with it.

#include <QByteArray>
#include <QNetworkReply>
#include <QObject>
#include <QPointer>
#include <QUrl>

class QNetworkAccessManager;

class TranslateObj : public QObject
{
    Q_OBJECT
public:
    explicit TranslateObj(QObject *parent = nullptr);
    void translate(const QString &text);
    static QString parseXml(const QString &reply);
    // The request address for a text (the first 200 characters are sent, never half of a
    // character written as a surrogate pair).
    static QUrl requestUrl(const QString &text);
    // The installation's key; ten digits.
    static QString apiKey();

signals:
    void transFilish_signals(QString result);
    // No answer: the service did not answer within the request time-out, could not be
    // reached, or sent an error page, a cut reply or one too large to keep.
    void transFailed_signals();

public slots:
    void finish_slots(QNetworkReply *reply);

private:
    // Takes what has arrived of the answer; gives the request up once the answer passes the
    // size a reply may have in memory.
    void takeBody(QNetworkReply *reply);

    QNetworkAccessManager *m_network;
    QPointer<QNetworkReply> m_reply;   // the request whose answer is awaited
    QByteArray m_body;                 // its answer as it arrives
};
