#pragma once
// The related courses view of the course detail page. No service lists related courses
// yet, so it shows its tip; the page answers its request with loadDone_signals() only.

#include "coursedatamagager.h"

#include <QList>
#include <QPointer>
#include <QWidget>

class MyListView_ver;

class MRelatedCourseWid : public QWidget
{
    Q_OBJECT
public:
    explicit MRelatedCourseWid(QWidget *parent = nullptr);

    // The page's own data service; its pictures arrive at setImagePath().
    void setDataManager(CourseDataMagager *service);
    bool startLoad();
    void updatePlaceholder();
    CourseItemObj getCurrentItem() const { return m_current; }
    int courseCount() const { return m_courses.size(); }
    void clear();

    MyListView_ver *listView() const { return m_listView; }

public slots:
    void itemClicked_slots();
    void setImagePath(const QString &url, const QString &path);

signals:
    void clicked_signals();
    void requestData_signals(int type, int page);
    void loadDone_signals();

protected:
    void changeEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QList<CourseItemObj> m_courses;
    CourseItemObj m_current;
    QList<QWidget *> m_rows;
    MyListView_ver *m_listView;
    QPointer<CourseDataMagager> m_service;
};
