#pragma once
// The client's list view: a scroll area without visible scroll bars whose content flicks under
// the finger through the kinetic engine. MyListView_ver (rows, pull-to-refresh, load-more) and
// MyListView_hor (a strip of pages) fill in the layout-specific parts.

#include "myflickable.h"

#include <QColor>
#include <QScrollArea>

class QKeyEvent;
class QScrollBar;
class QTimeLine;

class MyListViewAbs : public QScrollArea, public MyFlickable
{
    Q_OBJECT
public:
    explicit MyListViewAbs(QWidget *parent = nullptr);

    virtual void setRefreshEnabled(bool on);
    virtual void setLoadMoreEnabled(bool on);
    virtual void loadFinished(bool noMoreData);
    virtual void setContentSize(const QSize &size) = 0;
    virtual int itemCount() const;
    virtual void addItem(QWidget *item);
    virtual void handleKey(QKeyEvent *event) = 0;
    virtual void setScrollBarEnabled(bool on);
    virtual void resetList();
    virtual void setBackgroundColor(const QColor &colour);
    virtual void clearHook();

    void setBackgroundImage(const QString &path);
    int contentHeight() const;
    int contentWidth() const;
    QWidget *content() const { return m_content; }
    QTimeLine *timeLine() const { return m_timeLine; }

public slots:
    virtual void timelineFrameChanged_slots(int frame) = 0;
    virtual void timelineFinish_slots() = 0;

signals:
    void startLoading_signals(int kind);
    void nextPage_signals(int kind, int page);
    void slide_signals(int value);

protected:
    void resizeEvent(QResizeEvent *event) override;

    QWidget *m_content;
    QScrollBar *m_scrollBar = nullptr;
    QTimeLine *m_timeLine;
    QPoint m_offset;
    bool m_scrollBarEnabled = false;
    float m_sy = 1.0f;
};
