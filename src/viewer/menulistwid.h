#pragma once
// The panel of the sub-item menu: a vertical list of rows on the menu's background picture.
// Rows are pooled: hidden rows are reused first, none is ever removed.

#include "contiteminfo.h"

#include <QList>
#include <QPixmap>
#include <QWidget>

class ChildMenuVer;
class LsItemWid;
class MyListView_ver;

class MenuListWid : public QWidget
{
    Q_OBJECT
public:
    explicit MenuListWid(ChildMenuVer *parent);

    void setItems(const QList<ContItemInfo> &items);
    LsItemWid *takeFreeItem();
    void layoutItems();

    MyListView_ver *listView() const { return m_listView; }
    QList<LsItemWid *> rows() const { return m_rows; }
    // The rows now shown, in list order.
    QList<LsItemWid *> shownRows() const;

signals:
    void playUrl_signals(QString url);

public slots:
    void itemClicked_slots();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    // A new row in the list view, not yet in the pool.
    LsItemWid *newRow();

    MyListView_ver *m_listView;
    QList<LsItemWid *> m_rows;
    QPixmap m_background;
};
