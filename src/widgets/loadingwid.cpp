/*
 * Advances a step on a timer and repaints: the step is an angle for a single picture and an index
 * for a list of frames. start() resets the step and clears the stopped flag, while stop() hides
 * the widget and leaves the timer to end at its next tick. A start() before that tick simply goes
 * on with the running timer.
 */
#include "loadingwid.h"

#include "mlog.h"
#include "mscreensize.h"

#include <QKeyEvent>
#include <QPainter>

namespace {
const int kFrameCycle = 6;
}

LoadingWid::LoadingWid(const QString &pathOrFrames, QWidget *parent)
    : QWidget(parent)
    , m_timer(new QTimer(this))
{
    connect(m_timer, &QTimer::timeout, this, &LoadingWid::timeout_slots);
    // One '@' anywhere makes the argument a list; m_picture then stays null, which is how
    // paintEvent() knows to draw frames.
    if (pathOrFrames.contains(QLatin1Char('@'))) {
        m_frames = pathOrFrames.split(QLatin1Char('@'));
        m_interval = 60;
        return;
    }
    QPixmap picture(pathOrFrames);
    if (picture.isNull()) {
        MLOG_WARN() << "no busy picture" << pathOrFrames;
        m_interval = 45;
        return;
    }
    m_picture = picture.scaledToHeight(mDesktopSize().height() / 10, Qt::FastTransformation);
    // Half as much room again lets a square picture turn uncut: 80 pixels get 120, and the
    // diagonal is about 113.
    resize((m_picture.width() / 2) * 3, (m_picture.height() / 2) * 3);
    m_interval = 35;
}

void LoadingWid::start(bool fillParent)
{
    if (m_picture.isNull() && m_frames.isEmpty())
        return;
    show();
    m_fillParent = fillParent;
    if (fillParent && parentWidget())
        setGeometry(parentWidget()->rect());
    m_step = 0;
    m_stopped = false;
    if (!m_timer->isActive())
        m_timer->start(m_interval);
}

void LoadingWid::stop()
{
    hide();
    m_stopped = true;
}

void LoadingWid::timeout_slots()
{
    if (m_stopped) {
        m_timer->stop();
        hide();
    }
    if (m_frames.isEmpty()) {
        // 24 ticks make a full turn, about 840 ms at the 35 ms interval.
        m_step = (m_step + 15) % 360;
    } else {
        // Six frames per cycle; a shorter list cycles through what it has.
        const int cycle = qMin(kFrameCycle, m_frames.size());
        // Four frames run 0, 1, 2, 3, 0; of ten frames only the first six are shown.
        m_step = (m_step + 1) % cycle;
    }
    update();
}

void LoadingWid::keyPressEvent(QKeyEvent *event)
{
    event->accept();
}

void LoadingWid::keyReleaseEvent(QKeyEvent *event)
{
    event->accept();
    if (event->key() == Qt::Key_Escape || event->key() == Qt::Key_6) {
        hide();
        m_stopped = true;
    }
}

void LoadingWid::paintEvent(QPaintEvent *)
{
    const int w = width();
    const int h = height();
    QPainter painter(this);
    painter.setPen(Qt::transparent);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    if (!m_picture.isNull()) {
        const int pw = m_picture.width();
        const int ph = m_picture.height();
        const int x = (w - pw) / 2;
        const int y = (h - ph) / 2;
        // Rotation works about the origin, so the origin goes to the picture's centre and back
        // again; dividing by 2.0 keeps the half pixel of odd sizes.
        painter.translate(x + pw / 2.0, y + ph / 2.0);
        painter.rotate(m_step);
        painter.translate(-(x + pw / 2.0), -(y + ph / 2.0));
        painter.drawPixmap(x, y, m_picture);
        return;
    }
    if (m_step < 0 || m_step >= kFrameCycle || m_step >= m_frames.size())
        return;
    const QPixmap frame(m_frames.at(m_step));
    if (frame.isNull())
        return;
    // The frame fills the largest centred square: in 300x200 it is 200 wide and starts at x 50.
    const int s = qMin(w, h);
    painter.drawPixmap(QRect((w - s) / 2, (h - s) / 2, s, s), frame);
}
