#pragma once
// Shared by the benchmark programs that watch the GUI thread: runs a piece of work on this
// thread while a 10 ms timer ticks, and tells the longest time between two ticks (from the
// start to the first tick and from the last tick to the end included). A thread that never
// blocks for long shows about 10 ms.

#include <QElapsedTimer>
#include <QTimer>

#include <functional>

struct GuiGap {
    double longestMs = 0;   // longest time between two ticks
    double totalMs = 0;     // how long the work took
};

inline GuiGap measureGuiGap(const std::function<void()> &work)
{
    QElapsedTimer clock;
    qint64 last = 0;
    qint64 longest = 0;
    QTimer ticker;
    ticker.setInterval(10);
    ticker.setTimerType(Qt::PreciseTimer);
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        const qint64 now = clock.nsecsElapsed();
        longest = qMax(longest, now - last);
        last = now;
    });
    clock.start();
    ticker.start();
    work();
    const qint64 end = clock.nsecsElapsed();
    longest = qMax(longest, end - last);
    return GuiGap{longest / 1e6, end / 1e6};
}
