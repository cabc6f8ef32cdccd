#include "mflickcharm.h"

#include "mhscrollwidget.h"
#include "mscrollarea.h"

#include <QApplication>
#include <QEasingCurve>
#include <QMouseEvent>
#include <QTimeLine>

MFlickCharm::MFlickCharm(QObject *parent) : QObject(parent)
{
    m_timeLine = new QTimeLine(300, this);
    m_timeLine->setEasingCurve(QEasingCurve::OutCubic);
    connect(m_timeLine, &QTimeLine::frameChanged, this, &MFlickCharm::setScrollValue);
    connect(m_timeLine, &QTimeLine::finished, this, &MFlickCharm::scrollFinished);
}

void MFlickCharm::activateOn(MHScrollWidget *pager)
{
    m_pager = pager;
    m_state = Steady;
    m_pressPos = m_offset = m_dragPos = m_speed = QPoint();
}

void MFlickCharm::setScrollValue(int x)
{
    if (m_pager)
        m_pager->setContentX(x);
}

void MFlickCharm::scrollFinished()
{
    m_state = Steady;
}

void MFlickCharm::scrollToPage(int page)
{
    if (!m_pager)
        return;
    const int count = m_pager->pageCount();
    if (page >= count)
        page = count - 1;
    if (page < 0)
        page = 0;
    m_timeLine->stop();
    m_timeLine->setFrameRange(m_pager->contentX(), -(page * m_pager->width()));
    m_timeLine->start();
    m_pager->setCurrentPage(page);
}

void MFlickCharm::snap()
{
    m_state = Snapping;
    const int current = m_pager->currentPage();
    scrollToPage(m_speed.x() <= 0 ? current + 1 : current - 1);
}

bool MFlickCharm::handleMouse(QObject *object, QEvent *event)
{
    if (!object->isWidgetType() || object != m_pager)
        return false;
    const QEvent::Type type = event->type();
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonRelease && type != QEvent::MouseMove)
        return false;
    auto *mouse = static_cast<QMouseEvent *>(event);
    if (mouse->modifiers() != Qt::NoModifier)
        return false;

    switch (m_state) {
    case Steady:
        if (type == QEvent::MouseButtonPress && mouse->buttons() == Qt::LeftButton) {
            m_state = Pressed;
            m_pressPos = mouse->pos();
            m_offset = m_pager->content()->pos();
            return true;
        }
        return false;
    case Pressed:
        if (type == QEvent::MouseButtonRelease) {
            m_state = Steady;
            return true;
        }
        if (type == QEvent::MouseMove) {
            const QPoint d = mouse->pos() - m_pressPos;
            if (d.manhattanLength() < QApplication::startDragDistance() || qAbs(d.x()) < qAbs(d.y()) + 5) {
                m_pressPos = mouse->pos();
                return false;
            }
            m_dragPos = mouse->pos();
            m_state = ManualScroll;
            return true;
        }
        return false;
    case ManualScroll:
        if (type == QEvent::MouseMove) {
            m_pager->setContentX(m_offset.x() + (mouse->pos().x() - m_pressPos.x()));
            m_speed = mouse->pos() - m_dragPos;
            m_dragPos = mouse->pos();
            if (!m_pager->rect().contains(m_pager->mapFromGlobal(mouse->globalPos())))
                snap();
            return true;
        }
        if (type == QEvent::MouseButtonRelease) {
            snap();
            return true;
        }
        return false;
    default:
        return false;
    }
}
