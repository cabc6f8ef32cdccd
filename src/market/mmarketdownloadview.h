#pragma once
// The store's download list: a dimmed veil over the store page with a white scrolling column
// of rows, newest at the top. A press on the veil beside the list closes it. A long list gets
// its rows a slice at a time on the event loop.

#include <QList>
#include <QPointer>
#include <QTimer>
#include <QWidget>

class MDownloadItem;
class MDownloadColumn;
class MDownloadItemDelegate;
class QScrollArea;

class MMarketDownloadView : public QWidget
{
    Q_OBJECT
public:
    explicit MMarketDownloadView(QWidget *parent = nullptr);

    // Adds a row for every item of this kind, the last item on top (as if each went on top in
    // list order): the top rows at once, the others below them on the next turns of the event
    // loop.
    void addItems(const QList<MDownloadItem *> &items, int kind);
    // The rows made so far, top first.
    QList<MDownloadItemDelegate *> rows() const;
    bool rowsPending() const { return !m_unbuilt.isEmpty(); }

public slots:
    // A new download's row goes on top at once.
    void insertNewDownload(MDownloadItem *item);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    // A row for the item at this place of the column (0: the top).
    void makeRow(MDownloadItem *item, int place);
    // The block that takes a row at this place of the column; `place` becomes the place in it.
    MDownloadColumn *blockFor(int &place);
    MDownloadColumn *newBlock(int index, int &place);
    // Makes at least `atLeast` of the waiting rows, then more while the slice's time lasts.
    void makeRows(int atLeast);

    QScrollArea *m_area;
    MDownloadColumn *m_column;
    QList<QPointer<MDownloadItem>> m_unbuilt;   // items whose rows are still to be made, top first
    int m_nextPlace = 0;                         // where the next of them goes in the column
    QTimer m_nextSlice;
};
