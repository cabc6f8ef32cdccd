#pragma once
// The homework plans of a course on the detail page's Work tab: numbered rows with
// alternating looks, sixteen plans a page, a tip while there is none. It asks for pages
// through requestData_signals(); the page fetches them with its own data service and answers
// with setPlans() or loadFailed(). Rows are kept and reused across courses.

#include "coursedatamagager.h"

#include <QColor>
#include <QList>
#include <QPointer>
#include <QWidget>

class MListItem;
class MyListView_ver;

class MWorkListWid : public QWidget
{
    Q_OBJECT
public:
    explicit MWorkListWid(QWidget *parent = nullptr);
    ~MWorkListWid() override;

    // The page's own data service (never another course window's).
    void setDataManager(CourseDataMagager *service) { m_service = service; }
    CourseDataMagager *dataManager() const { return m_service; }
    void setScale(float x, float y);
    void setItemHeight(int height) { m_itemHeight = height; }
    int pageSize() const { return m_pageSize; }

    void setPlans(const QList<CourseItemObj> &list, bool append);
    void loadFailed();
    // With no plan held, asks for the first page on the next turn of the event loop.
    bool loadIfEmpty();
    CourseItemObj getCurrentPlan() const;
    int planCount() const { return m_plans.size(); }
    void clear();

    MyListView_ver *listView() const { return m_listView; }
    QList<MListItem *> rows() const { return m_rows; }

public slots:
    void clicked_slots();
    void loadData_slots(int type);
    void timeOutLoad_slots();

signals:
    void clicked_signals();
    // type 1: a refresh, 2: the page `page`.
    void requestData_signals(int type, int page);
    void loadDone_signals();

protected:
    void changeEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    int nextPage() const;
    void layoutRows();
    void updatePlaceholder();

    MyListView_ver *m_listView;
    QList<MListItem *> m_rows;
    QList<CourseItemObj *> m_plans;
    int m_itemHeight = 70;
    int m_pageSize = 16;
    float m_scaleX = 1.0f;
    float m_scaleY = 1.0f;
    int m_current = -1;
    QPointer<CourseDataMagager> m_service;
    QList<QColor> m_colours;
    QString m_folder;
};
