#pragma once
// The framed list layout of the reader window: the item's title above a vertically scrolling
// list on a frame picture. An item with sub-items (episodes, chapters) gets a lever at the right
// edge that slides in the menu of its sub-items; the first sub-item is shown at once and a
// chosen one replaces it. Made by the reader window.

#include "contviewparent.h"

#include <QHash>

class ChildMenuVer;
class MySwitchBtn;
class MyListView_ver;
class QLabel;

class ContView_ver : public ContViewParent
{
    Q_OBJECT
public:
    explicit ContView_ver(QWidget *window);

    void showItem(ContItemInfo *item) override;
    void parseList(const QString &url, const QString &json) override;
    void pictureReady(const QString &path) override;
    void clearListData(int flag) override;
    void showContent(ContItemInfo *item);

    // The market address of an item's sub-item list (its first ten entries).
    static QString subItemListUrl(const ContItemInfo &item);

    QLabel *headerLabel() const { return m_headerLabel; }
    MySwitchBtn *switchButton() const { return m_switchButton; }
    ChildMenuVer *childMenu() const { return m_childMenu; }
    MyListView_ver *list() const { return m_list; }
    bool expectsList() const { return m_expectList; }
    int cachedItems() const { return m_itemCache.size(); }

public slots:
    void clickedMenu_slots();
    void playMenuUrl_slots(QString url);
    void menuQuitDone_slots();

private:
    MyListView_ver *m_list;
    QLabel *m_headerLabel;
    MySwitchBtn *m_switchButton;
    ChildMenuVer *m_childMenu;
    QHash<QString, ContItemInfo> m_itemCache;
    bool m_expectList = false;
};
