#pragma once
// The rows of a subject directory list, painted by themselves: each entry's name centred over
// a dotted line, an arrow beside the chosen one. A tap (a release without a vertical move of
// 5 pixels or more) chooses a row. Owned by the VerDirListWid that shows it.

#include "diritemobj.h"

#include <QList>
#include <QPixmap>
#include <QPoint>
#include <QRect>
#include <QWidget>

class VDirLsItem : public QWidget
{
    Q_OBJECT
public:
    explicit VDirLsItem(QWidget *parent = nullptr);

    int count() const { return m_items.size(); }
    int currentIndex() const { return m_current; }
    const QList<DirItemObj> &items() const { return m_items; }
    void appendItems(const QList<DirItemObj> &items);
    // Makes i current and reports it (also when it already was); false for an index outside
    // the entries, which changes nothing.
    bool select(int i);
    // Shows entry i under another name (its id and the chosen entry stay); an index outside
    // the entries changes nothing.
    void setName(int i, const QString &name);
    // The height of one row for the current font.
    int rowHeight() const;
    // The name of entry i as painted: elided to the room left beside the arrow.
    QString elidedName(int i) const;

signals:
    void currentChanged_signals(int itemId, const QString &dataId);
    void changedSize_signals(int curHt);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    int margin() const;

    bool m_pressed = false;
    bool m_moved = false;
    QPoint m_pressPos;
    QList<QRect> m_rowRects;   // hit areas, recorded at each row's first paint
    QList<DirItemObj> m_items;
    QPixmap m_arrow;
    int m_current = -1;
    float m_scaleX = 1.0f;
    float m_scaleY = 1.0f;
};
