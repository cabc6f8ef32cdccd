/*
 * A press records its position and lights the row, movement past the drag distance cancels the
 * highlight, and the release decides whether it was a tap. Painting reads the same two flags, so
 * each change of them requests a repaint. Press, move and release are ignored after use, which
 * lets the parent widget handle them too.
 */
#include "lsitemwid.h"

#include "contglobals.h"

#include <QMouseEvent>
#include <QPainter>

namespace {
const int kDragDistance = 5;

// Five design pixels scaled by the view's width, which counts as at least 1.
double horizontalMargin()
{
    return 5.0 * qMax(1, g_contViewWidth) / g_contDesignWidth;
}
} // namespace

LsItemWid::LsItemWid(QWidget *parent)
    : QWidget(parent)
{
    // pixelSize() is -1 for a font sized in points, hence the fallback to the metrics.
    const int pixelSize = font().pixelSize() > 0 ? font().pixelSize() : fontMetrics().height();
    resize(parent ? parent->width() : 200, pixelSize * 2);
}

QString LsItemWid::linkOf(const ContItemInfo &item)
{
    const QString broadcast = item.value(ContItemInfo::BroadcastUrl);
    return broadcast.isEmpty() ? item.value(ContItemInfo::DetailLink) : broadcast;
}

void LsItemWid::mousePressEvent(QMouseEvent *event)
{
    m_pressPos = event->pos();
    m_pressed = true;
    m_moved = false;
    update();
    event->ignore();
}

void LsItemWid::mouseMoveEvent(QMouseEvent *event)
{
    // m_moved lasts until the next press, so dragging out and back is no tap.
    if (!m_moved && (qAbs(event->pos().x() - m_pressPos.x()) >= kDragDistance
                     || qAbs(event->pos().y() - m_pressPos.y()) >= kDragDistance)) {
        m_moved = true;
        update();
    }
    event->ignore();
}

void LsItemWid::mouseReleaseEvent(QMouseEvent *event)
{
    const bool tapped = m_pressed && !m_moved;
    m_pressed = false;
    update();
    event->ignore();
    if (tapped)
        emit clicked_signals();
}

void LsItemWid::paintEvent(QPaintEvent *)
{
    const double m = horizontalMargin();
    const int d = int(m);
    const int w = width();
    const int h = height();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    if (m_pressed && !m_moved) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(220, 220, 220, 50));
        p.drawRoundedRect(QRect(d + m_indent, 0, w - 2 * d - m_indent, h - 1), 1, 1);
    }
    p.setPen(Qt::white);
    const int textWidth = int(w - 2 * (d + m) - m_indent);
    const QString title = p.fontMetrics().elidedText(m_item.title(), Qt::ElideRight, qMax(0, textWidth));
    // drawText() takes the baseline: with h 40, font height 20 and descent 4 it is 26.
    p.drawText(int(m + d + m_indent), h / 2 + p.fontMetrics().height() / 2 - p.fontMetrics().descent(), title);
    p.setPen(QColor(220, 220, 220, 100));
    p.drawLine(d + m_indent, h - 1, w - d, h - 1);
}
