/*
 * Fills the window with one scrolling list and hands it and its scroll bars to the base class.
 * showItem replaces the views: it clears the old ones, parses the item's text into layout items,
 * places them top to bottom and then requests the pictures shown.
 */
#include "contview_purever.h"

#include "contverticalflow.h"
#include "conttitlebar.h"
#include "conttypewidget.h"
#include "cursormanager.h"
#include "layoutmanager_cv.h"
#include "mylistview_ver.h"
#include "mytextwid.h"

#include <QPointer>
#include <QScrollBar>

contview_purever::contview_purever(QWidget *window)
    : ContViewParent(window)
    , m_list(new MyListView_ver(this))
{
    m_typeWidget->hide();
    m_titleBar->hide();
    m_listView = m_list;
    m_list->resize(size());
    m_list->move(0, 0);
    m_list->setFocusPolicy(Qt::NoFocus);
    m_list->setBackgroundColor(Qt::white);
    m_vScrollBar = m_list->verticalScrollBar();
    m_hScrollBar = m_list->horizontalScrollBar();
    m_layoutManager->setPageSize(QPoint(m_list->width(), m_list->height()));
    m_cursorManager->setScrollBar(m_vScrollBar);
    m_cursorManager->setOffset(m_list->pos());
}

void contview_purever::showItem(ContItemInfo *item)
{
    if (!item)
        return;
    // A second item (a tapped picture link) replaces the first instead of piling onto it.
    clearViews();
    m_list->show();
    m_layoutManager->parseHtml(item->textContent(), 1);
    const QList<LayoutItem> items = m_layoutManager->itemList();
    m_layoutDone = false;
    // The window may be deleted while the views are being placed; the guarded pointer then turns
    // null, and returning at once keeps the lines below from touching freed members.
    QPointer<contview_purever> alive(this);
    placeVertically(this, m_list, items, m_list->width(), true);
    if (!alive)
        return;
    m_layoutDone = true;
    m_list->show();
    requestShownPictures();
}
