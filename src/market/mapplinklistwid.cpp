/*
 * Shows a growing list of links as rows or as tiles, with m_links as the one source for both.
 * Widgets are made only for the view on screen, and index i in either widget list stands for link
 * i. The footer's request goes out through requestData_signals, and the page answers with
 * addLinks, which fills, lays out and closes the loading state, or with loadFailed. Item height
 * and text colours are read when a widget is made, so they must be set before links arrive. A tap
 * is traced back to its link through the sender's index.
 */
#include "mapplinklistwid.h"

#include "appsdatamagager.h"
#include "mapplinkitem.h"
#include "mcontentactions.h"
#include "miconitem.h"
#include "mrotatebutton.h"
#include "mthememanage.h"
#include "mylistview_ver.h"
#include "seriesrowstyle.h"
#include "themepicture.h"

#include <QFontInfo>
#include <QLabel>

MAppLinkListWid::MAppLinkListWid(int style, QWidget *parent)
    : QWidget(parent)
    , m_listView(new MyListView_ver(this))
    , m_textColours(SeriesRowStyle::defaultTextColours())
    , m_style(style)
{
    m_listView->setBackgroundColor(Qt::transparent);
    m_listView->setLoadMoreEnabled(true);
    connect(m_listView, &MyListView_ver::startLoading_signals, this, &MAppLinkListWid::loadMore_slots);
    m_folder = MThemeManage::getInstance(this)->getAppsDesPath(QString());
    connectFacade();
}

// The facade is shared and may have been made again since the last look (its owner went).
void MAppLinkListWid::connectFacade()
{
    MContentActions *facade = MContentActions::shared(this);
    // m_facade is a QPointer and turns null when its object dies, so a new facade made at the same
    // address is still seen as new.
    if (!facade || facade == m_facade)
        return;
    m_facade = facade;
    connect(facade, &MContentActions::mediaCompleted_signals, this, &MAppLinkListWid::playMediaDone_slots,
            Qt::UniqueConnection);
}

int MAppLinkListWid::fontPixelSize() const
{
    return font().pixelSize() > 0 ? font().pixelSize() : QFontInfo(font()).pixelSize();
}

void MAppLinkListWid::setDataManager(AppsDataMagager *service)
{
    m_service = service;
}

void MAppLinkListWid::setItemHeight(int height)
{
    m_itemHeight = height;
}

void MAppLinkListWid::setUseAlternativeUrl(bool use)
{
    m_useAlternative = use;
}

void MAppLinkListWid::setTextColors(const QList<QColor> &colours)
{
    m_textColours = colours;
}

void MAppLinkListWid::setMargin(int margin)
{
    m_margin = margin;
    // The x value comes down to half the margin: with a width of 800 and a margin of 40 the list
    // starts at 20 and is 760 wide.
    m_listView->setGeometry((width() - (width() - margin)) / 2, 0, width() - margin, m_listView->height());
    // Takes the pointer by reference, so the label is made on the first call and reused later. A
    // missing picture is replaced by a transparent one, which keeps the scaling and placing below
    // valid.
    auto shadow = [this](QLabel *&label, const QString &name) {
        if (!label) {
            label = new QLabel(this);
            label->setAttribute(Qt::WA_TranslucentBackground);
            label->setAttribute(Qt::WA_TransparentForMouseEvents);
        }
        QPixmap picture(m_folder + name);
        if (picture.isNull()) {
            picture = QPixmap(6, 362);
            picture.fill(Qt::transparent);
        }
        label->setPixmap(picture.scaledToHeight(qMax(1, height()), Qt::SmoothTransformation));
        label->resize(label->sizeHint());
    };
    shadow(m_shadowLeft, QStringLiteral("shadow_left.png"));
    shadow(m_shadowRight, QStringLiteral("shadow_right.png"));
    m_shadowLeft->move(m_listView->x(), (height() - m_shadowLeft->height()) / 2);
    m_shadowRight->move(m_listView->x() + m_listView->width() - m_shadowRight->width(),
                        (height() - m_shadowRight->height()) / 2);
    m_shadowLeft->raise();
    m_shadowRight->raise();
    m_cell = (width() - 2 * margin - 30) / 5;
}

QPixmap MAppLinkListWid::freePicture() const
{
    // The badge carries its word: the form of the language on screen.
    return QPixmap(languagePicture(m_folder + QStringLiteral("lab_free_zh.png")));
}

void MAppLinkListWid::addLinks(const QList<AppLinkObj> &list)
{
    m_listView->setLoadingTextStyle(fontPixelSize(), QColor());
    m_listView->show();
    // Counted before filling, so the layout starts at the first new widget.
    const int from = m_view == 0 ? m_rows.size() : m_tiles.size();
    m_links.append(list);
    if (m_view == 0)
        fillRows();
    else
        fillTiles();
    layout(from);
    // A page with fewer than 15 links is the last. When the total is an exact multiple of 15, the
    // empty page that follows ends the list.
    m_listView->loadFinished(list.size() < getPageSize());
}

