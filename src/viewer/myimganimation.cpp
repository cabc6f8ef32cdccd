/*
 * A picture flies between its place on the page and the centre of this overlay while the
 * background fades. setPicture() works out both ends and the line through them, so it must come
 * before playOpen() or playClose(), which run that line in opposite directions. Two timelines
 * drive position and colour separately, and the end of the flight alone sends the closing signals
 * and hides the overlay.
 */
#include "myimganimation.h"

#include "cvimgview.h"
#include "mychildimg.h"

#include <QPainter>
#include <QTimeLine>
#include <QTimer>

MyImgAnimation::MyImgAnimation(QWidget *parent)
    : QWidget(parent)
    , m_flight(new QTimeLine(400, this))
    , m_colour(new QTimeLine(400, this))
{
    setWindowFlags(windowFlags() | Qt::FramelessWindowHint);
    if (parent)
        resize(parent->size());
    connect(m_flight, &QTimeLine::frameChanged, this, &MyImgAnimation::animation_slots);
    connect(m_colour, &QTimeLine::frameChanged, this, &MyImgAnimation::backgroundColor_slots);
    connect(m_flight, &QTimeLine::finished, this, &MyImgAnimation::timeLineFinish_slots);
}

void MyImgAnimation::setPicture(const QString &path, const QPoint &start)
{
    const QPixmap loaded = CvImgView::loadBounded(path);
    if (loaded.isNull()) {
        hide();
        return;
    }
    m_path = path;
    m_picture = fitPicture(loaded, size());
    m_start = start;
    m_end = QPoint((width() - m_picture.width()) / 2, (height() - m_picture.height()) / 2);
    const int dx = m_start.x() - m_end.x();
    const int dy = m_start.y() - m_end.y();
    // The path is y = k * x + m. From (100, 300) to (200, 100), k is -2 and m is 500. The frames
    // count along the axis with the longer way, here y, and frame 200 gives x = 150. A vertical
    // path has no slope, so k is 0 and x stays at the end's value.
    m_k = dx == 0 ? 0.0 : double(dy) / dx;
    m_m = m_start.y() - m_start.x() * m_k;
    m_byY = qAbs(dy) >= qAbs(dx);
}

void MyImgAnimation::play(int from, int to, int colourFrom, int colourTo)
{
    show();
    raise();
    if (m_picture.isNull()) {
        // Nothing can fly: end the flight at once (later, so callers see the call return).
        QTimer::singleShot(0, this, &MyImgAnimation::timeLineFinish_slots);
        return;
    }
    // start() does nothing on a timeline that is already running, so both are stopped first.
    m_flight->stop();
    m_colour->stop();
    m_flight->setFrameRange(from, to);
    m_colour->setFrameRange(colourFrom, colourTo);
    m_flight->start();
    m_colour->start();
}

void MyImgAnimation::playOpen()
{
    m_closing = false;
    if (m_byY)
        play(m_start.y(), m_end.y(), 300, 0);
    else
        play(m_start.x(), m_end.x(), 300, 0);
}

void MyImgAnimation::playClose()
{
    m_closing = true;
    // The colour starts below 0 to keep the background black for the first part of the flight.
    if (m_byY)
        play(m_end.y(), m_start.y(), -150, 255);
    else
        play(m_end.x(), m_start.x(), -150, 255);
}

void MyImgAnimation::animation_slots(int value)
{
    if (m_byY) {
        int x = m_k == 0 ? m_end.x() : int((value - m_m) / m_k);
        if (x < 0 || x > width())
            x = 0;
        m_pos = QPoint(x, value);
    } else {
        int y = m_k == 0 ? m_end.y() : int(m_k * value + m_m);
        if (y < 0 || y > height())
            y = 0;
        m_pos = QPoint(value, y);
    }
    update();
}

void MyImgAnimation::backgroundColor_slots(int value)
{
    if (value > 255) {
        m_color = Qt::transparent;
    } else if (!m_closing) {
        // Opening goes from clear to black: 255 has alpha 0, 200 has alpha 55, and 0 is opaque.
        m_color = QColor(value, value, value, 255 - qMax(0, value));
    } else {
        const int c = qMax(value, 0);
        // Closing stays opaque up to 30, then thins out: 100 has alpha 185 and 255 has alpha 30.
        m_color = QColor(c, c, c, qMin(285 - c, 255));
    }
    update();
}

void MyImgAnimation::timeLineFinish_slots()
{
    // hide() still runs on this object after both signals, so a receiver that disposes of it must
    // use deleteLater().
    if (m_closing)
        emit quit_signals();
    emit animationFinish_signals();
    hide();
}

void MyImgAnimation::paintEvent(QPaintEvent *)
{
    if (m_picture.isNull() || m_pos.isNull())
        return;
    QPainter painter(this);
    painter.fillRect(rect(), m_color);
    painter.drawPixmap(m_pos, m_picture);
}
