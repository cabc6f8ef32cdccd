/*
 * Mouse events and a ticker drive a scrolling state machine that moves its content through
 * setFlickOffset() and reads the result back with flickOffset(). A press arms it, movement past
 * the threshold starts the drag, and a release with some speed starts coasting, which flickTick()
 * slows to a stop. d->offset is the base for the next step: it stays fixed during a drag and is
 * refreshed on release and after each coasting tick.
 */
#include "myflickable.h"

#include "myflickableticker.h"

#include <QElapsedTimer>
#include <QMouseEvent>

#include <cmath>

namespace {
// Counts from the first call and is unaffected by changes to the system time.
qint64 monotonicMs()
{
    static QElapsedTimer clock;
    if (!clock.isValid())
        clock.start();
    return clock.elapsed();
}

// Caps the value first and then moves it towards 0 without crossing it: with step 1 and max 64, 70
// becomes 63 and -3 becomes -2.
int decayComponent(int value, int step, int max)
{
    value = qBound(-max, value, max);
    if (value > 0)
        return qMax(0, value - step);
    if (value < 0)
        return qMin(0, value + step);
    return 0;
}
}

QPoint decaySpeed(const QPoint &speed, int step, int max)
{
    return QPoint(decayComponent(speed.x(), step, max), decayComponent(speed.y(), step, max));
}

struct MyFlickableData {
    int state = MyFlickable::Steady;
    int threshold = 10;
    QPoint pressPos;
    QPoint offset;
    // The drag distance at the last speed sample, not the whole movement.
    QPoint delta;
    QPoint speed;
    int maximum = 0;
    int minimum = 0;
    MyFlickableTicker *ticker = nullptr;
    qint64 timeStamp = 0;
    int orientation = 0;
    std::function<qint64()> clock = monotonicMs;
};

MyFlickable::MyFlickable() : d(new MyFlickableData)
{
    d->ticker = new MyFlickableTicker([this] { flickTick(); });
    d->timeStamp = d->clock();
}

MyFlickable::~MyFlickable()
{
    delete d->ticker;   // stops its timer, so no step reaches a destroyed engine
    delete d;
}

// Events start out ignored and are accepted only when the state uses them, so the rest can reach
// other handlers. A press during coasting stops it and takes the offset reached as the new base.
void MyFlickable::flickPress(QMouseEvent *event)
{
    event->ignore();
    if (event->button() != Qt::LeftButton)
        return;
    if (d->state == Steady) {
        event->accept();
        d->state = Pressed;
        d->pressPos = event->pos();
    } else if (d->state == AutoScroll) {
        event->accept();
        d->state = Stop;
        d->speed = QPoint();
        d->pressPos = event->pos();
        d->offset = flickOffset();
        d->ticker->stop();
    }
}

void MyFlickable::flickMove(QMouseEvent *event)
{
    event->ignore();
    if (!(event->buttons() & Qt::LeftButton))
        return;
    if (d->state == Pressed || d->state == Stop) {
        const QPoint delta = event->pos() - d->pressPos;
        // Up to and including 10 pixels on both axes still counts as a tap.
        if (qAbs(delta.x()) <= d->threshold && qAbs(delta.y()) <= d->threshold)
            return;
        d->timeStamp = d->clock();
        d->state = ManualScroll;
        d->delta = QPoint();
        // Restarting the distance here keeps the content from jumping by the threshold when the
        // drag begins.
        d->pressPos = event->pos();
        event->accept();
    } else if (d->state == ManualScroll) {
        event->accept();
        const QPoint delta = event->pos() - d->pressPos;
        setFlickOffset(d->offset - delta);
        // Gets the requested offset, not the one in effect, since the excess past the limit sets
        // the overscroll.
        limitCheck(d->offset - delta);
        sampleSpeed(delta);
    }
}

