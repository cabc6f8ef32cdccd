#include "mlistitem.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>

namespace {
QColor inverse(const QColor &c)
{
    return QColor(255 - c.red(), 255 - c.green(), 255 - c.blue(), 255);
}

QPixmap colourSquare(const QColor &colour, int side)
{
    QPixmap pixmap(qMax(1, side), qMax(1, side));
    pixmap.fill(colour);
    return pixmap;
}
}

MListItem::MListItem(QWidget *parent) : QWidget(parent)
{
    reset();
}

void MListItem::setItemSize(const QSize &size)
{
    resize(size);
    m_itemSize = size;
}

void MListItem::setText(const QString &text, bool bold)
{
    m_text = text;
    if (bold) {
        QFont f = font();
        f.setWeight(75);
        setFont(f);
    }
    update();
}

void MListItem::setTextColor(const QColor &normal, const QColor &pressed)
{
    m_textColor = normal;
    m_pressedTextColor = pressed;
    update();
}

void MListItem::setSelectedTextColor(const QColor &color)
{
    m_selectedTextColor = color;
}

void MListItem::setLineColor(const QColor &color)
{
    m_lineColor = color;
    update();
}

void MListItem::setBackgroundColor(const QColor &normal, const QColor &pressed)
{
    m_bgColor = normal;
    m_pressedBgColor = pressed;
    m_tiled = true;
    if (normal.isValid())
        m_normalBg = colourSquare(normal, height());
    if (pressed.isValid())
        m_pressedBg = colourSquare(pressed, height());
    update();
}

