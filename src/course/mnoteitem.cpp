/*
 * Shows one note and switches between a normal and a delete state on each sideways swipe. The
 * state lives in m_deleteMode, from which applyMargins() makes room for the delete mark that
 * paintEvent() draws. The row deletes nothing itself: the panel reads isDeleteMode() when the row
 * is tapped.
 */
#include "mnoteitem.h"

#include "courserowstyle.h"

#include <QFontInfo>
#include <QPainter>

MNoteItem::MNoteItem(QWidget *parent)
    : MListItem(parent)
{
    const QString folder = CourseRowStyle::pictureFolder(this);
    m_arrow.load(folder + QStringLiteral("right_arrow.png"));
    m_deleteMark.load(folder + QStringLiteral("del_mark.png"));
    // Must follow the loading of both pictures, since the margins are computed from their widths.
    applyMargins();
    setSwipeEnabled(true);
    connect(this, &MListItem::leftRightMove_signals, this, &MNoteItem::leftRightMove_slots);
}

void MNoteItem::applyMargins()
{
    setSpacing(10);
    // With spacing 10 and a mark 24 wide the left margin is 49, and paintEvent() puts the mark at
    // 49 - 24 - 10 = 15.
    setMargins(m_deleteMode ? m_deleteMark.width() + m_spacing + 15 : 15, m_arrow.width() + m_spacing + 15);
    setTextLines(2);
}

void MNoteItem::setData(const CourseNoteObj &note)
{
    m_note = note;
    setText(note.type == QLatin1String("1") ? note.text : note.title, false);
    update();
}

void MNoteItem::setDeleteMode(bool on)
{
    m_deleteMode = on;
    applyMargins();
    update();
}

void MNoteItem::leftRightMove_slots()
{
    setDeleteMode(!m_deleteMode);
}

// The panel hides and reuses rows. A delete state left over here would make a tap on the next note
// shown in this row delete it.
void MNoteItem::reset()
{
    MListItem::reset();
    m_note = CourseNoteObj();
    m_deleteMode = false;
    applyMargins();
}

void MNoteItem::paintEvent(QPaintEvent *event)
{
    MListItem::paintEvent(event);
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    if (m_deleteMode && !m_deleteMark.isNull())
        painter.drawPixmap(m_leftMargin - m_deleteMark.width() - m_spacing, (height() - m_deleteMark.height()) / 2,
                           m_deleteMark);

    QFont small = font();
    const int pixel = small.pixelSize() > 0 ? small.pixelSize() : QFontInfo(small).pixelSize();
    // Qt accepts pixel sizes above zero, hence the lower bound of 1.
    small.setPixelSize(qMax(1, pixel - 3));
    painter.setFont(small);
    painter.setPen(textPenColor(m_pressed && !m_moved));
    const QFontMetrics fm(small);
    const QString refreshed = tr("Refresh") + QLatin1Char(':') + m_note.refreshed;
    painter.drawText(width() - m_rightMargin - fm.horizontalAdvance(refreshed) - fm.height(),
                     height() - fm.height() * 2 / 3, refreshed);

    if (!m_arrow.isNull())
        painter.drawPixmap(width() - m_rightMargin / 2 - m_arrow.width(), (height() - m_arrow.height()) / 2, m_arrow);
    if (m_lineColor.isValid()) {
        painter.setPen(m_lineColor);
        painter.drawLine(0, height() - 1, width(), height() - 1);
    }
}