void MAppLinkListWid::loadFailed()
{
    m_listView->setLoadFailed();
}

void MAppLinkListWid::loadMore_slots(int kind)
{
    if (kind != 2)
        return;
    const int n = m_links.size();
    // No links ask for page 1, 15 for page 2 and 30 for page 3; 1 to 14 links mean that the first
    // page was already the last.
    if (n == 0 || n >= getPageSize())
        emit requestData_signals(2, n / getPageSize() + 1);
    else
        m_listView->loadFinished(true);
}

QString MAppLinkListWid::linkText(const AppLinkObj &link) const
{
    const QString url = (m_useAlternative && !link.alternativeUrl.isEmpty()) ? link.alternativeUrl : link.broadcast_url;
    QString text = url + QStringLiteral("##") + link.id;
    if (!link.lrc_path.isEmpty())
        text += QLatin1Char('@') + link.lrc_path;
    return text;
}

void MAppLinkListWid::itemClicked_slots()
{
    QObject *source = sender();
    int index = -1;
    if (m_view == 0) {
        // The cast pointer is only compared, not dereferenced, so a sender that is not in the list
        // simply gives -1.
        index = m_rows.indexOf(static_cast<MAppLinkItem *>(source));
        if (index >= 0 && m_style == 2) {
            for (MAppLinkItem *row : qAsConst(m_rows)) {
                // At most one row is selected in this style, so the search stops at the first one
                // found.
                if (row->isSelected()) {
                    row->setSelected(false);
                    break;
                }
            }
            m_rows.at(index)->setSelected(true);
        }
    } else {
        index = m_tiles.indexOf(static_cast<MIconItem *>(source));
    }
    if (index < 0 || index >= m_links.size())
        return;
    // The facade is checked before the signals go out, so the end of a sound started by this tap
    // reaches the current connection.
    connectFacade();
    const AppLinkObj &link = m_links.at(index);
    // Stored before the signals, so a slot they run directly already reads the new index.
    m_tapped = index;
    if (link.linkKind == AppLinkObj::StoreLink)
        emit gotoMarkt_signals(link.aid);
    else
        emit clicked_signals(linkText(link));
}

void MAppLinkListWid::playMediaDone_slots()
{
    // The index may lie beyond the rows when the tap came from a tile and the row for that link
    // has not been made.
    if (m_tapped >= 0 && m_tapped < m_rows.size())
        m_rows.at(m_tapped)->updatePlayState(false);
}

void MAppLinkListWid::fillRows()
{
    const QPixmap free = freePicture();
    const QString downloadFolder = m_service ? m_service->getPictureDir() : QString();
    // Starting at the number of existing rows also catches up on links that arrived while the
    // tiles were showing.
    for (int i = m_rows.size(); i < m_links.size(); ++i) {
        // A new row for every new link keeps row i on link i in both views.
        auto *row = new MAppLinkItem(downloadFolder, this);
        row->setFont(font());
        // The size comes before setLinkData, which derives the icon size and the margins from the
        // item height.
        row->setItemSize(QSize(m_listView->width(), m_itemHeight));
        connect(row, &MAppLinkItem::clicked_signals, this, &MAppLinkListWid::itemClicked_slots);
        m_rows.append(row);
        m_listView->addItem(row);
        row->setSelected(false);
        row->show();
        row->playButton()->setText(QString::number(i + 1));
        row->setLinkData(m_links.at(i));
        SeriesRowStyle::apply(row, i, m_style, m_folder, m_textColours);
        if (m_links.at(i).linkKind == AppLinkObj::FreeLink)
            row->setStatePixmap(free);
        row->playButton()->setPlayState(0);
    }
}

void MAppLinkListWid::fillTiles()
{
    // Five tiles and six gaps of a third of a cell take seven cells: a list 700 wide gives tiles
    // of 100 and gaps of 33, 698 in all.
    m_cell = m_listView->width() / 7;
    const QPixmap free = freePicture();
    const QString defaultIcon = MThemeManage::getInstance(this)->getPublicPath(QStringLiteral("defIcon.png"));
    for (int i = m_tiles.size(); i < m_links.size(); ++i) {
        const AppLinkObj &link = m_links.at(i);
        auto *tile = new MIconItem(this);
        tile->setFont(font());
        // The extra height leaves room for the title: a font height of 20 adds 30 pixels.
        tile->resize(m_cell, m_cell + (QFontMetrics(font()).height() / 2) * 3);
        connect(tile, &MIconItem::clicked_signals, this, &MAppLinkListWid::itemClicked_slots);
        m_tiles.append(tile);
        m_listView->addItem(tile);
        tile->setColors(m_textColours.value(0), m_textColours.value(1));
        tile->show();
        tile->setText(link.title);
        // The picture path is kept on the tile because setIconPicture uses it to find the tile
        // once the picture has arrived.
        tile->setData(link.face_path);
        if (link.linkKind == AppLinkObj::FreeLink)
            tile->setCornerPixmap(free);
        QString cached;
        // A cached picture is shown at once; otherwise the default icon stands in and the picture
        // is queued for download.
        if (m_service && m_service->isFileCached(link.face_path, cached)) {
            tile->setIcon(cached);
        } else {
            tile->setIcon(defaultIcon);
            if (m_service)
                m_service->addDownTask(link.face_path, false);
        }
    }
}

