/*
 * Scrolls text by dragging, lets it run on after a quick release, and reports a sideways swipe by
 * signal. A gesture goes from Idle through Pressed to Dragging, then to Flicking or back to Idle.
 * Drag and flick both go through scrollToValue, which measures from m_baseValue and, past either
 * end of the text, moves the whole widget off its rest position. rebound then slides it back, and
 * it also zeroes m_speed, which ends a flick.
 */
#include "textviewwid.h"

#include "myscrollbar.h"

#include <QDateTime>
#include <QMouseEvent>
#include <QTimeLine>
#include <QTimer>

namespace {
constexpr int sampleMs = 100;
}

TextViewWid::TextViewWid(QWidget *parent)
    : QTextBrowser(parent)
    , m_scrollBar(new MyScrollBar(this))
    , m_flickTimer(new QTimer(this))
    , m_timeLine(new QTimeLine(400, this))
{
    setOpenLinks(false);
    setOpenExternalLinks(false);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    QFont f = font();
    f.setPixelSize(23);
    setFont(f);
    setVerticalScrollBar(m_scrollBar);
    setStyleSheet(QStringLiteral("QTextBrowser{background-color:transparent; border:0px;}"));
    m_flickTimer->setInterval(20);
    connect(m_flickTimer, &QTimer::timeout, this, &TextViewWid::tick_slots);
    connect(m_timeLine, &QTimeLine::frameChanged, this, &TextViewWid::rebound_slots);
}

qint64 TextViewWid::now() const
{
    return m_clock ? m_clock() : QDateTime::currentMSecsSinceEpoch();
}

void TextViewWid::resizeEvent(QResizeEvent *event)
{
    QTextBrowser::resizeEvent(event);
    // The first position other than (0, 0) seen in a resize becomes the rest position; later
    // resizes, perhaps while the widget is displaced, leave it alone.
    if (m_restX == 0 && m_restY == 0) {
        m_restX = x();
        m_restY = y();
    }
}

void TextViewWid::showBar()
{
    m_scrollBar->show();
}

void TextViewWid::mousePressEvent(QMouseEvent *event)
{
    m_following = true;
    m_swipePossible = true;
    m_directionOpen = true;
    m_lastX = event->x();
    if (m_mode == Idle || m_mode == Flicking) {
        if (m_mode == Flicking) {
            m_speed = 0;
            m_flickTimer->stop();
        }
        // The two pressed modes differ only in where they came from. A press in any other mode
        // keeps the running gesture's reference points.
        m_mode = m_mode == Idle ? Pressed : PressedInFlick;
        m_pressX = event->x();
        m_refY = event->y();
        m_baseValue = m_scrollBar->value();
    }
    event->accept();
}

void TextViewWid::sample(int offset)
{
    // Speed is the change of offset between samples more than 100 ms apart: from 30 to 90 gives
    // 60. Holding still before the release therefore brings it to 0.
    if (now() - m_sampleStart > sampleMs) {
        m_sampleStart = now();
        m_speed = offset - m_lastOffset;
        m_lastOffset = offset;
    }
}

void TextViewWid::mouseMoveEvent(QMouseEvent *event)
{
    event->accept();
    if (!m_following)
        return;
    const int x = event->x();
    const int y = event->y();
    if (m_mode == Pressed || m_mode == PressedInFlick) {
        if (qAbs(x - m_pressX) > 10 || qAbs(y - m_refY) > 10) {
            m_sampleStart = now();
            m_mode = Dragging;
            m_lastOffset = 0;
            // The drag is measured from here, so the text does not jump by the 10 px already
            // travelled.
            m_refY = y;
        }
        return;
    }
    if (m_mode != Dragging)
        return;
    const int dx = qAbs(x - m_pressX);
    const int offset = y - m_refY;
    const int dy = qAbs(offset);
    if (m_swipePossible) {
        if (m_directionOpen && (dx > 9 || dy > 9)) {
            // The first clear direction decides: a vertical one rules out the swipe until the next
            // press, a horizontal one ends the test but keeps it possible. Equal distances leave
            // it open.
            if (dx < dy)
                m_swipePossible = false;
            else if (dy < dx)
                m_directionOpen = false;
        }
        if (m_swipePossible && dx > 80) {
            m_following = false;
            // The value is only the last step, positive to the left: from x 200 to 190 gives 10.
            // With m_following off, the signal goes out once per press.
            emit switchContent_sinals(m_lastX - x);
            return;
        }
    }
    m_lastX = x;
    // Dragging down shows earlier text: base 200 and offset 30 give 170.
    scrollToValue(m_baseValue - offset);
    // A downward drag restarts the sideways distance, so slow drift does not add up to the 80 px
    // of a swipe.
    if (offset > 14 && dx < dy)
        m_pressX = x;
    sample(offset);
}

