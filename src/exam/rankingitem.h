#pragma once
// One row of the monthly ranking: the rank (a hat for places 1 to 3, digit pictures below
// them), the head portrait, the name and the score. Only the signed-in pupil's own rows are
// clickable; a tap on one reports clicked_signals. Pooled and reused by RankingWidget.
//
// The row is an ItemDataObj read by position: picture = user id, link = display name,
// detailLink = score, star = rank, hasLowerLevel = head-portrait URL (see the helpers below).

#include "itemdataobj.h"

#include <QPixmap>
#include <QPoint>
#include <QWidget>

namespace RankRow {
ItemDataObj make(const QString &userId, const QString &name, const QString &score, const QString &rank,
                 const QString &face);
inline const QString &userId(const ItemDataObj &row) { return row.picture; }
inline const QString &name(const ItemDataObj &row) { return row.link; }
inline const QString &score(const ItemDataObj &row) { return row.detailLink; }
inline const QString &rank(const ItemDataObj &row) { return row.star; }
inline const QString &face(const ItemDataObj &row) { return row.hasLowerLevel; }
} // namespace RankRow

class RankingItem : public QWidget
{
    Q_OBJECT
public:
    explicit RankingItem(QWidget *parent = nullptr);

    void setData(const ItemDataObj &row);
    void setHeadPortrait(const QString &path);
    // The picture scaled to the row, or none when it is empty.
    void setHeadPortrait(const QPixmap &picture);
    void resetItem();
    ItemDataObj itemData() const { return m_data; }

    void setClickable(bool on) { m_clickable = on; update(); }
    bool isClickable() const { return m_clickable; }
    void setHint(const QString &hint) { m_hint = hint; update(); }
    QString hint() const { return m_hint; }
    const QPixmap &badge() const { return m_badge; }
    const QPixmap &headPortrait() const { return m_portrait; }

    // The digits drawn side by side from ":/appsdes/chrIcon/<digit><suffix>.png", centred
    // in a transparent picture of the given size.
    static QPixmap numberPixmap(const QString &digits, const QString &suffix, const QSize &size);

signals:
    void clicked_signals();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    ItemDataObj m_data;
    QPixmap m_badge;
    QPixmap m_portrait;
    int m_marginX = 15;
    int m_marginY = 15;
    float m_scaleX = 1.0f;
    bool m_clickable = false;
    QString m_hint;
    QFont m_normalFont;
    QFont m_boldFont;
    bool m_pressed = false;
    bool m_moved = false;
    QPoint m_pressPos;
};
