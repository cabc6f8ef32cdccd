/*
 * Draws named rows and turns taps into a reported choice. Each paint lays the rows out from the
 * font height, records hit areas for rows not painted before, and then grows the widget if the
 * rows did not fit. A release is matched against those recorded areas, so a row can be tapped only
 * once it has been painted. Taps and calls from code both end in select(), which emits the choice.
 */
#include "vdirlsitem.h"

#include "mglobal.h"
#include "mscreensize.h"
#include "themepicture.h"

#include <QMouseEvent>
#include <QPainter>

VDirLsItem::VDirLsItem(QWidget *parent)
    : QWidget(parent)
{
    const QSize desktop = mDesktopSize();
    m_scaleX = desktop.width() / 1200.0f;
    m_scaleY = desktop.height() / 720.0f;
    // Scaling by height keeps the arrow's proportions: a desktop 1080 high gives the factor 1.5,
    // so 20 pixels become 30. After a failed load the pixmap is null, takes no width and is not
    // painted.
    if (m_arrow.load(themePicture(QStringLiteral("image/exam/rightArrow.png"))))
        m_arrow = m_arrow.scaledToHeight(int(m_arrow.height() * m_scaleY), Qt::SmoothTransformation);
}

void VDirLsItem::appendItems(const QList<DirItemObj> &items)
{
    m_items.append(items);
    update();
}

bool VDirLsItem::select(int i)
{
    if (i < 0 || i >= m_items.size())
        return false;
    // Set before the signal, so a slot that reads currentIndex() already sees the new row.
    m_current = i;
    emit currentChanged_signals(i, m_items.at(i).id);
    return true;
}

void VDirLsItem::setName(int i, const QString &name)
{
    if (i < 0 || i >= m_items.size())
        return;
    m_items[i].name = name;
    update();
}

int VDirLsItem::rowHeight() const
{
    return 2 * fontMetrics().height();
}

int VDirLsItem::margin() const
{
    return int(8 * m_scaleY);
}

QString VDirLsItem::elidedName(int i) const
{
    const int room = width() - 3 * (margin() / 2) - m_arrow.width();
    return fontMetrics().elidedText(m_items.value(i).name, Qt::ElideRight, room);
}

void VDirLsItem::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const int w = width();
    const int h = painter.fontMetrics().height();
    const int rowH = 2 * h;
    const int m = margin();
    QPen dotted = painter.pen();
    dotted.setStyle(Qt::DotLine);
    int y = 0;
    for (int i = 0; i < m_items.size(); ++i) {
        if (m_rowRects.size() < i + 1)
            m_rowRects.append(QRect(m, y, w - 2 * m, rowH));
        const QString text = elidedName(i);
        const int x = (w - painter.fontMetrics().horizontalAdvance(text)) / 2;
        // With a font height of 20 the row is 40 high and the baseline lies 30 below its top.
        const int baseline = y + rowH / 2 + h / 2;
        painter.setPen(Qt::white);
        painter.drawText(x + 1, baseline + 1, text);
        painter.setPen(Qt::black);
        painter.drawText(x, baseline, text);
        dotted.setColor(Qt::black);
        painter.setPen(dotted);
        painter.drawLine(m, y + rowH, w - m, y + rowH);
        if (i == m_current && !m_arrow.isNull())
            painter.drawPixmap(w - (m / 3) * 4 - m_arrow.width(), y + (rowH - m_arrow.height()) / 2, m_arrow);
        y += rowH;
    }
    painter.end();
    if (height() < y) {
        // The next paint finds the height at y + 2, so the growing stops after one step.
        resize(w, y + 2);
        emit changedSize_signals(y + 2);
    }
}

void VDirLsItem::mousePressEvent(QMouseEvent *event)
{
    m_pressed = true;
    m_moved = false;
    m_pressPos = event->pos();
    event->ignore();
}

void VDirLsItem::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_moved && qAbs(event->pos().y() - m_pressPos.y()) >= 5)
        m_moved = true;
    event->ignore();
}

void VDirLsItem::mouseReleaseEvent(QMouseEvent *event)
{
    if (m_pressed && !m_moved) {
        int row = -1;
        for (int i = 0; i < m_rowRects.size(); ++i) {
            if (m_rowRects.at(i).contains(event->pos())) {
                row = i;
                break;
            }
        }
        // A tap on the current row reports nothing, unlike select() called from code.
        if (row >= 0 && row != m_current && row < m_items.size())
            select(row);
        update();
    }
    m_pressed = false;
    event->ignore();
}
