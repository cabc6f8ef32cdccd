#pragma once
// The plain list layout of the reader window: the item's text and pictures flow top to bottom
// in one vertically scrolling list that fills the window. Made by the reader window.

#include "contviewparent.h"

class MyListView_ver;

class contview_purever : public ContViewParent
{
    Q_OBJECT
public:
    explicit contview_purever(QWidget *window);

    void showItem(ContItemInfo *item) override;
    void parseList(const QString &, const QString &) override {}
    void pictureReady(const QString &) override {}
    void clearListData(int) override {}

    MyListView_ver *list() const { return m_list; }

private:
    MyListView_ver *m_list;
};
