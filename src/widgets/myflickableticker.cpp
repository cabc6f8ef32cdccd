/*
 * Calls one callback from two sources: a QBasicTimer, or direct tick() calls in manual mode, where
 * start() and stop() just flip a flag.
 */
#include "myflickableticker.h"

#include <QTimerEvent>

MyFlickableTicker::MyFlickableTicker(std::function<void()> onTick) : m_onTick(std::move(onTick)) {}

MyFlickableTicker::~MyFlickableTicker()
{
    m_timer.stop();
}

void MyFlickableTicker::setCallback(std::function<void()> onTick)
{
    m_onTick = std::move(onTick);
}

void MyFlickableTicker::setManual(bool manual)
{
    // Read before the mode changes, because isActive() looks at a different source in each mode. A
    // running ticker carries on in the new mode.
    const bool active = isActive();
    stop();
    m_manual = manual;
    if (active)
        start(20);
}

void MyFlickableTicker::start(int intervalMs)
{
    if (m_manual)
        m_manualActive = true;
    else
        m_timer.start(intervalMs, this);
}

void MyFlickableTicker::stop()
{
    m_manualActive = false;
    m_timer.stop();
}

bool MyFlickableTicker::isActive() const
{
    return m_manual ? m_manualActive : m_timer.isActive();
}

void MyFlickableTicker::tick()
{
    if (m_onTick)
        m_onTick();
}

void MyFlickableTicker::timerEvent(QTimerEvent *event)
{
    if (event->timerId() == m_timer.timerId())
        tick();
    else
        QObject::timerEvent(event);
}
