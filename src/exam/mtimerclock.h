#pragma once
// The per-question count-down of the exam windows. Style 0 (children's window) writes the time
// with digit pictures beside a clock picture; style 1 (normal window) with a bold white font
// on a grey or picture background. Owned by its exam window.

#include <QHash>
#include <QPixmap>
#include <QString>
#include <QVector>
#include <QWidget>

#include <functional>

class QTimer;

class MTimerClock : public QWidget
{
    Q_OBJECT
public:
    explicit MTimerClock(int style, QWidget *parent = nullptr);

    // seconds is -1 (stopped at 00:00) or a count to run down from; tickRun is the part of
    // the first tick (milliseconds) already run when the count was left before.
    void start(int seconds, int tickRun = 0);
    // Stops a running clock; restarts a stopped one when seconds are left.
    void toggle();
    int secondsLeft() const { return m_seconds; }
    bool isRunning() const;
    int style() const { return m_style; }

    void setIcon(const QString &path);
    // A widget-sized background (style 1) made from a picture cut in three by three parts.
    void setBackgroundImage(const QString &path);
    // What lies under the clock, at the clock's size and place (style 1): the clock then paints
    // every pixel itself, and a new time repaints the clock alone, not its parent under it. A
    // null picture, or one of another size, goes back to painting over the parent, as does a
    // resize or a move.
    void setBackdrop(const QPixmap &backdrop);
    bool hasBackdrop() const { return !m_backdrop.isNull(); }

    // The rendered time, as painted (for the exam window's layout and for tests).
    const QPixmap &textPixmap() const { return m_textPixmap; }
    QString text() const { return m_text; }
    // "mm:ss" of a count of seconds; a negative count shows as 00:00.
    static QString formatClock(int seconds);
    // The length of one tick in milliseconds (1000; shortened with the time-out cap in tests).
    static int tickInterval();
    // Milliseconds of a steady clock, for the part of a tick run before a stop (tests step it).
    void setClock(std::function<qint64()> clock) { m_clock = std::move(clock); }
    // Milliseconds of the present tick already run (counted up to the last stop while stopped).
    int tickRun() const;
    // Milliseconds until the next tick when the clock runs on from its last stop or start.
    int nextTickIn() const;

signals:
    void timeOut_slgnals();
    void timeOutReady_signals();

public slots:
    void timeOut_slots();

protected:
    void changeEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void moveEvent(QMoveEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void refreshText();
    QRect timeRect() const;
    void renderText(const QString &text);
    void rebuildBackground();
    void drawFace(QPainter &painter);
    const QPixmap &timedFace();
    void forgetFace();
    void runTimer();
    qint64 now() const;

    int m_style;
    QTimer *m_timer;
    QPixmap m_textPixmap;
    // Times already rendered at the present size, font and icon: each question starts the
    // clock at its own time and stops it at 00:00, the same few texts again and again.
    QHash<QString, QPixmap> m_rendered;
    QPixmap m_icon;
    QPixmap m_background;
    QPixmap m_backdrop;
    QPoint m_backdropPlace;   // where the clock stood when given it
    QPixmap m_face;   // the backdrop with the background and icon drawn on it
    // The face with a time on it, for the last few times shown: each question starts the clock
    // at its time and an answer stops it at 00:00, so most new times were shown before and
    // repaint as a single copy.
    struct TimedFace {
        qint64 time = 0;   // cache key of the time's picture drawn on the face
        QPixmap picture;
    };
    QVector<TimedFace> m_timedFaces;
    QString m_backgroundPath;
    QString m_iconPath;
    QString m_text;
    int m_seconds = 0;
    bool m_resized = false;
    std::function<qint64()> m_clock;
    // A stop keeps the part of the tick already run, so that a pupil who pauses or taps the
    // board more often than once a second does not hold the clock still.
    qint64 m_tickStarted = 0;   // when the running part of the tick began
    int m_tickRun = 0;          // milliseconds of the tick run before the last stop
};
