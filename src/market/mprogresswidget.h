#pragma once
// The overlay shown while an online package downloads: a picture the size of the desktop that
// changes every ten seconds, with a thin progress bar along its top edge. Escape or Close
// hides it and reports finished(), which the opener connects to the download's abort.

#include <QStringList>
#include <QWidget>

class QTimer;

class MProgressWidget : public QWidget
{
    Q_OBJECT
public:
    explicit MProgressWidget(QWidget *parent = nullptr);

    // Local paths of the background pictures; the opener appends to it.
    QStringList pictureList;

    // The background rotation continues across overlays of one process.
    static int backgroundCounter();
    static void setBackgroundCounter(int value);

signals:
    // The user closed the overlay with Escape or Close.
    void finished();

public slots:
    // Bytes received and expected; a finished transfer shows 99 %, never a full bar.
    void updateProgress(qint64 received, qint64 expected);
    // Shows the next picture of the list.
    void changeBackground();
    // Processes pending events and nothing else.
    void loadingSlot();

protected:
    void keyReleaseEvent(QKeyEvent *event) override;

private:
    double m_verticalScale = 1.0;
    QTimer *m_timer = nullptr;
};
