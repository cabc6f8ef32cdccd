#pragma once
// Addresses of the exam service's lists for the signed-in pupil: every value that goes into
// the path is percent-encoded, so an id can never change the path it is put in.

#include "mglobal.h"
#include "mserviceconfig.h"

#include <QStringList>
#include <QUrl>

// The exam service address of the path made of these segments, each encoded; the last one
// gets ".json".
inline QString examServiceUrl(const QStringList &segments)
{
    QStringList encoded;
    for (const QString &s : segments)
        encoded << QString::fromLatin1(QUrl::toPercentEncoding(s));
    return MServiceConfig::url(MServiceConfig::Exam, encoded.join(QLatin1Char('/')) + QStringLiteral(".json"));
}

// The language code of service addresses ("zh").
inline QString examLanguageCode()
{
    QString language;
    getLanguageCode(language, QString());
    return language;
}
