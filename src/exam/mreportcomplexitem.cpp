/*
 * Paints one table row by hand: setRow splits the text into parts, and paintEvent draws them at
 * the x positions given through setColumns. Nothing is painted, not even the fill, until at least
 * four positions are set.
 */
#include "mreportcomplexitem.h"

#include <QFontMetrics>
#include <QPainter>

MReportComplexItem::MReportComplexItem(QWidget *parent)
    : QWidget(parent)
{
}

void MReportComplexItem::setRow(const QString &number, const QString &row)
{
    m_number = number;
    // Number "3" and row "Maths@Book@Grade 5@80%" become "3.Maths", "Book", "Grade 5" and "80%".
    m_parts = (number + QLatin1Char('.') + row).split(QLatin1Char('@'));
    update();
}

void MReportComplexItem::paintEvent(QPaintEvent *)
{
    if (m_columns.size() < 4)
        return;
    QPainter painter(this);
    painter.fillRect(rect(), m_fill);
    const QFontMetrics metrics(font());
    const int baseline = metrics.height() / 3 + height() / 2;
    for (int i = 0; i < m_parts.size() && i < m_columns.size(); ++i) {
        const int x = m_columns.at(i);
        // A column reaches to the start of the next one, the last to the right edge: at x = 600 in
        // a row 800 wide it gets 200.
        const int d = (i + 1 < m_columns.size() ? m_columns.at(i + 1) : width()) - x;
        painter.setPen(i < 3 ? QColor(61, 70, 81) : QColor(242, 77, 77));
        const QString &part = m_parts.at(i);
        if (i == 0) {
            painter.drawText(x + m_indent, baseline, metrics.elidedText(part, Qt::ElideRight, d - m_indent));
        } else {
            // Centred by the full width, so a long text that is cut may start left of its column.
            painter.drawText(x + (d - metrics.horizontalAdvance(part)) / 2, baseline,
                             metrics.elidedText(part, Qt::ElideRight, d));
        }
    }
}
