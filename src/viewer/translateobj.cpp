#include "translateobj.h"

#include "mlog.h"
#include "mreplycheck.h"
#include "mserviceconfig.h"
#include "mtimeouts.h"

#include <QDomDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <QUrlQuery>

TranslateObj::TranslateObj(QObject *parent)
    : QObject(parent)
    , m_network(new QNetworkAccessManager(this))
{
    connect(m_network, &QNetworkAccessManager::finished, this, &TranslateObj::finish_slots);
}

QString TranslateObj::apiKey()
{
    return MServiceConfig::installationValue(QStringLiteral("translationkey"),
                                             QStringLiteral("4817203956"));
}

namespace {
const int kSentCharacters = 200;
const int kRequestTimeoutMs = 35000;
const char kTimedOut[] = "translationTimedOut";
const char kTooLarge[] = "translationTooLarge";
} // namespace

QUrl TranslateObj::requestUrl(const QString &text)
{
    QUrl url(MServiceConfig::url(MServiceConfig::Translation, QStringLiteral("openapi.do")));
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("keyfrom"), QStringLiteral("TranslateObj"));
    query.addQueryItem(QStringLiteral("key"), apiKey());
    query.addQueryItem(QStringLiteral("type"), QStringLiteral("data"));
    query.addQueryItem(QStringLiteral("doctype"), QStringLiteral("xml"));
    query.addQueryItem(QStringLiteral("version"), QStringLiteral("1.1"));
    int sent = qMin(text.size(), kSentCharacters);
    if (sent < text.size() && text.at(sent - 1).isHighSurrogate())
        --sent;
    query.addQueryItem(QStringLiteral("q"),
                       QString::fromLatin1(QUrl::toPercentEncoding(text.left(sent))));
    url.setQuery(query.query(QUrl::FullyEncoded), QUrl::StrictMode);
    return url;
}

void TranslateObj::translate(const QString &text)
{
    // One answer at a time: an earlier request still running is given up.
    if (QNetworkReply *earlier = m_reply) {
        m_reply = nullptr;
        earlier->abort();
    }
    m_body = QByteArray();
    // The address carries the key: it is never logged.
    QNetworkRequest request(requestUrl(text));
    askForBodyAsSent(request);
    QNetworkReply *reply = m_network->get(request);
    m_reply = reply;
    // The answer arrives in blocks and is kept only up to the size any page may have, counted
    // after inflating when it comes compressed.
    reply->setReadBufferSize(kReplyReadBlockBytes);
    connect(reply, &QNetworkReply::readyRead, this, [this, reply] { takeBody(reply); });
    auto *limit = new QTimer(reply);
    limit->setSingleShot(true);
    connect(limit, &QTimer::timeout, reply, [reply] {
        reply->setProperty(kTimedOut, true);
        reply->abort();
    });
    limit->start(MTimeouts::effective(kRequestTimeoutMs));
}

void TranslateObj::takeBody(QNetworkReply *reply)
{
    if (reply != m_reply || reply->property(kTooLarge).toBool())
        return;
    if (!takeBoundedBody(reply, m_body)) {
        MLOG_WARN() << "translation reply too large, dropped";
        reply->setProperty(kTooLarge, true);
        reply->abort();
    }
}

void TranslateObj::finish_slots(QNetworkReply *reply)
{
    reply->deleteLater();
    if (reply != m_reply)   // given up for a later request
        return;
    takeBody(reply);
    m_reply = nullptr;
    const QByteArray body = m_body;
    m_body = QByteArray();
    if (reply->property(kTimedOut).toBool() || reply->property(kTooLarge).toBool()) {
        emit transFailed_signals();
        return;
    }
    // Only a whole reply with a 2xx status carries an answer; the answer's own error code is
    // read from it below. An error page, a cut reply or no reply at all is a failure.
    if (!replySucceeded(reply, body.size())) {
        MLOG_WARN() << "translation failed, HTTP status"
                    << reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt() << reply->error();
        emit transFailed_signals();
        return;
    }
    emit transFilish_signals(parseXml(QString::fromUtf8(body)));
}

QString TranslateObj::parseXml(const QString &reply)
{
    QDomDocument document;
    QString error;
    int line = 0;
    int column = 0;
    if (!document.setContent(reply, &error, &line, &column)) {
        MLOG_DEBUG() << "translation reply not XML:" << error << line << column;
        return QString();
    }
    if (document.isNull())
        return QString();
    const QDomElement root = document.documentElement();
    const QString code = root.firstChildElement(QStringLiteral("errorCode")).text();
    if (code == QLatin1String("0"))
        return root.firstChildElement(QStringLiteral("translation")).text();
    return QStringLiteral("errorCode:") + code;
}
