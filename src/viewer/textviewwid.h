#pragma once
// The translation pop-up's text: a read-only view scrolled by dragging, that keeps moving
// after a fast drag, resists being pulled past either end and springs back.

#include <QTextBrowser>
#include <functional>

class MyScrollBar;
class QTimeLine;
class QTimer;

class TextViewWid : public QTextBrowser
{
    Q_OBJECT
public:
    enum Mode { Idle, Pressed, Dragging, Flicking, PressedInFlick };

    explicit TextViewWid(QWidget *parent = nullptr);

    int mode() const { return m_mode; }
    int speed() const { return m_speed; }
    bool isFollowing() const { return m_following; }
    QTimer *flickTimer() const { return m_flickTimer; }
    QTimeLine *reboundLine() const { return m_timeLine; }
    int restY() const { return m_restY; }
    // The milliseconds the drag sampling reads; tests drive it.
    void setClock(std::function<qint64()> clock) { m_clock = std::move(clock); }

signals:
    void switchContent_sinals(int dx);

public slots:
    void tick_slots();
    void rebound_slots(int frame);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void scrollToValue(int value);
    void rebound(int ms);
    void showBar();
    void sample(int offset);
    qint64 now() const;

    MyScrollBar *m_scrollBar;
    QTimer *m_flickTimer;
    QTimeLine *m_timeLine;
    qint64 m_sampleStart = 0;
    int m_pressX = 0;
    int m_refY = 0;
    int m_lastX = 0;
    int m_lastOffset = 0;
    int m_speed = 0;
    int m_baseValue = 0;
    int m_mode = Idle;
    bool m_following = true;
    bool m_swipePossible = true;
    bool m_directionOpen = true;
    int m_restX = 0;
    int m_restY = 0;
    std::function<qint64()> m_clock;
};