void MyFlickable::flickRelease(QMouseEvent *event)
{
    event->ignore();
    if (d->state == Pressed) {
        event->accept();
        d->state = Steady;
    } else if (d->state == ManualScroll) {
        event->accept();
        sampleSpeed(event->pos() - d->pressPos);
        d->offset = flickOffset();
        d->pressPos = event->pos();
        if (d->speed.isNull()) {
            d->state = Steady;
        } else {
            // The sample covers at least 100 ms and a tick only 20 ms, so the speed is scaled
            // down: 40 becomes 10 per tick.
            d->speed = QPoint(qRound(d->speed.x() / 4.0), qRound(d->speed.y() / 4.0));
            d->state = AutoScroll;
            if (!d->ticker->isActive())
                d->ticker->start(20);
        }
    } else if (d->state == Stop) {
        event->accept();
        d->state = Steady;
        d->offset = flickOffset();
    }
}

// Takes a new sample only when more than 100 ms have passed; otherwise the last speed stands. If
// the distance was 30 at the last sample and is 70 now, the speed is 40.
void MyFlickable::sampleSpeed(const QPoint &distance)
{
    const qint64 now = d->clock();
    if (now - d->timeStamp > 100) {
        d->timeStamp = now;
        d->speed = distance - d->delta;
        d->delta = distance;
    }
}

void MyFlickable::flickTick()
{
    if (d->orientation == 1 || d->state != AutoScroll) {
        d->ticker->stop();
        return;
    }
    d->speed = decaySpeed(d->speed, 1, 64);
    const QPoint requested = d->offset - d->speed;
    setFlickOffset(requested);
    // May zero the speed at a limit, in which case the check below ends the coasting in this same
    // tick.
    limitCheck(requested);
    d->offset = flickOffset();
    if (d->speed.isNull()) {
        d->state = Steady;
        d->ticker->stop();
    }
}

// In orientation 0 a drag past a limit shows a third of the excess: a request of -30 gives an
// overscroll of 10, and 30 past the maximum gives -10. Coasting into a limit just loses its speed.
// Otherwise x is negated before the comparison, and only coasting is affected.
void MyFlickable::limitCheck(const QPoint &requested)
{
    if (d->orientation == 0) {
        const int y = requested.y();
        if (y < d->minimum) {
            if (d->state == AutoScroll)
                d->speed = QPoint();
            else if (d->state == ManualScroll)
                setOverscroll(y / -3, 0);
        } else if (y > d->maximum) {
            if (d->state == AutoScroll)
                d->speed = QPoint();
            else if (d->state == ManualScroll)
                setOverscroll((y - d->maximum) / -3, 0);
        }
    } else {
        const int x = -requested.x();
        if ((x < d->minimum || x > d->maximum) && d->state == AutoScroll)
            d->speed = QPoint();
    }
}

void MyFlickable::setScrollRange(int minimum, int maximum)
{
    d->minimum = minimum;
    d->maximum = maximum;
}

// Changes only the base for the next movement; unlike resetScroll(), it does not move the content.
void MyFlickable::setOffset(const QPoint &offset)
{
    d->offset = offset;
}

void MyFlickable::resetScroll()
{
    d->offset = QPoint();
    d->pressPos = QPoint();
    setFlickOffset(QPoint());
}

void MyFlickable::setOrientation(int orientation)
{
    // Any value other than 1 counts as 0.
    d->orientation = orientation == 1 ? 1 : 0;
}

int MyFlickable::flickState() const
{
    return d->state;
}

QPoint MyFlickable::flickSpeed() const
{
    return d->speed;
}

MyFlickableTicker *MyFlickable::flickTicker() const
{
    return d->ticker;
}

// An empty function restores the default clock. The time stamp is taken again because readings
// from two clocks cannot be compared.
void MyFlickable::setFlickClock(std::function<qint64()> clock)
{
    d->clock = clock ? std::move(clock) : std::function<qint64()>(monotonicMs);
    d->timeStamp = d->clock();
}
