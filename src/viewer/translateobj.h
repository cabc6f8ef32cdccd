#pragma once
// Asks the translation service for one text and reads its XML answer. Owned by the pop-up;
// a reply that arrives after the pop-up closed dies with it.

#include <QObject>
#include <QUrl>

class QNetworkAccessManager;
class QNetworkReply;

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
    // reached, or sent an error page or a cut reply.
    void transFailed_signals();

public slots:
    void finish_slots(QNetworkReply *reply);

private:
    QNetworkAccessManager *m_network;
};
