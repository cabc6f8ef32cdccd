#pragma once
// The lessons of a course on its detail page: one lesson row per lesson in a list with a
// load-more footer, fifteen lessons a page, numbered across pages. The page fetches the
// pages the list asks for and opens the lesson the pupil taps; in mode 2 the tapped row
// stays selected.

#include "coursedatamagager.h"

#include <QColor>
#include <QList>
#include <QPointer>
#include <QWidget>

class MCourseLinkItem;
class MyListView_ver;

class CourseListWid : public QWidget
{
    Q_OBJECT
public:
    static const int kPageSize = 15;

    explicit CourseListWid(int mode, QWidget *parent = nullptr);

    void appendItems(const QList<CourseItemObj> &list);
    CourseItemObj getClickedItem() const;
    int count() const { return m_items.size(); }
    void clear();
    // Each valid colour replaces its slot: even, even pressed, odd, odd pressed.
    void setColors(const QColor &even, const QColor &evenPressed, const QColor &odd, const QColor &oddPressed);
    void setItemHeight(int height) { m_itemHeight = height; }
    void setForumMode(bool on) { m_forumMode = on; }
    bool isForumMode() const { return m_forumMode; }
    void setDataManager(CourseDataMagager *service) { m_service = service; }
    CourseDataMagager *dataManager() const { return m_service; }
    int mode() const { return m_mode; }
    int clickedIndex() const { return m_clicked; }

    MyListView_ver *listView() const { return m_listView; }
    QList<MCourseLinkItem *> rows() const { return m_rows; }

public slots:
    void loadMore_slots(int kind);
    void itemClicked_slots();

signals:
    void requestData_signals(int kind, int page);
    void clicked_signals();

protected:
    void changeEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void buildRows();
    QString markText(int index) const;
    void stackRows();
    MCourseLinkItem *getFreeRow();

    MyListView_ver *m_listView;
    QList<CourseItemObj> m_items;
    QList<MCourseLinkItem *> m_rows;
    QList<QColor> m_colours;
    int m_itemHeight = 50;
    QString m_folder;
    int m_clicked = -1;
    int m_mode;
    bool m_forumMode = false;
    QPointer<CourseDataMagager> m_service;
};
