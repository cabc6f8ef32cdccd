/*
 * Steps a label through numbered theme pictures with a time line that loops until stopped; others
 * start it through the public timeLine member.
 */
#include "mvoicelabel.h"

#include "mglobal.h"
#include "themepicture.h"

#include <QPixmap>
#include <QTimeLine>

MVoiceLabel::MVoiceLabel(QWidget *parent) : QLabel(parent)
{
    setAutoFillBackground(true);
    setScaledContents(true);
    setAttribute(Qt::WA_TranslucentBackground);
    changePix(0);
    timeLine = new QTimeLine(1000, this);
    timeLine->setLoopCount(0);
    timeLine->setFrameRange(0, 4);
    connect(timeLine, &QTimeLine::frameChanged, this, &MVoiceLabel::changePix);
}

QString MVoiceLabel::framePath(int frame)
{
    return themePicture(QStringLiteral("image/audio%1.png").arg(frame));
}

void MVoiceLabel::changePix(int frame)
{
    m_frame = frame;
    // A frame the theme has no picture for shows an empty label.
    setPixmap(QPixmap(framePath(frame)));
}

void MVoiceLabel::stopVoice()
{
    timeLine->stop();
    // Stopping leaves the picture of the frame just reached, so the resting picture is put back
    // explicitly.
    changePix(0);
}
