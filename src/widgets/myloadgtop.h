#pragma once
// The pull-to-refresh header above the first row of a vertical list: "Drop-down can refresh"
// with a down arrow, "Loose to refresh" with the arrow turned, "Loading" with a spinner, and
// the time of the last update. The list view decides the state.

#include <QBasicTimer>
#include <QColor>
#include <QDateTime>
#include <QFont>
#include <QPixmap>
#include <QWidget>

class MyLoadgTop : public QWidget
{
    Q_OBJECT
public:
    explicit MyLoadgTop(QWidget *parent = nullptr);

    enum State { Pull = 0, Release = 1, Loading = 2 };
    void setState(int state);
    int state() const { return m_state; }
    void setUpdateTime();
    int preferredHeight() const;

    QString statusText() const { return m_status; }
    QString timeText() const { return m_time; }
    int angle() const { return m_angle; }
    bool isAnimating() const { return m_animating; }
    bool isTimerRunning() const { return m_timer.isActive(); }
    // One step of the arrow turn or the spinner, as the header's timer runs it.
    void animationStep();

    // The status line's pixel size, the time line's, and the text colour; repaints.
    void setTextStyle(int bigPixelSize, int smallPixelSize, const QColor &colour);

protected:
    void paintEvent(QPaintEvent *event) override;
    void timerEvent(QTimerEvent *event) override;
    void changeEvent(QEvent *event) override;
    void moveEvent(QMoveEvent *event) override;

private:
    QFont m_bigFont;
    QFont m_smallFont;
    QColor m_textColor = Qt::black;
    void writeTexts();   // the status and the time, in the language of the moment

    QDateTime m_updated;
    QString m_time;
    QString m_status;
    int m_state = Pull;
    int m_angle = 0;
    QPixmap m_arrow;
    bool m_animating = false;
    QBasicTimer m_timer;
};
