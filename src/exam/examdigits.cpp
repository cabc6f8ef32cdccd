#include "examdigits.h"

#include <QPainter>
#include <QPixmap>
#include <QPixmapCache>
#include <QPoint>

QString examDigitFile(QChar c, const QString &suffix)
{
    const QString name = c == QLatin1Char(':') ? QStringLiteral("d") : QString(c);
    return name + suffix + QStringLiteral(".png");
}

void drawExamDigits(QPainter &painter, const QString &folder, const QString &text,
                    const QString &suffix, const QPoint &origin, const QSize &cell)
{
    if (cell.width() <= 0 || cell.height() <= 0)
        return;
    // The pictures are stretched into their cells: smoothly, whatever the painter was set to.
    const bool smooth = painter.testRenderHint(QPainter::SmoothPixmapTransform);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    int x = origin.x();
    for (const QChar c : text) {
        const QString path = folder + examDigitFile(c, suffix);
        QPixmap picture;
        // The clock redraws its digits every second: keep the loaded pictures.
        if (!QPixmapCache::find(path, &picture)) {
            picture.load(path);
            if (!picture.isNull())
                QPixmapCache::insert(path, picture);
        }
        if (!picture.isNull())
            painter.drawPixmap(QRect(QPoint(x, origin.y()), cell), picture);
        x += cell.width();
    }
    painter.setRenderHint(QPainter::SmoothPixmapTransform, smooth);
}
