#pragma once
// The items of a series on its detail page, as rows (play button, kind icon, title, "free"
// label) or as a grid of picture tiles five to a line, 15 items a page with a load-more
// footer. A tap asks the page to open the item's link ("link##id[@lyrics]") or, for an item
// that must be bought, the store; when the played sound ends the tapped row swaps its symbol.

#include "seriesrecords.h"

#include <QColor>
#include <QList>
#include <QPointer>
#include <QWidget>

class AppsDataMagager;
class MAppLinkItem;
class MContentActions;
class MIconItem;
class MyListView_ver;
class QLabel;

class MAppLinkListWid : public QWidget
{
    Q_OBJECT
public:
    // style 2: the theme's row pictures and single selection; 1: the children's colours.
    MAppLinkListWid(int style, QWidget *parent = nullptr);

    void setDataManager(AppsDataMagager *service);
    void setItemHeight(int height);
    void setUseAlternativeUrl(bool use);
    void setMargin(int margin);
    void setTextColors(const QList<QColor> &colours);
    int getPageSize() const { return 15; }
    int linkCount() const { return m_links.size(); }
    int displayMode() const { return m_view; }
    void addLinks(const QList<AppLinkObj> &list);
    void loadFailed();
    void switchMode();
    void clear();
    void setIconPicture(const QString &url, const QString &localPath);

    // The text a tap hands to the page: the link, "##", the id and "@" + lyrics when there
    // are lyrics.
    QString linkText(const AppLinkObj &link) const;

    MyListView_ver *listView() const { return m_listView; }
    QList<MAppLinkItem *> rows() const { return m_rows; }
    QList<MIconItem *> tiles() const { return m_tiles; }
    QList<AppLinkObj> links() const { return m_links; }
    int tappedIndex() const { return m_tapped; }

public slots:
    void itemClicked_slots();
    void loadMore_slots(int kind);
    void playMediaDone_slots();

signals:
    void requestData_signals(int kind, int page);
    void clicked_signals(const QString &link);
    void gotoMarkt_signals(const QString &aid);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void connectFacade();
    void fillRows();
    void fillTiles();
    // Each lays out from index `from` on; earlier rows and tiles keep their places.
    void layoutRows(int from);
    void layoutTiles(int from);
    void layout(int from);
    QPixmap freePicture() const;
    int fontPixelSize() const;

    int m_view = 0;
    MyListView_ver *m_listView;
    QList<AppLinkObj> m_links;
    QList<MAppLinkItem *> m_rows;
    QList<MIconItem *> m_tiles;
    QList<QColor> m_textColours;
    QPointer<AppsDataMagager> m_service;
    QPointer<MContentActions> m_facade;
    int m_itemHeight = 50;
    int m_margin = 0;
    int m_cell = 0;
    QString m_folder;
    int m_tapped = -1;
    int m_style;
    bool m_useAlternative = false;
    QLabel *m_shadowLeft = nullptr;
    QLabel *m_shadowRight = nullptr;
};
