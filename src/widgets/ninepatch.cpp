/*
 * Cuts a picture into thirds and paints the nine parts into a pixmap of another size.
 * drawNinePatch() does the cutting and painting directly on its target, while keptNinePatch()
 * calls it for a new pixmap and keeps the result in QPixmapCache.
 */
#include "ninepatch.h"

#include "keptpicture.h"

#include <QPainter>
#include <QPixmap>
#include <QPixmapCache>
#include <QString>

void drawNinePatch(QPixmap &target, const QString &path, bool clear)
{
    if (target.isNull())
        return;
    if (clear)
        target.fill(Qt::transparent);
    const QPixmap picture = keptPicture(path);
    if (picture.isNull())
        return;

    // A picture 10 wide gives e = 3, u = 4 and sxr = 6, so the right part takes columns 6 to 9. On
    // a target 100 wide, tw = 94 and xr = 96: the middle covers 3 to 96 and meets the right part.
    // Without the added 1 in tw, rounding could leave a gap there.
    const int sw = picture.width();
    const int sh = picture.height();
    const double cw = sw / 3.0;
    const double ch = sh / 3.0;
    const int e = int(cw);
    const int d = int(ch);
    const int u = int(cw + 1);
    const int v = int(ch + 1);
    const int W = target.width();
    const int H = target.height();
    const int tw = int(W - 2 * cw + 1);
    const int th = int(H - 2 * ch + 1);
    const int xr = int(W - cw);
    const int yb = int(H - ch);
    const int sxr = int(sw - cw);
    const int syb = int(sh - ch);

    QPainter painter(&target);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    // A copy reaching past the picture's edge is cut at the edge; empty parts and rectangles
    // without area (a target narrower than the corners) paint nothing.
    auto piece = [&picture](int x, int y, int w, int h) {
        return picture.copy(QRect(x, y, w, h) & picture.rect());
    };
    auto scaled = [&painter](const QRect &to, const QPixmap &part) {
        if (!part.isNull() && to.width() > 0 && to.height() > 0)
            painter.drawPixmap(to, part);
    };
    auto tiled = [&painter](const QRect &to, const QPixmap &part) {
        if (!part.isNull() && to.width() > 0 && to.height() > 0)
            painter.drawTiledPixmap(to, part);
    };

    // Right and bottom parts come after their neighbours, so they are painted over the overlap.
    // Where a source part is u wide or v high, corners are squeezed into e by d and tiles are cut
    // off.
    scaled(QRect(0, 0, e, d), piece(0, 0, e, d));
    tiled(QRect(e, 0, tw, d), piece(e, 0, e, d));
    scaled(QRect(xr, 0, e, d), piece(sxr, 0, u, d));
    tiled(QRect(0, d, e, th), piece(0, d, e, d));
    tiled(QRect(e, d, tw, th), piece(e, d, e, d));
    tiled(QRect(xr, d, e, th), piece(sxr, d, u, d));
    scaled(QRect(0, yb, e, d), piece(0, syb, e, v));
    tiled(QRect(e, yb, tw, d), piece(e, syb, e, v));
    scaled(QRect(xr, yb, e, d), piece(sxr, syb, u, v));
}

QPixmap keptNinePatch(const QString &path, const QSize &size)
{
    if (size.isEmpty())
        return QPixmap();
    // Found again by the picture it is made of: a file written anew makes a new frame.
    const QPixmap picture = keptPicture(path);
    const QString key = QStringLiteral("ninePatch:%1:%2@%3x%4")
                            .arg(path)
                            .arg(picture.cacheKey())
                            .arg(size.width())
                            .arg(size.height());
    QPixmap frame;
    // QPixmapCache may drop entries when it is full; the frame is then simply made again.
    if (QPixmapCache::find(key, &frame))
        return frame;
    frame = QPixmap(size);
    // Clearing is needed because a new QPixmap has undefined content; if the picture does not
    // load, a transparent frame is kept.
    drawNinePatch(frame, path, true);
    QPixmapCache::insert(key, frame);
    return frame;
}
