/*
 * Tells a tap from a drag while leaving each mouse event ignored, so the parent widgets receive it
 * too and can scroll.
 */
#include "mselectitem.h"

#include <QMouseEvent>
#include <QPainter>
#include <cstdlib>

MSelectItem::MSelectItem(QWidget *parent)
    : QWidget(parent)
{
}

void MSelectItem::setText(const QString &text)
{
    m_text = text;
    update();
}

void MSelectItem::mousePressEvent(QMouseEvent *event)
{
    // Global coordinates, because an item scrolling along with the pointer would see hardly any
    // movement in its own.
    m_pressPos = event->globalPos();
    m_moved = false;
    event->ignore();
}

void MSelectItem::mouseMoveEvent(QMouseEvent *event)
{
    const QPoint delta = event->globalPos() - m_pressPos;
    // Once set, the flag stays until the next press, so dragging back to the start still does not
    // choose the item.
    if (std::abs(delta.x()) >= 5 || std::abs(delta.y()) >= 5)
        m_moved = true;
    event->ignore();
}

void MSelectItem::mouseReleaseEvent(QMouseEvent *event)
{
    event->ignore();
    if (!m_moved)
        emit clicked_signals();
}

void MSelectItem::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QFontMetrics metrics(font());
    painter.drawText((width() - metrics.horizontalAdvance(m_text)) / 2, metrics.height() / 3 + height() / 2, m_text);
}
