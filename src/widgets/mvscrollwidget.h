#pragma once
// The vertical touch scroll container of most screens: drag anywhere to scroll, coasting after
// release, a rubber band past either end, a thin bar of its own that hides after a second, and
// scrollEnd() when the bottom is reached (screens load their next page on it).

#include <QPoint>
#include <QWidget>

class QScrollArea;
class QTimeLine;
class QTimer;
class MyFlickableTicker;

class MVScrollWidget : public QWidget
{
    Q_OBJECT
public:
    explicit MVScrollWidget(bool passEvents = false, QWidget *parent = nullptr);
    ~MVScrollWidget() override;

    void setWidget(QWidget *content);
    QWidget *widget() const;
    void scrollTo(const QPoint &position);
    void setScrollBarVisible(bool visible);

    enum State { Steady = 0, Pressed = 1, ManualScroll = 2, AutoScroll = 3, Stop = 4, Rebound = 5 };
    int state() const { return m_state; }
    int scrollValue() const;
    int currentPage() const { return m_currentPage; }
    QScrollArea *scrollArea() const { return m_area; }
    QWidget *scrollBar() const { return m_bar; }
    MyFlickableTicker *ticker() const { return m_ticker; }
    QTimeLine *reboundTimeLine() const { return m_timeLine; }

signals:
    void scrollEnd();
    void scrollFront();
    void pageChanged(int offset, int previousOffset);

public slots:
    void onBackScroll(int frame);
    void onBackScrollFinished();
    void onHideScrollBar();

protected:
    void resizeEvent(QResizeEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void handelMouseEvent(QMouseEvent *event);
    void handOn(QMouseEvent *event);
    void onTick();
    void beginDragOrRebase(QMouseEvent *event);
    int barLength() const;
    int barX() const;
    void showBarAt(int y);

    QScrollArea *m_area;
    QWidget *m_bar;
    QPoint m_pressPos;
    QPoint m_startOffset;
    QPoint m_dragPos;
    QPoint m_pointer;   // global position of the last mouse event
    QPoint m_speed;
    int m_state = Steady;
    MyFlickableTicker *m_ticker;
    bool m_displaced = false;
    QTimeLine *m_timeLine;
    bool m_passEvents;
    QTimer *m_hideTimer;
    int m_currentPage = 0;
    int m_pageOffset = 0;
    double m_sx = 1.0;
};
