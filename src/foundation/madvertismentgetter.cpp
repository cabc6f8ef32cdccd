/*
 * Fetches the advertisement list in one blocking call, checks the reply step by step (body
 * present, valid JSON, "statusText" equal to "ok" in any letter case) and gathers the picture
 * names. A failed step logs a warning and returns an empty list, which a caller cannot tell from a
 * list without entries.
 */
#include "madvertismentgetter.h"

#include "mdownloader.h"
#include "mnotifier.h"
#include "mplatformplugin.h"

#include <QDebug>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>

MAdvertismentGetter::MAdvertismentGetter(QObject *parent)
    : QObject(parent)
    , m_downloader(new MDownloader(this))
{
    connect(MPlatformPlugin::getInstance()->getNotifier(), &MNotifier::progressDialogDismissed,
            m_downloader, &MDownloader::timeout);
    connect(this, &MAdvertismentGetter::timeout, m_downloader, &MDownloader::timeout);
}

QStringList MAdvertismentGetter::getAdvertisments(const QString &url, int timeout)
{
    const QByteArray body = m_downloader->get(url, timeout);
    if (body.isEmpty()) {
        qWarning("json is empty");
        return QStringList();
    }
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(body, &error);
    if (error.error != QJsonParseError::NoError) {
        qWarning("An error occurred during parsing");
        return QStringList();
    }
    // A reply whose top level is an array gives an empty object here, so it fails the status test
    // below.
    const QJsonObject reply = document.object();
    if (reply.value(QStringLiteral("statusText")).toString().toLower() != QLatin1String("ok")) {
        qWarning("An error occurred during download json");
        return QStringList();
    }
    QStringList names;
    for (const QJsonValue &entry : reply.value(QStringLiteral("data")).toArray()) {
        // An entry without a name still adds an empty text, so positions match the service's list.
        const QJsonValue name = entry.toObject().value(QStringLiteral("type_data")).toObject()
                                    .value(QStringLiteral("fileName"));
        names.append(name.toVariant().toString());
    }
    return names;
}
