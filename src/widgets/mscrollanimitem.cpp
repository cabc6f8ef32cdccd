/*
 * Draws one picture centred over the style-sheet background, while touch handling and clicks come
 * from the base class.
 */
#include "mscrollanimitem.h"

#include <QPainter>

MScrollAnimItem::MScrollAnimItem(QWidget *parent) : MScrollAbstractItem(parent) {}

MScrollAnimItem::MScrollAnimItem(const QString &picturePath, QWidget *parent)
    : MScrollAbstractItem(parent), m_pixmap(picturePath)
{
}

void MScrollAnimItem::setPixmap(const QPixmap &pixmap)
{
    m_pixmap = pixmap;
    update();
}

void MScrollAnimItem::setPixmap(const QString &path)
{
    setPixmap(QPixmap(path));
}

void MScrollAnimItem::setOpacity(double opacity)
{
    m_opacity = opacity;
    update();
}

void MScrollAnimItem::setScale(double scale)
{
    // Zero and negative scales fall back to 1.0.
    m_scale = scale > 0 ? scale : 1.0;
    update();
}

void MScrollAnimItem::paintEvent(QPaintEvent *)
{
    paintStyledBackground();
    if (m_pixmap.isNull())
        return;
    QPainter painter(this);
    painter.setOpacity(m_opacity);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // A 200 x 100 tile at scale 0.5 gets a 100 x 50 picture at (50, 25); above 1.0 the offsets
    // turn negative and the tile's edges cut the picture.
    const int w = qRound(width() * m_scale);
    const int h = qRound(height() * m_scale);
    painter.drawPixmap(QRect((width() - w) / 2, (height() - h) / 2, w, h), m_pixmap);
    painter.setOpacity(1.0);
}
