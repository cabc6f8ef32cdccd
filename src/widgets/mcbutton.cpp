/*
 * Paints a button from either a plain picture or a nine-slice frame; the setter called last
 * decides which, through m_stretched. Setters and resizes prepare the pixmap for the current size,
 * so paintEvent() scales only while the button is down. Painting goes from the hover fill through
 * picture and text to the hover outline, each covering what came before.
 */
#include "mcbutton.h"

#include "keptpicture.h"
#include "ninepatch.h"

#include <QPainter>
#include <QResizeEvent>

MCButton::MCButton(QWidget *parent)
    : QPushButton(parent)
{
}

void MCButton::setImage(const QString &path)
{
    m_path = path;
    m_stretched = false;
    m_picture = keptPicture(path);
    if (minimumSize() != size() && !m_picture.isNull() && m_picture.size() != size() && height() != 0)
        m_picture = keptPicture(path, size());   // stretched smoothly once per size
    update();
}

void MCButton::setBackgroundImage(const QString &path)
{
    m_path = path;
    m_stretched = true;
    makeFrame();
    update();
}

void MCButton::makeFrame()
{
    // The frame depends on both path and size, so a change of either has to come through here.
    m_frame = keptNinePatch(m_path, size());
}

void MCButton::setColors(const QColor &normal, const QColor &pressed)
{
    m_normalColor = normal;
    m_pressedColor = pressed.isValid() ? pressed : normal;
    update();
}

void MCButton::setHoverColor(const QColor &color)
{
    m_hoverColor = color;
    update();
}

void MCButton::enterEvent(QEvent *event)
{
    QPushButton::enterEvent(event);
    m_hovered = true;
    update();
}

void MCButton::leaveEvent(QEvent *event)
{
    QPushButton::leaveEvent(event);
    m_hovered = false;
    update();
}

void MCButton::resizeEvent(QResizeEvent *event)
{
    QPushButton::resizeEvent(event);
    if (m_stretched) {
        makeFrame();
    } else if (!m_picture.isNull() && m_picture.size() != size()) {
        // Scaling starts from the file, not from m_picture, so repeated resizes do not add up
        // their blur. An unreadable file or an empty size keeps the last picture.
        QPixmap picture(m_path);
        if (!picture.isNull() && !size().isEmpty())
            m_picture = picture.scaled(size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    }
}

void MCButton::paintEvent(QPaintEvent *)
{
    const int w = width();
    const int h = height();
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    const QRect outline(1, 1, w - 2, h - 2);
    const bool hoverShown = m_hovered && m_hoverColor.alpha() != 0;
    if (hoverShown) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(255, 255, 255, 125));
        painter.drawRoundedRect(outline, 2, 2);
    }

    const QPixmap &picture = m_stretched ? m_frame : m_picture;
    if (!picture.isNull()) {
        if (isDown()) {
            // The division comes first and drops the remainder: a height of 48 gives 4 * 10 = 40,
            // drawn 4 pixels from the top.
            const QPixmap small = picture.scaledToHeight((h / 11) * 10, Qt::SmoothTransformation);
            painter.drawPixmap((w - small.width()) / 2, (h - small.height()) / 2, small);
        } else {
            painter.drawPixmap(0, 0, picture);
        }
    }

    if (!text().isEmpty()) {
        QFont f = font();
        if (isDown()) {
            // A font set in points reports a pixel size of -1, so whichever unit it uses is
            // reduced by one, and never to zero or below.
            if (f.pixelSize() > 1)
                f.setPixelSize(f.pixelSize() - 1);
            else if (f.pointSizeF() > 1)
                f.setPointSizeF(f.pointSizeF() - 1);
        }
        painter.setFont(f);
        painter.setPen(isDown() ? m_pressedColor : m_normalColor);
        const QFontMetrics fm(f);
        // The y given to drawText is the baseline, so it lies a quarter line below the middle: a
        // height of 40 with line spacing 20 gives 25.
        painter.drawText((w - fm.horizontalAdvance(text())) / 2, fm.lineSpacing() / 4 + h / 2, text());
    }

    if (m_hovered && m_hoverColor.alpha() != 0) {
        painter.setBrush(Qt::NoBrush);
        painter.setPen(m_hoverColor);
        painter.drawRoundedRect(outline, 2, 2);
    }
}
