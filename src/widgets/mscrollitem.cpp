/*
 * Draws a picture and a text over the style-sheet background, each in a rectangle the caller
 * supplies; either one stays undrawn until its rectangle is valid.
 */
#include "mscrollitem.h"

#include <QPainter>
#include <QTextLayout>

MScrollItem::MScrollItem(QWidget *parent) : MScrollAbstractItem(parent) {}

MScrollItem::MScrollItem(const QString &picturePath, QWidget *parent)
    : MScrollAbstractItem(parent), m_pixmap(picturePath)
{
}

// Keeps the target set earlier, so a picture given without one does not show.
void MScrollItem::setPixmap(const QPixmap &pixmap)
{
    m_pixmap = pixmap;
    update();
}

void MScrollItem::setPixmap(const QPixmap &pixmap, const QRect &target)
{
    m_pixmapRect = target;
    setPixmap(pixmap);
}

void MScrollItem::setPixmap(const QString &path)
{
    setPixmap(QPixmap(path));
}

void MScrollItem::setPixmap(const QString &path, const QRect &target)
{
    setPixmap(QPixmap(path), target);
}

void MScrollItem::setText(const QString &text, const QRect &target)
{
    m_text = text;
    m_textRect = target;
    update();
}

void MScrollItem::paintEvent(QPaintEvent *)
{
    paintStyledBackground();
    QPainter painter(this);
    if (!m_pixmap.isNull() && m_pixmapRect.isValid()) {
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawPixmap(m_pixmapRect, m_pixmap);
    }
    if (m_text.isEmpty() || !m_textRect.isValid())
        return;

    // Elide in the middle so the text fills every line of the rectangle but the last.
    const QFontMetricsF fm(font());
    // Whole lines that fit: a height of 50 with a spacing of 20 gives 2. With one line or none the
    // layout is skipped.
    const int lines = fm.lineSpacing() > 0 ? int(m_textRect.height() / fm.lineSpacing()) : 0;
    int total = 0;
    if (lines > 1) {
        QTextLayout layout(m_text, font());
        layout.beginLayout();
        for (int i = 0; i < lines - 1; ++i) {
            QTextLine line = layout.createLine();
            if (!line.isValid())
                break;
            line.setLineWidth(m_textRect.width());
            // Wrapped lines end short of the full width, so their real widths are summed: 90 and
            // 95 in a rectangle 100 wide, plus a full last line, allow 285 before eliding.
            total = int(total + line.naturalTextWidth());
        }
        layout.endLayout();
    }
    const QString shown = fm.elidedText(m_text, Qt::ElideMiddle, total + m_textRect.width());
    painter.setFont(font());
    painter.setPen(palette().color(foregroundRole()));
    painter.drawText(m_textRect, Qt::AlignHCenter | Qt::AlignVCenter | Qt::TextWrapAnywhere, shown);
}
