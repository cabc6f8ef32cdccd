/*
 * Follows one touch through m_pressState: a press makes it live, a long enough move cancels it,
 * and the release turns it into a click or a cancel. Without animation a click leaves at once;
 * with it, the release only sets m_clickPending and clicked() waits for the release animation to
 * finish. Both animations write the tile's own geometry, swinging between m_restRect and
 * pressedRect().
 */
#include "mscrollabstractitem.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QPropertyAnimation>
#include <QStyleOption>

MScrollAbstractItem::MScrollAbstractItem(QWidget *parent)
    : QWidget(parent),
      m_pressAnimation(new QPropertyAnimation(this, "geometry", this)),
      m_releaseAnimation(new QPropertyAnimation(this, "geometry", this))
{
    m_pressAnimation->setDuration(50);
    m_releaseAnimation->setDuration(50);
    connect(m_releaseAnimation, &QPropertyAnimation::finished, this, &MScrollAbstractItem::onReleaseAnimationFinished);
}

void MScrollAbstractItem::setAnimationEnabled(bool enabled)
{
    m_animationEnabled = enabled;
    // The first animated press captures the rectangle once more, later ones do not. After moving a
    // tile, call this again while it is at rest, or it springs back to the old place.
    m_restRect = geometry();
}

void MScrollAbstractItem::setPassEvents(bool pass)
{
    m_passEvents = pass;
}

void MScrollAbstractItem::setDragDetect(bool detect)
{
    m_dragDetect = detect;
}

void MScrollAbstractItem::setAnimationOffset(int offset)
{
    m_animationOffset = offset;
}

void MScrollAbstractItem::animationFinished()
{
    emit clicked();
}

void MScrollAbstractItem::onLongPressed()
{
    // Still counts as live on release, and since only the Pressed state can be cancelled, a later
    // drag no longer prevents the click.
    m_pressState = MScroll::LongPressed;
}

QRect MScrollAbstractItem::pressedRect() const
{
    return m_restRect.adjusted(-m_animationOffset, -m_animationOffset, m_animationOffset, m_animationOffset);
}

void MScrollAbstractItem::onReleaseAnimationFinished()
{
    // One click per live release that ended inside the tile, delivered once.
    if (!m_clickPending)
        return;
    m_clickPending = false;
    animationFinished();
}

void MScrollAbstractItem::mousePressEvent(QMouseEvent *event)
{
    // Sent before the check below, so listeners also hear of presses that are then swallowed.
    emit mouseStateChanged(MScroll::Pressed);
    emit pressed();
    if (m_animationEnabled) {
        // Returning before m_clickPending is cleared lets the first tap's click still arrive when
        // a second tap comes quickly.
        if (m_pressAnimation->state() == QAbstractAnimation::Running
            || m_releaseAnimation->state() == QAbstractAnimation::Running) {
            event->accept();   // swallowed: the press never becomes live
            return;
        }
        m_clickPending = false;
        m_releaseAnimation->stop();
        if (m_captureRest) {
            m_restRect = geometry();
            m_captureRest = false;
        }
        m_pressAnimation->setStartValue(m_restRect);
        m_pressAnimation->setEndValue(pressedRect());
        m_pressAnimation->start();
    }
    m_pressState = MScroll::Pressed;
    m_pressPos = event->pos();
    if (m_passEvents)
        QWidget::mousePressEvent(event);
}

void MScrollAbstractItem::mouseMoveEvent(QMouseEvent *event)
{
    // With a start distance of 10, a move of 6 across and 5 down counts as 11 and cancels.
    if (m_pressState == MScroll::Pressed && m_dragDetect
        && (event->pos() - m_pressPos).manhattanLength() >= QApplication::startDragDistance())
        m_pressState = MScroll::Cancelled;
    if (m_passEvents)
        QWidget::mouseMoveEvent(event);
}

void MScrollAbstractItem::mouseReleaseEvent(QMouseEvent *event)
{
    emit releaseed();
    const bool live = m_pressState == MScroll::Pressed || m_pressState == MScroll::LongPressed;
    const bool inside = rect().contains(event->pos());
    // Cleared before the state signals, so their direct handlers read pressState() as 0; those of
    // releaseed() still saw the old value.
    m_pressState = 0;
    if (live) {
        emit mouseStateChanged(MScroll::Released);
        if (m_animationEnabled) {
            if (inside)
                m_clickPending = true;
            // Both animations drive the geometry, so the press one must stop before the other
            // starts.
            m_pressAnimation->stop();
            m_releaseAnimation->setStartValue(pressedRect());
            m_releaseAnimation->setEndValue(m_restRect);
            m_releaseAnimation->start();
        } else if (inside) {
            emit clicked();
        }
    } else {
        // A press cancelled by a drag, or swallowed, never clicks.
        emit mouseStateChanged(MScroll::Cancelled);
        if (m_animationEnabled) {
            m_pressAnimation->stop();
            m_releaseAnimation->setStartValue(pressedRect());
            m_releaseAnimation->setEndValue(m_restRect);
            m_releaseAnimation->start();
        }
    }
    if (m_passEvents)
        QWidget::mouseReleaseEvent(event);
    else
        event->accept();
}

// The painter here ends on return; call this before opening another on the tile, as a widget takes
// one at a time.
void MScrollAbstractItem::paintStyledBackground()
{
    QStyleOption option;
    option.initFrom(this);
    QPainter painter(this);
    style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, this);
}
