/*
 * Gives the plan list its children's look by answering the styling hooks of PracticeListCommon
 * with fixed pictures and colours.
 */
#include "practicelist_kids.h"

#include "mappcommentitem.h"
#include "mylistview_ver.h"
#include "practicedatamag.h"

#include <QTextBrowser>

PracticeList_kids::PracticeList_kids(QWidget *parent)
    : PracticeListCommon(parent)
{
    m_titleBrowser->setStyleSheet(QStringLiteral("QTextBrowser{background-color:transparent;border:0px;}"));
}

void PracticeList_kids::stylePlanRow(MListItem *row, int index)
{
    // Rows alternate by swapping the same two pictures: row 0 rests on item_background.png, row 1
    // on item_background_pre.png.
    if (index % 2 == 0)
        setRowPictures(row, QStringLiteral("item_background.png"), QStringLiteral("item_background_pre.png"));
    else
        setRowPictures(row, QStringLiteral("item_background_pre.png"), QStringLiteral("item_background.png"));
    // setRowPictures gets only the resting and the pressed picture, so the selected look is set
    // separately.
    row->setSelectedPixmap(image(QStringLiteral("item_background_sel.png")));
    row->setSelectedTextColor(Qt::white);
}

void PracticeList_kids::styleNewCommentRow(MAppCommentItem *row)
{
    row->setTextColor(Qt::black, Qt::white);
}

void PracticeList_kids::styleCommentRow(MListItem *row, int visibleIndex)
{
    // The stripes start the other way round from the plan rows: visible index 0 rests on
    // item_background_pre.png.
    if (visibleIndex % 2 == 0)
        setRowPictures(row, QStringLiteral("item_background_pre.png"), QStringLiteral("item_background.png"));
    else
        setRowPictures(row, QStringLiteral("item_background.png"), QStringLiteral("item_background_pre.png"));
}

void PracticeList_kids::commentLoadFailed()
{
    // The footer goes back to its idle prompt: the pupil simply pulls again.
    m_commentView->loadFinished(false);
}

QString PracticeList_kids::packageNameStyle() const
{
    return QStringLiteral("QTextBrowser{background-color:transparent;border:0px;}");
}
