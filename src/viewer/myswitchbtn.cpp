/*
 * Plays a row of frames forwards or backwards on a timer and paints the one at m_index. A tap
 * picks the direction opposite to the last turn, start() sets the timer, and switchTimeout_slots()
 * steps the index until an end is reached.
 */
#include "myswitchbtn.h"

#include <QMouseEvent>
#include <QPainter>
#include <QTimer>

MySwitchBtn::MySwitchBtn(QWidget *parent)
    : QWidget(parent)
    , m_timer(new QTimer(this))
{
    connect(m_timer, &QTimer::timeout, this, &MySwitchBtn::switchTimeout_slots);
}

void MySwitchBtn::setFrames(const QStringList &paths)
{
    for (const QString &path : paths) {
        const QPixmap frame(path);
        if (!frame.isNull())
            m_frames << frame.scaled(size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    }
    update();
}

bool MySwitchBtn::isAnimating() const
{
    return m_timer->isActive();
}

// Divides the turn evenly: 10 frames give 25 ms each. Both callers first make sure of at least two
// frames, so n is not zero here.
void MySwitchBtn::start(bool forward, bool notify)
{
    const int n = m_frames.size();
    m_forward = forward;
    m_index = forward ? 0 : n - 1;
    m_notify = notify;
    m_timer->start(turnMs / n);
}

void MySwitchBtn::switchOn(bool notify)
{
    if (m_frames.size() < 2 || m_timer->isActive())
        return;
    start(true, notify);
}

void MySwitchBtn::switchOff(bool notify)
{
    if (m_frames.size() < 2)
        return;
    start(false, notify);
}

void MySwitchBtn::switchTimeout_slots()
{
    const int n = m_frames.size();
    m_index += m_forward ? 1 : -1;
    if (m_index > 0 && m_index < n) {
        update();
        return;
    }
    m_timer->stop();
    // The step has left the range or reached 0, so the index is set to the end frame of this
    // direction: with 5 frames, 4 forwards and 0 backwards.
    m_index = m_forward ? n - 1 : 0;
    if (m_notify)
        emit clicked_signals();
    m_notify = true;
    update();
}

void MySwitchBtn::mousePressEvent(QMouseEvent *event)
{
    m_pressed = true;
    m_pressPos = event->pos();
}

void MySwitchBtn::mouseReleaseEvent(QMouseEvent *event)
{
    if (m_pressed && rect().contains(event->pos())) {
        if (m_forward)
            switchOff(true);
        else
            switchOn(true);
    }
    m_pressed = false;
}

void MySwitchBtn::paintEvent(QPaintEvent *)
{
    if (m_index < 0 || m_index >= m_frames.size())
        return;
    QPainter p(this);
    p.drawPixmap(0, 0, m_frames.at(m_index));
}
