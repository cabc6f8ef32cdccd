#pragma once
// The slide-in menu of sub-items of the list layout: a panel that enters from the right edge
// with an overshoot and lists the sub-items. A tap on a row, Escape or a press outside slides
// it out; a new list picks its first sub-item at once, so the first episode starts without a
// tap. Made by the list layout, lives as long as it.

#include "contiteminfo.h"

#include <QList>
#include <QRect>
#include <QWidget>

class MenuListWid;
class QPropertyAnimation;

class ChildMenuVer : public QWidget
{
    Q_OBJECT
public:
    ChildMenuVer(int margin, QWidget *parent);

    void setItems(const QList<ContItemInfo> &items);
    void slideIn(const QRect &from);
    void slideOut();
    QSize panelSize() const { return m_shownRect.size(); }

    MenuListWid *panel() const { return m_panel; }
    QPropertyAnimation *animation() const { return m_animation; }
    QRect shownRect() const { return m_shownRect; }
    QList<ContItemInfo> items() const { return m_items; }

    static constexpr int slideMs = 500;

signals:
    void playUrl_signals(QString url);
    void quitDone_signals();

public slots:
    void animationFinish_slots();
    void playUrl_slots(QString url);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;

private:
    QRect m_fromRect;
    QRect m_shownRect;
    bool m_closing = false;
    MenuListWid *m_panel;
    QPropertyAnimation *m_animation;
    QList<ContItemInfo> m_items;
};
