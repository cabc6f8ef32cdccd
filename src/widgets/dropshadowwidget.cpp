/*
 * Moves a frameless window with the mouse: the press stores where in the window the pointer took
 * hold, and each move puts that point back under the pointer.
 */
#include "dropshadowwidget.h"

#include <QGuiApplication>
#include <QMouseEvent>
#include <QScreen>

DropShadowWidget::DropShadowWidget(QWidget *parent)
    : QWidget(parent)
{
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    if (QScreen *screen = QGuiApplication::primaryScreen())
        m_dragArea = screen->availableGeometry().adjusted(5, 5, -5, -5);
}

void DropShadowWidget::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        m_dragging = true;
    m_dragOffset = event->globalPos() - pos();
}

void DropShadowWidget::mouseReleaseEvent(QMouseEvent *)
{
    m_dragging = false;
}

void DropShadowWidget::mouseMoveEvent(QMouseEvent *event)
{
    // Outside the area the window stays put, but the drag goes on once the pointer returns.
    if (m_dragging && m_dragArea.contains(event->globalPos()))
        move(event->globalPos() - m_dragOffset);
}

void DropShadowWidget::paintEvent(QPaintEvent *)
{
}
