#pragma once
// The lever at the right edge of the list layout: a small switch drawn from frame pictures
// that turns over in 250 ms when tapped and then reports the tap. The layout turns it back
// silently when its menu has slid out.

#include <QList>
#include <QPixmap>
#include <QPoint>
#include <QStringList>
#include <QWidget>

class QTimer;

class MySwitchBtn : public QWidget
{
    Q_OBJECT
public:
    explicit MySwitchBtn(QWidget *parent = nullptr);

    // Loads the frames in order, each scaled to the switch's present size; pictures that do
    // not load are skipped.
    void setFrames(const QStringList &paths);
    // Turns the lever over (forward) or back; notify: emit clicked_signals() at the end.
    void switchOn(bool notify);
    void switchOff(bool notify);

    int frameCount() const { return m_frames.size(); }
    int frameIndex() const { return m_index; }
    bool isAnimating() const;
    QTimer *frameTimer() const { return m_timer; }

    // The whole turn takes this long, whatever the number of frames.
    static constexpr int turnMs = 250;

signals:
    void clicked_signals();

public slots:
    void switchTimeout_slots();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void start(bool forward, bool notify);

    QTimer *m_timer;
    QList<QPixmap> m_frames;
    bool m_pressed = false;
    QPoint m_pressPos;
    int m_index = 0;
    bool m_forward = false;
    bool m_notify = true;
};
