/*
 * Shows an item's text and pictures in a framed, scrolling list under its title. showItem passes a
 * plain item straight to showContent; for one with sub-items it shows the lever, sets m_expectList
 * and requests the sub-item list. Replies arrive in parseList, where that flag decides whether
 * they fill the menu or are shown as content. The lever opens the menu, and an address chosen
 * there goes to playMenuUrl_slots, which passes it to the content actions, shows a cached item or
 * downloads it, the last leading back to parseList.
 */
#include "contview_ver.h"

#include "childmenuver.h"
#include "contglobals.h"
#include "contverticalflow.h"
#include "conttitlebar.h"
#include "conttypewidget.h"
#include "cursormanager.h"
#include "layoutmanager_cv.h"
#include "loadingwid.h"
#include "mcontentactions.h"
#include "mnetworkhelper.h"
#include "mserviceconfig.h"
#include "mservicereply.h"
#include "myswitchbtn.h"
#include "mylistview_ver.h"

#include <QLabel>
#include <QPixmap>
#include <QPointer>
#include <QScrollBar>

ContView_ver::ContView_ver(QWidget *window)
    : ContViewParent(window)
{
    setBackground(QStringLiteral(":/contview_new_qrc/v3_bg.png"), QPoint(46, 58));
    const int W = width();
    const int H = height();
    const int mx = int(m_marginX);
    const int my = int(m_marginY);

    m_list = new MyListView_ver(this);
    m_listView = m_list;
    // The list starts one margin from the top and leaves 3/5 of a margin below it: with a height
    // of 720 and a vertical margin of 50 it is 640 high and ends at 690. The lower bound of 1
    // keeps the size positive in a very small window.
    m_list->resize(qMax(1, int(W - 2 * m_marginX)), qMax(1, int(H - m_marginY * 8 / 5)));
    m_list->move(mx, my);
    m_list->setFocusPolicy(Qt::NoFocus);
    m_list->setBackgroundImage(QString());
    m_vScrollBar = m_list->verticalScrollBar();
    m_hScrollBar = m_list->horizontalScrollBar();
    m_layoutManager->setPageSize(QPoint(m_list->width(), m_list->height()));
    m_typeWidget->hide();
    m_titleBar->hide();

    m_headerLabel = new QLabel(this);
    m_headerLabel->setObjectName(QStringLiteral("contHeaderLabel"));
    // Titles come from outside the program, so markup in them is shown as written instead of being
    // interpreted.
    m_headerLabel->setTextFormat(Qt::PlainText);
    m_headerLabel->setGeometry(mx, 0, qMax(1, int(W - 2 * m_marginX)), qMax(1, int(m_marginY * 9 / 10)));
    m_headerLabel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_headerLabel->setStyleSheet(QStringLiteral("QLabel{background-color:transparent;border:0px;font: bold %1px;}")
                                     .arg(g_contFontSize + 2));

    QStringList frames;
    for (int i = 0; i < 5; ++i)
        frames << QStringLiteral(":/contview_new_qrc/switch/lever-%1.png").arg(i);
    m_switchButton = new MySwitchBtn(this);
    m_switchButton->setObjectName(QStringLiteral("contSwitch"));
    const QPixmap first(frames.first());
    const int switchWidth = qMax(1, mx);
    // The lever fills the right margin beside the list and keeps the proportions of its first
    // frame: a margin of 40 and a frame of 80 x 200 give a height of 200 * 40 / 80 = 100. The null
    // check also prevents a division by a zero width.
    const int switchHeight = first.isNull() ? switchWidth * 2 : qMax(1, first.height() * switchWidth / first.width());
    m_switchButton->resize(switchWidth, switchHeight);
    m_switchButton->move(W - switchWidth, (H - switchHeight) / 2);
    connect(m_switchButton, &MySwitchBtn::clicked_signals, this, &ContView_ver::clickedMenu_slots);
    m_switchButton->hide();
    m_switchButton->setFrames(frames);

    m_childMenu = new ChildMenuVer(0, this);
    connect(m_childMenu, &ChildMenuVer::playUrl_signals, this, &ContView_ver::playMenuUrl_slots);
    connect(m_childMenu, &ChildMenuVer::quitDone_signals, this, &ContView_ver::menuQuitDone_slots);

    // The list and the other children were made after the base class's loading sign and so lie
    // above it until it is raised.
    m_loading->raise();
    m_loading->move(m_list->x() + (m_list->width() - m_loading->width()) / 2,
                    m_list->y() + (m_list->height() - m_loading->height()) / 2);
    m_cursorManager->setScrollBar(m_vScrollBar);
    m_cursorManager->setOffset(m_list->pos());
}

