/*
 * The panel fills a scrolling list with one row per item and forwards a tapped row's link as
 * playUrl_signals(). setItems() hides the pool, reuses its rows in order, makes new ones if the
 * pool runs out, and then stacks the shown rows. Whether a row is hidden is the only mark that it
 * is spare, so the pool, shownRows() and layoutItems() all depend on it.
 */
#include "menulistwid.h"

#include "childmenuver.h"
#include "contglobals.h"
#include "lsitemwid.h"
#include "mylistview_ver.h"

#include <QPainter>

namespace {
int viewHeight()
{
    return g_contViewHeight > 0 ? g_contViewHeight : g_contDesignHeight;
}
int viewWidth()
{
    return g_contViewWidth > 0 ? g_contViewWidth : g_contDesignWidth;
}
} // namespace

MenuListWid::MenuListWid(ChildMenuVer *parent)
    : QWidget(parent)
    , m_listView(new MyListView_ver(this))
    , m_background(QStringLiteral(":/contview_new_qrc/menuListbg.png"))
{
    m_listView->setBackgroundColor(Qt::transparent);
    m_listView->resize(0, 0);
}

void MenuListWid::setItems(const QList<ContItemInfo> &items)
{
    // The list and background are fitted while the list is narrower than the panel, so the panel
    // needs its size before this call. A view height of 960 gives margins of 20 above and below.
    if (m_listView->width() < width()) {
        const int margin = 10 * viewHeight() / 480;
        m_listView->resize(width(), height() - 20 * viewHeight() / 480);
        m_listView->move(0, margin);
        if (!m_background.isNull())
            m_background = m_background.scaled(size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    }
    // A new list replaces the rows of the one before. Rows are reused in pool order, in one
    // pass: the shown rows come first, in list order, the spare ones stay hidden behind them.
    for (LsItemWid *row : qAsConst(m_rows))
        row->hide();
    m_listView->show();
    QList<LsItemWid *> ordered;
    ordered.reserve(qMax(items.size(), m_rows.size()));
    int reused = 0;
    for (const ContItemInfo &item : items) {
        LsItemWid *row = reused < m_rows.size() ? m_rows.at(reused++) : newRow();
        row->setItem(item);
        row->update();
        row->show();
        ordered.append(row);
    }
    // Spare rows must be carried over, since m_rows is replaced. With five pooled rows and three
    // items, rows 3 and 4 end up here, still hidden.
    for (int i = reused; i < m_rows.size(); ++i)
        ordered.append(m_rows.at(i));
    m_rows = ordered;
    layoutItems();
}

LsItemWid *MenuListWid::newRow()
{
    auto *row = new LsItemWid(m_listView->content());
    row->resize(m_listView->width(), row->height());
    row->setIndent(20 * viewWidth() / 800);
    connect(row, &LsItemWid::clicked_signals, this, &MenuListWid::itemClicked_slots);
    m_listView->addItem(row);
    return row;
}

LsItemWid *MenuListWid::takeFreeItem()
{
    for (int i = m_rows.size() - 1; i >= 0; --i) {
        if (m_rows.at(i)->isHidden())
            return m_rows.at(i);
    }
    LsItemWid *row = newRow();
    m_rows.append(row);
    return row;
}

QList<LsItemWid *> MenuListWid::shownRows() const
{
    QList<LsItemWid *> shown;
    for (LsItemWid *row : m_rows) {
        // isHidden() tells a row's own state; isVisible() would also be false whenever the panel
        // itself is not showing.
        if (!row->isHidden())
            shown << row;
    }
    return shown;
}

void MenuListWid::layoutItems()
{
    int y = 0;
    for (LsItemWid *row : shownRows()) {
        // Rows are stacked without gaps: three rows of height 40 stand at 0, 40 and 80, and y ends
        // at 120.
        row->setGeometry(0, y, m_listView->width(), row->height());
        y += row->height();
    }
    if (y > m_listView->height())
        m_listView->setContentSize(QSize(m_listView->width(), y));
}

void MenuListWid::itemClicked_slots()
{
    // The link is read from the row's present item at the tap, so a reused row needs no new
    // connection. sender() is null when this is called directly, and then nothing is emitted.
    auto *row = qobject_cast<LsItemWid *>(sender());
    if (row)
        emit playUrl_signals(LsItemWid::linkOf(row->item()));
}

void MenuListWid::paintEvent(QPaintEvent *)
{
    if (m_background.isNull())
        return;
    QPainter p(this);
    p.drawPixmap(0, 0, m_background);
}
