#pragma once
// Watches the paint events of the widgets it is installed on: how many came and the union of
// the regions they asked to paint.
#include <QEvent>
#include <QObject>
#include <QPaintEvent>
#include <QRegion>

class PaintCounter : public QObject
{
public:
    int paints = 0;
    QRegion painted;

    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint) {
            ++paints;
            painted += static_cast<QPaintEvent *>(event)->region();
        }
        return false;
    }
};
