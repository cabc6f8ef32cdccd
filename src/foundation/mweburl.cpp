/*
 * Judges addresses by their text alone, without fetching anything.
 */
#include "mweburl.h"

#include <QStringList>

bool isWebUrl(const QUrl &url)
{
    const QString scheme = url.scheme().toLower();
    return url.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https"))
           && !url.host().isEmpty();
}

bool isWebUrl(const QString &url)
{
    return isWebUrl(QUrl(url));
}

bool hasDotSegment(const QString &url)
{
    int end = url.size();
    // The earlier of the two marks ends the path, so "a/b?x=/../c" is split into "a" and "b" only.
    for (const QChar c : {QLatin1Char('?'), QLatin1Char('#')}) {
        const int at = url.indexOf(c);
        if (at >= 0 && at < end)
            end = at;
    }
    const QStringList segments = url.left(end).split(QLatin1Char('/'));
    for (const QString &segment : segments) {
        // Decoded after the split, so an encoded slash does not make new segments.
        const QString plain = QUrl::fromPercentEncoding(segment.toUtf8());
        if (plain == QLatin1String(".") || plain == QLatin1String(".."))
            return true;
    }
    return false;
}
