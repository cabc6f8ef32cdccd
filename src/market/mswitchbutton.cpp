/*
 * Turns a press and release into a state change and paints the picture for the state, with the
 * pressed picture over it while the button is held. The press arms m_pressed, moves update it, and
 * the release acts only if it is still set.
 */
#include "mswitchbutton.h"

#include <QDebug>
#include <QMouseEvent>
#include <QPainter>

MSwitchButton::MSwitchButton(QWidget *parent)
    : QWidget(parent)
{
}

void MSwitchButton::setEnabledHeight(int height)
{
    qWarning() << "setEnabledht==" << height;
    m_enabledHeight = height;
}

void MSwitchButton::setPictures(const QString &off, const QString &on, const QString &pressed)
{
    m_off.load(off);
    m_on.load(on);
    if (!m_off.isNull() && height() > 0)
        m_off = m_off.scaledToHeight(height(), Qt::SmoothTransformation);
    if (!m_on.isNull() && height() > 0)
        m_on = m_on.scaledToHeight(height(), Qt::SmoothTransformation);
    m_pressedPicture.load(pressed);
    // Six sevenths of the width: a switch 70 pixels wide gets a pressed picture of 60.
    if (!m_pressedPicture.isNull())
        m_pressedPicture = m_pressedPicture.scaledToWidth(qMax(1, int(width() / 7.0 * 6)), Qt::SmoothTransformation);
    update();
}

bool MSwitchButton::inInactiveBand(int y) const
{
    // With height 100 and a band of 30, the off state ignores y below 30 and the on state ignores
    // y above 70.
    return m_state ? y > height() - m_enabledHeight : y < m_enabledHeight;
}

void MSwitchButton::mousePressEvent(QMouseEvent *event)
{
    event->accept();
    if (inInactiveBand(event->pos().y()))
        return;
    m_point = event->pos();
    m_pressed = true;
    update();
}

void MSwitchButton::mouseMoveEvent(QMouseEvent *event)
{
    event->accept();
    const QPoint p = event->pos();
    // Jitter under 5 pixels in both directions leaves the press as it is; a larger move disarms it
    // outside the switch and arms it again inside.
    if (qAbs(p.x() - m_point.x()) < 5 && qAbs(p.y() - m_point.y()) < 5)
        return;
    m_point = p;
    m_pressed = rect().contains(p);
    update();
}

void MSwitchButton::mouseReleaseEvent(QMouseEvent *event)
{
    event->accept();
    if (!m_pressed || inInactiveBand(event->pos().y())) {
        m_pressed = false;
        update();
        return;
    }
    // The press and the state are settled before the signal, so a slot that asks state() gets the
    // value it was sent. With toggling off the signal carries the unchanged state.
    m_pressed = false;
    if (m_toggle)
        m_state = !m_state;
    emit clicked_signals(m_state);
    update();
}

void MSwitchButton::paintEvent(QPaintEvent *event)
{
    QWidget::paintEvent(event);
    QPainter painter(this);
    const QPixmap &picture = m_state ? m_on : m_off;
    if (!picture.isNull())
        painter.drawPixmap(0, 0, picture);
    if (m_pressed && !m_pressedPicture.isNull())
        painter.drawPixmap((width() - m_pressedPicture.width()) / 2,
                           (height() - m_pressedPicture.height()) / 2 + 3, m_pressedPicture);
}
