#pragma once
// Header-only helpers for widget tests that drag, flick and wait for animations without
// sleeping: mouse moves with the left button held, and jumping running time lines and
// property animations to their end so their finished() signals arrive at once.

#include <QAbstractAnimation>
#include <QApplication>
#include <QMouseEvent>
#include <QTimeLine>
#include <QWidget>
#include <QtTest>

namespace TouchInput {

// A mouse move with the given buttons held, sent like a real one (it travels to the parents
// while ignored).
inline void move(QWidget *widget, const QPoint &pos, Qt::MouseButtons buttons = Qt::LeftButton)
{
    QMouseEvent event(QEvent::MouseMove, pos, widget->mapToGlobal(pos), Qt::NoButton, buttons, Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}

// Moves in `steps` equal steps from `from` to `to`; between the steps `between` runs (for
// example to advance a fake clock or tick a ticker).
template<typename F>
inline void drag(QWidget *widget, const QPoint &from, const QPoint &to, int steps, F between)
{
    for (int i = 1; i <= steps; ++i) {
        move(widget, from + (to - from) * i / steps);
        between();
    }
}

// Runs every time line below root that is running to its end; returns how many it finished.
inline int finishTimeLines(QObject *root)
{
    int finished = 0;
    for (QTimeLine *line : root->findChildren<QTimeLine *>()) {
        if (line->state() == QTimeLine::Running) {
            line->setCurrentTime(line->duration());
            ++finished;
        }
    }
    return finished;
}

inline int finishAnimations(QObject *root)
{
    int finished = 0;
    for (QAbstractAnimation *animation : root->findChildren<QAbstractAnimation *>()) {
        if (animation->state() == QAbstractAnimation::Running) {
            animation->setCurrentTime(animation->totalDuration());
            ++finished;
        }
    }
    return finished;
}

}
