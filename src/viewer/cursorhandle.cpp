/*
 * Turns a drag on a small picture into moves of its widget: the press stores the grip point, later
 * moves bring that point back under the finger, and signals report the new position and the
 * release.
 */
#include "cursorhandle.h"

#include <QMouseEvent>
#include <QPainter>

CursorHandle::CursorHandle(const QPixmap &picture, const QSize &fallbackSize, QWidget *parent)
    : QWidget(parent, Qt::FramelessWindowHint)
    , m_picture(picture)
{
    if (!m_picture.isNull())
        resize(m_picture.size());
    else if (fallbackSize.isValid())
        resize(fallbackSize);
}

void CursorHandle::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.drawPixmap(0, 0, m_picture);
}

void CursorHandle::mousePressEvent(QMouseEvent *event)
{
    m_pressPos = event->pos();
    m_pressed = true;
    event->accept();
    update();
}

void CursorHandle::mouseMoveEvent(QMouseEvent *event)
{
    event->accept();
    if (m_pressed) {
        const QPoint delta = event->pos() - m_pressPos;
        if (qAbs(delta.x()) > 1 || qAbs(delta.y()) > 1) {
            // Event positions are relative to the widget, so m_pressPos stays valid after the
            // move: gripped at 10 with the finger now at 14, the widget shifts by 4 and the finger
            // reads 10 again.
            move(pos() + delta);
            emit cursorMove_signals(x(), y());
        }
    }
    update();
}

void CursorHandle::mouseReleaseEvent(QMouseEvent *event)
{
    m_pressed = false;
    event->accept();
    emit mouseRelease_signals();
    update();
}