QString ContView_ver::subItemListUrl(const ContItemInfo &item)
{
    const auto enc = [](const QString &v) { return MNetworkHelper::encodeValue(v); };
    // One arg() call fills the five places in a single pass. Chained calls would search the values
    // already inserted, and an encoded one holding %3A would be taken for place 3.
    return MServiceConfig::url(MServiceConfig::Market,
                               QStringLiteral("cloud/video/index/%1/%2/page:1/limit:10/lan:fr.json?uid=%3&module=%4"
                                              "&openid=%5")
                                   .arg(enc(item.id()), enc(item.value(ContItemInfo::IcatIdd)), enc(g_contUserId),
                                        enc(g_contModuleId), enc(g_contOpenId)));
}

void ContView_ver::showItem(ContItemInfo *item)
{
    if (!item)
        return;
    m_list->show();
    m_headerLabel->setText(item->title());
    if (item->value(ContItemInfo::IsHasLowerLevel) != QLatin1String("true")) {
        m_loading->stop();
        m_switchButton->hide();
        showContent(item);
        return;
    }
    m_switchButton->show();
    m_switchButton->raise();
    // Set before the request goes out, because a reply handled during the emit would otherwise be
    // read as content.
    m_expectList = true;
    m_loading->start(false);
    emit downJson_signals(subItemListUrl(*item), false);
}

void ContView_ver::parseList(const QString &url, const QString &json)
{
    m_loading->stop();
    const QVariantMap reply = MServiceReply::parseMap(json.toUtf8());
    const QVariant data = reply.value(QStringLiteral("data"));
    if (m_expectList) {
        // Cleared before the menu is filled: the next reply belongs to a chosen sub-item and has
        // to take the content path below.
        m_expectList = false;
        QList<ContItemInfo> items;
        const QVariantList entries = data.toList();
        for (const QVariant &entry : entries) {
            // Each entry is a list whose first element is the sub-item; anything else is skipped.
            if (entry.type() != QVariant::List)
                continue;
            const QVariantList inner = entry.toList();
            if (inner.isEmpty() || inner.constFirst().type() != QVariant::Map)
                continue;
            const QVariantMap object = inner.constFirst().toMap();
            ContItemInfo sub;
            for (ContItemInfo::Field field : {ContItemInfo::Id, ContItemInfo::Title, ContItemInfo::IcatIdd,
                                              ContItemInfo::BroadcastUrl, ContItemInfo::DetailLink})
                sub.setValue(field, MServiceReply::text(object, ContItemInfo::key(field)));
            items << sub;
        }
        if (!items.isEmpty())
            m_childMenu->setItems(items);
        return;
    }
    // A content reply carries its item either as an object or as the first element of a list; a
    // reply with neither leaves the current views in place.
    QVariantMap object = data.toMap();
    if (object.isEmpty()) {
        const QVariantList list = data.toList();
        if (!list.isEmpty())
            object = list.constFirst().toMap();
    }
    if (object.isEmpty())
        return;
    ContItemInfo item = ContItemInfo::fromMap(object);
    m_itemCache.insert(url, item);
    showContent(&item);
}

void ContView_ver::showContent(ContItemInfo *item)
{
    if (!item)
        return;
    const ContItemInfo shown = *item;   // clearViews() empties the cache the item may live in
    clearViews();
    m_loading->start(false);
    m_list->show();
    m_layoutManager->parseHtml(shown.textContent(), 0);
    const QList<LayoutItem> items = m_layoutManager->itemList();
    m_layoutDone = false;
    placeVertically(this, m_list, items, m_list->width(), false);
    m_layoutDone = true;
    m_loading->stop();
    requestShownPictures();
}

void ContView_ver::pictureReady(const QString &path)
{
    m_list->setBackgroundImage(path);
}

void ContView_ver::clearListData(int)
{
    m_itemCache.clear();
}

void ContView_ver::clickedMenu_slots()
{
    const QSize panel = m_childMenu->panelSize();
    // The rectangle lies just past the right edge, vertically centred, so the menu comes in from
    // outside: a panel 500 high in a window of 720 gets y = 110.
    m_childMenu->slideIn(QRect(QPoint(width(), (height() - panel.height()) / 2), panel));
}

void ContView_ver::playMenuUrl_slots(QString url)
{
    if (url.contains(QLatin1String(".htm")) || url.contains(QLatin1String("redirect:subscribe"))) {
        if (MContentActions *actions = facade())
            actions->playMedia(url, -1, QString());
        return;
    }
    const auto cached = m_itemCache.constFind(url);
    if (cached != m_itemCache.constEnd()) {
        ContItemInfo item = cached.value();
        showContent(&item);
        return;
    }
    m_loading->start(false);
    emit downJson_signals(url, false);
}

void ContView_ver::menuQuitDone_slots()
{
    m_switchButton->switchOff(false);
}
