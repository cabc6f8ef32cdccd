#include "urltofilename.h"

#include <QStringList>

namespace {

QString acceptedName(const QString &name)
{
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        return QString();
    return name;
}

} // namespace

QString urlWithoutQuery(const QString &url)
{
    int end = url.size();
    const int query = url.indexOf(QLatin1Char('?'));
    const int fragment = url.indexOf(QLatin1Char('#'));
    if (query >= 0)
        end = query;
    if (fragment >= 0 && fragment < end)
        end = fragment;
    return url.left(end);
}

QString urlToFileName(const QString &url)
{
    static const QString dropped = QStringLiteral("\\:*\"<>|");
    QString name;
    const QStringList parts = urlWithoutQuery(url).split(QLatin1Char('/'), Qt::SkipEmptyParts);
    for (const QString &part : parts) {
        for (const QChar c : part) {
            if (!dropped.contains(c))
                name.append(c);
        }
    }
    return acceptedName(name);
}

QString urlLastFileName(const QString &url)
{
    const QString path = urlWithoutQuery(url);
    return acceptedName(path.mid(path.lastIndexOf(QLatin1Char('/')) + 1));
}
