/*
 * Paints a pixmap turned about the widget's centre, 15 degrees further back on each tick of a 35
 * ms timer; a stop keeps the angle, so the next start goes on from there.
 */
#include "mloadingicon.h"

#include <QPainter>
#include <QTimer>

MLoadingIcon::MLoadingIcon(QWidget *parent)
    : QWidget(parent)
    , m_timer(new QTimer(this))
{
    setAttribute(Qt::WA_TranslucentBackground);
    m_timer->setInterval(35);
    connect(m_timer, &QTimer::timeout, this, &MLoadingIcon::rotatePix);
}

void MLoadingIcon::setPixmap(const QPixmap &pixmap)
{
    m_pixmap = pixmap;
    update();
}

bool MLoadingIcon::isRotating() const
{
    return m_timer->isActive();
}

void MLoadingIcon::startRotate()
{
    m_timer->start();
}

void MLoadingIcon::stopRotate()
{
    m_timer->stop();
}

void MLoadingIcon::rotatePix()
{
    // The remainder keeps its sign: 0, -15 and so on to -345, then 0 again, 24 ticks or about 840
    // ms a turn.
    m_angle = int(m_angle - 15) % 360;
    repaint();
}

void MLoadingIcon::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.translate(width() / 2, height() / 2);
    painter.rotate(m_angle);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawPixmap(QRect(-width() / 2, -height() / 2, width(), height()), m_pixmap);
}
