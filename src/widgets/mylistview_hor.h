#pragma once
// The horizontal list view: a strip of pages as wide as the view. A drag, a tap near either
// edge or the arrow and page keys turn one page; nextPage_signals reports each turn (2, page)
// and each attempt past the first (0, -1) or the last page (1, -1).

#include "mylistviewabs.h"

class MyListView_hor : public MyListViewAbs
{
    Q_OBJECT
public:
    explicit MyListView_hor(QWidget *parent = nullptr);

    void setContentSize(const QSize &size) override;
    void handleKey(QKeyEvent *event) override;

    QPoint flickOffset() const override;
    void setFlickOffset(const QPoint &offset) override;
    void setOverscroll(int distance, int origin) override;

    int scrollValue() const;
    int currentPage() const;

public slots:
    void timelineFrameChanged_slots(int frame) override;
    void timelineFinish_slots() override;

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    bool turning() const;
    void turnTo(int target);

    QPoint m_lastPos;
    QPoint m_pressPos;
    bool m_pressed = false;
    bool m_moved = false;
};
