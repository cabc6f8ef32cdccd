#pragma once
// One note row of a course's notes tab: the note's text (a text note) or title (other kinds),
// the time of its last change, an arrow on the right, and after a sideways swipe a delete mark
// on the left; a tap on a row in that state deletes the note.

#include "courserecords.h"
#include "mlistitem.h"

class MNoteItem : public MListItem
{
    Q_OBJECT
public:
    explicit MNoteItem(QWidget *parent = nullptr);

    void setData(const CourseNoteObj &note);
    CourseNoteObj getData() const { return m_note; }
    void setDeleteMode(bool on);
    bool isDeleteMode() const { return m_deleteMode; }

public slots:
    void leftRightMove_slots();
    void reset() override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void applyMargins();

    CourseNoteObj m_note;
    QPixmap m_arrow;
    QPixmap m_deleteMark;
    bool m_deleteMode = false;
};
