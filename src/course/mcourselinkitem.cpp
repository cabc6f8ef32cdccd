/*
 * Adapts the series link row to course lessons: setData() keeps the whole lesson for data() and
 * hands the base class the fields it shares with a link. Number and mark are set separately, and
 * setData() leaves both as they were, so a reused row needs them set again.
 */
#include "mcourselinkitem.h"

#include "mrotatebutton.h"

#include <QPainter>

MCourseLinkItem::MCourseLinkItem(const QString &text, QWidget *parent)
    : MAppLinkItem(QString(), parent)
{
    setText(text, false);
}

void MCourseLinkItem::setData(const CourseItemObj &item)
{
    m_item = item;
    AppLinkObj link;
    link.id = item.id;
    link.title = item.title;
    link.face_path = item.facePath;
    link.broadcast_url = item.broadcastUrl;
    link.lrc_path = item.lrcPath;
    link.aid = item.aid;
    // The series row sets the title, the kind icon at three tenths of the row height and the
    // margins (row height, a third of it).
    setLinkData(link);
}

void MCourseLinkItem::setNumber(int number)
{
    m_number = number;
    playButton()->setText(QString::number(number));
}

void MCourseLinkItem::setMarkText(const QString &text)
{
    m_mark = text;
    update();
}

void MCourseLinkItem::paintEvent(QPaintEvent *event)
{
    const QColor buttonColour = (m_pressed && !m_moved) ? m_pressedTextColor : m_textColor;
    MAppLinkItem::paintEvent(event);
    // The button's property remembers the colour last given, so setColor() runs on a change and
    // not at each paint. Before the first paint the property is unset and reads as an invalid
    // colour.
    if (playButton()->property("courseColour").value<QColor>() != buttonColour) {
        playButton()->setProperty("courseColour", buttonColour);
        playButton()->setColor(buttonColour);
    }
    if (m_mark.isEmpty())
        return;
    QPainter painter(this);
    painter.setFont(font());
    painter.setPen(Qt::red);
    const QFontMetrics fm(font());
    // Ends the mark at the right margin: width 400, margin 20 and a mark 30 wide give x = 350.
    const int x = width() - m_rightMargin - fm.horizontalAdvance(m_mark);
    painter.drawText(x, fm.height() / 2 + height() / 2, m_mark);
}
