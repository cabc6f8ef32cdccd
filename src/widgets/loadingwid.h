#pragma once
// The busy indicator laid over a screen while it waits: one picture turning about its centre,
// or a list of frames ("a.png@b.png@...") shown in turn. Callers give it an object name and
// find it again to start or stop it.

#include <QPixmap>
#include <QStringList>
#include <QTimer>
#include <QWidget>

class LoadingWid : public QWidget
{
    Q_OBJECT
public:
    explicit LoadingWid(const QString &pathOrFrames, QWidget *parent = nullptr);

    // Shows and animates; with fillParent the indicator covers its parent. Does nothing
    // when neither the picture nor any frame was given.
    void start(bool fillParent = false);
    // Hides at once; the timer stops at its next tick.
    void stop();
    bool isRunning() const { return m_timer->isActive() && !m_stopped; }

private slots:
    void timeout_slots();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    QTimer *m_timer = nullptr;
    QPixmap m_picture;
    QStringList m_frames;
    int m_step = 0;
    bool m_stopped = false;
    bool m_fillParent = false;
    int m_interval = 45;
};
