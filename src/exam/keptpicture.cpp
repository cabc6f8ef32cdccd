/*
 * Looks a picture up in the pixmap cache by file and size, and reads or scales it only on a miss.
 */
#include "keptpicture.h"

#include <QPixmapCache>

QPixmap keptPicture(const QString &file, const QSize &size)
{
    const QString key = QStringLiteral("keptPicture:%1@%2x%3").arg(file).arg(size.width()).arg(size.height());
    QPixmap picture;
    if (QPixmapCache::find(key, &picture))
        return picture;
    if (size.isValid()) {
        // The unscaled picture goes through the cache too, so another size of the same file need
        // not read it again.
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