void TextViewWid::mouseReleaseEvent(QMouseEvent *event)
{
    event->accept();
    if (m_mode == Pressed || m_mode == PressedInFlick) {
        m_mode = Idle;
        showBar();
        return;
    }
    if (m_mode != Dragging)
        return;
    sample(event->y() - m_refY);
    m_baseValue = m_scrollBar->value();
    m_refY = event->y();
    // A flick starts only from the rest position; a displaced widget has to slide back first.
    if (m_speed != 0 && y() == m_restY) {
        m_speed /= 4;
        m_mode = Flicking;
        m_flickTimer->start();
    } else {
        // Read before rebound, which zeroes m_speed.
        const bool still = m_speed == 0;
        m_mode = Idle;
        rebound(400);
        if (still)
            showBar();
    }
}

void TextViewWid::tick_slots()
{
    if (m_mode != Flicking) {
        showBar();
        m_flickTimer->stop();
        return;
    }
    m_speed = qBound(-64, m_speed, 64);
    // Loses 1 per 20 ms tick: a speed of 10 scrolls 9 + 8 + ... + 1 = 45 and stops on the tenth
    // tick.
    m_speed += m_speed > 0 ? -1 : (m_speed < 0 ? 1 : 0);
    scrollToValue(m_baseValue - m_speed);
    // Read back from the bar, which limits the value to its range, so overshoot does not build up
    // over the ticks.
    m_baseValue = m_scrollBar->value();
    if (m_speed == 0) {
        showBar();
        m_mode = Idle;
        m_flickTimer->stop();
    }
}

void TextViewWid::scrollToValue(int value)
{
    if (value == m_baseValue) {
        showBar();
        m_speed = 0;
        if (y() != m_restY && m_timeLine->state() != QTimeLine::Running)
            rebound(400);
        return;
    }
    m_scrollBar->setValue(value);
    const int maximum = m_scrollBar->maximum();
    if (m_following && maximum > 0) {
        showBar();
        setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    }
    int a = 0;
    if (value > 0 && value < maximum)
        return;
    if (value >= maximum) {
        // The excess comes from the requested value, as the bar stops at its maximum. In a drag it
        // is quartered: 440 of 400 moves the widget up 10 px.
        const int e = value - maximum;
        if (m_mode == Dragging) {
            a = e / 4;
        } else {
            a = e;
            // In a flick the excess shrinks with the speed. With the rest position at 0, 9 puts
            // the widget at -9; the next tick's 8 is smaller and starts the slide back.
            if (qAbs(e) + m_restY < qAbs(y()))
                rebound(800);
        }
    } else {
        if (m_mode == Dragging) {
            a = value / 4;
        } else {
            a = 2 * value;
            if (qAbs(2 * value) + m_restY < qAbs(y()))
                rebound(800);
        }
    }
    move(0, m_restY - a);
}

void TextViewWid::rebound(int ms)
{
    // Cleared even when no slide is needed or one is running, so the caller's flick ends in each
    // case.
    m_speed = 0;
    if (y() == m_restY || m_timeLine->state() == QTimeLine::Running)
        return;
    m_timeLine->setDuration(ms);
    // Frames are the widget's y positions, which rebound_slots uses directly.
    m_timeLine->setFrameRange(y(), m_restY);
    m_timeLine->start();
}

void TextViewWid::rebound_slots(int frame)
{
    move(0, frame);
    if (frame == m_restY)
        showBar();
}
