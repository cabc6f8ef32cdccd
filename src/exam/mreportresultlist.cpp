/*
 * Shows all knowledge points in one widget by computing each row's place from its index and the
 * common row size. setRows fixes the widget's height, and painting then turns the exposed area
 * back into a range of indexes. Pictures are prepared row by row on first need, so a long list
 * costs little until it is scrolled.
 */
#include "mreportresultlist.h"

#include <QFontMetrics>
#include <QPaintEvent>
#include <QPainter>
#include <algorithm>
#include <utility>

MReportResultList::MReportResultList(QWidget *parent)
    : QWidget(parent)
{
}

void MReportResultList::setRows(QVector<MReportResultItem> rows, const QSize &rowSize, const QFont &rowFont,
                                const QFont &parentFont)
{
    m_rows = std::move(rows);
    m_rowSize = rowSize;
    m_rowFont = rowFont;
    m_parentFont = parentFont;
    // Ten rows of 40 make the widget 400 high; an empty list still leaves it 1 high.
    resize(rowSize.width(), std::max(1, rowSize.height() * m_rows.size()));
    update();
}

void MReportResultList::clear()
{
    m_rows.clear();
    update();
}

QRect MReportResultList::rowRect(int index) const
{
    if (index < 0 || index >= m_rows.size())
        return QRect();
    return QRect(QPoint(0, index * m_rowSize.height()), m_rowSize);
}

int MReportResultList::rowAt(const QPoint &pos) const
{
    // The check for a negative y is needed because -5 / 40 is 0 in integer division and would hit
    // the first row. The height check keeps the division below valid.
    if (m_rowSize.height() <= 0 || pos.x() < 0 || pos.x() >= m_rowSize.width() || pos.y() < 0)
        return -1;
    const int index = pos.y() / m_rowSize.height();
    return index < m_rows.size() ? index : -1;
}

QFont MReportResultList::rowFont(int index) const
{
    return m_rows.at(index).isParentPoint() ? m_parentFont : m_rowFont;
}

void MReportResultList::prepare(int index)
{
    MReportResultItem &item = m_rows[index];
    item.updatePixmaps(m_rowSize, QFontMetrics(rowFont(index)).height());
}

const QList<QPixmap> &MReportResultList::rowPixmaps(int index)
{
    // The index must be valid here, as prepare does not check it.
    prepare(index);
    return m_rows.at(index).pixmaps();
}

void MReportResultList::paintEvent(QPaintEvent *event)
{
    const int rowHeight = m_rowSize.height();
    if (m_rows.isEmpty() || rowHeight <= 0)
        return;
    // Only the rows in the region asked for are painted, their pictures prepared when first seen.
    const QRect area = event->rect();
    const int first = std::max(0, area.top() / rowHeight);
    // With rows 40 high, an area from y 85 to 170 paints rows 2 to 4; the upper limit covers an
    // area reaching below the last row.
    const int last = std::min(m_rows.size() - 1, area.bottom() / rowHeight);
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QFontMetrics rowMetrics(m_rowFont);
    const QFontMetrics parentMetrics(m_parentFont);
    for (int i = first; i <= last; ++i) {
        const bool heading = m_rows.at(i).isParentPoint();
        const QFontMetrics &metrics = heading ? parentMetrics : rowMetrics;
        m_rows[i].updatePixmaps(m_rowSize, metrics.height());
        m_rows.at(i).paint(painter, rowRect(i), heading ? m_parentFont : m_rowFont, metrics);
    }
}
