/*
 * Sizes and paints a comment row on top of what the base list item draws. setCommentData stores
 * the record, asks extraLines how far the text wraps at the present width, and resizes the row.
 * paintEvent lets the base class paint first and then adds the name and the date in slightly
 * smaller fonts.
 */
#include "mappcommentitem.h"

#include <QFontInfo>
#include <QPainter>

#include <cmath>

MAppCommentItem::MAppCommentItem(QWidget *parent)
    : MListItem(parent)
{
}

int MAppCommentItem::fontPixelSize() const
{
    // A font set in points reports a pixel size of -1, so QFontInfo supplies the resolved size.
    return font().pixelSize() > 0 ? font().pixelSize() : QFontInfo(font()).pixelSize();
}

int MAppCommentItem::extraLines() const
{
    const int iconWidth = m_iconSet ? m_iconSize : 0;
    const int available = width() - iconWidth - m_leftMargin - m_rightMargin - m_spacing;
    if (available <= 0)
        return 0;
    // Every line the pupil wrote takes at least one line; a long one as many as it wraps to.
    const QFontMetrics metrics(font());
    int lines = 0;
    for (const QString &line : writtenLines(m_comment.content)) {
        // With 300 pixels available, 650 pixels of text give 2.17 and count as 3 lines; exactly
        // 300 or an empty line counts as 1.
        const double r = double(metrics.horizontalAdvance(line)) / available;
        lines += r > 1.0 ? int(std::ceil(r)) : 1;
    }
    return lines - 1;
}

void MAppCommentItem::setCommentData(const CommentObj &comment)
{
    m_comment = comment;
    const int extra = extraLines();
    // Growing from the item height, where one is set, keeps a second call from adding to an
    // already grown row.
    const int base = m_itemSize.height() > 0 ? m_itemSize.height() : height();
    if (extra > 0)
        resize(width(), base + QFontMetrics(font()).lineSpacing() * extra);
    update();
}

void MAppCommentItem::paintEvent(QPaintEvent *event)
{
    MListItem::paintEvent(event);
    QPainter painter(this);
    painter.setPen((m_pressed && !m_moved) ? textPenColor(true) : textPenColor(false));
    const int pixel = fontPixelSize();

    QFont nameFont = font();
    nameFont.setPixelSize(qMax(1, pixel - 2));
    painter.setFont(nameFont);
    const QFontMetrics nameMetrics(nameFont);
    const int iconWidth = m_iconSet ? m_iconSize : 0;
    // The y value is the text baseline: a font height of 20 puts it at 30.
    painter.drawText(m_leftMargin + iconWidth + m_spacing, (nameMetrics.height() / 2) * 3, m_comment.zhName);

    QFont dateFont = font();
    dateFont.setPixelSize(qMax(1, pixel - 3));
    painter.setFont(dateFont);
    const QFontMetrics dateMetrics(dateFont);
    const int right = width() - m_rightMargin - m_spacing;
    painter.drawText(right - dateMetrics.horizontalAdvance(m_comment.dateline), height() - dateMetrics.height(),
                     m_comment.dateline);
}
