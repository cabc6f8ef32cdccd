#pragma once
// The voice icon of a voice bubble: a speaker whose waves light up in turn while the
// recording plays. A tap on the bubble starts the time line; stopVoice() rests it on the
// first frame.

#include <QLabel>

class QTimeLine;

class MVoiceLabel : public QLabel
{
    Q_OBJECT
public:
    explicit MVoiceLabel(QWidget *parent = nullptr);

    // The theme picture of frame n ("image/audio<n>.png" under the theme root).
    static QString framePath(int frame);
    int currentFrame() const { return m_frame; }

    QTimeLine *timeLine = nullptr;

public slots:
    void changePix(int frame);
    void stopVoice();

private:
    int m_frame = -1;
};
