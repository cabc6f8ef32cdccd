/*
 * Keeps the lessons and their row widgets in two parallel lists, where row i shows lesson i. When
 * the list view wants more, the number of lessons held is turned into a page number and signalled;
 * the lessons that arrive through appendItems get rows, are stacked, and the view learns whether
 * more can follow. A tap finds its lesson by the row's position, so the two lists must stay in
 * step. Call clear before showing a different set of lessons.
 */
#include "courselistwid.h"

#include "coursedatamagager.h"
#include "courserowstyle.h"
#include "mcourselinkitem.h"
#include "mylistview_ver.h"

#include <QEvent>
#include <QFontInfo>

CourseListWid::CourseListWid(int mode, QWidget *parent)
    : QWidget(parent)
    , m_listView(new MyListView_ver(this))
    , m_colours({Qt::black, Qt::white, Qt::black, Qt::white})
    , m_folder(CourseRowStyle::pictureFolder(this))
    , m_mode(mode)
{
    m_listView->setBackgroundColor(Qt::transparent);
    m_listView->setLoadMoreEnabled(true);
    connect(m_listView, &MyListView_ver::startLoading_signals, this, &CourseListWid::loadMore_slots);
}

// The colours are read when buildRows makes a row, so set them before appending lessons.
void CourseListWid::setColors(const QColor &even, const QColor &evenPressed, const QColor &odd, const QColor &oddPressed)
{
    const QColor given[] = {even, evenPressed, odd, oddPressed};
    for (int i = 0; i < 4; ++i)
        if (given[i].isValid())
            m_colours[i] = given[i];
}

void CourseListWid::loadMore_slots(int kind)
{
    if (kind != 2)
        return;
    const int n = m_items.size();
    if (n > 0 && n < kPageSize) {
        // A first page shorter than a page is the whole course.
        m_listView->loadFinished(true);
        return;
    }
    // Holding 0 lessons asks for page 1, 15 for page 2 and 30 for page 3.
    emit requestData_signals(2, n / kPageSize + 1);
}

void CourseListWid::appendItems(const QList<CourseItemObj> &list)
{
    // A font set in points reports a pixel size of -1; QFontInfo then gives the real one.
    const int pixel = font().pixelSize() > 0 ? font().pixelSize() : QFontInfo(font()).pixelSize();
    m_listView->setLoadingTextStyle(pixel, QColor());
    m_listView->show();
    m_items.append(list);
    buildRows();
    stackRows();
    // A full page of 15 may have a successor; a shorter or empty one ends the list.
    m_listView->loadFinished(list.size() < kPageSize);
}

MCourseLinkItem *CourseListWid::getFreeRow()
{
    for (MCourseLinkItem *row : qAsConst(m_rows)) {
        if (row->isHidden()) {
            row->setSelected(false);
            return row;
        }
    }
    auto *row = new MCourseLinkItem(QString(), this);
    row->setFont(font());
    row->setItemSize(QSize(m_listView->width(), m_itemHeight));
    connect(row, &MListItem::clicked_signals, this, &CourseListWid::itemClicked_slots);
    m_rows.append(row);
    m_listView->addItem(row);
    row->setSelected(false);
    return row;
}

void CourseListWid::buildRows()
{
    // Starts after the rows already there: with 15 rows and 10 new lessons it builds indexes 15 to
    // 24, numbered 16 to 25.
    for (int i = m_rows.size(); i < m_items.size(); ++i) {
        MCourseLinkItem *row = getFreeRow();
        // Shown at once, since getFreeRow would hand out a row left hidden a second time.
        row->show();
        row->setNumber(i + 1);
        row->setData(m_items.at(i));
        CourseRowStyle::apply(row, i, m_folder, m_colours);
        row->setSelected(false);   // the play button takes the row's colours
        row->setMarkText(markText(i));
    }
}

// The mark of the lesson a pupil may try before subscribing.
QString CourseListWid::markText(int index) const
{
    return m_items.at(index).state == 3 ? tr("Try") : QString();
}

// The language changed: the marks read in the new language; the lessons stay as they came.
void CourseListWid::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() != QEvent::LanguageChange)
        return;
    for (int i = 0; i < m_rows.size() && i < m_items.size(); ++i)
        m_rows.at(i)->setMarkText(markText(i));
}

void CourseListWid::stackRows()
{
    int y = 0;
    for (MCourseLinkItem *row : qAsConst(m_rows)) {
        row->show();
        row->move(0, y);
        y += row->height();
    }
    // Never lower than the view itself, so a few rows still fill it.
    m_listView->setContentSize(QSize(m_listView->width(), qMax(y, m_listView->height())));
}

void CourseListWid::itemClicked_slots()
{
    auto *sender = qobject_cast<MCourseLinkItem *>(this->sender());
    if (!sender)
        return;
    if (m_mode == 2) {
        // At most one row is selected, so the search stops at the first. Clearing before selecting
        // keeps a row selected when it is tapped twice.
        for (MCourseLinkItem *row : qAsConst(m_rows)) {
            if (row->isSelected()) {
                row->setSelected(false);
                break;
            }
        }
        sender->setSelected(true);
    }
    const int index = m_rows.indexOf(sender);
    if (index < 0 || index >= m_items.size())
        return;
    // Stored before the signal, so a receiver can call getClickedItem right away.
    m_clicked = index;
    emit clicked_signals();
}

CourseItemObj CourseListWid::getClickedItem() const
{
    return m_clicked >= 0 && m_clicked < m_items.size() ? m_items.at(m_clicked) : CourseItemObj();
}

void CourseListWid::clear()
{
    m_items.clear();
    for (MCourseLinkItem *row : qAsConst(m_rows)) {
        // Hidden now because deletion waits for the event loop, which also lets a row's own click
        // lead here.
        row->hide();
        row->deleteLater();
    }
    m_listView->resetList();
    m_rows.clear();
}

void CourseListWid::resizeEvent(QResizeEvent *event)
{
    m_listView->setGeometry(0, 0, width(), height());
    QWidget::resizeEvent(event);
}
