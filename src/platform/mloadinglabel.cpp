/*
 * Loops a time line whose frame numbers choose the label's picture, with m_frame holding the one
 * shown.
 */
#include "mloadinglabel.h"

#include <QPixmap>
#include <QTimeLine>

namespace TarvelTools {

MLoadingLabel::MLoadingLabel(QWidget *parent)
    : QLabel(parent)
    , m_timeLine(new QTimeLine(600, this))
{
    setAutoFillBackground(true);
    setScaledContents(true);
    setAttribute(Qt::WA_TranslucentBackground);
    // A loop count of 0 repeats until stop() is called.
    m_timeLine->setLoopCount(0);
    m_timeLine->setFrameRange(0, 5);
    connect(m_timeLine, &QTimeLine::frameChanged, this, &MLoadingLabel::changePix);
    changePix(0);
}

QString MLoadingLabel::framePath(int frame)
{
    return QStringLiteral(":/platformplugin/image/loading%1.png").arg(frame);
}

bool MLoadingLabel::isLoading() const
{
    return m_timeLine->state() == QTimeLine::Running;
}

void MLoadingLabel::startLoading()
{
    changePix(0);
    if (!isLoading())
        m_timeLine->start();
}

void MLoadingLabel::stopLoading()
{
    // The label stays visible with its last picture; hiding it is left to the caller.
    m_timeLine->stop();
}

void MLoadingLabel::changePix(int frame)
{
    // Skips loading the same picture again; m_frame starts at -1, so the constructor's frame 0
    // gets through.
    if (frame == m_frame)
        return;
    m_frame = frame;
    setPixmap(QPixmap(framePath(frame)));
}

} // namespace TarvelTools
