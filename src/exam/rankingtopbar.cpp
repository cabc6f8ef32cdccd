/*
 * Draws its text in the widget's own font, so setFont on the bar also moves the text.
 */
#include "rankingtopbar.h"

#include <QPainter>

RankingTopBar::RankingTopBar(QWidget *parent)
    : QWidget(parent)
{
}

void RankingTopBar::setTitle(const QString &title)
{
    m_title = title;
    update();
}

void RankingTopBar::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QFontMetrics fm = painter.fontMetrics();
    const int x = (width() - fm.horizontalAdvance(m_title)) / 2;
    // A baseline, not a top edge: height 60 with fm.height() 20 gives 40.
    const int y = fm.height() / 2 + height() / 2;
    painter.setPen(Qt::white);
    painter.drawText(x + 1, y + 1, m_title);
    painter.setPen(Qt::black);
    painter.drawText(x, y, m_title);
}