void MAppLinkListWid::layoutRows(int from)
{
    // bottom() is the last pixel inside the row, hence the 1: a row at 50 with a height of 50 ends
    // at 99 and the next starts at 100.
    int y = from > 0 && from <= m_rows.size() ? m_rows.at(from - 1)->geometry().bottom() + 1 : 0;
    for (int i = qMax(0, from); i < m_rows.size(); ++i) {
        MAppLinkItem *row = m_rows.at(i);
        row->show();
        row->move(0, y);
        y += row->height();
    }
    m_listView->setContentSize(QSize(m_listView->width(), qMax(y, m_listView->height())));
}

// Five tiles a line: tile k (from 1) sits in column (k - 1) % 5 of line (k - 1) / 5, a third
// of a cell apart; lines are five quarters of a tile apart.
void MAppLinkListWid::layoutTiles(int from)
{
    const int third = m_cell / 3;
    const int top = m_itemHeight / 2;
    for (int i = qMax(0, from); i < m_tiles.size(); ++i) {
        MIconItem *tile = m_tiles.at(i);
        tile->show();
        // The quarter is truncated before it is multiplied: a tile 130 high gives a line step of
        // 160.
        tile->move(third + (i % 5) * (third + tile->width()), top + (i / 5) * 5 * (tile->height() / 4));
    }
    int bottom = 0;
    const int lines = m_tiles.size() / 5;
    if (lines > 0) {
        const int tileHeight = m_tiles.first()->height();
        // With tiles 120 high and top 25, 7 tiles give one full line and 25 + 300 = 325, which
        // covers the started second line ending at 295. For 10 tiles the sum is 475, less one tile
        // height, so 355. Fewer than five tiles leave 0, and the list's own height is used.
        bottom = top + (lines - 1) * 5 * (tileHeight / 4) + 10 * (tileHeight / 4);
        if (m_tiles.size() % 5 == 0)
            bottom -= tileHeight;
    }
    m_listView->setContentSize(QSize(m_listView->width(), qMax(bottom, m_listView->height())));
}

void MAppLinkListWid::layout(int from)
{
    if (m_view == 0)
        layoutRows(from);
    else
        layoutTiles(from);
}

void MAppLinkListWid::switchMode()
{
    // Read before the list is reset and handed back at the end, so switching views does not reopen
    // a list that was already complete.
    const bool noMore = m_listView->noMoreData();
    m_view = m_view == 0 ? 1 : 0;
    m_listView->resetList();
    if (m_view == 1) {
        // The widgets of the view being left are hidden, not deleted. Switching back reuses them,
        // and the fill step adds only those that are lacking.
        for (MAppLinkItem *row : qAsConst(m_rows)) {
            row->hide();
            row->setSelected(false);
        }
        fillTiles();
    } else {
        for (MIconItem *tile : qAsConst(m_tiles))
            tile->hide();
        fillRows();
    }
    layout(0);
    m_listView->loadFinished(noMore);
}

void MAppLinkListWid::clear()
{
    m_links.clear();
    for (MAppLinkItem *row : qAsConst(m_rows)) {
        // deleteLater keeps a row alive when this is reached from one of its own signals. Since
        // deletion waits for the event loop, the row is hidden at once.
        row->hide();
        row->deleteLater();
    }
    for (MIconItem *tile : qAsConst(m_tiles)) {
        tile->hide();
        tile->deleteLater();
    }
    m_rows.clear();
    m_tiles.clear();
    m_tapped = -1;
    m_listView->resetList();
}

void MAppLinkListWid::setIconPicture(const QString &url, const QString &localPath)
{
    // The tile holds a path that may be only part of the full address, so "pic/a.png" matches any
    // address containing it. An empty path would match every address and is left out. The loop
    // goes on after a hit because several tiles can share a picture.
    for (MIconItem *tile : qAsConst(m_tiles))
        if (!tile->data().isEmpty() && url.contains(tile->data()))
            tile->setIcon(localPath);
}

void MAppLinkListWid::resizeEvent(QResizeEvent *event)
{
    m_listView->setGeometry(8, 0, width() - 16, height());
    m_cell = (width() - 2 * m_margin - 30) / 5;
    QWidget::resizeEvent(event);
}
