#include "mweburl.h"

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
