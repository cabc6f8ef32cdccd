/*
 * Stores the pieces of a row's bottom line and paints them over what MListItem has drawn. Setters
 * only change state and request a repaint; paintEvent then draws either the checkbox or the label,
 * value and date. Check mode also widens the right margin by the checkbox's width.
 */
#include "tpanotesitem.h"

#include <QFontMetrics>
#include <QPainter>

namespace {
const int kRightMargin = 10;
const QString kSeparator = QStringLiteral("@");
}

TpaNotesItem::TpaNotesItem(const QString &imageDir, QWidget *parent)
    : MListItem(parent)
    , m_imageDir(imageDir)
{
    setMargins(m_leftMargin, kRightMargin);
    setTextLines(1);
}

void TpaNotesItem::setInfo(const QString &info, const QString &date)
{
    // "05:10@Voice" gives value "05:10" and label "Voice"; without "@" the label is empty, and
    // text after a second "@" is dropped.
    m_value = info.section(kSeparator, 0, 0);
    m_label = info.section(kSeparator, 1, 1);
    m_dateText = date;
    update();
}

void TpaNotesItem::setCheckMode(bool on)
{
    m_checkMode = on;
    // Entering or leaving check mode drops an earlier tick.
    m_checked = false;
    if (on) {
        m_checkbox = QPixmap(m_imageDir + QStringLiteral("checkbox.png"));
        setMargins(m_leftMargin, m_checkbox.width() + kRightMargin);
    } else {
        setMargins(m_leftMargin, kRightMargin);
    }
    update();
}

void TpaNotesItem::setChecked(bool on)
{
    m_checked = on;
    m_checkbox = QPixmap(m_imageDir + (on ? QStringLiteral("checkboxChecked.png") : QStringLiteral("checkbox.png")));
    update();
}

void TpaNotesItem::reset()
{
    MListItem::reset();
    m_checked = false;
    m_checkMode = false;
    setMargins(m_leftMargin, kRightMargin);
    m_value.clear();
    m_dateText.clear();
}

QFont TpaNotesItem::infoFont() const
{
    QFont f = font();
    // pixelSize() is -1 for a font set in points, so that case shrinks the point size instead: 16
    // px becomes 13, 12 pt becomes 10.
    if (f.pixelSize() > 3)
        f.setPixelSize(f.pixelSize() - 3);
    else if (f.pointSizeF() > 3)
        f.setPointSizeF(f.pointSizeF() - 2);
    return f;
}

int TpaNotesItem::infoLeft() const
{
    int x = m_leftMargin;
    if (!m_icon.isNull())
        x += m_icon.width() + 2 * m_leftMargin;
    return x;
}

QString TpaNotesItem::shownDate(const QFontMetrics &metrics, const QString &label, const QString &value,
                                const QString &date, int available)
{
    if (metrics.horizontalAdvance(label + QLatin1Char(' ') + value + date) < available)
        return date;
    // Searching from index 1 skips a leading "-". "2024-03-05 10:20:30" becomes "03-05 10:20:30",
    // which is not measured again.
    const int dash = date.indexOf(QLatin1Char('-'), 1);
    if (dash > 0)
        return date.mid(dash + 1);
    return date.section(QLatin1Char(' '), 0, 0);
}

QString TpaNotesItem::shownDate() const
{
    return shownDate(QFontMetrics(infoFont()), m_label, m_value, m_dateText,
                     width() - m_rightMargin - infoLeft());
}

void TpaNotesItem::paintEvent(QPaintEvent *event)
{
    MListItem::paintEvent(event);
    QPainter painter(this);
    if (m_checkMode) {
        // With a 40 pixel box and a right margin of 50, x is width - 20 - 25, leaving 5 pixels at
        // the right edge.
        if (!m_checkbox.isNull())
            painter.drawPixmap(width() - m_checkbox.width() / 2 - m_rightMargin / 2,
                               height() - m_checkbox.height() - 5, m_checkbox);
        return;
    }
    const QFont f = infoFont();
    const QFontMetrics fm(f);
    QColor colour = textPenColor(m_pressed && !m_moved);
    colour.setAlpha(160);
    painter.setFont(f);
    painter.setPen(colour);
    // drawText takes y as the text's baseline, not its top.
    const int y = height() - fm.height() / 2;
    const int x = infoLeft();
    if (!m_value.isEmpty())
        painter.drawText(x, y, m_label + QLatin1Char(' ') + m_value);
    const QString date = shownDate();
    painter.drawText(width() - m_rightMargin - fm.horizontalAdvance(date), y, date);
}
