#pragma once
// The voice player that opens over a notes list when the pupil taps a voice note: it dims
// the screen around the tapped row, turns the row into a player (play/pause, position,
// slider, length) and plays the note through the platform's music player. A spinner stands
// in for the controls while the file is still being fetched. Deletes itself when closed;
// playback may go on after it closed.

#include <QBasicTimer>
#include <QPixmap>
#include <QPointer>
#include <QRect>
#include <QWidget>

class MMusicPlayService;
class QLabel;
class QPushButton;
class QSlider;

class MPlayerBar : public QWidget
{
    Q_OBJECT
public:
    MPlayerBar(const QString &imageDir, const QRect &panelRect, QWidget *parent = nullptr);

    // Pictures of the screen parts above and below the list, dimmed with the fade.
    void setCovers(const QPixmap &top, const QPixmap &bottom);
    // The file to play and its length in milliseconds (decimal text).
    void setMedia(const QString &path, const QString &lengthMs);
    void setFileReady(bool ready, bool keepSpinner);

    // Paints picture over target, centred and turned by angle degrees about its centre.
    static void drawTurned(QPixmap &target, const QPixmap &picture, int angle);
    // "hh:mm:ss" for an hour or more, else "mm:ss".
    static QString clockText(qint64 ms, bool withHours);

    // State seen by tests.
    bool isSpinning() const { return m_spinnerTimer.isActive(); }
    bool isFading() const { return m_fadeTimer.isActive(); }
    bool controlsShown() const;
    bool isPaused() const { return m_paused; }
    int spinnerAngle() const { return m_angle; }
    QString positionText() const;
    QString totalText() const;
    int sliderValue() const;
    int sliderMaximum() const;
    QWidget *panel() const { return m_panel; }
    QPushButton *playButton() const { return m_playButton; }

public slots:
    void progress_slots(qint64 received, qint64 total);

private slots:
    void play_slots();
    void updateTime_slots(qint64 total, qint64 position);
    void mediaCompleted_slots();

protected:
    void timerEvent(QTimerEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void showControls(bool on);
    void startFade();
    void setButtonPicture(const QString &name);
    void fadeStep();
    void spinnerStep();

    QString m_imageDir;
    QRect m_panelRect;
    QLabel *m_topCover = nullptr;
    QLabel *m_bottomCover = nullptr;
    QWidget *m_panel = nullptr;
    QPushButton *m_playButton = nullptr;
    QLabel *m_positionLabel = nullptr;
    QLabel *m_totalLabel = nullptr;
    QSlider *m_slider = nullptr;
    QPointer<MMusicPlayService> m_player;
    QString m_mediaPath;
    QBasicTimer m_fadeTimer;
    QBasicTimer m_spinnerTimer;
    int m_alpha = 0;
    bool m_paused = false;
    QPixmap m_topPicture;
    QPixmap m_bottomPicture;
    QPixmap m_spinnerPicture;
    int m_angle = 0;
};
