/*
 * Turns one knowledge point's record into a painted row. updatePixmaps gets the pictures for a
 * given row size and bar height from the pixmap cache, and paint draws with whatever is prepared,
 * falling back to plain colours when there are none. Both take the bar's length from barWidth, so
 * the value picture is made at the width it is drawn in.
 */
#include "mreportresultitem.h"

#include "keptpicture.h"
#include "ninepatch.h"

#include <QFontMetrics>
#include <QPainter>
#include <algorithm>

QString MReportResultItem::percentText(double percentage)
{
    // Three significant digits without trailing zeros: 66.667 gives "66.7%" and 50 gives "50%".
    return QString::number(percentage, 'g', 3) + QLatin1Char('%');
}

void MReportResultItem::setImagePaths(const QStringList &paths)
{
    if (paths == m_paths)
        return;
    m_paths = paths;
    m_pixmaps.clear();
    // No real bar height is -1, so the next updatePixmaps cannot mistake the old preparation for a
    // current one.
    m_preparedBar = -1;
}

namespace {
// A width from a ratio the service sent: not clamped (a bar may run long), but kept to a size
// a pixmap can have.
int barWidth(double ratio, double full)
{
    const double width = ratio * full;
    // Written as a negation so that NaN gives 0 as well.
    if (!(width > 0))
        return 0;
    // With full at 440 a ratio of 1.5 gives 660; the cap there is 3521, which also keeps the
    // conversion to int in range.
    return int(std::min(width, 8.0 * full + 1));
}

// The rows of a page share their pictures: two backgrounds, two bar frames and a value bar per
// width. Each is made once per picture and size and kept in the pixmap cache.
QPixmap sharedPixmap(const QString &path, const QSize &size, bool ninePatch)
{
    if (!ninePatch)
        return size.isEmpty() ? QPixmap() : keptPicture(path, size);
    return keptNinePatch(path, size);
}
} // namespace

void MReportResultItem::updatePixmaps(const QSize &rowSize, int barHeight)
{
    if (m_paths.size() < 3)
        return;
    if (rowSize == m_preparedSize && barHeight == m_preparedBar && m_pixmaps.size() == 3)
        return;
    m_pixmaps.clear();
    const double b = 0.44 * rowSize.width();
    m_pixmaps.append(sharedPixmap(m_paths.at(0), rowSize, false));
    m_pixmaps.append(sharedPixmap(m_paths.at(1), QSize(std::max(1, int(b)), barHeight), true));
    // At least 1 wide, so a ratio of 0 still fills the third place in the list; paint skips
    // drawing it.
    m_pixmaps.append(sharedPixmap(m_paths.at(2), QSize(std::max(1, barWidth(m_ratio, b)), barHeight), true));
    m_preparedSize = rowSize;
    m_preparedBar = barHeight;
}

void MReportResultItem::paint(QPainter &painter, const QRect &rect, const QFont &font,
                              const QFontMetrics &metrics) const
{
    const int left = rect.x();
    const int top = rect.y();
    const int w = rect.width();
    const int hRow = rect.height();
    if (m_pixmaps.isEmpty())
        painter.fillRect(rect, m_fill);
    else
        painter.drawPixmap(left, top, m_pixmaps.at(0));

    painter.setFont(font);
    // The name gets 47% of the width, the bar 44% and the percentage the rest: 470, 440 and 90 for
    // a row 1000 wide.
    const double s = 0.47 * w;
    const double b = 0.44 * w;
    const int h = metrics.height();
    painter.setPen(QColor(61, 71, 80));
    const int room = int(s - 20);
    if (metrics.horizontalAdvance(m_name) <= s - 20) {
        painter.drawText(left + 20, top + h / 2 + hRow / 2, metrics.elidedText(m_name, Qt::ElideRight, room));
    } else {
        // A name too long for one line wraps, elided to twice the room so that it fits about two
        // lines.
        painter.drawText(QRect(left + 20, top + hRow / 2 - h, room, 2 * metrics.lineSpacing()), Qt::TextWordWrap,
                         metrics.elidedText(m_name, Qt::ElideRight, 2 * room));
    }
    if (m_parent)
        return;

    const int y0 = top + hRow / 2 - h / 2;
    const int valueWidth = barWidth(m_ratio, b);
    if (m_pixmaps.size() >= 3) {
        painter.drawPixmap(QRect(left + int(s), y0, int(b), h), m_pixmaps.at(1));
        if (valueWidth > 0)
            painter.drawPixmap(QRect(left + int(s), y0, valueWidth, h), m_pixmaps.at(2));
    } else {
        painter.setPen(Qt::NoPen);
        painter.fillRect(QRect(left + int(s), y0, int(b), h), m_barColor);
        painter.fillRect(QRect(left + int(s), y0, valueWidth, h), QColor("#498af3"));
    }
    painter.setPen(QColor(146, 146, 146));
    const QString text = percentText();
    painter.drawText(left + int(((w - s - b) - metrics.horizontalAdvance(text)) * 0.5 + b + s), top + h / 2 + hRow / 2,
                     text);
}
