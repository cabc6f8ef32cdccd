#pragma once
// One lesson row of a course: the lesson number on the round play button at the left, an
// icon for the kind of the lesson's media, the title, and a red mark (tr("Try")) on the one
// lesson a pupil may try before subscribing. Built on the series link row, whose size rule,
// play button and kind icons it shares; pressing the play button counts as tapping the row.

#include "courserecords.h"
#include "mapplinkitem.h"

class MCourseLinkItem : public MAppLinkItem
{
    Q_OBJECT
public:
    explicit MCourseLinkItem(const QString &text, QWidget *parent = nullptr);

    void setData(const CourseItemObj &item);
    CourseItemObj data() const { return m_item; }
    void setNumber(int number);
    int number() const { return m_number; }
    void setMarkText(const QString &text);
    QString markText() const { return m_mark; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    CourseItemObj m_item;
    int m_number = 0;
    QString m_mark;
};
