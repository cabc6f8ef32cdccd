/*
 * Looks pictures up in the pixmap cache under a key of file, form and, for files on disk, time of
 * change. A miss for a size or height fetches the unscaled picture through the same cache, so
 * several forms share one load. Null pictures are not inserted, so an unreadable file is tried
 * again at the next call.
 */
#include "keptpicture.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFileInfo>
#include <QPixmapCache>

namespace {

// Built-in pictures never change while the program runs: asking the file for its time (which
// also reads the time zone) would be the dearest part of finding them again.
QString pictureKey(const QString &file, const QString &form)
{
    // The form keeps variants apart: 40x30 for a size, h40 for a height, and -1x-1 for the picture
    // as loaded, since a default QSize is -1 by -1.
    QString key = QStringLiteral("keptPicture:%1@%2").arg(file, form);
    if (!file.startsWith(QLatin1Char(':')) && !file.startsWith(QLatin1String("qrc:")))
        key += QLatin1Char('#') + QString::number(QFileInfo(file).lastModified().toMSecsSinceEpoch());
    return key;
}

} // namespace

QPixmap keptPicture(const QString &file, const QSize &size)
{
    const QString key = pictureKey(file, QStringLiteral("%1x%2").arg(size.width()).arg(size.height()));
    QPixmap picture;
    if (QPixmapCache::find(key, &picture))
        return picture;
    if (size.isValid()) {
        picture = keptPicture(file);
        if (!picture.isNull() && picture.size() != size)
            picture = picture.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    } else {
        picture.load(file);
    }
    if (!picture.isNull())
        QPixmapCache::insert(key, picture);
    return picture;
}

QPixmap keptPictureOfHeight(const QString &file, int height)
{
    const QString key = pictureKey(file, QStringLiteral("h%1").arg(height));
    QPixmap picture;
    if (QPixmapCache::find(key, &picture))
        return picture;
    picture = keptPicture(file);
    if (picture.isNull())
        return picture;
    picture = picture.scaledToHeight(height, Qt::SmoothTransformation);
    if (!picture.isNull())
        QPixmapCache::insert(key, picture);
    return picture;
}

void clearWhenTheApplicationQuits(void (*clear)())
{
    // Without an application object only the post routine is registered.
    if (QCoreApplication *app = QCoreApplication::instance())
        QObject::connect(app, &QCoreApplication::aboutToQuit, clear);
    qAddPostRoutine(clear);
}
