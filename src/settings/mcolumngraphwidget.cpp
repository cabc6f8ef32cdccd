/*
 * Redraws the whole chart from m_shares at each paint event: the baseline, then per share a white
 * frame, a blue fill inside it and the label on top. setShares only stores the list and asks for a
 * repaint, so several calls in a row may end in one drawing. Both constructors do no more than
 * settle the two scale factors.
 */
#include "mcolumngraphwidget.h"

#include "screenscaledata.h"

#include <QPainter>

MColumnGraphWidget::MColumnGraphWidget(QWidget *parent)
    : QWidget(parent)
{
    const ScreenScaleData scale = ScreenScaleData::fromDpiPerAxis(
        ScreenScaleData::desktopDpiX(), ScreenScaleData::desktopDpiY(), ScreenScaleData::desktopSize());
    m_sx = scale.xScale;
    m_sy = scale.yScale;
}

MColumnGraphWidget::MColumnGraphWidget(double xScale, double yScale, QWidget *parent)
    : QWidget(parent)
    , m_sx(xScale)
    , m_sy(yScale)
{
}

void MColumnGraphWidget::setShares(const QList<double> &shares)
{
    m_shares = shares;
    update();
}

QString MColumnGraphWidget::shareText(double share)
{
    // The 'g' format drops trailing zeros and keeps six significant digits: 0.125 gives "12.5%", a
    // third gives "33.3333%".
    return QStringLiteral("%1%").arg(QString::number(share * 100, 'g', 6));
}

void MColumnGraphWidget::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const double W = width();
    const double H = height();
    const int baseline = int(H - 4 * m_sy);
    painter.setPen(QPen(Qt::gray, int(4 * m_sx)));
    painter.drawLine(QPointF(0, baseline), QPointF(W, baseline));
    const int n = m_shares.size();
    // Leaving here keeps the baseline alone on an empty chart and avoids dividing by zero below.
    if (n == 0)
        return;
    const double slot = W / n;
    QFont font = this->font();
    font.setPixelSize(std::max(1, int(40 * m_sx)));
    for (int i = 0; i < n; ++i) {
        // Only the bar is clamped; the label gets the share as stored, so 1.2 draws a full bar
        // marked "120%".
        const double v = qBound(0.0, m_shares.at(i), 1.0);
        // The 100 units held back leave room for the label over a full bar. With height 500,
        // factor 1 and share 0.5, b is 200 and the frame runs from 296 to 496, the baseline.
        const double b = (H - 100 * m_sy) * v;
        const int x = int(20 * m_sx + i * slot);
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(Qt::white, int(4 * m_sy)));
        painter.drawRect(QRectF(x, H - b - 4 * m_sy, int(slot - 40 * m_sy), b));
        // The fill sits 2 units inside the frame on each side; max() stops a share near 0 from
        // giving it a negative height.
        painter.fillRect(QRectF(int(20 * m_sx + i * slot + 2 * m_sy), H - b - 2 * m_sy,
                                int(slot - 44 * m_sy), std::max(0.0, b - 4 * m_sy)),
                         QColor(95, 182, 235));
        painter.setPen(QPen(Qt::white, int(4 * m_sx)));
        painter.setFont(font);
        painter.drawText(QRectF(x, H - b - 44 * m_sy, int(slot - 40 * m_sy), 40 * m_sy),
                         Qt::AlignCenter, shareText(m_shares.at(i)));
    }
}
