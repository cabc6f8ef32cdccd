/*
 * Tells a tap from a drag on a picture and paints the pressed state over it. A press fixes the
 * picture's rectangle and starts a possible tap, too much movement cancels it, and the release
 * reports what is left. QLabel draws the picture itself, as a pixmap or a movie.
 */
#include "cvimglabel.h"

#include <QMouseEvent>
#include <QMovie>
#include <QPainter>

namespace {
constexpr int tapTolerance = 5;
double aspectOf(const QSize &size)
{
    return size.height() > 0 ? double(size.width()) / size.height() : 0.0;
}
} // namespace

CvImgLabel::CvImgLabel(QWidget *parent)
    : QLabel(parent)
{
    setAlignment(Qt::AlignCenter);
    setTextFormat(Qt::PlainText);
}

bool CvImgLabel::hasPicture() const
{
    return !pixmap(Qt::ReturnByValue).isNull() || movie();
}

QSize CvImgLabel::pictureSize() const
{
    if (QMovie *m = movie())
        return m->currentPixmap().size();
    const QPixmap picture = pixmap(Qt::ReturnByValue);
    return picture.isNull() ? QSize() : picture.size();
}

void CvImgLabel::mousePressEvent(QMouseEvent *event)
{
    event->ignore();
    if (hasPicture()) {
        const QSize picture = pictureSize();
        // Only a picture much wider in proportion than its label gets its own rectangle: 200 x 50
        // (4.0) in 200 x 100 (2.0) is centred at y 25, so a press at y 10 does not count.
        if (aspectOf(picture) - aspectOf(size()) >= 0.8) {
            m_pictureRect = QRect(QPoint((width() - picture.width()) / 2, (height() - picture.height()) / 2), picture);
        } else {
            m_pictureRect = rect();
        }
        m_pressed = m_pictureRect.contains(event->pos());
    } else {
        m_pressed = true;
    }
    m_moved = false;
    m_pressX = event->pos().x();
    m_pressY = event->pos().y();
    update();
}

void CvImgLabel::mouseMoveEvent(QMouseEvent *event)
{
    event->ignore();
    // Once set, m_moved holds until the next press or release, so returning to the start does not
    // make it a tap again.
    if (!m_moved
        && (qAbs(event->pos().x() - m_pressX) >= tapTolerance || qAbs(event->pos().y() - m_pressY) >= tapTolerance)) {
        m_moved = true;
        update();
    }
}

void CvImgLabel::mouseReleaseEvent(QMouseEvent *event)
{
    if (m_clickable && m_pressed && !m_moved) {
        event->accept();
        // Without a picture the tap is accepted but nothing is emitted.
        if (hasPicture())
            emit clicked_signals();
    } else {
        event->ignore();
    }
    m_pressed = false;
    m_moved = false;
    update();
}

void CvImgLabel::paintEvent(QPaintEvent *event)
{
    QLabel::paintEvent(event);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    if (!hasPicture()) {
        painter.setBrush(QColor(220, 220, 220, 80));
        painter.drawRoundedRect(rect(), 6, 6);
    } else if (isHighlighted()) {
        painter.setBrush(QColor(230, 230, 230, 100));
        painter.drawRect(m_pictureRect);
    }
}
