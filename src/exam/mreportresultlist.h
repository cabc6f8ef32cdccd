#pragma once
// The list of knowledge points on the learning report's statistics page: one widget that
// paints every row in view (name, mastery bar, percentage) instead of a widget per point.
// The statistics page owns it and puts it into its scrolling list.

#include "mreportresultitem.h"

#include <QFont>
#include <QVector>
#include <QWidget>

class MReportResultList : public QWidget
{
    Q_OBJECT
public:
    explicit MReportResultList(QWidget *parent = nullptr);

    // The rows to show, each rowSize big, one under the other from the top; headings use
    // parentFont, the other rows rowFont. The widget takes the rows' whole height.
    void setRows(QVector<MReportResultItem> rows, const QSize &rowSize, const QFont &rowFont,
                 const QFont &parentFont);
    // No rows: nothing painted.
    void clear();

    int rowCount() const { return m_rows.size(); }
    const MReportResultItem &row(int index) const { return m_rows.at(index); }
    QSize rowSize() const { return m_rowSize; }
    QRect rowRect(int index) const;
    // The row under a point of the widget, -1 when there is none.
    int rowAt(const QPoint &pos) const;
    QFont rowFont(int index) const;
    // The row's pictures, prepared for its size first.
    const QList<QPixmap> &rowPixmaps(int index);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void prepare(int index);

    QVector<MReportResultItem> m_rows;
    QSize m_rowSize;
    QFont m_rowFont;
    QFont m_parentFont;
};
