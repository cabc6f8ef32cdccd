#include "urltofilename.h"

#include <QCryptographicHash>
#include <QStringList>

namespace {

QString acceptedName(const QString &name)
{
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        return QString();
    return name;
}

// The pieces of text between slashes, without the characters a file name may not hold,
// run together; cut to the name length limit with a digest of whole at its end.
QString joinedName(const QString &text, const QString &whole)
{
    static const QString dropped = QStringLiteral("\\:*\"<>|");
    QString name;
    const QStringList parts = text.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    for (const QString &part : parts) {
        for (const QChar c : part) {
            if (!dropped.contains(c))
                name.append(c);
        }
    }
    if (name.toUtf8().size() <= kMaxFileNameBytes)
        return acceptedName(name);

    const QString digest = QLatin1Char('~') + QString::fromLatin1(
        QCryptographicHash::hash(whole.toUtf8(), QCryptographicHash::Sha1).toHex());
    const int room = kMaxFileNameBytes - digest.size();
    QString head;
    int bytes = 0;
    for (int i = 0; i < name.size(); ++i) {
        // A surrogate pair is kept or cut as a whole.
        const int n = name.at(i).isHighSurrogate() && i + 1 < name.size() ? 2 : 1;
        const int size = name.mid(i, n).toUtf8().size();
        if (bytes + size > room)
            break;
        head += name.mid(i, n);
        bytes += size;
        i += n - 1;
    }
    return head + digest;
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
    return joinedName(url, url);
}

QString urlToCacheFileName(const QString &url)
{
    const int query = url.indexOf(QLatin1Char('?'));
    return joinedName(query >= 0 ? url.left(query) : url, url);
}

QString urlLastFileName(const QString &url)
{
    const QString path = urlWithoutQuery(url);
    return acceptedName(path.mid(path.lastIndexOf(QLatin1Char('/')) + 1));
}
