/*
 * Turns pages by running the time line from the present scroll value to a target, each frame
 * writing the scroll bar and m_offset together. Mouse events are handled here and not passed to
 * the kinetic engine: a drag moves the strip directly, and the release picks the page to settle
 * on. Keys, taps and drags all end in turnTo(), and input that arrives while a turn runs starts no
 * second one.
 */
#include "mylistview_hor.h"

#include <QEasingCurve>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTimeLine>

MyListView_hor::MyListView_hor(QWidget *parent) : MyListViewAbs(parent)
{
    m_scrollBar = horizontalScrollBar();
    setOrientation(1);
    m_timeLine->setEasingCurve(QEasingCurve::InCubic);
}

int MyListView_hor::scrollValue() const
{
    return m_scrollBar->value();
}

int MyListView_hor::currentPage() const
{
    const int w = width();
    return w > 0 ? m_scrollBar->value() / w : 0;
}

bool MyListView_hor::turning() const
{
    return m_timeLine->state() == QTimeLine::Running;
}

void MyListView_hor::setContentSize(const QSize &size)
{
    // Width alone decides: a size that is not wider leaves the strip as it is, even if its height
    // differs.
    if (m_content->width() < size.width())
        m_content->resize(size);
}

void MyListView_hor::turnTo(int target)
{
    const int w = width();
    const int v = m_scrollBar->value();
    m_timeLine->setFrameRange(v, target);
    m_timeLine->start();
    // Sent as the turn starts, not when it ends, so the page comes from the target: 960 in a view
    // 480 wide reports page 2.
    emit nextPage_signals(2, w > 0 ? target / w : 0);
}

void MyListView_hor::handleKey(QKeyEvent *event)
{
    const int w = width();
    const int v = m_scrollBar->value();
    const int max = m_scrollBar->maximum();
    switch (event->key()) {
    case Qt::Key_Left:
    case Qt::Key_PageUp:
        if (v <= 0)
            emit nextPage_signals(0, -1);
        else if (!turning() && w > 0)
            turnTo(qMax(0, v - w));
        break;
    case Qt::Key_Right:
    case Qt::Key_PageDown:
        if (v >= max)
            emit nextPage_signals(1, -1);
        else if (!turning() && w > 0)
            turnTo(qMin(max, v + w));
        break;
    default:
        break;
    }
}

QPoint MyListView_hor::flickOffset() const
{
    return m_offset;
}

void MyListView_hor::setFlickOffset(const QPoint &offset)
{
    if (offset.x() == m_offset.x())
        return;
    const int x = qBound(0, offset.x(), qMax(0, m_content->width() - width()));
    m_offset = QPoint(x, 0);
    m_scrollBar->setValue(x);
}

void MyListView_hor::setOverscroll(int, int) {}

void MyListView_hor::timelineFrameChanged_slots(int frame)
{
    m_scrollBar->setValue(frame);
    m_offset.setX(frame);
}

void MyListView_hor::timelineFinish_slots()
{
    m_offset.setX(m_scrollBar->value());
}

void MyListView_hor::mousePressEvent(QMouseEvent *event)
{
    if (turning()) {
        event->accept();
        return;
    }
    event->ignore();
    m_lastPos = m_pressPos = event->pos();
    m_pressed = true;
    m_moved = false;
}

void MyListView_hor::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_pressed || turning())
        return;
    event->ignore();
    const QPoint d = event->pos() - m_lastPos;
    // m_lastPos stays put for these small steps, so a slow drag adds up until it passes 5 pixels.
    if (qAbs(d.x()) < 5 && qAbs(d.y()) < 5)
        return;
    m_moved = true;
    m_lastPos = event->pos();
    timelineFrameChanged_slots(m_scrollBar->value() - d.x());
}

void MyListView_hor::mouseReleaseEvent(QMouseEvent *event)
{
    if (turning())
        return;
    event->ignore();
    m_pressed = false;
    const int d = event->pos().x() - m_pressPos.x();
    const int w = width();
    const int v = m_scrollBar->value();
    const int max = m_scrollBar->maximum();
    if (w <= 0)
        return;
    int page = -1;
    bool hasPage = false;
    if (m_moved) {
        // The strip has already followed the finger, so v lies between two pages. With w 480 and
        // page 1 at 480, a drag left by 100 gives v 580 and page 2; a drag right by 100 gives v
        // 380 and page 0.
        if (d < 0 && v < max) {
            page = v / w + 1;
            hasPage = true;
        } else if (d > 0 && v > 0) {
            page = v / w;
            hasPage = true;
        }
    } else {
        if (event->pos().x() > (w / 4) * 3 && v < max) {
            page = v / w + 1;
            hasPage = true;
        } else if (event->pos().x() < w / 4 && v > 0) {
            page = v / w - 1;
            hasPage = true;
        }
    }
    m_moved = false;
    if (!hasPage)
        return;
    int target = page * w;
    if (target < 0)
        return;
    if (target <= 8)
        target = 0;
    // Takes in targets beyond the end too, as when the last page is narrower than the view.
    if (target >= max - 8)
        target = max;
    turnTo(target);
}
