/*
 * Paints a button entirely by hand from its text, colours and state. setState picks and scales the
 * picture for the state and runs the timer only while loading; each timer tick turns the angle and
 * asks for a repaint, which reads both. A resize runs setState again, so the picture is rescaled
 * from its file and not from an already scaled copy.
 */
#include "mselectbutton.h"

#include <QPainter>
#include <QTimerEvent>
#include <algorithm>

MSelectButton::MSelectButton(const QString &imagePath, QWidget *parent)
    : QPushButton(parent)
    , m_imagePath(imagePath)
{
}

void MSelectButton::setState(int state)
{
    m_state = state;
    const int h = height();
    if (state == Loading) {
        m_arrow = QPixmap(m_imagePath + "loading_small.png");
        if (!m_arrow.isNull())
            m_arrow = m_arrow.scaledToHeight(std::max(1, h / 3), Qt::SmoothTransformation);
        // A repeated call while loading, such as the one from a resize, keeps the current angle so
        // the spinner does not jump back.
        if (!m_timer.isActive()) {
            m_angle = 0;
            m_timer.start(45, this);
        }
    } else {
        m_timer.stop();
        m_arrow = QPixmap(m_imagePath + (state == Open ? "arrow_up.png" : "arrow_down.png"));
        if (!m_arrow.isNull())
            m_arrow = m_arrow.scaledToHeight(std::max(1, h / 6), Qt::SmoothTransformation);
    }
    update();
}

void MSelectButton::reset()
{
    m_text = m_title;
    m_value.clear();
    update();
}

void MSelectButton::timerEvent(QTimerEvent *event)
{
    if (event->timerId() != m_timer.timerId()) {
        QPushButton::timerEvent(event);
        return;
    }
    // 15 degrees every 45 ms makes a full turn in 24 ticks, about 1.1 seconds.
    m_angle = (m_angle + 15) % 360;
    update();
}

void MSelectButton::resizeEvent(QResizeEvent *event)
{
    QPushButton::resizeEvent(event);
    setState(m_state);
}

void MSelectButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const int w = width();
    const int h = height();
    if (m_background.isNull())
        painter.fillRect(rect(), m_fillColor);
    else
        painter.drawPixmap(rect(), m_background);
    const QFontMetrics metrics(font());
    if (!m_text.isEmpty()) {
        painter.setPen(m_textColor);
        // Centres the text in what two arrow widths leave: 300 wide with a 20 arrow and 100 of
        // text starts at 80.
        painter.drawText((w - 2 * m_arrow.width() - metrics.horizontalAdvance(m_text)) / 2,
                         metrics.height() / 3 + h / 2, m_text);
    }
    const QPointF at(w - 2 * m_arrow.width(), (h - m_arrow.height()) / 2);
    if (m_state == Loading) {
        // Moving the origin to the picture's centre makes it spin in place instead of swinging
        // round its corner.
        painter.translate(at + QPointF(m_arrow.width() / 2.0, m_arrow.height() / 2.0));
        painter.rotate(m_angle);
        painter.drawPixmap(QPointF(-m_arrow.width() / 2.0, -m_arrow.height() / 2.0), m_arrow);
    } else {
        painter.drawPixmap(at, m_arrow);
    }
}
