/*
 * Draws a category name beside a small icon at one edge of the page. The constructor fixes the
 * font from the shared text size; setText then derives the height from that font and chooses the
 * side, which paintEvent only reads.
 */
#include "conttypewidget.h"

#include "contglobals.h"

#include <QFontMetrics>
#include <QPainter>
#include <QRandomGenerator>

ContTypeWidget::ContTypeWidget(QWidget *parent)
    : QWidget(parent)
    , m_icon(QStringLiteral(":/contview_new_qrc/type.png"))
{
    resize(parent ? parent->width() : 0, 30);
    QFont f = parent ? parent->font() : font();
    f.setPixelSize(qMax(1, g_contFontSize));
    f.setWeight(75);
    setFont(f);
}

int ContTypeWidget::heightForFont(int fontHeight)
{
    // The division comes first: 46 gives 15 * 4 = 60, while 45 stays at 45.
    return fontHeight < 46 ? 45 : fontHeight / 3 * 4;
}

void ContTypeWidget::setText(const QString &text)
{
    m_text = text;
    resize(width(), heightForFont(QFontMetrics(font()).height()));
    // Only a badge as wide as its parent draws a side; a narrower one goes left. A side set by
    // setRightAligned is replaced here, so it has to be set after the text.
    if (parentWidget() && width() == parentWidget()->width())
        m_rightAligned = int(contRandom().bounded(2));
    else
        m_rightAligned = 0;
    update();
}

void ContTypeWidget::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QFontMetrics metrics(font());
    const int W = width(), H = height();
    const int tw = metrics.horizontalAdvance(m_text);
    const int fh = metrics.height();
    // The font's height is centred and its lower edge used as baseline: H 60 and fh 40 give 10 +
    // 40 = 50.
    const int baseline = (H - fh) / 2 + fh;
    const int iconY = (H - m_icon.height()) / 2;
    painter.setPen(palette().color(QPalette::WindowText));
    if (m_rightAligned) {
        painter.drawPixmap(W - tw - m_icon.width() - 10, iconY, m_icon);
        painter.drawText(W - tw - 10, baseline, m_text);
    } else {
        painter.drawPixmap(10, iconY, m_icon);
        painter.drawText(m_icon.width() + 10, baseline, m_text);
    }
}
