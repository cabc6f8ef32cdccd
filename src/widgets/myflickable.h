#pragma once
// Kinetic scrolling engine mixed into the list views: the widget forwards its mouse events,
// the engine moves the content through three virtual operations and lets it coast after a
// flick. Steps come from a MyFlickableTicker and times from a replaceable clock.

#include <QPoint>

#include <functional>

class QMouseEvent;
class MyFlickableTicker;
struct MyFlickableData;

// Clamps each component to [-max, max], then moves it `step` towards 0 (0 stays 0).
QPoint decaySpeed(const QPoint &speed, int step, int max);

class MyFlickable
{
public:
    MyFlickable();
    virtual ~MyFlickable();
    MyFlickable(const MyFlickable &) = delete;
    MyFlickable &operator=(const MyFlickable &) = delete;

    virtual QPoint flickOffset() const = 0;
    virtual void setFlickOffset(const QPoint &offset) = 0;
    // Shows the content displaced by distance pixels along the scroll axis (positive downwards).
    virtual void setOverscroll(int distance, int origin) = 0;

    void flickPress(QMouseEvent *event);
    void flickMove(QMouseEvent *event);
    void flickRelease(QMouseEvent *event);
    void flickTick();

    void setScrollRange(int minimum, int maximum);
    void setOffset(const QPoint &offset);
    void resetScroll();
    void setOrientation(int orientation);   // 0 vertical, 1 horizontal

    enum State { Steady = 0, Pressed = 1, ManualScroll = 2, AutoScroll = 3, Stop = 4 };
    int flickState() const;
    QPoint flickSpeed() const;
    MyFlickableTicker *flickTicker() const;
    // Milliseconds from any fixed origin; tests pass a clock they advance themselves.
    void setFlickClock(std::function<qint64()> clock);

private:
    void limitCheck(const QPoint &requested);
    void sampleSpeed(const QPoint &distance);

    MyFlickableData *d;
};
