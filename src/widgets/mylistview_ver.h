/*
 * Declares the list together with the state its gestures share. A pull, a tap or reaching the end
 * records a request in m_pending, a later slot turns it into the signal, and the load then lasts
 * until loadFinished() or setLoadFailed(). Header, footer and bar are optional parts that may be
 * null at any time.
 */
#pragma once
// The vertical list of most screens: rows placed by the screen flick and coast, stretch past
// either end, and offer pull-to-refresh (header) and load-more (footer, also by tapping it or
// automatically once). startLoading_signals(1) asks for a refresh, (2) for the next page.

#include "mylistviewabs.h"

class MyLoadgTop;
class MyLoadgButtom;
class QTimer;

class MyListView_ver : public MyListViewAbs
{
    Q_OBJECT
public:
    explicit MyListView_ver(QWidget *parent = nullptr);
    ~MyListView_ver() override;

    void setRefreshEnabled(bool on) override;
    void setLoadMoreEnabled(bool on) override;
    void loadFinished(bool noMoreData) override;
    void setContentSize(const QSize &size) override;
    int itemCount() const override;
    void addItem(QWidget *item) override;
    void handleKey(QKeyEvent *event) override;
    void setScrollBarEnabled(bool on) override;
    void resetList() override;
    void setBackgroundColor(const QColor &colour) override;

    void setLoadingTextStyle(int pixelSize, const QColor &colour);
    void setLoadFailed();
    bool noMoreData() const;
    int scrollValue() const;
    void setScrollValue(int value);
    void setScrollAreaColor(const QColor &colour);
    // Counted in heights of the first content: automatic loading stops at (limit - 1) times that
    // height.
    void setAutoLoadLimit(int limit) { m_autoLoadLimit = limit; }

    QPoint flickOffset() const override;
    void setFlickOffset(const QPoint &offset) override;
    void setOverscroll(int distance, int origin) override;

    QWidget *holder() const { return m_holder; }
    MyLoadgTop *header() const { return m_header; }
    MyLoadgButtom *footer() const { return m_footer; }
    QWidget *bar() const { return m_bar; }
    bool isLoading() const { return m_loading; }

public slots:
    void checkAutoLoad_slots();
    void timelineFrameChanged_slots(int frame) override;
    void timelineFinish_slots() override;
    void scrollTimeout_slots();
    void delaySendSignals_slots();
    void loadBottomClicked_slots();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    int scrollMaximum() const;
    int barLength() const;
    void placeBar(bool show);
    void hideBarLater(int ms);
    void sendLater();

    // Parent of the rows and the footer, itself a child of the content and as large, so a stretch
    // can shift it alone.
    QWidget *m_holder;
    MyLoadgTop *m_header = nullptr;
    MyLoadgButtom *m_footer = nullptr;
    QWidget *m_bar = nullptr;
    QTimer *m_barHideTimer;
    QTimer *m_barShowTimer;
    // Forces the next setFlickOffset() to run in full.
    bool m_resync = true;
    // Set for load-more requests, not for refreshes; blocks further automatic ones.
    bool m_loading = false;
    // Request waiting to be sent: 0 none, 1 refresh, 2 load more.
    int m_pending = 0;
    bool m_pressed = false;
    // Content height when rows were first present, 0 until then.
    int m_firstHeight = 0;
    int m_autoLoadLimit = 3;
};
