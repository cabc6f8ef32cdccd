/*
 * Keeps two pictures scaled ahead of painting and draws one of them, or the button's text,
 * depending on the play state. Both setPixmaps() and setDownState() scale by the height the button
 * has at that moment, so give it its final height before calling them. The play state also decides
 * who gets the mouse: at 0 the handlers ignore the events and Qt passes them to the parent.
 */
#include "mrotatebutton.h"

#include <QMouseEvent>
#include <QPainter>

MRotateButton::MRotateButton(QWidget *parent)
    : QPushButton(parent)
{
}

// The picture scaled to a height of (button height / of) x parts when its height differs.
QPixmap MRotateButton::scaledTo(const QPixmap &picture, double parts, double of) const
{
    if (picture.isNull() || picture.height() == height())
        return picture;
    // At a height of 60, 11 parts of 15 give 60 / 15 * 11 = 44; the width follows in proportion.
    return picture.scaledToHeight(int(height() / of * parts), Qt::SmoothTransformation);
}

void MRotateButton::setPixmaps(const QString &first, const QString &second)
{
    const QPixmap a(first);
    const QPixmap b(second);
    // A path that does not load leaves the earlier picture in place.
    if (!a.isNull())
        m_first = scaledTo(a, 11, 15);
    if (!b.isNull())
        m_second = scaledTo(b, 11, 15);
    update();
}

void MRotateButton::setDownState(int state)
{
    const QString folder = QStringLiteral(":/appsdes/icon/");
    if (state >= 0 && state <= 2) {
        m_first = QPixmap(folder + "loading1_bg.png");
        m_second = scaledTo(QPixmap(folder + "loading2_stop_bg.png"), 11, 14);
    } else if (state == 3) {
        m_first = QPixmap();
        m_progress = 0;
    } else if (state == 4) {
        m_first = QPixmap(folder + "down_icon.png");
        m_progress = 0;
    }
    m_downState = state;
    // A button 70 high gets a picture 45 high in state 4 and 60 in the others; the null picture of
    // state 3 passes through unchanged.
    m_first = scaledTo(m_first, state == 4 ? 9 : 12, 14);
    update();
}

void MRotateButton::setPlayState(int state)
{
    m_playState = state;
    update();
}

void MRotateButton::setColor(const QColor &color)
{
    m_textColor = color;
    update();
}

void MRotateButton::setProgress(float progress)
{
    m_progress = int(progress);
    update();
}

void MRotateButton::mousePressEvent(QMouseEvent *event)
{
    if (m_playState == 0) {
        event->ignore();
        return;
    }
    QPushButton::mousePressEvent(event);
}

void MRotateButton::mouseReleaseEvent(QMouseEvent *event)
{
    if (m_playState == 0) {
        event->ignore();
        return;
    }
    QPushButton::mouseReleaseEvent(event);
}

void MRotateButton::mouseMoveEvent(QMouseEvent *event)
{
    if (m_playState == 0) {
        event->ignore();
        return;
    }
    QPushButton::mouseMoveEvent(event);
}

void MRotateButton::paintEvent(QPaintEvent *)
{
    const int w = width();
    const int h = height();
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    if (m_playState == 1 || m_playState == 2) {
        QPixmap picture = m_playState == 1 ? m_first : m_second;
        if (picture.isNull())
            return;
        // Shrinks a local copy, so repeated paints while held down do not add up: 44 becomes 38.
        if (isDown())
            picture = picture.scaledToHeight(int(picture.height() / 15.0 * 13), Qt::SmoothTransformation);
        painter.drawPixmap((w - picture.width()) / 2, (h - picture.height()) / 2, picture);
        return;
    }
    const QFontMetrics fm(font());
    const int x = (w - fm.horizontalAdvance(text())) / 2 + 1;
    const int y = fm.height() / 2 + h / 2 + 1;
    // The shadow uses the inverted text colour, white under black, and must be drawn first so the
    // text covers it.
    painter.setPen(QColor(255 - m_textColor.red(), 255 - m_textColor.green(), 255 - m_textColor.blue()));
    painter.drawText(x, y, text());
    painter.setPen(m_textColor);
    painter.drawText(x - 1, y - 1, text());
}
