#include "mlistitem.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QRegularExpression>

namespace {
QColor inverse(const QColor &c)
{
    return QColor(255 - c.red(), 255 - c.green(), 255 - c.blue(), 255);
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
    if (normal.isValid()) {
        m_normalFill = normal;
        m_normalSource = QPixmap();
    }
    if (pressed.isValid()) {
        m_pressedFill = pressed;
        m_pressedSource = QPixmap();
    }
    m_bgBuiltFor = QSize();
    update();
}

void MListItem::setBackgroundPixmap(const QString &normalPath, const QString &pressedPath)
{
    m_tiled = false;
    setBackgroundSources(normalPath, pressedPath);
}

void MListItem::setTiledBackground(const QString &normalPath, const QString &pressedPath)
{
    m_tiled = true;
    setBackgroundSources(normalPath, pressedPath);
}

// The pictures are kept as loaded; they are scaled to the row when it is first painted at
// its real size (rows are made at a default size and resized by their list).
void MListItem::setBackgroundSources(const QString &normalPath, const QString &pressedPath)
{
    const QPixmap normal(normalPath);
    const QPixmap pressed(pressedPath);
    if (!normal.isNull()) {
        m_normalSource = normal;
        m_normalFill = QColor();
    }
    if (!pressed.isNull()) {
        m_pressedSource = pressed;
        m_pressedFill = QColor();
    }
    m_bgBuiltFor = QSize();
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
    m_normalBg = m_pressedBg = m_normalSource = m_pressedSource = QPixmap();
    m_normalFill = m_pressedFill = QColor();
    m_bgBuiltFor = QSize();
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
    QWidget::resizeEvent(event);
}

void MListItem::buildBackgrounds()
{
    if (m_bgBuiltFor == size())
        return;
    m_bgBuiltFor = size();
    const auto build = [this](const QPixmap &source) {
        if (source.isNull() || height() <= 0 || width() <= 0)
            return source;
        if (m_tiled)
            return source.height() == height() ? source : source.scaledToHeight(height(), Qt::SmoothTransformation);
        return source.size() == size() ? source : source.scaled(size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    };
    m_normalBg = build(m_normalSource);
    m_pressedBg = build(m_pressedSource);
}

void MListItem::drawBackground(QPainter &painter, bool pressed)
{
    const QColor &fill = pressed ? m_pressedFill : m_normalFill;
    const QPixmap &picture = pressed ? m_pressedBg : m_normalBg;
    const QRect all = rect();
    if (fill.isValid())
        painter.fillRect(all, fill);
    else if (m_tiled)
        painter.drawTiledPixmap(all, picture);
    else
        painter.drawPixmap((width() - picture.width()) / 2, (height() - picture.height()) / 2, picture);
}

QStringList MListItem::writtenLines(const QString &text)
{
    static const QRegularExpression breaks(QStringLiteral("\\r\\n|[\\r\\n]"));
    return text.split(breaks);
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
    buildBackgrounds();
    const bool hasNormal = m_normalFill.isValid() || !m_normalBg.isNull();
    const bool hasPressed = m_pressedFill.isValid() || !m_pressedBg.isNull();

    bool highlighted = true;
    if (m_selected && !m_selectedBg.isNull()) {
        painter.drawPixmap(all, m_selectedBg);
    } else if (m_selected || (m_pressed && !m_moved)) {
        if (hasPressed)
            drawBackground(painter, true);
        else if (hasNormal)
            drawBackground(painter, false);
    } else {
        highlighted = false;
        if (hasNormal)
            drawBackground(painter, false);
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
    const QStringList written = writtenLines(m_text);
    int needed = 0;
    for (const QString &line : written)
        needed += fm.horizontalAdvance(line) / textWidth + 1;
    if (m_textLines == 0 && needed < lines)
        lines = needed;
    const QString shown = fm.elidedText(written.join(QLatin1Char('\n')), Qt::ElideRight,
                                        qMax(0, (textWidth - ls) * lines));
    const int top = (lines % 2 == 0) ? h / 2 - ls * (lines / 2) : h / 2 - ls * ((lines - 1) / 2) - ls / 2;
    painter.drawText(QRect(x, top, textWidth, ls * lines), Qt::TextWordWrap, shown);
}
