#pragma once
// One row of the sub-item menu: the sub-item's title in white over a thin separator; a tap
// (a press and release without a drag of 5 pixels) reports clicked_signals(). Presses and
// moves are passed on so the list under it scrolls.

#include "contiteminfo.h"

#include <QPoint>
#include <QWidget>

class LsItemWid : public QWidget
{
    Q_OBJECT
public:
    explicit LsItemWid(QWidget *parent = nullptr);

    void setItem(const ContItemInfo &item) { m_item = item; }
    ContItemInfo item() const { return m_item; }
    void setIndent(int indent) { m_indent = indent; }
    int indent() const { return m_indent; }
    bool isPressed() const { return m_pressed; }

    // The link a sub-item plays: its broadcast address, else its detail link.
    static QString linkOf(const ContItemInfo &item);

signals:
    void clicked_signals();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    QPoint m_pressPos;
    bool m_pressed = false;
    bool m_moved = false;
    ContItemInfo m_item;
    int m_indent = 0;
};