void MListItem::setBackgroundPixmap(const QString &normalPath, const QString &pressedPath)
{
    m_tiled = false;
    QPixmap normal(normalPath);
    QPixmap pressed(pressedPath);
    if (!normal.isNull())
        m_normalBg = size().isEmpty() ? normal : normal.scaled(size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    if (!pressed.isNull())
        m_pressedBg = size().isEmpty() ? pressed : pressed.scaled(size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    update();
}

void MListItem::setTiledBackground(const QString &normalPath, const QString &pressedPath)
{
    m_tiled = true;
    QPixmap normal(normalPath);
    QPixmap pressed(pressedPath);
    if (!normal.isNull())
        m_normalBg = height() > 0 ? normal.scaledToHeight(height(), Qt::SmoothTransformation) : normal;
    if (!pressed.isNull())
        m_pressedBg = height() > 0 ? pressed.scaledToHeight(height(), Qt::SmoothTransformation) : pressed;
    update();
}

void MListItem::setSelectedPixmap(const QString &path)
{
    m_selectedBg = QPixmap(path);
    update();
}

void MListItem::setIcon(const QString &path, int size, int alignment)
{
    m_iconSize = size != 0 ? size : m_itemSize.height() * 2 / 3;
    QPixmap icon(path);
    m_icon = (icon.isNull() || m_iconSize <= 0) ? QPixmap() : icon.scaledToWidth(m_iconSize, Qt::SmoothTransformation);
    m_iconSet = true;
    m_iconAlignment = alignment;
    update();
}

void MListItem::setRightPixmap(const QString &path, int width)
{
    m_rightWidth = width != 0 ? width : m_itemSize.height() * 2 / 3;
    QPixmap picture(path);
    m_rightPixmap = (picture.isNull() || m_rightWidth <= 0) ? QPixmap() : picture.scaledToWidth(m_rightWidth, Qt::SmoothTransformation);
    m_rightSet = true;
    update();
}

void MListItem::setMargins(int left, int right)
{
    m_leftMargin = left;
    m_rightMargin = right == -1 ? left : right;
    update();
}

void MListItem::margins(int &left, int &right) const
{
    left = m_leftMargin;
    right = m_rightMargin;
}

void MListItem::setSpacing(int spacing)
{
    m_spacing = spacing;
    update();
}

void MListItem::setTextLines(int lines)
{
    m_textLines = lines;
    update();
}

void MListItem::setSwipeEnabled(bool enabled)
{
    m_swipeEnabled = enabled;
    update();
}

void MListItem::setNumber(int number)
{
    m_numberText = QString::number(number);
    update();
}

void MListItem::setNumberVisible(bool visible, int number)
{
    // Only the left margin makes room for the badge; the right margin stays as it was, so
    // hiding the badge with the same number restores both margins exactly.
    m_badgeWidth = 2 * fontMetrics().horizontalAdvance(QString::number(number));
    if (visible) {
        setMargins(m_leftMargin + m_badgeWidth, m_rightMargin);
    } else {
        const int width = m_badgeWidth;
        m_badgeWidth = 0;
        setMargins(m_leftMargin - width, m_rightMargin);
    }
    update();
}

void MListItem::setSelected(bool selected)
{
    m_selected = selected;
    update();
}

void MListItem::reset()
{
    m_normalBg = QPixmap();
    m_pressedBg = QPixmap();
    m_icon = QPixmap();
    m_text.clear();
    m_tiled = m_pressed = m_moved = m_selected = m_iconSet = m_rightSet = false;
    m_badgeWidth = 0;
    m_iconAlignment = Qt::AlignVCenter;
    m_textColor = QColor();
    m_pressedTextColor = QColor();
    setBackgroundColor(Qt::white, QColor(200, 200, 200));
}

void MListItem::clicked_slots()
{
    emit clicked_signals();
}

void MListItem::mousePressEvent(QMouseEvent *event)
{
    event->ignore();
    m_pressed = true;
    m_moved = false;
    m_pressPos = event->pos();
    update();
    QWidget::mousePressEvent(event);
}

void MListItem::mouseMoveEvent(QMouseEvent *event)
{
    event->ignore();
    if (m_pressed) {
        const QPoint d = event->pos() - m_pressPos;
        const int drag = QApplication::startDragDistance();
        if (m_swipeEnabled && qAbs(d.x()) >= 6 * drag && qAbs(d.y()) <= 2 * drag) {
            emit leftRightMove_signals();
            m_pressed = false;
            m_moved = true;
        }
        if (!m_moved && (qAbs(d.x()) >= drag || qAbs(d.y()) >= drag)) {
            m_moved = true;
            update();
        }
    }
    QWidget::mouseMoveEvent(event);
}

void MListItem::mouseReleaseEvent(QMouseEvent *event)
{
    event->ignore();
    const bool click = m_pressed && !m_moved;
    m_pressed = m_moved = false;
    update();
    if (click)
        emit clicked_signals();
    QWidget::mouseReleaseEvent(event);
}

void MListItem::resizeEvent(QResizeEvent *event)
{
    if (m_itemSize.width() < 1 || m_itemSize.height() < 1)
        m_itemSize = size();
    rescaleBackgrounds();
    QWidget::resizeEvent(event);
}

void MListItem::rescaleBackgrounds()
{
    if (height() <= 0 || width() <= 0)
        return;
    for (QPixmap *bg : {&m_normalBg, &m_pressedBg}) {
        if (bg->isNull())
            continue;
        if (m_tiled) {
            if (bg->height() != height())
                *bg = bg->scaledToHeight(height(), Qt::SmoothTransformation);
        } else {
            *bg = bg->scaled(size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        }
    }
}

QColor MListItem::textPenColor(bool highlighted) const
{
    if (highlighted) {
        if (m_selected && m_selectedTextColor.isValid())
            return m_selectedTextColor;
        if (m_pressedTextColor.isValid())
            return m_pressedTextColor;
        if (m_pressedBgColor.isValid())
            return inverse(m_pressedBgColor);
        return Qt::black;
    }
    if (m_textColor.isValid())
        return m_textColor;
    if (m_bgColor.isValid() && m_bgColor != QColor(Qt::transparent))
        return inverse(m_bgColor);
    return Qt::black;
}

void MListItem::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const int w = width();
    const int h = height();
    const QRect all(0, 0, w, h);
    auto centred = [&](const QPixmap &p) { painter.drawPixmap((w - p.width()) / 2, (h - p.height()) / 2, p); };

    bool highlighted = true;
    if (m_selected && !m_selectedBg.isNull()) {
        painter.drawPixmap(all, m_selectedBg);
    } else if (m_selected || (m_pressed && !m_moved)) {
        if (!m_pressedBg.isNull()) {
            if (m_tiled)
                painter.drawTiledPixmap(all, m_pressedBg);
            else
                centred(m_pressedBg);
        } else if (!m_normalBg.isNull()) {
            if (m_tiled)
                painter.drawTiledPixmap(all, m_normalBg);
            else
                painter.drawPixmap(all, m_normalBg);
        }
    } else {
        highlighted = false;
        if (!m_normalBg.isNull()) {
            if (m_tiled)
                painter.drawTiledPixmap(all, m_normalBg);
            else
                centred(m_normalBg);
        }
    }

    if (m_lineColor.isValid()) {
        painter.setPen(m_lineColor);
        painter.drawLine(0, h - 1, w, h - 1);
    }

    int x = m_leftMargin;
    if (!m_icon.isNull() || !m_rightPixmap.isNull()) {
        if (!m_icon.isNull()) {
            const int y = m_iconAlignment == Qt::AlignTop ? m_spacing : (h - m_icon.height()) / 2;
            painter.drawPixmap(x, y, m_icon);
            x += m_spacing + m_iconSize;
        } else if (m_iconSet) {
            x += m_spacing + m_iconSize;
        }
        if (!m_rightPixmap.isNull())
            painter.drawPixmap(w - m_rightMargin - m_rightWidth, (h - m_rightPixmap.height()) / 2, m_rightPixmap);
    } else if (m_iconSet) {
        const QColor bg = m_bgColor.isValid() ? m_bgColor : QColor(Qt::white);
        painter.setPen(QColor(255 - bg.red(), 255 - bg.green(), 255 - bg.blue(), 80));
        painter.drawRoundedRect(x, (h - m_iconSize) / 2, m_iconSize, m_iconSize, 3, 3);
        x += m_spacing + m_iconSize;
    }

    if (m_text.isEmpty())
        return;
    const QColor pen = textPenColor(highlighted);

    if (m_badgeWidth > 0) {
        QFont badgeFont = font();
        badgeFont.setWeight(75);
        if (badgeFont.pixelSize() > 0)
            badgeFont.setPixelSize(badgeFont.pixelSize() + 2);
        else
            badgeFont.setPointSizeF(badgeFont.pointSizeF() + 1.5);
        painter.setFont(badgeFont);
        painter.setPen(pen);
        const QFontMetrics bm(badgeFont);
        const int tx = m_leftMargin - m_badgeWidth + (m_badgeWidth - bm.horizontalAdvance(m_numberText)) / 2;
        painter.drawText(tx, bm.height() / 4 + h / 2, m_numberText);
    }

    painter.setFont(font());
    painter.setPen(pen);
    const QFontMetrics fm(font());
    const int ls = qMax(1, fm.lineSpacing());
    const int textWidth = w - m_rightMargin - (m_rightSet ? m_rightWidth : 0) - x;
    if (textWidth <= 0)
        return;   // no room left beside the margins, badge and pictures
    int lines = m_textLines > 0 ? m_textLines : qMax(1, (h - ls) / ls);
    const int needed = qMax(1, fm.horizontalAdvance(m_text) / textWidth + 1);
    if (m_textLines == 0 && needed < lines)
        lines = needed;
    const QString shown = fm.elidedText(m_text, Qt::ElideRight, qMax(0, (textWidth - ls) * lines));
    const int top = (lines % 2 == 0) ? h / 2 - ls * (lines / 2) : h / 2 - ls * ((lines - 1) / 2) - ls / 2;
    painter.drawText(QRect(x, top, textWidth, ls * lines), Qt::TextWordWrap, shown);
}
