#pragma once
// The store's download list: a dimmed veil over the store page with a white scrolling column
// of rows, newest at the top. A press on the veil beside the list closes it.

#include <QList>
#include <QWidget>

class MDownloadItem;
class MDownloadItemDelegate;
class QScrollArea;
class QVBoxLayout;

class MMarketDownloadView : public QWidget
{
    Q_OBJECT
public:
    explicit MMarketDownloadView(QWidget *parent = nullptr);

    // Adds a row for every item of this kind, in list order, each at the top.
    void addItems(const QList<MDownloadItem *> &items, int kind);
    QList<MDownloadItemDelegate *> rows() const;

public slots:
    void insertNewDownload(MDownloadItem *item);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    QScrollArea *m_area;
    QVBoxLayout *m_column;
};
