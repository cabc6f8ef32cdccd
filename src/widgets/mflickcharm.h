#pragma once
// The paging logic of MHScrollWidget: a drag moves the pages with the finger; release (or
// leaving the pager) snaps to the neighbouring page in the direction of the last movement.

#include <QObject>
#include <QPoint>

class MHScrollWidget;
class QTimeLine;

class MFlickCharm : public QObject
{
    Q_OBJECT
public:
    explicit MFlickCharm(QObject *parent = nullptr);

    enum State { Steady = 0, Pressed = 1, ManualScroll = 2, Snapping = 3 };
    void activateOn(MHScrollWidget *pager);
    bool handleMouse(QObject *object, QEvent *event);
    void scrollToPage(int page);
    int state() const { return m_state; }
    QTimeLine *timeLine() const { return m_timeLine; }

public slots:
    void setScrollValue(int x);
    void scrollFinished();

private:
    void snap();

    QTimeLine *m_timeLine;
    int m_state = Steady;
    MHScrollWidget *m_pager = nullptr;
    QPoint m_pressPos;
    QPoint m_offset;
    QPoint m_dragPos;
    QPoint m_speed;
};
